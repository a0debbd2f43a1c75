// In-line editing: characters typed or overwritten, split and join.
#include "engine/commands/inlineedit.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/commands/cursor.h"
#include "engine/commands/killlist.h"
#include "engine/commands/settingscmds.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

int insmode, tabstop;

void resetinlineedit() { insmode = tabstop = 0; }

// A row past the end of the text holds no text: whatever padding it was
// given is dropped before it is looked at or edited.
static void clearpastend()
{
    if (rowreal(row)) return;
    line[row][0] = 0;
    freshrow(line[row]);
}

char *curchar()
{
    clearpastend();
    char *p = line[row];
    int k = MYmin(curoff + col, MAXLN - 1);
    int len = (int)std::strlen(p);
    if (len < k) {
        std::memset(p + len, ' ', k - len);
        p[k] = 0;
    }
    return p + k;
}

int curfix(int column, int spare)
{
    if (column <= 0) return 0;
    int t = column - 1;
    int oldoff = curoff;
    bool inview = false;
    int d = t - curoff - COLMAX;
    if (d > 0) {
        curoff += d + spare;
        curoff = MYmin(curoff, MAXLN - 1 - COLMAX);
        curoff = MYmin(curoff, t);
        col = t - curoff;
    } else if (t < curoff) {
        if (t + spare < COLMAX) {
            curoff = 0;
            col = t;
        } else {
            curoff = t;
            col = 0;
        }
    } else {
        col = t - curoff;
        inview = true;
    }
    if (col + spare > COLMAX) {
        int e = MYmin(col + spare - COLMAX, col);
        curoff += e;
        col -= e;
    }
    if (col > COLMAX) {   // a column past the line limit still keeps the cursor on screen
        curoff += col - COLMAX;
        col = COLMAX;
    }
    if (curoff != oldoff) setoffset(curoff);
    if (!inview || curoff != oldoff) drawall();
    return 1;
}

int testindent() { return HangingIndent && INDENAUTO && insmode ? 1 : 0; }

void CenterRefresh()
{
    if (row == ROWMAX) movecursorlines(0);
}

// Inserts text as a new line below the cursor line and leaves the cursor on
// it; a cursor line past the end becomes text, as a line follows it. 0 when
// there was no room; nothing has changed then.
static int openbelow(const char *text)
{
    const int was = lastline;
    touchrow(row);
    if (!movedown()) {
        lastline = was;
        return 0;
    }
    if (!addln(text, 1)) {
        edup();
        lastline = was;
        return 0;
    }
    return 1;
}

// The part of the cursor line a join appends: a piece joined to the line
// above goes back without its 0x02, as the save would put it.
static const char *joinedtext() { return rowbody(row); }

int canjoin()
{
    if (row == 0) return 0;
    // A bookmark line is never saved: text joined onto it would go with
    // it, and its stamp joined onto a line would go into the file.
    if (rowbookmark(row - 1) || rowbookmark(row)) return 0;
    const char *above = rowreal(row - 1) ? line[row - 1] : "";
    return (int)(std::strlen(above) + std::strlen(joinedtext())) <= MAXLN - 1;
}

int join()
{
    if (!canjoin()) {
        bell();
        return 0;
    }
    char *above = line[row - 1];
    if (!rowreal(row - 1)) above[0] = 0;
    const char *cur = joinedtext();
    int a = (int)std::strlen(above), b = (int)std::strlen(cur);
    std::memmove(above + a, cur, b + 1);
    // The joined line ends where the line it took in ended.
    joinmarks(above, line[row]);
    static std::vector<char> gone;
    gone.resize(MAXLN + 1);
    delln(gone.data());
    decrROW();
    curfix(a + 1, 0);
    xPrint(line[row] + a, row, col);
    curses();
    statblank = 1;
    repaintstatus();
    return 1;
}

int divide()
{
    clearpastend();
    // On the 0x02 of a joined piece the split is where the line was cut:
    // the piece keeps its place after the part before the cut, empty.
    stepovercutmark();
    int t = curoff + col;
    if (t == 0) return addln("", 1) ? 0 : -1;
    char *p = line[row];
    int len = (int)std::strlen(p);
    const char *tail = t < len ? p + t : "";
    int taillen = (int)std::strlen(tail);
    int w = 0;
    if (INDENAUTO && insmode) {
        while (p[w] == ' ') w++;
        // Never more indent than the cursor column, and never a line over
        // the limit.
        w = MYmin(w, t);
        w = MYmin(w, MAXLN - 1 - taillen);
    }
    std::memset(newrow, ' ', w);
    copystr(newrow + w, tail);
    // The new line is made first, so a failure leaves the line whole.
    if (!openbelow(newrow)) return -1;
    edup();
    p = line[row];
    if (t < (int)std::strlen(p)) p[t] = 0;
    splitmarks(line[row], line[row + 1]);
    clearrowfrom(row, col);
    curses();
    return w;
}

