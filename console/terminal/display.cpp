// Screen output: text with control bytes shown in reverse video, and the full redraw in one write, deferred while keys wait.
#include "console/terminal/display.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace qx {

int nodisp, halfdone;
std::string drawbuff;
bool utf8terminal;

void resetdisplay()
{
    nodisp = halfdone = 0;
    drawbuff = std::string();
    utf8terminal = false;
}

const char *toprint(const char *line)
{
    if (curoff > 0 && (size_t)curoff > std::strlen(line)) return "";
    return line + curoff;
}

bool utf8locale(const char *lcall, const char *lcctype, const char *lang)
{
    // The first that is set and not empty decides, as for the C library.
    const char *v = lcall && *lcall ? lcall : lcctype && *lcctype ? lcctype : lang ? lang : "";
    std::string name;
    for (; *v && *v != '@'; v++)
        if (*v != '-' && *v != '_') name += (char)std::tolower((unsigned char)*v);
    const size_t dot = name.find('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "utf8") == 0;
}

void readcharset() { utf8terminal = utf8locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")); }

const char *restorecolours() { return *UNIXtextfgbg ? UNIXtextfgbg : NORMVIDEO; }

// The length of the well-formed UTF-8 character at p, 0 when none begins
// there (an overlong form, a surrogate, a byte missing), so that no other
// spelling of a C1 control is passed as text.
static int utf8length(const unsigned char *p)
{
    const unsigned c = p[0];
    unsigned lo = 0x80, hi = 0xBF;
    int n;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (p[1] < lo || p[1] > hi) return 0;
    for (int i = 2; i < n; i++)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return n;
}

void TextShow::letter(std::string &out, unsigned char c)
{
    out += REVVIDEO;
    out += (char)c;
    out += restore_;
}

void TextShow::add(std::string &out, const unsigned char *p)
{
    const unsigned char c = *p;
    if (owed_ > 0 && c >= 0x80 && c <= 0xBF) {
        owed_--;
        out += (char)c;
        return;
    }
    owed_ = 0;
    if (c < 32) return letter(out, (unsigned char)(c + 64));
    // A byte of this range that continues no character: on a UTF-8
    // terminal at best a stray byte, on any other a control.
    if (c >= 0x80 && c <= 0x9F) return letter(out, (unsigned char)(c - 0x40));
    if (utf8terminal) {
        if (c == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) return letter(out, '~');
        if (int n = utf8length(p)) owed_ = n - 1;
    }
    out += (char)c;
}

int convertcontrols(std::string &out, const char *s, int n, const char *restore)
{
    size_t start = out.size();
    TextShow shown(restore);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); n > 0 && *p; p++, n--)
        shown.add(out, p);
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
