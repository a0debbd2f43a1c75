// Screen output: text with control bytes shown in reverse video, and the full redraw in one write, deferred while keys wait.
#include "console/terminal/display.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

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

// ---- The character set ----

// The user's locale, kept for the widths of characters only.
static locale_t widthlocale;
// Widths asked of the locale for the characters below 0x10000: the width
// plus 2, 0 while not yet asked.
static signed char widthknown[0x10000];

bool usecharset(const char *locale)
{
    // The C library reads the locale; the editor goes on under the one it
    // had, so no rule of its own for bytes changes with it.
    const char *now = setlocale(LC_CTYPE, nullptr);
    const std::string was = now ? now : "C";
    bool utf8 = setlocale(LC_CTYPE, locale) && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    setlocale(LC_CTYPE, was.c_str());
    if (widthlocale) freelocale(widthlocale);
    widthlocale = utf8 ? newlocale(LC_CTYPE_MASK, locale, (locale_t)0) : (locale_t)0;
    std::memset(widthknown, 0, sizeof widthknown);
    utf8terminal = widthlocale != (locale_t)0;
    return utf8terminal;
}

void readcharset() { usecharset(""); }

static int charwidth(uint32_t cp)
{
    if (cp < 0x10000 && widthknown[cp]) return widthknown[cp] - 2;
    int w = -1;
    if (widthlocale) {
        locale_t was = uselocale(widthlocale);
        w = wcwidth((wchar_t)cp);
        uselocale(was);
    }
    if (w < 1 || w > 2) w = -1;
    if (cp < 0x10000) widthknown[cp] = (signed char)(w + 2);
    return w;
}

const char *restorecolours() { return *UNIXtextfgbg ? UNIXtextfgbg : NORMVIDEO; }

static bool continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Only the well-formed forms count, so that no other spelling of a C1
// control is passed as text.
int utf8char(const unsigned char *p, int &width)
{
    width = -1;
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
    uint32_t cp = c & (0x7F >> n);
    for (int i = 1; i < n; i++) {
        if (!continuation(p[i])) return 0;
        cp = cp << 6 | (p[i] & 0x3F);
    }
    width = charwidth(cp);
    return n;
}

// The first byte of the well-formed character that byte i of s continues;
// i when it continues none. What comes before s[0] is not looked at.
static int charstart(const unsigned char *s, int i)
{
    for (int j = i - 1; j >= 0 && j >= i - 3; j--) {
        if (continuation(s[j])) continue;
        int w;
        return j + utf8char(s + j, w) > i ? j : i;
    }
    return i;
}

// ---- Bytes as they show ----

