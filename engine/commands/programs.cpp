// External programs and the command pipe.
#include "engine/commands/programs.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "console/config/rcfile.h"
#include "console/dialogs/promptinput.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/files/saving.h"
#include "engine/text/fileslots.h"

namespace qx {

static const char DEFAULTBROWSER[] = "xdg-open";
static const char DEFAULTSHELL[] = "sh";

std::string SHELL = DEFAULTSHELL;
std::string BROWSER = DEFAULTBROWSER;
int PIPEopen;

// The pipe: the read end, the command's process, the output read and not
// yet handed out, and whether ^C came.
static int pipefd = -1;
static pid_t pipepid = -1;
static unsigned char pipebuf[4096];
static int pipehead, pipecount;
static volatile sig_atomic_t pipeinterrupt;
static std::string pipecommand;
// The user's typing settings, set aside while the output goes in as it was
// written: no auto-indent, hanging indent or word wrap acts on it.
static PasteTweaks pipetweaks;

static void closepipe();

// The pipe's output is the input while it is open (the terminal's hook).
static void pipeopen(int on)
{
    PIPEopen = on;
    pipedinput = on ? pipewaiting : nullptr;
}

void resetprograms()
{
    BROWSER = DEFAULTBROWSER;
    SHELL = DEFAULTSHELL;
    if (pipefd >= 0) closepipe();
    pipeopen(0);
    pipeinterrupt = 0;
    pipehead = pipecount = 0;
    pipecommand.clear();
}

int isXwindows() { return std::getenv("DISPLAY") != nullptr; }

void getSHELL()
{
    // An empty SHELL names no shell at all: "sh" stays.
    const char *s = std::getenv("SHELL");
    if (s && *s) SHELL = s;
}

// A command as a message names it: cut, with "...", where it is longer
// than room characters, so the rest of the message stays on the row.
static std::string shortcommand(const char *command, int room)
{
    std::string c = command;
    room = MYmax(room, 8);
    if ((int)c.size() > room) c = c.substr(0, (size_t)room - 3) + "...";
    return c;
}

std::string runfailure(int status)
{
    if (status == RUN_EMPTY) return "";
    if (status == RUN_NOSTART) return "could not be started";
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return "";
        // The shell's own word for a command it cannot find or run.
        if (WEXITSTATUS(status) == 127) return "failed: command not found";
        if (WEXITSTATUS(status) == 126) return "failed: command not executable";
        return "failed, exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended abnormally";
}

// Below what the command wrote (the terminal's cursor stands after it),
// never over it: how it ended, and a wait for a key.
static void informpause(const char *command, int status)
{
    const std::string failure = runfailure(status);
    const std::string tail = failure.empty() ? " finished. " : " " + failure + ". ";
    const std::string what = shortcommand(command, COLMAX - (int)tail.size() - 15) + tail;
    std::string out = "\r\n";
    convertcontrols(out, what.c_str(), (int)what.size(), restorecolours());
    out += " - Press a key:";
    etype(out.c_str());
    clrcon();
    ccBIOS(0);
}

// A child about to run a command gets the signals as any program started
// from a shell: none blocked, interrupt, quit, stops and broken pipes at
// their default actions.
static void asfromashell()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) signal(s, SIG_DFL);
}

// Runs command through /bin/sh as system() does, the keyboard's interrupt
// and quit going to the command alone, and acts on an end signal before
// anything else: one that comes while the command runs keeps the texts at
// once, without waiting for it (an interactive shell ignores SIGTERM, and
// a shutdown's SIGKILL follows). The wait status, or RUN_NOSTART.
static int shellrun(const char *command)
{
    struct sigaction ignore {}, oldint {}, oldquit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldint);
    sigaction(SIGQUIT, &ignore, &oldquit);
    pid_t pid = fork();
    if (pid == 0) {
        asfromashell();
        execl("/bin/sh", "sh", "-c", command, (char *)nullptr);
        _exit(127);
    }
    int status = -1;
    bool ended = pid > 0 && waitchild(pid, status);
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGQUIT, &oldquit, nullptr);
    endifasked();
    return ended && status != -1 ? status : RUN_NOSTART;
}

