// Cursor motion and line operations.
#include "engine/commands/cursor.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "console/dialogs/browser.h"
#include "console/dialogs/questions.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/notepad.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace qx {

void edup()
{
    if (row > 0) decrROW();
    else windowup();
}

void eddn()
{
    if (row < ROWMAX) incrROW();
    else windowdown();
}

bool moveup()
{
    const int before = lncount;
    edup();
    return lncount != before;
}

bool movedown()
{
    const int before = lncount;
    eddn();
    return lncount != before;
}

void homeit()
{
    col = 0;
    if (curoff != 0) {
        curoff = 0;
        setoffset(0);
        drawall();
    }
}

void endit()
{
    int n = (int)std::strlen(line[row]);
    if (curoff <= n && n <= curoff + COLMAX) col = n - curoff;
    else curfix(n + 1, 0);
}

// At a screen edge the view scrolls by five columns while the cursor moves
// by exactly one text column, also where the scroll is cut short at the
// line limit.
bool stepovercutmark()
{
    if (curoff + col != 0 || !cutlead(row)) return false;
    edright();
    return true;
}

void edright()
{
    if (col < COLMAX) {
        col++;
        return;
    }
    int t = curoff + col;
    if (t >= MAXLN - 1) return;
    curoff = MYmin(MYmin(curoff + 5, MAXLN - 1 - COLMAX), t + 1);
    col = t + 1 - curoff;
    setoffset(curoff);
    drawall();
}

void edleft()
{
    if (col > 0) {
        col--;
        return;
    }
    if (curoff <= 0) return;
    int t = curoff + col;
    curoff = MYmax(MYmax(curoff - 5, 0), t - 1 - COLMAX);
    col = t - 1 - curoff;
    setoffset(curoff);
    drawall();
}

void touchrow(int r)
{
    int n = rowline(r);
    if (n <= lastline) return;
    // Rows between the old end and this one showed as empty lines, and
    // empty lines they become, whatever their buffers were padded with.
    for (int k = 0; k <= ROWMAX; k++) {
        int l = rowline(k);
        if (l > lastline && l < n) {
            line[k][0] = 0;
            freshrow(line[k]);
        }
    }
    lastline = n;
}

int addln(const char *text, int display)
{
    if (rowreal(ROWMAX) && !hiPush(line[ROWMAX])) return 0;
    if (rowline(row) > lastline) touchrow(row);
    else lastline++;
    if (display) lineinsert();
    char *s = line[ROWMAX];
    for (int r = ROWMAX; r > row; r--) line[r] = line[r - 1];
    line[row] = s;
    copystrn(s, text, MAXLN - 1);
    freshrow(s);
    if (display) {
        putcursor(row, 0);
        xPrint(toprint(s));
    }
    return 1;
}

int addstoredln(const char *stored, int display)
{
    // The last piece first, each at the cursor row, so they stand in order.
    const std::vector<std::string> pieces = storedpieces(stored);
    int added = 0;
    for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
        // The row is opened on the screen before the rows move: a terminal
        // that repaints them shows them as they stand then.
        if (!addln("", display)) break;
        putrow(line[row], p->c_str());
        if (display) printrow(row);
        added++;
    }
    return added;
}

int addstoredlines(char *const *s, int count)
{
    // Last first, each at the cursor row, so they stand in order.
    int n = 0;
    for (int i = count - 1; i >= 0; i--) {
        const int added = addstoredln(s[i], i <= ROWMAX - row);
        if (!added) break;
        n += added;
    }
    return n;
}

int addstring(const char *text, char *buffer, int display, int insert, LineRoom room)
{
    // As with a typed character, the 0x02 before a piece of a long line
    // stays first.
    if (buffer == line[row]) stepovercutmark();
    int k = MYmin(curoff + col, MAXLN - 1);
    int t = (int)std::strlen(text);
    int l = (int)std::strlen(buffer);
    if (l < k) {
        std::memset(buffer + l, ' ', k - l);
        buffer[k] = 0;
        l = k;
    }
    int len = insert ? l + t : MYmax(l, k + t);
    if (len > (room == ROOM_FULL ? MAXLN - 1 : MAXLN - 2)) {
        getyesnoReturn("addstring failed");
        return -1;
    }
    static std::vector<char> tail;
    if (insert) tail.assign(buffer + k, buffer + l + 1);
    std::memcpy(buffer + k, text, t);
    if (insert) std::memcpy(buffer + k + t, tail.data(), tail.size());
    buffer[len] = 0;
    if (buffer == line[row] && t > 0) touchrow(row);
    if (display) xPrint(buffer + k, row, col);
    return t;
}

