// Bookmarks.
#include "engine/commands/bookmarks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "console/dialogs/listwindow.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/windows.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/commands/killlist.h"
#include "engine/commands/search.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

void getTime(char *out)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local) || !std::strftime(out, 256, "%I:%M %p", &local)) *out = 0;
}

std::string bookmarkline(int lineno)
{
    char time[256];
    getTime(time);
    char text[320];
    std::snprintf(text, sizeof text, "%s%s%s%s%d", bookmarkKey, bookmarkhead, time, bookmarktail, lineno);
    return text;
}

bool setbookmark()
{
    // Between the parts of a long line a bookmark would split it: it goes
    // in above the line's first part.
    while (cutlead(row))
        if (!moveup()) return false;
    if (!addln(bookmarkline(lncount).c_str(), 1)) return false;
    LineMarks m;
    m.bits = MARK_BOOKMARK;
    setrowmarks(line[row], m);
    return true;
}

// ---- Finding them ----

namespace {

// Walks the current file's lines in order, counting them, and collects the
// bookmarks. The file's own lines in the bookmark form carry no mark.
struct Finder {
    std::vector<Bookmark> &found;
    int most;
    int lineno = 0;

    bool full() const { return (int)found.size() >= most; }
    void add(const char *text)
    {
        // The list shows what follows the key bytes.
        for (int i = 0; i < 2 && (unsigned char)*text == 0x11; i++) text++;
        found.push_back({lineno, text});
    }
    // Stored lines from..to (the NUL of the last one); false once full.
    bool stored(const char *from, const char *to)
    {
        for (const char *l = from; l <= to && !full(); l += std::strlen(l) + 1) {
            lineno++;
            if (storedmarks(l).bits & MARK_BOOKMARK) add(storedtext(l));
        }
        return !full();
    }
    bool block(int p)
    {
        const char *b = getmemblock(meminfo[p].block);
        const int n = meminfo[p].bytes;
        // Only a marked line holds a CR: a block without one is counted.
        if (!std::memchr(b, STOREDMARK, (size_t)n)) {
            lineno += (int)std::count(b, b + n, '\0');
            return true;
        }
        return stored(b, b + n - 1);
    }
    bool rows()
    {
        // Rows packed into the stacks are found there.
        if (rowsinstore) return true;
        for (int r = 0; r <= ROWMAX && !full(); r++) {
            if (!rowreal(r)) continue;
            lineno++;
            if (rowbookmark(r)) add(line[r]);
        }
        return !full();
    }
};

}  // namespace

std::vector<Bookmark> findbookmarks(int most)
{
    std::vector<Bookmark> found;
    Finder f{found, most};
    const int L = finfo[curfile].lowblocks;
    for (int i = 0; !f.full(); i++) {
        if (i == L && !(f.stored(bufbase, lbuf) && f.rows() && f.stored(hbuf, ebuf - 1))) break;
        int p = getmeminfoindex(curfile, i);
        if (p < 0 || !f.block(p)) break;
    }
    return found;
}

// ---- The list ----

namespace {

void bookmarksMessage()
{
    static const char *const lines[] = {
        "Bookmark Action Keys", "", "Line 1", " RET:  Create bookmark", "", "Line 2 or greater",
        " RET:    Go to bookmark", " DEL:    Delete bookmark", "", "Exit", " ESC ESC",
    };
    WarningMessage(lines, (int)(sizeof lines / sizeof *lines));
}

void gotoline(int n)
{
    if (n > 0 && n != lncount) movecursorlines(n - lncount);
}

// Deletes line n (the cursor line for 0) into the kill list and brings the
// cursor back to line home, which moves up when a line above it went.
void deleteline(int n, int &home)
{
    gotoline(n);
    const int gone = lncount;
    // Without room to bring line n to the screen the cursor stops short:
    // the line it stands on is not the one chosen, and stays.
    if ((n <= 0 || gone == n) && rowreal(row) && addtolist(keptline(row).c_str(), secondkill(), 1)) {
        delln(workline);
        textchanged = 1;
        if (gone < home) home--;
    }
    gotoline(home);
}

// The list window's place: below the bar's rows, as wide as the longest
// entry (but within the screen), as many rows as fit.
void setupBookmarksMenuwindow(const std::vector<std::string> &entries, int &width, int &rows)
{
    size_t longest = 0;
    for (const std::string &e : entries) longest = std::max(longest, e.size());
    int w = (int)std::min<size_t>(std::max<size_t>(10, longest) + 2, (size_t)std::max(COLMAX, 3));
    rows = std::min((int)entries.size(), ROWMAX - 4);
    width = w - 2;
    tmpwin.title = "Bookmarks Menu";
    tmpwin.topcol = 1;
    tmpwin.botcol = 1 + w;
    tmpwin.toprow = 3;
    tmpwin.botrow = rows + 4;
    tmpwin.footer = rows < (int)entries.size() ? " + " : "";
}

}  // namespace

BookmarkOutcome bookmarksMenu()
{
    int home = lncount;   // the line the list is opened from
    BookmarkOutcome outcome = BookmarkOutcome::nothing;
    for (;;) {
        const std::vector<Bookmark> marks = findbookmarks(MAXBOOKMARKENTRIES - 1);
        // A forward search from here on finds the next bookmark line; the
        // key has no anchors, whatever pattern came before.
        std::strcpy(srcharg, bookmarkKey);
        zeroleft = zeroright = 0;

        std::vector<std::string> entries;
        char text[64];
        std::snprintf(text, sizeof text, "     Create a bookmark on line %d ", home);
        entries.push_back(text);
        for (const Bookmark &b : marks) {
            std::snprintf(text, sizeof text, "%6d: ", b.lineno);
            entries.push_back(text + b.text);
        }
        std::vector<MenuItem> items;
        for (const std::string &e : entries) items.push_back({e.c_str(), MENU_HEADING});
        statblank = 1;
        repaintstatus();

        int width, rows;
        setupBookmarksMenuwindow(entries, width, rows);
        bookmarksMessage();
        if (rows < 1 || !winopen(tmpwin)) {
            closehelpsheet();
            banner("error opening tmpwin");
            getbyte();
            return outcome;
        }
        int index = 0;
        std::vector<char> result(scratchsize());
        int r = scrollWind(nullptr, &tmpwin, items.data(), (int)items.size(), width, rows, &index, result.data(),
                           KEYSET_BOOKMARKS, 0);
        // The box goes before the lines under it change.
        winclose(tmpwin);
        setattribute(0);
        closehelpsheet();
        switch (r) {
        case LIST_DELETE:
            deleteline(index == 0 ? 0 : marks[index - 1].lineno, home);
            outcome = BookmarkOutcome::deleted;
            continue;
        case LIST_CHOSEN:
            if (index == 0) {
                gotoline(home);
                if (setbookmark()) outcome = BookmarkOutcome::created;
            } else {
                gotoline(marks[index - 1].lineno);
                if (outcome == BookmarkOutcome::nothing) outcome = BookmarkOutcome::visited;
            }
            return outcome;
        default:
            return outcome;
        }
    }
}

// ---- Commands ----

TailCall setbookmarkcommand() { return setbookmark() ? Tail::unmark : Tail::status; }

TailCall bookmarkscommand()
{
    BookmarkOutcome o = bookmarksMenu();
    if (o == BookmarkOutcome::nothing || o == BookmarkOutcome::visited) return Tail::status;
    // Lines went and came while the list's boxes stood over the rows.
    markset = 0;
    textchanged = 1;
    return Tail::redraw;
}

}  // namespace qx