int runprogram(const char *command, int inform)
{
    int status = RUN_EMPTY;
    if (*command) {
        exitterminal();
        termDoExit();
        status = shellrun(command);
        setup();
        if (inform) informpause(command, status);
    }
    NodispGuard shown(0);
    initterminal();
    clrcon();
    return status;
}

// After a program has had the terminal: the whole screen again, and when
// asked, a word on the status row about a run that went wrong.
static TailCall afterrun(const char *command, int status, bool report)
{
    killstatus();
    drawall();
    const std::string failure = report ? runfailure(status) : "";
    if (!failure.empty()) {
        std::string msg = shortcommand(command, COLMAX - (int)failure.size() - 1) + " " + failure;
        bell();
        bannerRed(outsidetext(msg.c_str()).c_str());
        curses();
    }
    return Tail::none;
}

// ---- The command pipe ----

void pipehandler(int)
{
    pipeinterrupt = 1;
    wakeup();
}

// While the pipe is read, SIGINT (^C) ends it, and SIGQUIT (^\) belongs to
// the command, as while any program the editor started runs.
static void catchinterrupt(bool on)
{
    if (!on) {
        catchendsignals();   // SIGINT and SIGQUIT, from outside again, are end signals
        return;
    }
    struct sigaction sa {};
    sa.sa_handler = pipehandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // a wait under way ends, so ^C is seen at once
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGQUIT, SIG_IGN);
}

int readpipe(const char *command)
{
    pipeopen(0);
    pipeinterrupt = 0;
    pipehead = pipecount = 0;
    // Keys typed before the command are not the command's output.
    clrcon();
    flushout();
    int fds[2] = {-1, -1};
    pid_t pid = -1;
    if (pipe2(fds, O_CLOEXEC) == 0) pid = fork();
    if (pid == 0) {
        // The command gets the terminal as its input and its error output,
        // and the signals as any program started from a shell.
        if (fds[1] == 1) fcntl(1, F_SETFD, 0);
        else dup2(fds[1], 1);
        asfromashell();
        execl("/bin/sh", "sh", "-c", command, (char *)nullptr);
        _exit(127);
    }
    if (fds[1] >= 0) close(fds[1]);
    if (pid < 0) {
        if (fds[0] >= 0) close(fds[0]);
        std::string msg = "Can't pipe " + std::string(command);
        bellpressany(outsidetext(msg.c_str()).c_str());
        return 1;
    }
    pipefd = fds[0];
    pipepid = pid;
    pipecommand = command;
    pipeopen(1);
    literalentry(pipetweaks);
    // Cooked, so that ^C from the keyboard interrupts the command and the
    // pipe.
    termcanon();
    catchinterrupt(true);
    return 0;
}

int pipewaiting()
{
    if (pipehead < pipecount) return pipecount - pipehead;
    int n = 0;
    if (pipefd < 0 || ioctl(pipefd, FIONREAD, &n) != 0 || n < 0) return 0;
    return n;
}

// A signal other than ^C woke the read: an end ends the editor as always;
// a stop suspends it (and the command with it), after which the pipe goes
// on with the terminal cooked again.
static void pipesignals()
{
    if (!endsignal && !stopsignal && !contsignal) {
        drainwake();
        return;
    }
    actonsignals();
    if (PIPEopen) termcanon();
}

