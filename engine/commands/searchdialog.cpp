// The search dialog and query-replace.
#include "engine/commands/searchdialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/dialogs/helpboxes.h"
#include "console/dialogs/promptinput.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/search.h"
#include "engine/text/linestore.h"
#include "engine/text/windowsize.h"

namespace qx {

int queryreplaceSEARCHONLY;
int firstpassQueryReplace;

void resetsearchdialog()
{
    queryreplaceSEARCHONLY = 0;
    firstpassQueryReplace = 0;
}

namespace {

// Where the text may be copied without running past the buffers.
void copyline(char *dst, const char *src)
{
    std::strncpy(dst, src, MAXLN);
    dst[MAXLN] = 0;
}

// A title and a text on one row of the box: the text's tail after "..."
// when both do not fit the box's COLMAX columns.
std::string boxline(const char *title, const char *text)
{
    const int t = (int)std::strlen(title), n = (int)std::strlen(text);
    if (t + n < COLMAX) return title + outsidetext(text);
    const int keep = MYmax(0, COLMAX - t - 3);
    return std::string(title) + "..." + outsidetext(text + n - MYmin(keep, n));
}

// The failure message, the pattern cut so that it fits a line.
std::string failmessage(const char *what)
{
    std::string p(replsave, MYmin((int)std::strlen(replsave), MYmax(0, MAXLN - 28)));
    return std::string(what) + " search failed for '" + outsidetext(p.c_str()) + "'";
}

// The replacement at the cursor: what happened.
enum class Replaced {
    done,      // the match is replaced
    nomatch,   // no match begins at the cursor: nothing changed
    noroom,    // the line would grow too long: nothing changed
    bookmark,  // the match lies in a bookmark line of the editor's own: left alone
};

class Dialog {
public:
    int run();

private:
    // Where the dialog began; a miss at the prompt comes back here.
    int marklncount = 0, markcol = 0;
    bool backward = false;
    int changed = 0;
    std::string keyline;
    // The last replacement was empty and took text away: the next forward
    // search starts at the cursor itself.
    bool searchhere = false;

