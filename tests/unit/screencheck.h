// The screen held to the rule that every command leaves what a full redraw
// draws. Everything the editor writes goes to a terminal emulator's screen;
// after a command, once no key waits (the redraw owed is paid then, as the
// wait for the next key pays it), a child process draws the full redraw of
// the same state on a fresh screen of the same size, and the two screens
// must be alike cell for cell, the cursor too. The comparison knows nothing
// of how bytes are shown: whatever the editor's display does, both screens
// get it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"

#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"

namespace qxtest {

// The terminal descriptions the editor draws differently on: lines put in
// and taken out by the terminal, by a scroll region, or repainted; rows
// cleared without clear-to-end-of-line; the text in colours.
enum TerminalKind : int { TERM_LINES, TERM_REGION, TERM_REPAINT, TERM_NOCE, TERM_COLOURS, TERMINALKINDS };

inline const char *terminalname(int kind)
{
    static const char *const names[] = {"insert/delete line", "scroll region only", "repaint only",
                                        "no clear-to-end-of-line", "colours"};
    return kind >= 0 && kind < TERMINALKINDS ? names[kind] : "?";
}

// The description of that kind; on top of the built-in vt100 one, which
// the headless editor starts with.
inline void useterminal(int kind)
{
    static char none[] = "", region[] = "\x1b[%i%d;%dr", lf[] = "\n", ri[] = "\x1bM";
    switch (kind) {
    case TERM_REGION:
        qx::al_termcap = qx::dl_termcap = none;
        qx::cs_termcap = region;
        qx::sf_termcap = lf;
        qx::sr_termcap = ri;
        break;
    case TERM_REPAINT: qx::al_termcap = qx::dl_termcap = qx::cs_termcap = none; break;
    case TERM_NOCE: qx::ce_termcap = none; break;
    case TERM_COLOURS:
        qx::ansimode = 1;
        qx::setansicolors();
        break;
    default: break;
    }
    qx::HASINSERTLINE = *qx::al_termcap != 0;
    qx::HASDELETELINE = *qx::dl_termcap != 0;
    qx::HASSCROLL = *qx::cs_termcap && *qx::sf_termcap && *qx::sr_termcap;
}

// While one lives the editor shows nothing and its status row keeps what it
// owes: checks that move the window about leave the screen, and what the
// editor knows of it, as the command left them.
class Unseen {
public:
    Unseen() : nodisp(qx::nodisp), redrawowed(qx::redrawowed), statblank(qx::statblank) { qx::nodisp = 1; }
    ~Unseen()
    {
        qx::nodisp = nodisp;
        qx::redrawowed = redrawowed;
        qx::statblank = statblank;
    }
    Unseen(const Unseen &) = delete;
    Unseen &operator=(const Unseen &) = delete;

private:
    int nodisp, redrawowed, statblank;
};

// What work(fd) writes to fd in a child process, which ends then.
inline std::string inchild(void (*work)(int fd))
{
    int fd[2];
    if (pipe(fd) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        work(fd[1]);
        _exit(0);
    }
    close(fd[1]);
    std::string in;
    char buf[8192];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) in.append(buf, (size_t)n);
    close(fd[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return in;
}

// QX_SOAK_UTF8=1: every screen check on a terminal that reads UTF-8.
inline bool utf8asked()
{
    const char *v = std::getenv("QX_SOAK_UTF8");
    return v && *v == '1';
}

class ScreenCheck {
public:
    // Takes the editor's output over and draws the first screen, as the
    // start-up does.
    // utf8: the terminal reads UTF-8 (QX_SOAK_UTF8=1 makes every one so).
    ScreenCheck(int kind, bool utf8)
        : wasutf8(qx::utf8terminal), out(memfd_create("qxscreen", 0)), redrawn(memfd_create("qxredraw", 0)),
          live(qx::ROWMAX + 2, qx::COLMAX + 2, readsutf8(utf8))
    {
        useterminal(kind);
        savedkey = qx::unattendedkey;
        chained() = savedkey;
        qx::unattendedkey = waited;
        qx::termout = out;
        qx::nodisp = 0;
        qx::setcolorsUNIX(1);
        qx::clearscreen();
        fullredraw();
        take();
    }
    ~ScreenCheck()
    {
        qx::flushout();
        qx::termout = -1;
        qx::unattendedkey = savedkey;
        qx::utf8terminal = wasutf8;
        close(out);
        close(redrawn);
    }
    ScreenCheck(const ScreenCheck &) = delete;
    ScreenCheck &operator=(const ScreenCheck &) = delete;

    // After a command: "" when the screen is what a full redraw draws, else
    // where they differ. A message left on the status row (it is rebuilt
    // whole at the next key) is not compared. The child that draws the
    // redraw then runs also(fd), and what it writes there comes back in
    // alsowrote: one process a step is what the check costs.
    std::string after(void (*also)(int fd), std::string &alsowrote)
    {
        waitforkey();
        take();
        e2e::Screen redraw(qx::ROWMAX + 2, qx::COLMAX + 2, qx::utf8terminal);
        redraw.feed(drawnelsewhere(also, alsowrote));
        const bool message = qx::statblank || qx::heldbanner;
        return live.differences(redraw, message ? 1 : 0);
    }

private:
    // The terminal reads UTF-8 as the editor believes it does; asked, or
    // with QX_SOAK_UTF8=1, it believes so.
    static bool readsutf8(bool asked)
    {
        if (asked || utf8asked()) qx::utf8terminal = true;
        return qx::utf8terminal;
    }

    // What the wait for the next key does first: a redraw owed is paid and
    // everything held back goes out.
    static void waitforkey()
    {
        if (qx::nodisp || qx::redrawowed) qx::repaintwaiting();
        qx::flushout();
    }
    // A command's question answered: the wait for the answer first pays
    // what a wait pays.
    static int (*&chained())()
    {
        static int (*next)() = nullptr;
        return next;
    }
    static int waited()
    {
        waitforkey();
        return chained() ? chained()() : '\r';
    }

    // The full redraw, the status row rebuilt whole, in text colours: what
    // the loop's owed redraw draws.
    static void fullredraw()
    {
        qx::nodisp = 0;
        qx::setcolorsUNIX(1);
        qx::statblank = 1;
        qx::repaintwaiting();
        qx::flushout();
    }

    // The bytes the editor wrote since last time, onto the live screen
    // (QX_SOAK_TRACE=1: and shown).
    void take()
    {
        static const bool trace = std::getenv("QX_SOAK_TRACE") != nullptr;
        char buf[8192];
        for (ssize_t n; (n = pread(out, buf, sizeof buf, seen)) > 0; seen += n) {
            live.feed(std::string_view(buf, (size_t)n));
            if (trace) std::fprintf(stderr, "output: %s\n", e2e::visible(std::string_view(buf, (size_t)n)).c_str());
        }
    }

    // The full redraw of the editor as it stands, drawn by a child so that
    // nothing of it (the cursor the editor believes in, the status row it
    // owes) changes the run.
    std::string drawnelsewhere(void (*also)(int fd), std::string &alsowrote)
    {
        if (ftruncate(redrawn, 0) != 0 || lseek(redrawn, 0, SEEK_SET) != 0) return "";
        static int into;
        static void (*then)(int);
        into = redrawn;
        then = also;
        alsowrote = inchild([](int fd) {
            qx::termout = into;
            fullredraw();
            qx::termout = -1;
            if (then) then(fd);
        });
        std::string s;
        char buf[8192];
        off_t at = 0;
        for (ssize_t n; (n = pread(redrawn, buf, sizeof buf, at)) > 0; at += n) s.append(buf, (size_t)n);
        return s;
    }

    bool wasutf8;
    int out, redrawn;
    off_t seen = 0;
    e2e::Screen live;
    int (*savedkey)() = nullptr;
};

}  // namespace qxtest
