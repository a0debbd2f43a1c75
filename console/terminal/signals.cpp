// Signals from outside: an end, a stop and a continue.
#include "console/terminal/signals.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/files/rescue.h"

namespace qx {

volatile sig_atomic_t endsignal;
volatile sig_atomic_t stopsignal;
volatile sig_atomic_t contsignal;

// The wait for a key polls the read end beside the keyboard, so a signal
// that arrives just before the wait begins still ends it.
static int wake[2] = {-1, -1};

static const int ends[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};

void wakeup()
{
    int saved = errno;
    if (wake[1] >= 0) {
        char b = 0;
        ssize_t n = write(wake[1], &b, 1);   // a full pipe wakes the wait just as well
        (void)n;
    }
    errno = saved;
}

static void noted(int sig)
{
    if (sig == SIGTSTP) {
        stopsignal = 1;
    } else if (sig == SIGCONT) {
        contsignal = 1;
    } else if (!endsignal) {
        endsignal = sig;
    }
    wakeup();
}

static void install(int sig, void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int s : ends) sigaddset(&sa.sa_mask, s);
    sigaddset(&sa.sa_mask, SIGTSTP);
    sigaddset(&sa.sa_mask, SIGCONT);
    // The wake-up pipe ends the wait for a key; everything else the editor
    // waits for simply goes on.
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

void catchendsignals()
{
    if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    for (int s : ends) install(s, noted);
}

void catchstopsignals(int on)
{
    install(SIGTSTP, on ? noted : SIG_DFL);
    install(SIGCONT, on ? noted : SIG_DFL);
}

void resetsignals()
{
    endsignal = 0;
    stopsignal = 0;
    contsignal = 0;
    drainwake();
}

int wakefd() { return wake[0]; }

void drainwake()
{
    char junk[64];
    while (wake[0] >= 0 && read(wake[0], junk, sizeof junk) > 0) {}
}

void holdsignals()
{
    sigset_t all;
    sigemptyset(&all);
    for (int s : ends) sigaddset(&all, s);
    for (int s : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&all, s);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    // A report to a closed pipe must not end the editor with another status.
    signal(SIGPIPE, SIG_IGN);
}

void endifasked()
{
    if (endsignal) keepandexit(128 + endsignal);
}

void actonsignals()
{
    if (!endsignal && !stopsignal && !contsignal) return;
    // Emptied before the flags are read: a signal arriving meanwhile leaves
    // its byte and is seen at the next wait.
    drainwake();
    endifasked();
    bool stop = stopsignal;
    stopsignal = 0;
    contsignal = 0;
    // A terminal given away (a program runs) is no one's to take back here.
    if (termout < 0) return;
    if (stop)
        quit(2);   // given back as the suspend command gives it, and taken back
    else
        retake();   // stopped by SIGSTOP, which no one can catch
    if (screenmade()) killstatus();
    repaintwaiting();   // the text, and whatever waits for a key over it
}

bool waitchild(pid_t pid, int &status)
{
    // The child's end wakes the wait through a descriptor for the process
    // where the kernel has one; else it is looked for ten times a second.
    int child = -1;
#ifdef SYS_pidfd_open
    child = (int)syscall(SYS_pidfd_open, pid, 0);
#endif
    bool ended = false;
    while (!endsignal) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) {
            if (r < 0) status = -1;
            ended = true;
            break;
        }
        struct pollfd p[2] = {{wake[0], POLLIN, 0}, {child, POLLIN, 0}};
        // A stop or continue noted meanwhile is acted on at the next wait
        // for a key; its byte must not keep this wait awake.
        if (poll(p, 2, child >= 0 ? -1 : 100) > 0 && p[0].revents) drainwake();
    }
    if (child >= 0) close(child);
    return ended;
}

}  // namespace qx