static void delchar()
{
    char *const at = curchar();
    char *p = at;
    // The 0x02 of a joined piece is no character: the first one after it
    // goes, and the row is shown again from the cursor, the mark with it.
    if (p == line[row] && cutlead(row)) p++;
    if (!*p) return;
    std::memmove(p, p + 1, std::strlen(p));
    touchrow(row);
    putcursor(row, col);
    eraseol();
    xPrint(at, row, col);
    curses();
}

static void backspace()
{
    // Right after the 0x02 of a joined piece is the start of its text.
    if ((col == 0 && curoff == 0) || (curoff + col == 1 && cutlead(row))) {
        if (insmode) join();
        else bell();
        return;
    }
    if (insmode || curoff > 0) {
        edleft();
        curses();
        delchar();
        return;
    }
    col--;
    char *p = curchar();
    if (*p) {
        *p = ' ';
        touchrow(row);
        erachar();
    }
}

static void wordwrap(int t)
{
    char *p = line[row];
    int len = (int)std::strlen(p);
    if (len <= margin) return;
    bool word = false;
    for (int k = margin; k < len && !word; k++) word = p[k] != ' ';
    if (!word) return;
    int i = MYmin(margin, len - 2);
    while (i >= 0 && !(p[i] == ' ' && p[i + 1] != ' ')) i--;
    if (i < 0) return;
    int indent = 0;
    if (testindent())
        while (p[indent] == ' ') indent++;
    std::memset(newrow, ' ', indent);
    copystr(newrow + indent, p + i + 1);
    // The carried text gets its line before the cursor line is cut, so no
    // text is lost when there is no room.
    if (!openbelow(newrow)) return;
    edup();
    p = line[row];
    p[i + 1] = 0;
    splitmarks(line[row], line[row + 1]);
    // The last column the rows show is COLMAX: a cut there is in view too.
    if (i + 1 <= curoff + COLMAX) clearrowfrom(row, MYmax(i + 1 - curoff, 0));
    if (t < i + 1) {
        curses();
        return;
    }
    eddn();
    curfix(t - (i + 1) + indent + 1, 0);
}

static void typechar(int key)
{
    int c = key & 0xFF;
    if (c == 0) c = 0x80;
    clearpastend();
    // The 0x02 before a piece of a long line is no text: what is typed on
    // it goes in after it, into the line where it was cut.
    bool overmark = stepovercutmark();
    if (insmode) {
        if (!WRDWRP && curoff + col >= MAXLN - 1) {
            // At the end of a row the loader cut, the character belongs to
            // the line: it goes into the piece that continues it, after
            // the piece's mark, not onto a new line between the two.
            const int t = curoff + col;
            const bool moved = movedown();
            if (moved && cutlead(row)) {
                homeit();
                edright();
                overmark = true;
            } else {
                if (moved) edup();
                curfix(t + 1, 0);
                bell();
                if (!openbelow("")) return;
                homeit();
            }
        }
        if ((int)std::strlen(line[row]) >= MAXLN - 1) {
            bell();
            // Left past the mark, the next Backspace would delete it and
            // split the line where it was cut.
            if (overmark) edleft();
            return;
        }
    }
    if (col >= COLMAX) {
        int t = curoff + col;
        edright();
        if (curoff + col != t) edleft();
    }
    char *p = line[row];
    // The last character of a line stands at MAXLN-2.
    int o = MYmin(curoff + col, MAXLN - 2);
    int len = (int)std::strlen(p);
    bool after = len > o;
    if (!after) {
        std::memset(p + len, ' ', o - len);
        p[o + 1] = 0;
    } else if (insmode) {
        std::memmove(p + o + 1, p + o, len - o + 1);
    }
    p[o] = (char)c;
    touchrow(row);
    char echo[2] = {(char)c, 0};
    putcursor(row, o - curoff);
    xPrint(echo);
    if (col < COLMAX) {
        col = o + 1 - curoff;
        if (insmode && after) xPrint(p + o + 1, row, col);
    } else {
        bell();
    }
    // The cursor is put back by the tail that ends every command, after
    // the status row: moved back here too, it would go out twice.
    if (margin != 0 && WRDWRP) {
        wordwrap(curoff + col);
        CenterRefresh();
    }
}

void editln(int key)
{
    NodispGuard hold;
    if (key == 8 || key == 127) backspace();
    else if (key == 0) delchar();
    else typechar(key);
}

// ---- Commands ----

