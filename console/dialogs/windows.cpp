// Boxed windows drawn over the text, the message box and the borderless
// box at the foot of the screen.
#include "console/dialogs/windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/linestore.h"

namespace qx {

int topcol, toprow, botcol, botrow;
WindowBox mainwind, tmpwin, DirListWin, HelpList, helpsheet;
int ishelpsheetopen;

void resetwindows()
{
    topcol = toprow = 1;
    botcol = botrow = 1;
    mainwind = WindowBox{};
    mainwind.title = " Qx Editor ";
    tmpwin = DirListWin = helpsheet = WindowBox{};
    HelpList = WindowBox{};
    HelpList.footer = "Press SPACE to quit";
    ishelpsheetopen = 0;
}

void setwindow(int left, int top, int right, int bottom)
{
    topcol = left;
    toprow = top;
    botcol = right;
    botrow = bottom;
}

void mygotoxy(int x, int y) { putcursor(toprow + y - 3, topcol + x - 2); }

// A box's own text: never taken for the row it covers, even where its
// bytes equal the row's there (which the row's colours would then draw).
static void boxprint(const char *s)
{
    if (nodisp) return;
    std::string out;
    convertcontrols(out, s, COLMAX + 1, restorecolours());
    queueoutput(out.c_str());
}

void mycputs(int x, int y, const char *s)
{
    if (macrun || nodisp) return;
    mygotoxy(x, y);
    boxprint(s);
}

void aputc(int c, int count)
{
    if (count <= 0) return;
    boxprint(std::string((size_t)count, (char)c).c_str());
}

void setattribute(int a)
{
    switch (a) {
    case 0:
        queueoutput(NORMVIDEO);
        setcolorsUNIX(1);
        break;
    case 7:
        queueoutput(NORMVIDEO);
        setcolorsUNIX(3);
        break;
    case 112:
        queueoutput(REVVIDEO);
        break;
    case 128:
        queueoutput(BOLDF);
        break;
    default:
        break;
    }
}

namespace {

struct Border {
    unsigned char horizontal, vertical, topleft, topright, bottomleft, bottomright;
};

// "0=Text,1=vga1,2=vga2,3=iso1,4=iso2"; sets 1 and 2 are code page 437's
// single and double lines, written as the bytes they are.
Border borderof(int set)
{
    switch (set) {
    case 1:
        return {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
    case 2:
        return {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};
    case 3:
        return {0xE8, 0xE0, 0xE5, 0xEE, 0xE2, 0xEB};
    case 4:
        return {0xDC, 0xF2, 0xFB, 0xA3, 0xF4, 0xD6};
    default:
        return {'=', ' ', ' ', ' ', ' ', ' '};
    }
}

}  // namespace

void draw_box(const WindowBox &w)
{
    if (macrun || nodisp) return;
    const Border b = borderof(boxcharset);
    const int W = w.botcol - w.topcol + 1, H = w.botrow - w.toprow + 1;
    setattribute(windattr);
    setattribute(bordattr);
    auto put = [](int x, int y, unsigned char c, int n) {
        mygotoxy(x, y);
        aputc(c, n);
    };
    put(1, 1, b.topleft, 1);
    put(W, 1, b.topright, 1);
    put(1, H, b.bottomleft, 1);
    put(W, H, b.bottomright, 1);
    for (int y = 2; y < H; y++) {
        put(W, y, b.vertical, 1);
        put(1, y, b.vertical, 1);
    }
    put(2, 1, b.horizontal, W - 2);
    put(2, H, b.horizontal, W - 2);
    setattribute(0);
}

bool winfits(const WindowBox &w)
{
    if (w.botrow > ROWMAX + 1 || w.botcol > COLMAX + 1 || w.botrow - w.toprow - 1 <= 0) return false;
    // Nor may it reach above the status row or be narrower than its border.
    return w.toprow >= 1 && w.topcol >= 1 && w.botcol - w.topcol >= 1;
}

bool winopen(WindowBox &w)
{
    if (!winfits(w)) return false;
    w.saved[0] = topcol;
    w.saved[1] = toprow;
    w.saved[2] = botcol;
    w.saved[3] = botrow;
    winredraw(w);
    return true;
}

void winredraw(const WindowBox &w)
{
    setwindow(w.topcol, w.toprow, w.botcol, w.botrow);
    draw_box(w);
    setattribute(windattr);
    setattribute(titlattr);
    const int W = w.botcol - w.topcol + 1, H = w.botrow - w.toprow + 1;
    const int t = (int)std::strlen(w.title), f = (int)std::strlen(w.footer);
    if (W - t - 2 > 2) mycputs((W - t - 2) / 2 + 2, 1, w.title);
    if (W - f - 1 > 2) mycputs((W - f - 1) / 2 + 2, H, w.footer);
    setattribute(0);
    setwindow(w.topcol + 1, w.toprow + 1, w.botcol - 1, w.botrow - 1);
}

void winrestorewindow(const WindowBox &w) { setwindow(w.saved[0], w.saved[1], w.saved[2], w.saved[3]); }

void wintextreplace(const WindowBox &w)
{
    setattribute(0);
    textreplace(w.topcol, w.toprow, w.botcol, w.botrow);
}

void winclose(WindowBox &w)
{
    wintextreplace(w);
    winrestorewindow(w);
}

void textreplace(int left, int top, int right, int bottom)
{
    left = std::max(left, 1);
    const int width = right - left + 2;
    if (width <= 0) return;
    bool statusrow = false;
    for (int y = top; y <= bottom; y++) {
        const int r = y - 2;
        if (r < 0) {
            statusrow = r == -1;
            continue;
        }
        if (r > ROWMAX) continue;   // below the text: nothing the editor draws
        // As the full redraw draws the row: a joined piece's mark and a
        // character the box's edge cut included.
        showrowpart(r, left - 1, width, false);
    }
    if (statusrow) {
        statblank = 1;
        repaintstatus();
    }
}

bool loadInfoText(WindowBox &w, const char *const *lines, int n)
{
    int wmax = std::max(messagecolumns(w.title), messagecolumns(w.footer)) + 2;
    for (int i = 0; i < n; i++) wmax = std::max(wmax, messagecolumns(lines[i]));
    w.botcol = COLMAX;
    w.topcol = COLMAX - wmax > 0 ? COLMAX - wmax - 1 : 0;
    w.toprow = ROWMAX - n;
    w.botrow = ROWMAX + 1;
    return !(wmax + 2 > COLMAX || n + 3 > ROWMAX);
}

// The lines of the message box that stands, kept to paint it again.
static std::vector<std::string> boxlines;

// The box for the lines at the bottom right of the text as it is now; false,
// with nothing drawn, when they do not fit.
static bool drawhelpsheet()
{
    std::vector<const char *> lines;
    for (const std::string &l : boxlines) lines.push_back(l.c_str());
    const int n = (int)lines.size();
    if (!loadInfoText(helpsheet, lines.data(), n) || !winopen(helpsheet)) return false;
    if (!macrun) {
        setattribute(windattr);
        const int width = botcol - topcol + 1;
        for (int i = 0; i < n; i++) {
            mygotoxy(1, i + 1);
            messagein(lines[(size_t)i], width);
            aputc(' ', width - messagecolumns(lines[(size_t)i]));
        }
        setattribute(0);
    }
    winrestorewindow(helpsheet);
    return true;
}

// Painted again over the text drawn anew; a box that no longer fits the
// window is gone.
static void repainthelpsheet()
{
    if (!ishelpsheetopen) return;
    if (!drawhelpsheet()) {
        ishelpsheetopen = 0;
        standingbox(nullptr);
    }
    curses();
}

void WarningMessage(const char *const *lines, int n)
{
    if (ishelpsheetopen) {
        bell();
        droptypeahead();
        pressany("Other message boxes open.");
        closehelpsheet();
    }
    boxlines.assign(lines, lines + std::max(n, 0));
    if (!drawhelpsheet()) return;
    ishelpsheetopen = 1;
    standingbox(repainthelpsheet);
    setcursortype(1);
    curses();
}

void closehelpsheet()
{
    if (!ishelpsheetopen) return;
    ishelpsheetopen = 0;
    standingbox(nullptr);
    wintextreplace(helpsheet);
    curses();
}

void bottomlineBox(int r, const char *const *lines, int n)
{
    setattribute(windattr);
    // The row's last column stays unwritten, as on every row, so the
    // terminal neither wraps nor scrolls; a longer line is cut.
    const int width = COLMAX;
    // Below the text window too, while a dialog has shrunk it to make room,
    // but never below the terminal's last row.
    const int lastrow = std::max(ROWMAX, terminalrows() - 2);
    for (int i = 0; i < std::min(n, 2); i++) {
        if (r + i < 0 || r + i > lastrow) continue;
        putcursor(r + i, 0);
        queueoutput(" ");
        messagein(lines[i], width);
        aputc(' ', width - std::min(messagecolumns(lines[i]), width));
    }
    setattribute(0);
    curses();
}

}  // namespace qx