namespace {

// Marks and fillers: what begins and what ends them.
struct Look {
    const char *on, *off;
};

// One mark, begun and ended, as a terminal of single bytes gets it.
void markbyte(std::string &out, const Look &k, char glyph)
{
    out += k.on;
    out += glyph;
    out += k.off;
}

// The glyph of a byte below 0xA0 that shows as a mark.
char markglyph(unsigned char c) { return c == 0x7F ? '?' : c < 0x20 ? (char)(c + 64) : (char)(c - 0x40); }

void singlebytes(std::string &out, const unsigned char *s, int from, int to, const Look &k, bool cutlead)
{
    for (int i = from; i < to;) {
        int j = i;
        while (j < to && s[j] >= 0x20 && s[j] != 0x7F && (s[j] < 0x80 || s[j] >= 0xA0)) j++;
        out.append(reinterpret_cast<const char *>(s) + i, (size_t)(j - i));
        if (j >= to) break;
        markbyte(out, k, j == 0 && cutlead ? CUTGLYPH : markglyph(s[j]));
        i = j + 1;
    }
}

// On a UTF-8 terminal neighbouring marks and fillers share one begin and
// end.
class Utf8Out {
public:
    Utf8Out(std::string &out, const Look &k) : out_(out), k_(k) {}
    ~Utf8Out() { plain(); }
    void filler(int n)
    {
        for (; n > 0; n--) mark(FILLER);
    }
    void mark(char glyph)
    {
        begin();
        out_ += glyph;
    }
    void markbyte(unsigned char c)
    {
        if (c < 0xA0) return mark(markglyph(c));
        begin();   // its Latin-1 letter, as UTF-8
        out_ += (char)(0xC0 | c >> 6);
        out_ += (char)(0x80 | (c & 0x3F));
    }
    void text(const unsigned char *p, int n)
    {
        plain();
        out_.append(reinterpret_cast<const char *>(p), (size_t)n);
    }

private:
    void begin()
    {
        if (!marking_) out_ += k_.on;
        marking_ = true;
    }
    void plain()
    {
        if (marking_) out_ += k_.off;
        marking_ = false;
    }
    std::string &out_;
    const Look &k_;
    bool marking_ = false;
};

void utf8bytes(std::string &out, const unsigned char *s, int from, int to, const Look &k, bool cutlead)
{
    Utf8Out o(out, k);
    int i = from;
    // A character begun before the first byte shown: its bytes in view are
    // fillers, or marks when it shows as marks.
    if (i < to && continuation(s[i])) {
        const int j = charstart(s, i);
        if (j < i) {
            int w;
            const int n = utf8char(s + j, w), e = std::min(j + n, to);
            if (w < 1 || w > n) {
                for (; i < e; i++) o.markbyte(s[i]);
            } else {
                o.filler(e - i);
            }
            i = e;
        }
    }
    while (i < to) {
        const unsigned char c = s[i];
        if (c >= 0x20 && c < 0x7F) {
            int j = i + 1;
            while (j < to && s[j] >= 0x20 && s[j] < 0x7F) j++;
            o.text(s + i, j - i);
            i = j;
            continue;
        }
        if (c < 0x80) {
            o.mark(i == 0 && cutlead ? CUTGLYPH : markglyph(c));
            i++;
            continue;
        }
        int w;
        const int n = utf8char(s + i, w);
        if (n == 0) {
            o.markbyte(c);
            i++;
            continue;
        }
        const int e = std::min(i + n, to);
        if (w < 1 || w > n) {
            for (int j = i; j < e; j++) o.markbyte(s[j]);
        } else if (i + w > to) {
            o.filler(e - i);   // cut by the edge: no room for the glyph
        } else {
            o.text(s + i, n);
            o.filler(e - i - w);
        }
        i += n;
    }
}

}  // namespace

int showbytes(std::string &out, const char *text, int from, int to, const char *restore, bool reversed, bool cutlead)
{
    const size_t start = out.size();
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    if (utf8terminal) {
        utf8bytes(out, s, from, to, Look{reversed ? restorecolours() : REVVIDEO, restore}, cutlead);
    } else {
        singlebytes(out, s, from, to, Look{REVVIDEO, restore}, cutlead);
    }
    return (int)(out.size() - start);
}

int convertfrom(std::string &out, const char *s, int from, int n, const char *restore)
{
    int to = from;
    while (to < from + n && s[to]) to++;
    return showbytes(out, s, from, to, restore);
}

// ---- Rows ----

// The start of the row buffer that holds p, NULL for any other text.
static const char *rowbufferof(const char *p)
{
    if (!scrbuf || STOREDLEN <= 0) return nullptr;
    const auto d = (intptr_t)p - (intptr_t)scrbuf;
    if (d < 0 || d / STOREDLEN >= MAXROWS) return nullptr;
    return scrbuf + d / STOREDLEN * STOREDLEN;
}

// Widens bytes from .. to-1 of the row text t to what must be shown again
// with them: a character shows by bytes around it, up to three on either
// side, which an edit beside them may have changed. Never left of the
// window, nor past end (the text's end or the window's right edge).
static void widen(const unsigned char *t, int end, int &from, int &to)
{
    int b = from;
    while (b > curoff && b > from - 3 && t[b - 1] >= 0x80) b--;
    const int j = charstart(t, b);
    from = j >= curoff ? j : b;
    for (int k = 0; k < 3 && to < end && continuation(t[to]); k++) to++;
}

// Bytes i .. i+n-1 of the row text t as a full redraw shows them: on text
// row r from column i-curoff, where the cursor is put first (place), or
// where the cursor stands (r -1: nothing left of byte i is shown again).
static void rowbytes(const char *t, int i, int n, int r, bool place, bool cutlead)
{
    const int end = std::min((int)std::strlen(t), std::min(i, curoff) + COLMAX + 1);
    int from = i, to = std::min(i + n, end);
    if (utf8terminal) {
        int f = from;
        widen(reinterpret_cast<const unsigned char *>(t), end, f, to);
        if (r >= 0 && f < from) {
            from = f;
            place = true;
        }
    }
    if (place) putcursor(r, from - curoff);
    if (from >= to) return;
    std::string out;
    showbytes(out, t, from, to, restorecolours(), false, cutlead);
    etype(out.c_str());
}

