// Screen primitives: cursor addressing, clearing, line insert and delete, scrolling, and the banner messages of the status row.
#include "console/terminal/screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/keys/bracketedpaste.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/linestore.h"

namespace qx {

// ---- Cursor and clearing ----

// Where the output has left the terminal's cursor (text-row coordinates).
// outknown: since the last cursor motion, as far as text and line breaks
// move it (what clearing to the end of a line by blanks relies on). exact:
// nothing sent since could have put it anywhere else, so a motion to where
// it stands is not sent.
static int outrow, outcol;
static bool outknown, exact;

const char *heldbanner;

void resetscreen()
{
    outrow = outcol = 0;
    outknown = exact = false;
    heldbanner = nullptr;
}

void forgetcursor() { exact = false; }

int cursorat(int &r, int &c)
{
    r = outrow;
    c = outcol;
    return exact;
}

void putcursor(int r, int c)
{
    if (!outputon()) return;   // nothing is sent, so the cursor stays where it was
    if (exact && outrow == r && outcol == c) return;
    etputs(tgoto(cm_termcap, c, r + 1), 1);
    outrow = r;
    outcol = c;
    outknown = exact = true;
}

// Length of the attribute sequence at p (an SGR sequence, or one of the
// terminal's own attribute strings), 0 when there is none.
static size_t attributelength(const unsigned char *p)
{
    if (p[0] == 0x1b && p[1] == '[') {
        const unsigned char *q = p + 2;
        while ((*q >= '0' && *q <= '9') || *q == ';') q++;
        if (*q == 'm') return (size_t)(q + 1 - p);
    }
    for (const char *a : {REVVIDEO, NORMVIDEO, BOLDF}) {
        size_t n = std::strlen(a);
        if (n && (unsigned char)a[0] < 32 && std::strncmp(reinterpret_cast<const char *>(p), a, n) == 0)
            return n;
    }
    return 0;
}

// Length of the escape sequence at p: a control sequence, an operating
// system command, or ESC with its intermediates and final byte.
static size_t escapelength(const unsigned char *p)
{
    const unsigned char *q = p + 1;
    if (*q == '[') {
        for (q++; *q >= 0x20 && *q <= 0x3f; q++) {}
        return (size_t)(q - p) + (*q >= 0x40 && *q <= 0x7e);
    }
    if (*q == ']') {
        for (q++; *q && *q != '\a'; q++)
            if (q[0] == 0x1b && q[1] == '\\') return (size_t)(q + 2 - p);
        return (size_t)(q - p) + (*q == '\a');
    }
    while (*q >= 0x20 && *q <= 0x2f) q++;
    return (size_t)(q - p) + (*q != 0);
}

// Sequences known to leave the cursor where it is: clearing to the end of
// the line or of the screen, and the operating system commands (the cursor
// colour).
static bool staysput(const unsigned char *p, size_t n)
{
    if (p[1] == ']') return true;
    for (const char *cap : {ce_termcap, cd_termcap}) {
        const char *c = skipdelay(cap);
        if (*c && std::strlen(c) == n && std::memcmp(p, c, n) == 0) return true;
    }
    return false;
}

void followoutput(const char *s)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p;) {
        size_t n = attributelength(p);
        if (n) {
            p += n;
            continue;
        }
        if (*p == 0x1b) {
            n = escapelength(p);
            // Anything else may move the cursor: scroll regions, inserted
            // and deleted lines, the motion itself (putcursor notes it).
            if (!staysput(p, n)) exact = false;
            p += n;
            continue;
        }
        if (*p == '\r') {
            outcol = 0;
        } else if (*p == '\n') {
            if (outrow >= ROWMAX) exact = false;   // may scroll, or not, as the terminal is tall
            outrow = std::min(outrow + 1, ROWMAX);
        } else if (*p == '\b') {
            outcol = std::max(outcol - 1, 0);
        } else if (*p >= 32 && *p < 127) {
            // A character in the last column leaves the cursor waiting to wrap.
            if (outcol >= COLMAX + 1) exact = false;
            outcol = std::min(outcol + 1, COLMAX + 1);
        } else if (int w, n = utf8terminal ? utf8char(p, w) : 0; n > 0) {
            // A character of several bytes takes the columns the locale
            // gives it; where the terminal thinks otherwise, it decides.
            exact = false;
            outcol = std::min(outcol + std::max(w, 1), COLMAX + 1);
            p += n;
            continue;
        } else {
            // DEL, the bytes above it (one column each, or part of one UTF-8
            // character) and control bytes: the terminal decides.
            if (*p != '\a') exact = false;
            if (*p >= 127) outcol = std::min(outcol + 1, COLMAX + 1);
        }
        p++;
    }
}