// Reads more of the output into the empty buffer: 1 when bytes came, 0 at
// the end of the output (or a failed read), -1 when ^C came first.
static int fillpipe()
{
    for (;;) {
        if (pipeinterrupt) return -1;
        struct pollfd p[2] = {{pipefd, POLLIN, 0}, {wakefd(), POLLIN, 0}};
        const nfds_t n = wakefd() >= 0 ? 2 : 1;
        // About to wait: what the output so far caused goes out first.
        if (poll(p, n, 0) == 0) {
            flushout();
            if (poll(p, n, -1) < 0 && errno != EINTR) return 0;
        }
        if (pipeinterrupt) return -1;
        if (n == 2 && p[1].revents) {
            pipesignals();
            continue;
        }
        if (!p[0].revents) continue;
        ssize_t got = read(pipefd, pipebuf, sizeof pipebuf);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return 0;
        pipehead = 0;
        pipecount = (int)got;
        return 1;
    }
}

// Stops the command: asked to end, then, when it does not within a
// second (it ignores the request, or is stopped), ended. Returns its status.
static int stopcommand(pid_t pid)
{
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    int status = 0;
    for (int i = 0; i < 100; i++) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return status;
        struct timespec t {0, 10 * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// Waits for the command that has closed its output; ^C meanwhile stops it.
static int waitcommand(pid_t pid)
{
    int status = 0;
    for (;;) {
        if (pipeinterrupt) return stopcommand(pid);
        pid_t r = waitpid(pid, &status, 0);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return 0;
    }
}

static void closepipe()
{
    if (pipefd >= 0) close(pipefd);
    pipefd = -1;
    pipehead = pipecount = 0;
}

// The end of the output, or ^C: the command ended or stopped, the terminal
// raw again without what was typed meanwhile, the screen painted whole.
static int endpipe()
{
    const bool interrupted = pipeinterrupt;
    // Closed first, so a command still writing ends on a broken pipe.
    closepipe();
    int status = 0;
    if (pipepid > 0) status = interrupted ? stopcommand(pipepid) : waitcommand(pipepid);
    pipepid = -1;
    pipeopen(0);
    restoreentry(pipetweaks);
    termraw();
    clrcon();
    catchinterrupt(false);
    pipeinterrupt = 0;
    if (!endsignal && !stopsignal && !contsignal) drainwake();
    nodisp = 0;
    afterrun(pipecommand.c_str(), status, !interrupted);
    pipecommand.clear();
    return PIPEEND;
}

// The next byte of the output without taking it; -1 at its end or on ^C.
static int peekpipe()
{
    if (pipehead < pipecount) return pipebuf[pipehead];
    return fillpipe() == 1 ? pipebuf[pipehead] : -1;
}

int getpipe()
{
    for (;;) {
        if (pipeinterrupt || pipefd < 0) return endpipe();
        if (pipehead >= pipecount) {
            if (fillpipe() != 1) return endpipe();
            continue;
        }
        int c = pipebuf[pipehead++];
        if (c == '\r') {
            // CR LF is one line end, as the editor reads files.
            if (peekpipe() == '\n') continue;
            if (pipeinterrupt) return endpipe();
            return KC_HOME;
        }
        if (c == '\n') return KC_NEWLINE;
        // A NUL goes in as a typed one, never as the key that deletes.
        return c == 0 ? 0x80 : c;
    }
}

// ---- Command lines ----

static std::string supportfile(const char *name)
{
    std::string path = SRCDIR ? SRCDIR : "";
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

std::string pagercommand()
{
    const std::string pager = shellword(supportfile("qxhelpbu.exe").c_str());
    if (isXwindows()) return "xterm -geometry 80x25 -e " + pager + "&";
    return pager;
}

std::string manualcommand()
{
    // Only a trailing "&" sends the browser to the background; one inside
    // the command ("2>&1") belongs to it.
    std::string browser = BROWSER;
    while (!browser.empty() && browser.back() == ' ') browser.pop_back();
    bool background = !browser.empty() && browser.back() == '&' &&
                      (browser.size() < 2 || browser[browser.size() - 2] != '&');
    if (background) {
        browser.pop_back();
        while (!browser.empty() && browser.back() == ' ') browser.pop_back();
    }
    std::string command = browser + " " + shellword(supportfile("qxhelp.htm").c_str());
    if (background) command += " &";
    return command;
}

// The script of the home folder when there is one, else the support
// folder's; always a path, never a name the shell would look up.
static std::string printscript()
{
    std::string home = homefolder();
    if (home.back() != '/') home += '/';
    std::string mine = home + ".printfilter";
    if (classify(mine.c_str()) == READ_OK) return mine;
    return supportfile("printfilter");
}

std::string printcommand(const char *file)
{
    // The file by its whole path: the script may run anywhere.
    std::string path = file;
    if (path.empty() || path[0] != '/') {
        char here[MAXFN];
        if (getcwd(here, sizeof here)) path = std::string(here) + "/" + path;
    }
    return shellword(printscript().c_str()) + " " + shellword(path.c_str());
}

// ---- Commands ----

static TailCall run(const char *command, int inform, bool report)
{
    // The command is copied: the redraw and the messages may use sysv.
    const std::string c = command;
    int status = runprogram(c.c_str(), inform);
    return afterrun(c.c_str(), status, report && !inform);
}

TailCall shellcommand()
{
    if (!getyesno("Resume QX with shell command 'exit'. Understood (y/n)? ")) return Tail::status;
    return run(SHELL.c_str(), 0, false);
}

// The ENTER text is run only when the ENTER prompt was answered for this
// very command; a key bound straight to an ENTER form asks as the plain
// command does, rather than run whatever text was left from before.
TailCall shellenter() { return loop.enterflag ? run(sysv, 0, true) : shellcommand(); }

static TailCall askandrun(int inform)
{
    getquery("Enter system command: ");
    if (!*sysv) return Tail::status;
    return run(sysv, inform, true);
}

TailCall execinformcommand() { return askandrun(1); }
TailCall execinformenter() { return loop.enterflag ? run(sysv, 1, true) : execinformcommand(); }
TailCall execquietcommand() { return askandrun(0); }
TailCall execquietenter() { return loop.enterflag ? run(sysv, 0, true) : execquietcommand(); }

TailCall pipeinjectcommand()
{
    getquery("Enter system command: ");
    if (!*sysv) return Tail::status;
    readpipe(sysv);
    return Tail::redraw;
}

TailCall briefmanualcommand()
{
    // A missing pager is not told: the shell has said so on the terminal.
    const std::string c = pagercommand();
    runprogram(c.c_str(), 0);
    return Tail::redraw;
}

TailCall htmlmanualcommand()
{
    const std::string c = manualcommand();
    return run(c.c_str(), 0, true);
}

TailCall setbrowsercommand()
{
    static const char *const lines[] = {"Set the browser default in", "in .qxrc, e.g.,", " browser=lynx",
                                        " browser=firefox &"};
    WarningMessage(lines, 4);
    bell();
    strncpy(sysv, BROWSER.c_str(), scratchsize() - 1);
    int k = ggetstr("Program name:", sysv, scratchsize(), -1);
    closehelpsheet();
    if ((k == KC_RETURN || k == KC_NEWLINE) && BROWSER != sysv) BROWSER = sysv;
    return Tail::redraw;
}

TailCall printfilecommand()
{
    if (!getyesno("Send file to default printer via script ~/.printfilter")) return Tail::status;
    if (fiddle) {
        if (!getyesno("File save required to print.")) return Tail::status;
        SaveResult r = savecurrent();
        if (r == SAVE_FAILED) return Tail::redraw;
        if (r != SAVE_DONE) return Tail::status;
    }
    const std::string c = printcommand(sysfile);
    banner(outsidetext(("Print: sysv=" + c).c_str()).c_str());
    getkey();
    // The script runs beside the editor, the terminal raw.
    flushout();
    int status = shellrun(c.c_str());
    forgetcursor();   // whatever it wrote moved the cursor
    const std::string failure = runfailure(status);
    if (failure.empty()) {
        banner("File printed");
    } else {
        bell();
        bannerRed(outsidetext(("Print " + failure).c_str()).c_str());
    }
    return Tail::cursor;
}

}  // namespace qx