// Text that a row holds where it goes can show otherwise than its bytes
// alone only on a UTF-8 terminal, or at a joined piece's 0x02.
static bool rowcontext(const char *s, int i) { return utf8terminal || (i == 0 && (unsigned char)*s == CUTMARK); }

// s shown as the part of text row r from column c, when that is what it
// is: a pointer into the row's buffer there (its end too: the character
// an edit cut there shows again), or the same bytes.
static bool rowpiece(const char *s, int r, int c)
{
    if (!line || r < 0 || r > ROWMAX || c < 0 || c > COLMAX) return false;
    const int i = curoff + c;
    if (!rowcontext(s, i)) return false;
    const char *t = line[r];
    const size_t n = std::strlen(s), len = std::strlen(t);
    if ((size_t)i > len) return false;
    if (s != t + i && (!n || n > len - i || std::memcmp(s, t + i, n) != 0)) return false;
    rowbytes(t, i, (int)n, r, true, bufferlead(t));
    return true;
}

void showrowpart(int r, int c, int n, bool reversed)
{
    if (nodisp || !line || r < 0 || r > ROWMAX) return;
    const char *t = rowtext(r);
    const int edge = curoff + COLMAX + 1, len = std::min((int)std::strlen(t), edge);
    int from = curoff + c;
    int to = std::min(from + n, edge), end = std::min(to, len);
    if (utf8terminal && from < end) widen(reinterpret_cast<const unsigned char *>(t), len, from, end);
    to = std::max(to, end);
    putcursor(r, from - curoff);
    std::string out = reversed ? REVVIDEO : "";
    const char *restore = reversed ? REVVIDEO : restorecolours();
    if (from < end) showbytes(out, t, from, end, restore, reversed, t == line[r] && bufferlead(t));
    out.append((size_t)std::max(0, to - std::max(end, from)), ' ');
    if (reversed) out += restorecolours();
    etype(out.c_str());
}

void clearrowfrom(int r, int c)
{
    // From the row's own end, so that the character it cut shows again.
    const bool row = line && r >= 0 && r <= ROWMAX && c >= 0 && curoff + c <= (int)std::strlen(line[r]);
    if (!row || !rowpiece(line[r] + curoff + c, r, c)) putcursor(r, c);
    eraseol();
}

void ePrint(const char *s)
{
    if (nodisp) return;
    const char *base = rowcontext(s, 0) ? rowbufferof(s) : nullptr;
    int r, c;
    const bool known = cursorat(r, c) && r >= 0 && r <= ROWMAX;
    if (base && rowcontext(s, (int)(s - base))) {
        const int i = (int)(s - base);
        const bool here = known && c == i - curoff;
        rowbytes(base, i, (int)std::strlen(s), here ? r : -1, false, bufferlead(base));
        return;
    }
    // A character typed: a copy of what the row holds at the cursor.
    if (!base && known && std::strlen(s) <= 4 && rowpiece(s, r, c)) return;
    std::string out;
    convertcontrols(out, s, COLMAX + 1, restorecolours());
    etype(out.c_str());
}

void xPrint(const char *s, int r, int c)
{
    if (nodisp) return;
    c = std::min(c, COLMAX + 1);
    if (rowpiece(s, r, c)) return;
    putcursor(r, c);
    std::string out;
    convertcontrols(out, s, COLMAX + 1 - c, restorecolours());
    etype(out.c_str());
}

int eePrint(const char *s, std::string &out)
{
    size_t start = out.size();
    out += "\r\n";
    const char *base = rowcontext(s, 0) ? rowbufferof(s) : nullptr;
    if (base) {
        const int i = (int)(s - base);
        showbytes(out, base, i, i + (int)std::min(std::strlen(s), (size_t)COLMAX + 1), restorecolours(), false,
                  bufferlead(base));
    } else {
        convertcontrols(out, s, COLMAX + 1, restorecolours());
    }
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