void home() { putcursor(-1, 0); }

void curses() { putcursor(row, col); }

void eraseol()
{
    if (*ce_termcap) {
        etputs(ce_termcap, 1);
        return;
    }
    // A terminal that can only clear to the end of the screen: blanks up to
    // the last column the editor writes, and the cursor back where it was.
    if (!outknown) return;
    const int r = outrow, c = outcol;
    if (c <= COLMAX) queueoutput(std::string((size_t)(COLMAX + 1 - c), ' ').c_str());
    putcursor(r, c);
}

void bell() { etputs(bl_termcap, 1); }

void crlf() { queueoutput("\r\n"); }

void erachar()
{
    // A blank put in may split a character of a UTF-8 row, whose other
    // bytes then show otherwise: the row shows it as it now is.
    int r, c;
    if (utf8terminal && cursorat(r, c) && r >= 0 && r <= ROWMAX && c > 0) {
        xPrint(" ", r, c - 1);
        putcursor(r, c - 1);
        return;
    }
    queueoutput(ERACHR);
}

void clearlines(int n)
{
    setcolorsUNIX(1);
    if (*cd_termcap) {
        putcursor(n, 0);
        etputs(cd_termcap, ROWMAX + 1 - n);
        return;
    }
    for (int r = n; r <= ROWMAX; r++) {
        putcursor(r, 0);
        eraseol();
    }
    putcursor(n, 0);
}

void cleardisplay() { clearlines(0); }

void clearscreen() { clearlines(-1); }

// ---- Scrolling ----

void setscroll(int termrow)
{
    // Restoring covers the whole terminal, which may have more rows than the
    // editor uses (it never uses more than MAXROWS).
    int last = termrow == 0 ? terminalrows() - 1 : ROWMAX + 1;
    etputs(tgoto(cs_termcap, last, termrow), last + 1 - termrow);
}

static void printline(int i) { ePrint(toprint(line[i])); }

void lineinsert()
{
    putcursor(ROWMAX, 0);
    eraseol();
    putcursor(row, 0);
    if (row == 0) {
        revindex();
    } else if (HASINSERTLINE) {
        etputs(al_termcap, ROWMAX + 1 - row);
        eraseol();
    } else if (HASSCROLL) {
        setscroll(row + 1);
        putcursor(row, 0);
        etputs(sr_termcap, ROWMAX + 1 - row);
        setscroll(0);
    } else {
        eraseol();
        for (int r = row + 1; r <= ROWMAX; r++) {
            putcursor(r, 0);
            eraseol();
            printline(r - 1);
        }
    }
    putcursor(row, 0);
}

void linedelete()
{
    if (row != ROWMAX) {
        if (HASDELETELINE) {
            // The terminal deletes the row its cursor stands on, which a
            // caller that moved the cursor without output has not put there.
            putcursor(row, 0);
            etputs(dl_termcap, ROWMAX + 1 - row);
        } else if (row == 0 && !HASSCROLL) {
            fwdindex();
            statblank = 1;
            repaintstatus();
        } else if (HASSCROLL) {
            setscroll(row + 1);
            putcursor(ROWMAX, 0);
            etputs(sf_termcap, ROWMAX + 1 - row);
            setscroll(0);
            curses();
        } else {
            for (int r = row; r <= ROWMAX; r++) {
                putcursor(r, 0);
                eraseol();
                if (r + 1 <= ROWMAX) printline(r + 1);
            }
        }
    }
    putcursor(ROWMAX, 0);
    eraseol();
    putcursor(row, col);
}

