// Terminal modes, unbuffered output, the type-ahead buffer and the window size.
#include "console/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/keys/keydecoder.h"
#include "console/keys/mouse.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/signals.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/files/rescue.h"

namespace qx {

struct termios tmp1, tmp2;
int termout = -1;
int termin = 0;

unsigned char savbuf[SAVBUFSIZE];
int savcount, curchr, abortkeycount;

volatile int updateWinsize;
int rowslent;
static int windowheld;

WindowHeld::WindowHeld() { windowheld++; }
WindowHeld::~WindowHeld() { windowheld--; }

static char nocolour[] = "";
char *UNIXtextfgbg = nocolour;
char *UNIXmenufgbg = nocolour;
int syscolor;

int pastemarks;

static bool havesettings;   // tmp2 came from a terminal, so there is something to set and restore
static bool released;       // the terminal was given back since start-up
// The screen is the editor's to paint: taken at start-up or taken back
// since it was given away. Until then it shows what someone else left (a
// program's output above its "Press a key"), which a repaint would cover.
static bool screenours;
// The window's size when the terminal was given away: no resize signal is
// caught meanwhile, so a change is found by comparing on taking it back.
static struct winsize sizegivenup;
static bool sizeheld;

// ---- Output ----

static void writeall(int fd, const char *s, size_t n)
{
    while (n) {
        ssize_t w = write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= (size_t)w;
    }
}

// Output held back until the editor waits: all that one key (or a burst of
// keys typed ahead) causes reaches the terminal in one write.
static std::string held;

// Past this much, what is held goes out at once (a long macro replay that
// never waits, say).
constexpr size_t HELDLIMIT = 1 << 18;

void etype(const char *s)
{
    if (!outputon()) return;
    held.append(s);
    followoutput(s);
    if (held.size() >= HELDLIMIT) flushout();
}

int outputon() { return !nodisp && termout >= 0; }

void flushout()
{
    if (held.empty()) return;
    if (termout >= 0) writeall(termout, held.data(), held.size());
    held.clear();
}

// One second, whatever signals arrive meanwhile; what is held back is seen
// first.
static void pauseasecond()
{
    flushout();
    struct timespec t {1, 0};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

// ---- Terminal modes ----

static void applysettings()
{
    // The output comes first, in the mode it was written for.
    flushout();
    if (!havesettings) return;
    while (tcsetattr(termin, TCSAFLUSH, &tmp1) != 0 && errno == EINTR) {}
}

void termraw()
{
    tmp1.c_iflag &= ~(ICRNL | IXON | IGNBRK | BRKINT);
    tmp1.c_lflag &= ~(ISIG | ICANON | ECHO | IEXTEN);
    tmp1.c_oflag |= OPOST;
    tmp1.c_oflag &= ~(ONLCR | NLDLY | CRDLY | TABDLY | BSDLY | VTDLY | FFDLY);
    applysettings();
}

void termcanon()
{
    tmp1 = tmp2;
    applysettings();
}

static void catchwinch(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;   // an interrupted key read goes on waiting
    sigaction(SIGWINCH, &sa, nullptr);
}

void termSetup()
{
    havesettings = tcgetattr(termin, &tmp1) == 0;
    if (havesettings) tmp2 = tmp1;
    termraw();
    catchwinch(win_change);
    struct winsize now {};
    if (sizeheld && ioctl(termin, TIOCGWINSZ, &now) == 0 &&
        (now.ws_row != sizegivenup.ws_row || now.ws_col != sizegivenup.ws_col))
        updateWinsize = 1;
    sizeheld = false;
    catchendsignals();
    catchstopsignals(1);
    termout = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (termout < 0) {
        int e = errno;
        termcanon();
        catchwinch(SIG_DFL);
        catchstopsignals(0);
        std::fprintf(stderr, "qx: cannot open /dev/tty: %s\n", std::strerror(e));
        // Taken back after a program, a lost terminal leaves changed texts:
        // they are kept as for an end signal.
        keepandexit(1);
    }
}

void setup() { termSetup(); }

void termDoExit()
{
    if (termout >= 0) {
        flushout();
        // The shell must not go on receiving pastes wrapped in markers.
        static const char pasteoff[] = "\x1b[?2004l";
        writeall(termout, pasteoff, sizeof pasteoff - 1);
        close(termout);
        termout = -1;
        released = true;
    }
    screenours = false;
    forgetcursor();   // whoever has the terminal now moves it
    termcanon();
    // Read before the handler goes: a resize after this is found either way.
    sizeheld = ioctl(termin, TIOCGWINSZ, &sizegivenup) == 0;
    catchwinch(SIG_DFL);
    // Given back, the editor stops and continues as any program does.
    catchstopsignals(0);
}

void retake()
{
    // Whatever was deferred, taking the terminal must reach it.
    NodispGuard shown(0);
    if (termout < 0) {
        setup();
    } else {
        // Never given back: the settings found at start-up are still the
        // ones to restore, whatever the terminal was switched to meanwhile,
        // and whoever had it may have switched bracketed paste off.
        tmp1 = tmp2;
        termraw();
        released = true;
    }
    if (screenmade()) {
        initterminal();
        return;
    }
    // Before start-up has made the screen there is none to set up: the
    // paste marks, if asked for, are all there is to take back.
    if (pastemarks) pastemarkerson();
    released = false;
}

bool screenmade() { return sysfile != nullptr; }

void leaveterminal()
{
    if (termout < 0) return;   // given back already
    if (tcgetpgrp(termout) == getpgrp()) {
        if (screenmade()) exitterminal();
        termDoExit();
        return;
    }
    // Hung up, or taken by the shell while the editor was stopped: its
    // settings and its screen are no longer the editor's to restore, nor is
    // anything held back for it to be written.
    held.clear();
    close(termout);
    termout = -1;
    screenours = false;
    forgetcursor();
}

// ---- Type-ahead buffer ----

// A closed or hung-up terminal never gives another key: keep the changed
// texts, give the terminal back as on leaving and end, rather than read
// nothing for ever.
[[noreturn]] static void endofinput() { keepandexit(1); }

int (*unattendedkey)();
int (*pipedinput)();
bool (*applyresize)();

static int waitingbytes()
{
    int n = 0;
    if (ioctl(termin, FIONREAD, &n) != 0 || n < 0) return 0;
    return n;
}

// A resize noted meanwhile takes effect before the wait goes on: the window
// gets the terminal's size and what waits is painted at it. Not while the
// screen shows what a program left, nor while a command holds the window;
// the key loop applies it then.
static void resizenoted()
{
    if (updateWinsize && screenours && !windowheld && applyresize && applyresize()) repaintwaiting();
}

// readbyte found keys in the type-ahead buffer instead of reading one.
constexpr int TYPEDAHEAD = -1;

static int readbyte()
{
    // Unattended, a wait for a key that nobody typed ahead is answered by
    // the hook instead of blocking.
    if (unattendedkey && waitingbytes() == 0) return unattendedkey() & 0xFF;
    for (;;) {
        // An end, a stop or a continue from outside is acted on before the
        // wait and ends it when it arrives during it; so is a resize.
        actonsignals();
        resizenoted();
        if (waitingbytes() == 0 && savcount == 0) {
            // About to wait: a redraw put off for keys typed ahead is paid,
            // with the dialog that waits, and everything the keys so far
            // caused goes out now.
            if (screenours && (nodisp || halfdone)) repaintwaiting();
            flushout();
        }
        // A redraw looks for keys typed ahead and takes them into the
        // buffer: they come before any read.
        if (savcount > 0) return TYPEDAHEAD;
        if (termin >= 0) {
            struct pollfd p[2] = {{termin, POLLIN, 0}, {wakefd(), POLLIN, 0}};
            int r = poll(p, 2, -1);
            if (r < 0 && errno == EINTR) continue;
            if (r > 0 && !p[0].revents) {
                // Woken by a signal: what it noted is acted on at the top,
                // after its wake-up is emptied (a resize acted on between
                // two keys leaves one).
                drainwake();
                continue;
            }
        }
        unsigned char c;
        ssize_t n = read(termin, &c, 1);
        if (n == 1) return c;
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        endofinput();
    }
}

int ccBIOS(int fn)
{
    switch (fn) {
    case 0: {
        int c = readbyte();
        return c == TYPEDAHEAD ? bufget() & 0xFF : c;
    }
    case 2:
        return waitingbytes();
    case 3:
        return bufget() & 0xFF;
    default:
        banner("ccBIOS not implemented\n");
        return 0;
    }
}

int abortruns;

// ---- A paste in the type-ahead ----

const char PASTESTARTMARK[] = "\x1b[200~", PASTEENDMARK[] = "\x1b[201~";
constexpr int MARKLEN = sizeof PASTESTARTMARK - 1;

int pasteopen, pasteheld, pasteowed;
// A start marker has entered the buffer, and no end marker after it.
static bool pastestream;
// Bytes of a marker that the bytes entering the buffer last have matched:
// 0 to 4 of the head both share, 5 with the byte that tells them apart.
static int markmatched;
static bool markisstart;

static bool instream() { return pastestream || pasteopen; }

// Follows the bytes entering the buffer for the terminal's paste markers.
static void followmarkers(unsigned char c)
{
    const int head = MARKLEN - 2;   // "\e[20"
    const int was = markmatched;
    markmatched = c == 0x1b ? 1 : 0;
    if (was < head && c == (unsigned char)PASTESTARTMARK[was]) {
        markmatched = was + 1;
    } else if (was == head && (c == '0' || c == '1')) {
        markisstart = c == '0';
        markmatched = head + 1;
    } else if (was == head + 1 && c == '~') {
        pastestream = markisstart;
        pasteowed = 0;   // a new paste, or the end of the one cut off: nothing more is owed
    }
}

static void store(unsigned char c)
{
    if (savcount < SAVBUFSIZE - 1) savbuf[savcount++] = c;
    followmarkers(c);
}

static bool holds(const unsigned char *b, int n, const char *mark)
{
    return std::search(b, b + n, mark, mark + MARKLEN) != b + n;
}

// While the rest of a paste the user ended is owed, a read is that rest
// when it brings the paste's end marker, or more bytes than any key sends;
// a read that brings a new paste's start marker is that paste.
static bool restofpaste(const unsigned char *b, int n)
{
    return pasteowed && !holds(b, n, PASTESTARTMARK) && (n > KEYBURST || holds(b, n, PASTEENDMARK));
}

// Three abort bytes: macros stop, and after a pause everything typed ahead
// goes. A paste under way is over; what the terminal still sends of it is
// owed.
static void abortrule()
{
    abortruns++;
    if (pasteopen) pasteowed = 1;
    curchr = 0;
    macabort();
    pauseasecond();
    clrcon();
    abortkeycount = 0;
}

// The bytes of one read from the terminal, into the buffer.
static void intake(const unsigned char *b, int n)
{
    if (restofpaste(b, n))
        for (int i = 0; i < MARKLEN; i++) store((unsigned char)PASTESTARTMARK[i]);
    bool alone = pasteheld && instream();
    for (int i = 0; i < n && alone; i++) alone = b[i] == abortkey;
    if (alone) {
        // The user's abort keys while the paste waits: counted, never text.
        for (int i = 0; i < n; i++)
            if (++abortkeycount >= 3) {
                abortrule();
                return;
            }
        return;
    }
    const int before = abortruns;
    for (int i = 0; i < n && abortruns == before; i++) bufput(b[i]);
}

// Moves what waits in the driver into the buffer, as much as fits, with one
// read, after first when it is a byte just read: a paste of a megabyte costs
// a few thousand system calls, not millions. What the abort rule throws
// away ends the move.
static void takewaiting(int first = -1)
{
    unsigned char chunk[SAVBUFSIZE];
    int got = 0;
    if (first >= 0) chunk[got++] = (unsigned char)first;
    // Room is kept for the start marker a paste's rest is given.
    const int room = SAVBUFSIZE - 1 - savcount - got - (pasteowed ? MARKLEN : 0);
    const int n = room > 0 ? waitingbytes() : 0;
    if (n > 0) {
        ssize_t r;
        do r = read(termin, chunk + got, (size_t)std::min(n, room));
        while (r < 0 && errno == EINTR);
        if (r > 0) got += (int)r;
    }
    if (got > 0) intake(chunk, got);
}

int bufget()
{
    // The abort rule can empty the buffer while it is being filled; then
    // there is nothing to hand out and the wait starts again.
    do {
        int first = -1;
        if (savcount == 0) {
            int c = readbyte();
            if (c != TYPEDAHEAD) first = c;
        }
        takewaiting(first);
    } while (savcount == 0);
    return (signed char)bufnext();
}

int bufnext()
{
    if (savcount == 0) return -1;
    unsigned char c = savbuf[curchr++];
    if (curchr >= savcount) curchr = savcount = 0;
    return c;
}

void bufput(int c)
{
    const bool stream = instream();
    store((unsigned char)c);
    if (c != abortkey || stream) {
        abortkeycount = 0;
        return;
    }
    if (++abortkeycount >= 3) abortrule();
}

long long clockms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

int keywithin(int ms) { return savcount != 0 || inputwithin(ms); }

int inputwithin(int ms)
{
    if (termin < 0) return 0;
    const long long end = clockms() + ms;
    // Bytes already typed ahead are not news: only those a repaint took
    // meanwhile are.
    const int had = savcount;
    for (;;) {
        actonsignals();
        resizenoted();
        if (savcount != had || waitingbytes() != 0) return 1;
        flushout();
        long long left = ms < 0 ? -1 : end - clockms();
        if (ms >= 0 && left <= 0) return 0;
        struct pollfd p[2] = {{termin, POLLIN, 0}, {wakefd(), POLLIN, 0}};
        int r = poll(p, 2, (int)left);
        if (r < 0 && errno != EINTR) return 0;
        // A hang-up is input too: reading it ends the editor as it should.
        if (r > 0 && p[0].revents) return 1;
        if (r > 0) drainwake();
    }
}

void readahead()
{
    if (waitingbytes() > 0) {
        takewaiting();
        return;
    }
    // Woken with nothing to read: the terminal hung up.
    unsigned char c;
    const ssize_t n = read(termin, &c, 1);
    if (n == 1) intake(&c, 1);
    else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) endofinput();
}

int testkey()
{
    // While a command's output is the input, the keyboard belongs to the
    // command: what waits is its output, and the terminal is not read.
    if (pipedinput) return pipedinput();
    // A full buffer takes nothing more: the kernel keeps the rest.
    takewaiting();
    return savcount;
}

void clrcon()
{
    savcount = curchr = abortkeycount = 0;
    unsigned char junk[256];
    for (int n; (n = waitingbytes()) > 0;) {
        ssize_t r = read(termin, junk, std::min(n, (int)sizeof junk));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        // A paste's rest thrown away with its end marker is owed no longer.
        for (ssize_t i = 0; i < r; i++) followmarkers(junk[i]);
    }
    pastestream = false;
    markmatched = 0;
    getkeynchars = 0;
}

// ---- Window size ----

void win_change(int)
{
    updateWinsize = 1;
    wakeup();
}

int doWinUpdate() { return updateWinsize; }

int terminalrows()
{
    struct winsize ws {};
    if (ioctl(termin, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
    return ROWMAX + 2;
}

int terminalcols()
{
    struct winsize ws {};
    if (ioctl(termin, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return COLMAX + 2;
}

void resetWinSize(int &rows, int &cols)
{
    forgetcursor();   // a terminal that changes size may move its cursor
    // Cleared before the size is read: a resize signal arriving meanwhile
    // is read with it or noted again, never lost.
    updateWinsize = 0;
    int r = 0, c = 0;
    struct winsize ws {};
    if (ioctl(termin, TIOCGWINSZ, &ws) == 0) {
        if (ws.ws_row) r = ws.ws_row - 1;
        if (ws.ws_col) c = ws.ws_col - 1;
    }
    if (r <= 0 || c <= 0) {
        if (rows > 0 || cols > 0) return;
        banner("Must know the screen size, assuming 24x80");
        bell();
        pauseasecond();
        r = 23;
        c = 79;
    }
    if (c >= MAXLN) c = MAXLN - 10;
    rows = r - 1;
    cols = c - 1;
}

// ---- Colours ----

static void replacestring(char *&dst, const char *value)
{
    char *old = dst;
    if (*value)
        newcore(&dst, value);
    else
        dst = nocolour;
    freeup(old);
}

void setansicolors()
{
    if (!ansimode) {
        replacestring(UNIXtextfgbg, "");
        replacestring(UNIXmenufgbg, "");
        return;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", textfgcolor, textbgcolor);
    replacestring(UNIXtextfgbg, buf);
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", menufgcolor, menubgcolor);
    replacestring(UNIXmenufgbg, buf);
}

void setcolorsUNIX(int mode)
{
    syscolor = mode;
    if (mode == 1)
        etype(UNIXtextfgbg);
    else if (mode == 3)
        etype(UNIXmenufgbg);
    else if (mode == 4)
        replacestring(UNIXtextfgbg, "\x1b[0;0m");
}

// ---- Taking the screen and giving it back ----

void initterminal()
{
    screenours = true;
    forgetcursor();
    etputs(rs_termcap, 1);
    if (mouseexists() && mousekeys()) setmouse(1);
    setansicolors();
    setcolorsUNIX(1);
    clearscreen();
    etputs(ks_termcap, 1);
    if (std::strcmp(ks_termcap, "\x1b[?1h") == 0) etype("\x1b=");
    // Taken back: whoever had the terminal may have switched the marks off.
    if (released) {
        if (pastemarks) pastemarkerson();
        released = false;
    }
}

void pastemarkerson()
{
    pastemarks = 1;
    etype("\x1b[?2004h");
}

void pastemarkersoff()
{
    pastemarks = 0;
    etype("\x1b[?2004l");
}

void exitterminal()
{
    // Whatever output was deferred, leaving must reach the terminal.
    nodisp = 0;
    if (mouseexists()) setmouse(0);
    statblank = 1;
    setcolorsUNIX(4);
    drawall();
    nodisp = 0;
    halfdone = 0;
    // The shell gets the whole terminal to scroll in, whatever size the
    // window had when the editor last set the region.
    if (*cs_termcap) setscroll(0);
    clearlines(-1);
    etputs(rs_termcap, 1);
    etputs(ke_termcap, 1);
}

// Memory ran out: what came before the message goes out first, then the
// message, and the terminal is given back (core ends the program).
static void leaveoutofmemory(const char *msg)
{
    flushout();
    int fd = termout >= 0 ? termout : 2;
    if (write(fd, msg, std::strlen(msg)) < 0) { /* nothing more can be done */ }
    if (fd == 2 && write(2, "\n", 1) < 0) { /* likewise */ }
    termDoExit();
}

int quit(int code)
{
    if (code == 100) {
        termDoExit();
        std::exit(1);
    }
    if (screenmade()) exitterminal();
    termDoExit();
    if (code != 2) std::exit(0);
    // SIGTSTP, not SIGSTOP: the kernel discards it for a process group that
    // no shell would continue, and the editor then simply carries on.
    kill(0, SIGTSTP);
    // Told to end while stopped: the terminal stays as the shell has it.
    endifasked();
    retake();
    return 0;
}

// ---- A run's start ----

void resetterminal()
{
    tmp1 = tmp2 = {};
    held.clear();
    termout = -1;
    termin = 0;
    unattendedkey = nullptr;
    pipedinput = nullptr;
    outofmemory = leaveoutofmemory;
    pastemarks = 0;
    havesettings = released = sizeheld = screenours = false;
    savcount = curchr = abortkeycount = 0;
    pasteopen = pasteheld = pasteowed = 0;
    pastestream = false;
    markmatched = 0;
    updateWinsize = rowslent = windowheld = 0;
    replacestring(UNIXtextfgbg, "");
    replacestring(UNIXmenufgbg, "");
    syscolor = 0;
}

}  // namespace qx
