// Stand-ins for console parts not built yet. Each is the least that lets
// the editor build and run; the part that owns it replaces it.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// ---- Terminal ----
int termout = -1;
int termin = 0;
volatile int updateWinsize;

// Opening the terminal by name keeps screen output apart from a redirected standard output. A
// second call does nothing while it is open; if the open fails, termout stays negative and etype
// drops its text.
void setup()
{
    if (termout < 0) termout = open("/dev/tty", O_WRONLY | O_CLOEXEC);
}

void termDoExit()
{
    if (termout >= 0) close(termout);
    // Marks the descriptor as gone, so a second call does not close it again and setup can reopen
    // it.
    termout = -1;
}

void exitterminal() {}
void initterminal() {}

// Code 2 is the one case that returns to the caller. Code 100 skips exitterminal and ends with
// status 1; the others end with status 0.
int quit(int code)
{
    if (code == 2) return 0;
    if (code != 100) exitterminal();
    termDoExit();
    std::exit(code == 100 ? 1 : 0);
}

void clrcon() {}
int testkey() { return 0; }

void etype(const char *s)
{
    if (nodisp || termout < 0) return;
    size_t n = std::strlen(s);
    // A write may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted write is tried again; another failure drops the rest.
    while (n) {
        ssize_t w = write(termout, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= (size_t)w;
    }
}

void resetWinSize(int &rows, int &cols)
{
    struct winsize ws {};
    if (ioctl(termin, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        // ROWMAX and COLMAX are highest indexes, and one row goes to the status line: 24 rows give
        // 22, text rows 0 to 22. In 80 columns the result is 78, which leaves the last column
        // unused.
        rows = ws.ws_row - 2;
        cols = ws.ws_col - 2;
    } else if (rows <= 0 || cols <= 0) {
        rows = 22;
        cols = 78;
    }
    updateWinsize = 0;
}

// ---- Terminal description ----
int HASINSERTLINE = 1, HASDELETELINE = 1, HASSCROLL = 1;

void loadtcap(int, char **)
{
    // Zeros make resetWinSize fall back to 22 and 78 when the terminal gives no size.
    int r = 0, c = 0;
    resetWinSize(r, c);
    ROWMAX = r;
    COLMAX = c;
}

// ---- Screen ----
int nodisp, halfdone;
void putcursor(int, int) {}
void curses() {}
void eraseol() {}
void bell() {}
void crlf() {}
void banner(const char *) {}
void bannerRed(const char *) {}
int noroom()
{
    banner("Out of room");
    bell();
    return 0;
}
int pressany() { return 0; }
int bellpressany(const char *) { return 0; }
void revindex() {}
void fwdindex() {}
void lineinsert() {}
void linedelete() {}
void clearlines(int) {}
void xPrint(const char *) {}
void drawall() { halfdone = 0; }
void setdrawbuff() {}
void WarningMessage(const char *const *, int) {}
void closehelpsheet() {}

// ---- Keys and macros ----
int repeats = 1, repkey;
int macrun;
char **macrobuf;
int *macromax;
char *macbuf;
int macmax;

int getkey()
{
    // A count of 3 hands out repkey twice and then stays at 1, so the next call reads the terminal
    // again.
    if (repeats > 1) {
        repeats--;
        return repkey;
    }
    unsigned char c;
    ssize_t n;
    do n = read(termin, &c, 1);
    while (n < 0 && errno == EINTR);
    // End of input or a read error ends the program, as quit(1) does not return; c holds no new
    // byte here.
    if (n <= 0) quit(1);
    if (c == 0x1b) {   // Alt-x quits
        do n = read(termin, &c, 1);
        while (n < 0 && errno == EINTR);
        if (n <= 0) quit(1);
        return c == 'x' ? KC_QUIT : KC_NOOP;
    }
    return c >= 32 && c <= 126 ? c : KC_NOOP;
}

void macabort() {}
void sorttable() {}
void testdraw()
{
    if (!macrun && (halfdone || nodisp)) {
        // Cleared before drawing, because etype writes nothing while nodisp is set.
        nodisp = 0;
        drawall();
    }
}
const char *identifykey(int) { return ""; }
void macrokey(int) {}

// ---- Configuration, key maps ----
char *progname;
void loadinifile(int, char **) {}
void loadkeys(int, char **) {}

// ---- Dialogs ----
int keysflag;
int getyesno(const char *) { return 0; }
int getnumquery(const char *, int &, int, int) { return KC_NOOP; }
int getqueryEnterkey(const char *) { return KC_NOOP; }
int menu() { return KC_NOOP; }
int edit_Keys_and_Macros() { return 0; }
void toggleOffAllMsg() {}
void showkeypress() {}
void setmouse(int) {}

}  // namespace qx