void revindex()
{
    putcursor(ROWMAX, 0);
    eraseol();
    if (HASINSERTLINE) {
        putcursor(0, 0);
        etputs(al_termcap, ROWMAX + 1);
        eraseol();
    } else if (HASSCROLL) {
        setscroll(1);
        putcursor(0, 0);
        etputs(sr_termcap, ROWMAX + 1);
        setscroll(0);
    } else {
        clearscreen();
        putcursor(0, 0);
        for (int i = 0; i < ROWMAX; i++) {
            crlf();
            printline(i);
        }
        statblank = 1;   // the clear took the status row too
    }
    repaintstatus();
}

void fwdindex()
{
    if (HASDELETELINE) {
        putcursor(0, 0);
        etputs(dl_termcap, ROWMAX + 1);
        putcursor(ROWMAX, 0);
        eraseol();
    } else if (HASSCROLL) {
        setscroll(1);
        putcursor(ROWMAX, 0);
        etputs(sf_termcap, ROWMAX + 1);
        setscroll(0);
    } else {
        killstatus();
        putcursor(ROWMAX, 0);
        crlf();
    }
}

// ---- Banner row ----

std::string outsidetext(const char *s)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; p++) {
        if (*p < 32) out += '\x1b';
        out += (char)*p;
    }
    return out;
}

namespace {

// A piece of a message: one of the editor's attribute sequences, which takes
// no column, or one character (a marked control byte from outside is two
// bytes, the mark and the byte).
struct Piece {
    size_t at, len;
    bool attribute;
};

std::vector<Piece> pieces(const std::string &s)
{
    std::vector<Piece> v;
    const unsigned char *b = reinterpret_cast<const unsigned char *>(s.c_str());
    for (size_t i = 0; i < s.size();) {
        size_t n;
        if (b[i] == 0x1b && b[i + 1] >= 1 && b[i + 1] < 32)
            v.push_back({i, 2, false});
        else if ((n = attributelength(b + i)))
            v.push_back({i, n, true});
        else
            v.push_back({i, 1, false});
        i += v.back().len;
    }
    return v;
}

int columns(const std::string &s)
{
    int n = 0;
    for (const Piece &p : pieces(s)) n += !p.attribute;
    return n;
}

// " .. " and the last keep characters of s; the attribute sequences of the
// part left out stay, so the colours are still the ones meant.
std::string keeplast(const std::string &s, int keep)
{
    int drop = columns(s) - keep;
    std::string out = " .. ";
    for (const Piece &p : pieces(s)) {
        if (!p.attribute && drop > 0) {
            drop--;
            continue;
        }
        out.append(s, p.at, p.len);
    }
    return out;
}

enum class Reversal { on, off, unchanged };

// What the attribute sequence a of n bytes does to reverse video.
Reversal reversal(const char *a, size_t n)
{
    if (*REVVIDEO && std::strlen(REVVIDEO) == n && std::memcmp(a, REVVIDEO, n) == 0) return Reversal::on;
    if (*NORMVIDEO && std::strlen(NORMVIDEO) == n && std::memcmp(a, NORMVIDEO, n) == 0) return Reversal::off;
    if (n < 3 || a[0] != 0x1b || a[1] != '[' || a[n - 1] != 'm') return Reversal::unchanged;
    Reversal result = Reversal::unchanged;
    int v = 0;
    for (size_t i = 2; i < n; i++) {
        if (a[i] >= '0' && a[i] <= '9') {
            v = v * 10 + (a[i] - '0');
            continue;
        }
        if (v == 0 || v == 27) result = Reversal::off;   // every attribute off, or reverse video off
        if (v == 7) result = Reversal::on;
        v = 0;
    }
    return result;
}

// Appends s as it shows on at most width columns of one row: the editor's
// attribute sequences as they are, every other byte as showbytes shows it,
// a mark followed by base and the attributes met so far. Attribute
// sequences are kept even past the cut, so the colours end as the caller
// meant. Returns the columns used.
int showmessage(std::string &out, const std::string &s, int width, const std::string &base)
{
    std::string restore = base, run;
    bool reversed = false;
    // A run of text shows before the next attribute changes restore.
    std::vector<Piece> all = pieces(s);
    int used = 0;
    for (size_t i = 0; i < all.size();) {
        if (all[i].attribute) {
            out.append(s, all[i].at, all[i].len);
            restore.append(s, all[i].at, all[i].len);
            const Reversal v = reversal(s.c_str() + all[i].at, all[i].len);
            if (v != Reversal::unchanged) reversed = v == Reversal::on;
            i++;
            continue;
        }
        run.clear();
        for (; i < all.size() && !all[i].attribute; i++)
            if (used + (int)run.size() < width) run += s[all[i].at + all[i].len - 1];
        showbytes(out, run.c_str(), 0, (int)run.size(), restore.c_str(), reversed);
        used += (int)run.size();
    }
    return used;
}

}  // namespace