    void setBookMark()
    {
        marklncount = lncount;
        markcol = col;
    }
    void getBookMark()
    {
        col = markcol;
        if (marklncount != lncount) movecursorlines(marklncount - lncount);
        repaintstatus();
    }
    void openBottomLineBox();
    // A miss in a replay stops it, as a missed search key does: the keys
    // recorded after the match would go to the prompt, and a later
    // prompt's answer into the text. A replay without output shows the
    // screen before the wait.
    static void missinreplay()
    {
        if (!macrun) return;
        macabort();
        testdraw();
    }
    void failFwdSearch()
    {
        missinreplay();
        pressany(failmessage("Forward").c_str());
        droptypeahead();
    }
    void failRevSearch()
    {
        missinreplay();
        pressany(failmessage("Reverse").c_str());
    }
    void prompt(const char *label, const std::string &text);
    void redraw()
    {
        redrawowed = 1;
        killstatus();
        drawall();
        curses();
    }
    int searchprompt();
    bool replaceprompt();
    void keyloop();
    void nextforward();
    void nextbackward();
    Replaced replacehere();
    void replaceonce();
    void replaceall();
};

void Dialog::openBottomLineBox()
{
    std::string one = boxline(backward ? "Search Rev for:" : "Search Fwd for:", replsave), two;
    if (queryreplaceSEARCHONLY) {
        two = "Quit: F12. Search: Return, F5 and F6. Help: PgDn";
    } else if (*replarg) {
        two = boxline("Replace by:", replarg);
    } else {
        two = std::string("Replace by:") +
              (firstpassQueryReplace ? "Empty string - matched text will be deleted" : redtext("Undefined"));
    }
    const char *lines[2] = {one.c_str(), two.c_str()};
    bottomlineBox(ROWMAX + 1, lines, 2);
}

void Dialog::prompt(const char *label, const std::string &text)
{
    statblank = 1;
    putcursor(-1, 0);
    eraseol();
    queueoutput(promptlabel(label).c_str());
    // Cut at the row's end, as every message is: past it the terminal would
    // wrap into the text or leave a character in the last column.
    messageat(text.c_str(), messagecolumns(label));
    setcolorsUNIX(1);
    curses();
}

// The search prompt until it ends the dialog (0) or, in search and
// replace, found the first match (1).
int Dialog::searchprompt()
{
    for (;;) {
        *promptanswer = 0;
        backward = false;
        openBottomLineBox();
        int k = ggetstrKind("Search for: ", promptanswer, scratchsize(), 0, searchReplaceMsg, ROWMAX);
        if (!*promptanswer) k = KC_ENTERARG;
        copyline(replsave, srcharg);
        if (k == KC_SEARCHREV) {
            if (search(SEARCH_BACKWARD)) return 0;
            failRevSearch();
        } else if (k == KC_RETURN || k == KC_SEARCHFWD || k == KC_NEWLINE) {
            if (search(SEARCH_FORWARD)) return queryreplaceSEARCHONLY ? 0 : 1;
            failFwdSearch();
        } else {
            if (queryreplaceSEARCHONLY && (k == KC_QUIT || k == KC_ENTERARG)) getBookMark();
            return 0;
        }
        redraw();
        getBookMark();
        curses();
    }
}

// The replacement; false when the dialog ends instead.
bool Dialog::replaceprompt()
{
    openBottomLineBox();
    int k = ggetstrKind("Replace by: ", replarg, MAXLN + 1, 0, ggetstrSearchMsg, ROWMAX);
    if (k != KC_RETURN && k != KC_NEWLINE) return false;
    // The prompt made a non-empty replacement the pattern: the pattern
    // comes back, newest in the history again.
    copysrcharg(replsave);
    redraw();
    getBookMark();
    firstpassQueryReplace = 1;
    search(SEARCH_FORWARD);
    openBottomLineBox();
    nodisp = 0;
    return true;
}

void Dialog::nextforward()
{
    backward = false;
    setcolorsUNIX(1);
    copyline(srcharg, replsave);
    redraw();
    const bool here = searchhere;
    searchhere = false;
    if (!search(here ? SEARCH_FORWARDAT : SEARCH_FORWARD)) {
        failFwdSearch();
        redraw();
        eddn();
        search(SEARCH_BACKWARD);
        backward = true;
    }
    curses();
}

void Dialog::nextbackward()
{
    backward = true;
    searchhere = false;
    setcolorsUNIX(1);
    copyline(srcharg, replsave);
    redraw();
    if (!search(SEARCH_BACKWARD)) {
        failRevSearch();
        redraw();
        // Nothing lies before the cursor: the first match is the one at
        // the cursor, or the next after it.
        search(SEARCH_FORWARDAT);
        backward = false;
    }
    curses();
}

// The rows a replacement at the cursor rewrites: the cursor row, the
// pieces of its line that the match runs on into, and the piece after them
// when one continues the line, which may take what they cannot hold.
struct Span {
    std::vector<int> rows;
    std::vector<int> matched;   // the match's bytes in each row
    size_t last = 0;            // the last row the match reaches
};

// The span of a match of w bytes at text column c of the cursor row; false
// when it runs on past the window's last row.
bool spanof(int c, int w, Span &sp)
{
    sp = Span{};
    int left = w;
    for (int r = row;; r++) {
        const int have = (int)std::strlen(r == row ? line[r] + c : rowbody(r));
        const int m = MYmin(left, have);
        if (m > 0) sp.last = sp.rows.size();
        sp.rows.push_back(r);
        sp.matched.push_back(m);
        left -= m;
        const bool more = r < ROWMAX && rowreal(r + 1) && cutlead(r + 1);
        if (left == 0) {
            if (more) {
                sp.rows.push_back(r + 1);
                sp.matched.push_back(0);
            }
            return true;
        }
        if (!more) return false;
    }
}

// The replacement and the text after the match laid into the span's rows:
// each row keeps the text it had after the match, the replacement takes the
// places of the matched bytes in turn (what is left of it goes before the
// rest of the last row the match reaches), and what a row cannot hold
// moves on to the rows beside it. A row holds MAXLN-1 bytes, a piece's
// 0x02 included, as the loader fills one. False when the rows cannot hold
// it all.
bool layout(const Span &sp, int c, const std::string &with, std::vector<std::string> &parts)
{
    const size_t k = sp.rows.size();
    std::string all;
    std::vector<int> len(k), cap(k);
    size_t used = 0;
    for (size_t i = 0; i < k; i++) {
        const char *text = i == 0 ? line[sp.rows[0]] + c : rowbody(sp.rows[i]);
        const size_t take = i < sp.last    ? MYmin(with.size() - used, (size_t)sp.matched[i])
                            : i == sp.last ? with.size() - used
                                           : 0;
        const std::string rest = text + sp.matched[i];
        all += with.substr(used, take) + rest;
        used += take;
        len[i] = (int)(take + rest.size());
        cap[i] = i == 0 ? MAXLN - 1 - c : MAXLN - 2;
    }
    for (size_t i = k - 1; i > 0; i--)
        if (len[i] > cap[i]) {
            len[i - 1] += len[i] - cap[i];
            len[i] = cap[i];
        }
    for (size_t i = 0; i + 1 < k; i++)
        if (len[i] > cap[i]) {
            len[i + 1] += len[i] - cap[i];
            len[i] = cap[i];
        }
    if (len[k - 1] > cap[k - 1]) return false;
    parts.clear();
    for (size_t i = 0, at = 0; i < k; at += (size_t)len[i], i++) parts.push_back(all.substr(at, (size_t)len[i]));
    return true;
}

// The cursor row to the window's top, the rows below it showing as much
// of its line as they can.
void rowtotop()
{
    const int here = lncount;
    movewindow(0);
    row = here - lncount;
    lncount = here;
}

// The match at the cursor gives way to the replacement, inserted in either
// mode, so no text beyond the match is touched. A match that runs on over
// a cut into the next piece of a long line is replaced there too, each row
// keeping its cuts. The cursor goes where the next search in the current
// direction must start: forward on the replacement's last character (an
// empty one leaves it on the text that followed the match, which is
// searched too), backward on its first.
Replaced Dialog::replacehere()
{
    curses();
    searchhere = false;
    if (!rowreal(row)) return Replaced::nomatch;
    const int c = curoff + col;
    // The real extent of the match, whatever part of it the screen shows.
    const int w = rowmatchat(row, c);
    if (w < 0) return Replaced::nomatch;
    // A bookmark changed would stop being one and be saved into the file.
    if (rowbookmark(row)) return Replaced::bookmark;
    Span sp;
    std::vector<std::string> parts;
    const std::string with = replarg;
    bool fits = spanof(c, w, sp) && layout(sp, c, with, parts);
    // The match, or the room it needs, may run on below the window: the
    // row to the top, so the rows below show more of its line.
    if (!fits && row > 0 && sp.rows.back() == ROWMAX) {
        rowtotop();
        fits = spanof(c, w, sp) && layout(sp, c, with, parts);
    }
    if (!fits) {
        getyesnoReturn("addstring failed");
        return Replaced::noroom;
    }
    for (size_t i = 0; i < sp.rows.size(); i++) {
        char *l = line[sp.rows[i]];
        std::strcpy(i == 0 ? l + c : l + 1, parts[i].c_str());
        printrow(sp.rows[i]);
    }
    changed = 1;
    const int r = (int)with.size();
    if (r > 0 && !backward) {
        // The row and column of the replacement's last byte.
        size_t i = 0;
        int at = r - 1;
        while (at >= (int)parts[i].size()) at -= (int)parts[i++].size();
        for (size_t n = 0; n < i; n++) incrROW();
        curfix((i == 0 ? c : 1) + at + 1, 0);
    } else {
        curfix(c + 1, 0);
        // A zero-width match replaced by nothing changed nothing: searching
        // there again would find it for ever.
        searchhere = !backward && w > 0;
    }
    curses();
    return Replaced::done;
}

void Dialog::replaceonce()
{
    const Replaced r = replacehere();
    if (r == Replaced::bookmark) bell();
    else if (r != Replaced::done) return;
    if (backward) nextbackward();
    else nextforward();
}

void Dialog::replaceall()
{
    curses();
    int count = 0;
    bool ended = false;
    {
        // One picture at the end, not one per replacement.
        NodispGuard hold;
        nodisp = 1;
        for (;;) {
            if (testkey()) break;
            const Replaced r = replacehere();
            if (r == Replaced::done) count++;
            else if (r != Replaced::bookmark) break;
            copyline(srcharg, replsave);
            const bool here = searchhere;
            searchhere = false;
            if (!search(backward ? SEARCH_BACKWARD : here ? SEARCH_FORWARDAT : SEARCH_FORWARD)) {
                ended = true;
                break;
            }
        }
    }
    redraw();
    if (ended) pressany(("Replaced " + std::to_string(count) + " strings").c_str());
    redraw();
}

void Dialog::keyloop()
{
    for (;;) {
        droptypeahead();
        // A redraw put off while keys were waiting is owed before this wait.
        paybeforewait();
        openBottomLineBox();
        prompt("Keys", keyline);
        const int k = [&] {
            Waiting shown([&] {
                reshowmatch();
                prompt("Keys", keyline);
            });
            return getkey();
        }();
        switch (k) {
        case 'N':
        case 'n':
        case KC_RETURN:
        case KC_SEARCHFWD:
        case KC_NEWLINE:
            nextforward();
            break;
        case 'P':
        case 'p':
        case KC_SEARCHREV:
            nextbackward();
            break;
        case 'R':
        case 'r':
        case KC_INSERTMODE:
            replaceonce();
            break;
        case KC_FINDWINDOW:
            replaceall();
            break;
        case 'Q':
        case 'q':
        case KC_ENTERARG:
        case KC_QUIT:
            return;
        case KC_PAGEDOWN:
        case KC_PAGEUP:
            toggleMsg(searchReplaceMsg);
            break;
        default:
            // A macro that runs out mid-dialog leaves it.
            if (k < 0) return;
            break;
        }
    }
}

int Dialog::run()
{
    static const struct {
        const char *label, *key;
    } keys[] = {{" Next=", "N"},     {", Prev=", "P"},         {", Quit=", "Q"},
                {", Replace=", "R"}, {", Replace All=", "^K^A"}, {", Help=", "PgDn"}};
    for (const auto &k : keys) keyline += k.label + redtext(k.key);
    *promptanswer = 0;
    setBookMark();
    clearscreen();
    {
        // Without the two rows (a window too small, or no room to repack
        // it) the dialog still runs; there is only no box.
        LentRows box(2);
        {
            Waiting shown([&] { openBottomLineBox(); });
            if (searchprompt() && replaceprompt()) keyloop();
        }
        unshowmatch();
        redraw();
        unshowFileCursor();
    }
    statblank = 1;
    repaintstatus();
    droptypeahead();
    queryreplaceSEARCHONLY = 0;
    return changed;
}

}  // namespace

int queryreplace()
{
    Dialog d;
    return d.run();
}

void getquerySearch()
{
    queryreplaceSEARCHONLY = 1;
    *promptanswer = 0;
    queryreplace();
}

TailCall replacecommand()
{
    queryreplaceSEARCHONLY = 0;
    return queryreplace() ? Tail::changed : Tail::status;
}

}  // namespace qx