void delln(char *dst)
{
    bool real = rowreal(row);
    linedelete();
    copystr(dst, line[row]);
    char *s = line[row];
    for (int r = row; r < ROWMAX; r++) line[r] = line[r + 1];
    line[ROWMAX] = s;
    if (real) lastline--;
    hiPull(s);
    // A piece coming up from below shows its 0x02 at once: a join by a
    // typed Backspace looks no further than the rows around the cursor.
    fixleadrows(ROWMAX, ROWMAX, 0);
    printrow(ROWMAX);
    curses();
}

int massdelete(int copy, int n)
{
    int m = n < 0 ? (n == INT_MIN ? INT_MAX : -n) : n;
    if (m == 0 || (copy && curfile == 0)) return 0;
    if (m == 1) copystr(workline, keptline(row).c_str());
    if (copy) {
        char *one[1] = {workline};
        m = pushlines(0, 0, m == 1 ? one : nullptr, n);
        if (m <= 0) return 0;
    }
    int s = ROWMAX + 1 - row;
    if (m > s) {
        // Lines below the screen go first; past the end there is nothing
        // left to drop.
        for (int k = m - s; k > 0 && !hiempty(); k--)
            if (hitake(transitline)) lastline--;
    } else {
        s = m;
    }
    // A terminal that can neither delete nor scroll rows would repaint the
    // rows below at each delete (or, at the top row, scroll the whole
    // screen by one): the rows are deleted unseen and then drawn once.
    const bool repaint = !HASDELETELINE && !HASSCROLL;
    {
        NodispGuard hold;
        curses();
        if (repaint) nodisp = 1;
        for (int k = 1; k < s; k++) delln(workline);
        if (repaint) delln(workline);
    }
    if (!repaint) {
        delln(workline);
        return 1;
    }
    for (int r = row; r <= ROWMAX; r++) printrow(r);
    curses();
    return 1;
}

// ---- Commands ----

TailCall upcommand()
{
    edup();
    return Tail::moved;
}

TailCall downcommand()
{
    eddn();
    return Tail::moved;
}

TailCall leftcommand()
{
    edleft();
    return Tail::moved;
}

TailCall rightcommand()
{
    edright();
    return Tail::moved;
}

TailCall screentopcommand()
{
    lncount -= row;
    row = 0;
    col = 0;
    return Tail::moved;
}

TailCall screenbottomcommand()
{
    lncount += ROWMAX - row;
    row = ROWMAX;
    col = 0;
    return Tail::moved;
}

TailCall insertlinecommand()
{
    if (!addln("", 1)) return Tail::status;
    return Tail::unmark;
}

// Paging with an ENTER text moves that many pages; an empty text goes to
// the end (or the top) of the file.
static TailCall page(int dir)
{
    int pages = 1;
    if (isenterform(loop.keycode)) {
        if (!*promptanswer) {
            if (dir > 0) eofile();
            else topfile();
            return Tail::moved;
        }
        pages = atoiwrapped(promptanswer);
    }
    pagewindow((long long)pages * dir);
    return Tail::moved;
}

TailCall pagedowncommand() { return page(1); }

TailCall pageupcommand() { return page(-1); }

TailCall scrollfwdcommand()
{
    if (isenterform(loop.keycode)) {
        movecursorlines(sysarg);
        return Tail::moved;
    }
    // The cursor keeps its line only when the text moved: with the last
    // line already on the top row nothing moves at all.
    if (windowdown() && row > 0) decrROW();
    return Tail::moved;
}

TailCall scrollbackcommand()
{
    if (isenterform(loop.keycode)) {
        movecursorlines(sysarg == INT_MIN ? INT_MAX : -sysarg);
        return Tail::moved;
    }
    windowup();
    if (row < ROWMAX) incrROW();
    return Tail::moved;
}

TailCall fileendcommand()
{
    eofile();
    endit();
    return Tail::moved;
}

TailCall filetopcommand()
{
    topfile();
    return Tail::none;
}

TailCall endcommand()
{
    endit();
    return Tail::moved;
}

TailCall homecommand()
{
    homeit();
    return Tail::moved;
}

TailCall focuscommand()
{
    *promptanswer = 0;
    movecursorlines(0);
    return Tail::status;
}

bool putlisted(const char *line)
{
    if (!addln(line, 1)) return false;
    eddn();
    return true;
}

TailCall dirinjectcommand()
{
    getqueryFiles("Enter filespec: ");
    curses();
    if (!*promptanswer) return Tail::status;
    if (!fileCount(promptanswer, putlisted)) return Tail::status;
    banner(outsidetext(promptanswer).c_str());
    textchanged = 1;
    markset = 0;
    return Tail::cursor;
}

}  // namespace qx
