// Screen output: text with control bytes shown in reverse video, and the full redraw in one write, deferred while keys wait.
#include "console/display.h"

#include <algorithm>
#include <cstring>

#include "console/screen.h"
#include "console/settings.h"
#include "console/termcap.h"
#include "console/terminal.h"
#include "engine/buffers.h"
#include "engine/statusrow.h"
#include "engine/utilities.h"

namespace qx {

int nodisp, halfdone;
std::string drawbuff;

void resetdisplay()
{
    nodisp = halfdone = 0;
    drawbuff = std::string();
}

const char *restorecolours() { return *UNIXtextfgbg ? UNIXtextfgbg : NORMVIDEO; }

void showbyte(std::string &out, unsigned char c, const char *restore)
{
    if (c < 32) {
        out += REVVIDEO;
        out += (char)(c + 64);
        out += restore;
    } else {
        out += (char)c;
    }
}

int convertcontrols(std::string &out, const char *s, int n, const char *restore)
{
    size_t start = out.size();
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); n > 0 && *p; p++, n--)
        showbyte(out, *p, restore);
    return (int)(out.size() - start);
}

void ePrint(const char *s)
{
    if (nodisp) return;
    std::string out;
    convertcontrols(out, s, COLMAX + 1, restorecolours());
    etype(out.c_str());
}

void xPrint(const char *s, int r, int c)
{
    if (nodisp) return;
    c = std::min(c, COLMAX + 1);
    putcursor(r, c);
    std::string out;
    convertcontrols(out, s, COLMAX + 1 - c, restorecolours());
    etype(out.c_str());
}

int eePrint(const char *s, std::string &out)
{
    size_t start = out.size();
    out += "\r\n";
    convertcontrols(out, s, COLMAX + 1, restorecolours());
    if (*ce_termcap)
        out += skipdelay(ce_termcap);
    else   // no clear-to-end-of-line: blanks to the row's end
        out.append((size_t)(COLMAX + 1 - (int)std::min(std::strlen(s), (size_t)COLMAX + 1)), ' ');
    return (int)(out.size() - start);
}

void strinvvideo(const char *s)
{
    std::string out = REVVIDEO;
    out += s;
    out += restorecolours();
    etype(out.c_str());
}

// The composition grows as it needs: rows full of control bytes take far
// more than a column's worth each, and the colours may change at any time.
void setdrawbuff()
{
    drawbuff = std::string();
    drawbuff.reserve((size_t)(ROWMAX + 1) * (COLMAX + 4 + std::strlen(ce_termcap)));
}

void drawall()
{
    if (testkey()) {
        halfdone = nodisp = 1;
        return;
    }
    if (nodisp) return;
    setcursortype(2);
    drawbuff.clear();
    if (line)   // no rows before start-up has made them
        for (int r = 0; r <= ROWMAX; r++) eePrint(toprint(line[r]), drawbuff);
    // The redraw mends whatever the screen shows, so it moves the cursor
    // home even when it should be there already.
    forgetcursor();
    home();
    etype(drawbuff.c_str());
    halfdone = 0;
    lcount();
    curses();
    setcursortype(1);
}

void setcursortype(int) {}

}  // namespace qx