// The columns a message may take: the last one is never written, so the
// terminal neither wraps nor scrolls.
static int bannerwidth() { return COLMAX + 1; }

void messageat(const char *s, int column) { messagein(s, bannerwidth() - column); }

void messagein(const char *s, int width)
{
    std::string out;
    showmessage(out, s, MYmax(0, width), restorecolours());
    queueoutput(out.c_str());
}

int messagecolumns(const char *s) { return columns(s); }

void killstatus()
{
    statblank = 1;
    home();
    if (syscolor != 1) setcolorsUNIX(1);
    eraseol();
}

void banner(const char *s)
{
    killstatus();
    messageat(s, 0);
}

static const char redon[] = "\x1b[91m", redoff[] = "\x1b[39;49m";

std::string redtext(const std::string &s) { return redon + s + redoff; }

void bannerRed(const char *s)
{
    statblank = 1;   // the status row is overwritten
    putcursor(-1, 0);
    eraseol();
    std::string out = redon;
    showmessage(out, s, bannerwidth(), std::string(restorecolours()) + redon);
    out += redoff;
    queueoutput(out.c_str());
}

void bbanner(const char *s1, const char *s2) { bbannerRow(s1, s2, -1); }

void bbannerRow(const char *s1, const char *s2, int r)
{
    static const char first[] = "\x1b[96m\x1b[40m\x1b[1m", plain[] = "\x1b[0m";
    std::string t1 = s1, t2 = s2;
    const int keep = COLMAX * 7 / 10;
    if (columns(t1) > keep + 3) t1 = keeplast(t1, keep);
    int a = columns(t1), b = columns(t2);
    if (a + b >= COLMAX) {
        int t = std::max(COLMAX - a, 1);
        if (b > t + 3) t2 = keeplast(t2, t);
    }
    const int width = bannerwidth();
    if (r == -1) statblank = 1;   // the status row is overwritten
    queueoutput(first);
    putcursor(r, 0);
    eraseol();
    std::string out;
    int used = showmessage(out, t1, width, std::string(plain) + first);
    out += plain;
    queueoutput(out.c_str());
    if (used < width) {
        putcursor(r, used);
        eraseol();
        putcursor(r, used);
        out.clear();
        showmessage(out, t2, width - used, plain);
        queueoutput(out.c_str());
    }
    setcolorsUNIX(1);
}

int noroom()
{
    // The command that ran out of room goes on to repaint the status row;
    // the message must outlive that.
    banner("Out of room");
    heldbanner = "Out of room";
    bell();
    curses();
    return 0;
}

void releasebanner()
{
    if (!heldbanner) return;
    heldbanner = nullptr;
    statblank = 1;
    repaintstatus();
}

int wholekey()
{
    // Through the type-ahead, so the rest of a key of several bytes (or of
    // a paste) is thrown away with it rather than typed into the text.
    int c = typeaheadbyte();
    droppasteafter(c);
    droptypeahead();
    return c;
}

int pressany(const char *s)
{
    auto message = [s] {
        if (*s) bbanner(s, " - Press a key:");
    };
    message();
    droptypeahead();
    Waiting shown(message);
    return wholekey();
}

int bellpressany(const char *s)
{
    bell();
    return pressany(s);
}

}  // namespace qx