TailCall tabcommand()
{
    int n = TSTOPS - (curoff + col) % TSTOPS;
    if (!TABINSERT) {
        col = MYmin(COLMAX, col + n);
        return Tail::status;
    }
    if (!DETABBER) {
        editln(9);
        return Tail::changed;
    }
    clearpastend();
    if ((int)std::strlen(line[row]) + n >= MAXLN - 1) {
        bell();
        return Tail::status;
    }
    std::string blanks(n, ' ');
    if (addstring(blanks.c_str(), line[row], 1, 1) < 0) return Tail::status;
    col = MYmin(COLMAX, col + n);
    return Tail::changed;
}

TailCall backtabcommand()
{
    int n = (curoff + col) % TSTOPS;
    if (n == 0) n = TSTOPS;
    bool changed = false;
    if (TABINSERT) {
        // Only blanks of the line go: beyond its end there are none, and
        // the line is not padded to look.
        auto blankleft = [] {
            const int t = curoff + col;
            return t > 0 && t <= (int)std::strlen(rowtext(row)) && rowtext(row)[t - 1] == ' ';
        };
        while (n > 0 && blankleft()) {
            editln(127);
            changed = true;
            n--;
        }
    }
    col = MYmax(0, col - n);
    return changed ? Tail::changed : Tail::status;
}

TailCall returncommand()
{
    if (insmode && EMACSMODE) return newlinecommand();
    homeit();
    eddn();
    if (HangingIndent && INDENAUTO && row > 0 && (!rowreal(row) || !*line[row])) {
        const char *above = rowreal(row - 1) ? line[row - 1] : "";
        int n = (int)std::strlen(above);
        while (col < COLMAX && col < n && above[col] == ' ') col++;
    }
    // Only the cursor moved: as for Down, only the counter's changed tail
    // is written (the whole row when something overwrote it).
    return Tail::moved;
}

TailCall newlinecommand()
{
    int w = divide();
    if (w < 0) return Tail::status;
    homeit();
    eddn();
    if (w > 0) curfix(w + 1, 0);
    return Tail::unmark;
}

TailCall splitlinecommand() { return divide() < 0 ? Tail::status : Tail::unmark; }

TailCall delcharcommand()
{
    editln(0);
    return Tail::changed;
}

TailCall backspacecommand()
{
    editln(127);
    return Tail::changed;
}

TailCall insertmodecommand()
{
    settoggle("Insert", &insmode);
    return Tail::cursor;   // the banner leaves the terminal's cursor on the status row
}

void typeliteral(int b)
{
    NodispGuard hold;
    typechar(b);
}

// Cuts the cursor line at c: the text from c on goes onto a new row below as
// the piece that continues it, shown with its 0x02 at once.
static bool cutaspiece(int c)
{
    std::strcpy(newrow, line[row] + c);
    if (!openbelow(newrow)) return false;
    edup();
    line[row][c] = 0;
    cutmarks(line[row], line[row + 1]);
    printrow(row);
    fixleadrows(row, row + 2, 1);
    curses();
    return true;
}

bool roomforbyte()
{
    clearpastend();
    stepovercutmark();
    const int last = MAXLN - 1;   // the column after the last byte a row holds
    int t = curoff + col;
    if (t < last && (!insmode || (int)std::strlen(line[row]) < last)) return true;
    if (t >= last) {
        curchar();   // the blanks up to the cursor are part of the line
        t = last;
        if (!insmode) {
            // Written over, the line's next bytes are in the piece after the row.
            if (movedown()) {
                if (cutlead(row)) {
                    homeit();
                    stepovercutmark();
                    return true;
                }
                edup();
            }
            curfix(t + 1, 0);
        }
    }
    // At least one byte stays before the cut, so the piece leaves room for
    // its 0x02.
    if (!cutaspiece(MYmax(t, 1))) return false;
    if (t < last) return true;
    // Cut at the row's end: the bytes go on in the new piece.
    eddn();
    homeit();
    stepovercutmark();
    return true;
}

TailCall literalcommand()
{
    int b = getbyte();
    if (b < 0) return Tail::status;   // a replayed macro ended: nothing to type
    typeliteral(b);
    return Tail::changed;
}

TailCall highbitcommand()
{
    // Left of the cursor must stand a character: the 0x02 a joined piece
    // shows is none.
    if (col < 1 || curoff + col <= cutlead(row)) return Tail::status;
    int c = (unsigned char)curchar()[-1] ^ 0x80;
    if (c == 0) c = 0x80;
    int saved = insmode;
    edleft();
    insmode = 0;
    {
        NodispGuard hold;
        typechar(c);
    }
    insmode = saved;
    return Tail::changed;
}

// The whole line is cleared, also when the view is scrolled sideways.
TailCall clearlinecommand()
{
    if (!*curchar()) return Tail::status;
    homeit();
    killlineToEnd();
    return Tail::unmark;
}

}  // namespace qx
