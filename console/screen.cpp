// Screen primitives: cursor addressing, clearing, line insert and delete, scrolling, and the banner messages of the status row.
#include "console/screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// ---- Cursor and clearing ----

void putcursor(int r, int c) { etputs(tgoto(cm_termcap, c, r + 1), 1); }

void home() { putcursor(-1, 0); }

void curses() { putcursor(row, col); }

void eraseol() { etputs(ce_termcap, 1); }

void bell() { etputs(bl_termcap, 1); }

void crlf() { etype("\r\n"); }

void erachar() { etype(ERACHR); }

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

void setscroll(int termrow) { etputs(tgoto(cs_termcap, ROWMAX + 1, termrow), ROWMAX + 2 - termrow); }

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
            etputs(dl_termcap, ROWMAX + 1 - row);
        } else if (row == 0 && !HASSCROLL) {
            fwdindex();
            statblank = 1;
            lcount();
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
    lcount();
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

// Appends s as it shows on at most width columns of one row: every other
// control byte, which may come from a file name or the text, as a
// reverse-video letter followed by restore. Attribute sequences take no
// column and are kept even past the cut, so the colours end as the caller
// meant. Returns the columns used.
static int bannertext(std::string &out, const char *s, int width, const std::string &restore)
{
    int used = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p;) {
        if (size_t n = attributelength(p)) {
            out.append(reinterpret_cast<const char *>(p), n);
            p += n;
            continue;
        }
        if (used < width) {
            showbyte(out, *p, restore.c_str());
            used++;
        }
        p++;
    }
    return used;
}

// The columns a message may take: the last one is never written, so the
// terminal neither wraps nor scrolls.
static int bannerwidth() { return COLMAX + 1; }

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
    std::string out;
    bannertext(out, s, bannerwidth(), restorecolours());
    etype(out.c_str());
}

void bannerRed(const char *s)
{
    static const char redon[] = "\x1b[91m", redoff[] = "\x1b[39;49m";
    putcursor(-1, 0);
    eraseol();
    std::string out = redon;
    bannertext(out, s, bannerwidth(), std::string(restorecolours()) + redon);
    out += redoff;
    etype(out.c_str());
}

void bbanner(const char *s1, const char *s2) { bbannerRow(s1, s2, -1); }

void bbannerRow(const char *s1, const char *s2, int r)
{
    static const char first[] = "\x1b[96m\x1b[40m\x1b[1m", plain[] = "\x1b[0m";
    std::string t1 = s1, t2 = s2;
    const int keep = COLMAX * 7 / 10;
    if ((int)t1.size() > keep + 3) t1 = " .. " + t1.substr(t1.size() - keep);
    int a = (int)t1.size(), b = (int)t2.size();
    if (a + b >= COLMAX) {
        int t = std::max(COLMAX - a, 1);
        if (b > t + 3) t2 = " .. " + t2.substr(b - t);
    }
    const int width = bannerwidth();
    etype(first);
    putcursor(r, 0);
    eraseol();
    std::string out;
    int used = bannertext(out, t1.c_str(), width, std::string(plain) + first);
    out += plain;
    etype(out.c_str());
    if (used < width) {
        putcursor(r, used);
        eraseol();
        putcursor(r, used);
        out.clear();
        bannertext(out, t2.c_str(), width - used, plain);
        etype(out.c_str());
    }
    setcolorsUNIX(1);
}

const char *heldbanner;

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
    lcount();
}

int pressany(const char *s)
{
    if (*s) bbanner(s, " - Press a key:");
    clrcon();
    return ccBIOS(0);
}

int bellpressany(const char *s)
{
    bell();
    return pressany(s);
}

}  // namespace qx
