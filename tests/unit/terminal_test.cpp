// The type-ahead buffer and its abort rule, the window size, the colour
// strings and suspending, with pipes and pseudo-terminals in place of the
// user's terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "headless.h"

#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace {

using namespace qx;

// A pipe whose read end is the keyboard.
struct Keys {
    int fd[2] = {-1, -1};
    Keys()
    {
        EXPECT_EQ(pipe(fd), 0);
        termin = fd[0];
        savcount = curchr = abortkeycount = 0;
    }
    ~Keys()
    {
        termin = -1;
        savcount = curchr = abortkeycount = 0;
        close(fd[0]);
        if (fd[1] >= 0) close(fd[1]);
    }
    void type(const std::string &s) { ASSERT_EQ(write(fd[1], s.data(), s.size()), (ssize_t)s.size()); }
    int waiting() const
    {
        int n = 0;
        ioctl(fd[0], FIONREAD, &n);
        return n;
    }
};

class TypeAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        qxtest::headless();
        unattendedkey = nullptr;   // reads wait as they do on a terminal
        abortkey = 21;
    }
    void TearDown() override { qxtest::teardown(); }
};

TEST_F(TypeAhead, HandsOutBytesInOrderAndEmptiesAsOne)
{
    Keys k;
    k.type("ab\xe9\x80");
    EXPECT_EQ(bufget(), 'a');
    EXPECT_EQ(savcount, 4) << "everything waiting came in with the first byte";
    EXPECT_EQ(curchr, 1);
    EXPECT_EQ(ccBIOS(3), 'b');
    EXPECT_EQ(bufget(), (int)(signed char)0xe9) << "bufget hands out a signed char";
    EXPECT_EQ(ccBIOS(3), 0x80) << "through ccBIOS it is 0..255";
    EXPECT_EQ(savcount, 0);
    EXPECT_EQ(curchr, 0);
}

TEST_F(TypeAhead, APasteLongerThanTheBufferIsReadInTurn)
{
    Keys k;
    std::string paste;
    for (int i = 0; i < 2000; i++) paste += (char)('A' + i % 26);
    k.type(paste);

    // A full buffer takes no more; the rest stays with the kernel.
    EXPECT_EQ(testkey(), SAVBUFSIZE - 1);
    ASSERT_EQ(k.waiting(), 2000 - (SAVBUFSIZE - 1));
    EXPECT_EQ(testkey(), SAVBUFSIZE - 1);

    std::string got;
    for (int i = 0; i < 2000; i++) got += (char)bufget();
    EXPECT_EQ(got, paste);
    EXPECT_EQ(savcount, 0);
    EXPECT_EQ(k.waiting(), 0);
}

TEST_F(TypeAhead, ClrconDropsBufferedAndWaitingBytes)
{
    Keys k;
    k.type(std::string(1500, 'z'));
    testkey();
    getkeynchars = 3;
    clrcon();
    EXPECT_EQ(savcount, 0);
    EXPECT_EQ(curchr, 0);
    EXPECT_EQ(k.waiting(), 0);
    EXPECT_EQ(getkeynchars, 0);
}

// With no one at the keyboard a wait reads the hook's byte: Return, or
// what a test's typist gives; bytes typed ahead still come first.
TEST_F(TypeAhead, AnUnattendedWaitReadsTheTypistsByte)
{
    Keys k;
    unattendedkey = qxtest::returnkey;
    EXPECT_EQ(ccBIOS(0), '\r');
    static int given;
    given = 0;
    unattendedkey = [] { return 0x100 + "ab"[given++ % 2]; };   // the low byte only
    k.type("z");
    EXPECT_EQ(bufget(), 'z');
    EXPECT_EQ(bufget(), 'a');
    EXPECT_EQ(bufget(), 'b');
    unattendedkey = qxtest::returnkey;
    EXPECT_EQ(ccBIOS(0), '\r');
}

TEST_F(TypeAhead, AbortBytesCountOnlyInARow)
{
    Keys k;
    k.type("\x15\x15" "a\x15\x15");
    EXPECT_EQ(testkey(), 5) << "nothing discarded";
    EXPECT_EQ(abortkeycount, 2);
}

TEST_F(TypeAhead, ThreeAbortBytesDiscardEverythingTypedAhead)
{
    Keys k;
    k.type("xy\x15\x15\x15zw");
    EXPECT_EQ(testkey(), 0);
    EXPECT_EQ(k.waiting(), 0) << "what followed the abort bytes is gone too";
    EXPECT_EQ(abortkeycount, 0);
    EXPECT_EQ(curchr, 0);
}

// A paste's abort bytes are text. Each read is one write here, read by
// itself: while the paste waits after its notice, abort keys typed alone
// are the user's (counted, never stored) and end it; the rest of a paste
// ended so comes in behind a start marker of its own when a read brings
// its end marker or more bytes than a key, and a key read meanwhile stays
// a key.
TEST_F(TypeAhead, APastesAbortBytesAndItsRest)
{
    const std::string U = "\x15", S = "\x1b[200~", E = "\x1b[201~", rest(40, 'r');
    const struct {
        const char *what;
        int open, held, owed;             // the paste's state before the reads
        std::vector<std::string> reads;
        std::string buffer;               // what the type-ahead then holds
        bool aborted;
        int owedafter;
    } cases[] = {
        {"behind the terminal's start marker", 0, 0, 0, {S + "ab" + U + U + U}, S + "ab" + U + U + U, false, 0},
        {"after its end marker they count", 0, 0, 0, {S + "ab" + E + U + U + U}, "", true, 0},
        {"a start marker cut between reads", 0, 0, 0, {"\x1b[20", "0~" + U + U, U}, S + U + U + U, false, 0},
        {"typed alone before the notice", 1, 0, 0, {U, U, U}, U + U + U, false, 0},
        {"typed alone after the notice", 1, 1, 0, {U, U, U}, "", true, 1},
        {"after the notice, with another byte", 1, 1, 0, {U + U + U + "x"}, U + U + U + "x", false, 0},
        {"after the notice, the paste going on", 1, 1, 0, {U, U, "ab", U, U}, "ab", false, 0},
        {"the rest with its end marker", 0, 0, 1, {"cd\x04" "ef" + E + "x"}, S + "cd\x04" "ef" + E + "x", false, 0},
        {"a rest longer than a key", 0, 0, 1, {rest}, S + rest, false, 0},
        {"a key while the rest is owed", 0, 0, 1, {"\x04", "\x1bOA"}, "\x04\x1bOA", false, 1},
        {"a new paste while one is owed", 0, 0, 1, {S + "new" + E}, S + "new" + E, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Keys k;
        pasteopen = c.open;
        pasteheld = c.held;
        pasteowed = c.owed;
        const int runs = abortruns;
        for (const std::string &r : c.reads) {
            k.type(r);
            testkey();
        }
        EXPECT_EQ(std::string((char *)savbuf + curchr, (size_t)(savcount - curchr)), c.buffer);
        EXPECT_EQ(abortruns != runs, c.aborted);
        EXPECT_EQ(pasteowed, c.owedafter);
        pasteopen = pasteheld = pasteowed = 0;
        clrcon();
    }
    // A rest thrown away with its end marker is owed no longer.
    Keys k;
    pasteowed = 1;
    k.type("cd" + E);
    clrcon();
    EXPECT_EQ(pasteowed, 0);
}

// After the abort rule has emptied the buffer in the middle of a read, the
// read waits for the next key instead of handing out an abort byte.
TEST_F(TypeAhead, AbortInsideAReadWaitsForTheNextKey)
{
    Keys k;
    k.type("\x15\x15\x15");
    std::atomic<bool> done{false};
    // Keys typed during the pause are discarded with the rest; go on typing
    // until one gets through.
    std::thread typist([&] {
        while (!done) {
            k.type("k");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    int c = bufget();
    done = true;
    typist.join();
    EXPECT_EQ(c, 'k');
    while (savcount != 0) ASSERT_EQ(bufget(), 'k');
    EXPECT_EQ(curchr, 0) << "the index went back with the count";
}

TEST_F(TypeAhead, EndOfInputEndsTheEditorWithAFailure)
{
    Keys k;
    close(k.fd[1]);
    k.fd[1] = -1;
    EXPECT_EXIT(ccBIOS(0), ::testing::ExitedWithCode(1), "");
}

TEST(Leaving, OutOfMemoryEndsWithAFailure)
{
    termout = -1;
    EXPECT_EXIT(core(-1), ::testing::ExitedWithCode(1), "Out of memory");
}

TEST(WindowSize, ReadFromTheTerminal)
{
    defaultsettings();
    const struct {
        unsigned short rows, cols;
        int rowmax, colmax;
    } cases[] = {
        {24, 80, 22, 78},
        {25, 132, 23, 130},
        {2, 5, 0, 3},
        {40, 3000, 38, 2048 - 11},   // wider than the lines: COLMAX is MAXLN-11
    };
    for (auto c : cases) {
        struct winsize ws {};
        ws.ws_row = c.rows;
        ws.ws_col = c.cols;
        int master, slave;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
        termin = slave;
        int r = 5, co = 5;
        updateWinsize = 1;
        resetWinSize(r, co);
        EXPECT_EQ(r, c.rowmax) << c.rows << "x" << c.cols;
        EXPECT_EQ(co, c.colmax) << c.rows << "x" << c.cols;
        EXPECT_EQ(updateWinsize, 0);
        close(master);
        close(slave);
    }
    termin = -1;
}

TEST(WindowSize, UnknownSizeKeepsWhatIsKnownElseAssumes24x80)
{
    defaultsettings();
    int fd[2];
    ASSERT_EQ(pipe(fd), 0);
    termin = fd[0];   // no window size to read from a pipe
    int r = 30, c = 100;
    resetWinSize(r, c);
    EXPECT_EQ(r, 30);
    EXPECT_EQ(c, 100);
    r = c = 0;
    resetWinSize(r, c);
    EXPECT_EQ(r, 22);
    EXPECT_EQ(c, 78);
    termin = -1;
    close(fd[0]);
    close(fd[1]);
}

// Captures what is written to the terminal.
struct Output {
    int fd[2] = {-1, -1};
    Output()
    {
        EXPECT_EQ(pipe(fd), 0);
        fcntl(fd[0], F_SETFL, O_NONBLOCK);
        termout = fd[1];
    }
    ~Output()
    {
        termout = -1;
        close(fd[0]);
        close(fd[1]);
    }
    std::string take()
    {
        flushout();
        std::string s;
        char buf[4096];
        for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) s.append(buf, (size_t)n);
        return s;
    }
};

// A window taller than the editor may use (MAXROWS 40): the region around
// the text rows ends at the last text row, but restoring it gives the
// terminal back all of its rows.
TEST(WindowSize, RestoredScrollRegionIsTheWholeTerminal)
{
    qxtest::Sizes s;
    s.rowmax = 39;
    s.maxrows = 40;
    qxtest::headless(s);
    static char cs[] = "\x1b[%i%d;%dr";
    char *savedcs = cs_termcap;
    cs_termcap = cs;
    nodisp = 0;
    Output out;
    struct winsize ws {};
    ws.ws_row = 50;
    ws.ws_col = 80;
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    termin = slave;
    setscroll(6);
    EXPECT_EQ(out.take(), "\x1b[7;41r") << "from terminal row 6 to the last text row";
    setscroll(0);
    EXPECT_EQ(out.take(), "\x1b[1;50r");
    close(master);
    close(slave);
    termin = -1;
    setscroll(0);
    EXPECT_EQ(out.take(), "\x1b[1;41r") << "with no size to ask, the rows the editor knows of";
    cs_termcap = savedcs;
    nodisp = 1;
    qxtest::teardown();
}

TEST(Colours, BuiltFromTheSettings)
{
    defaultsettings();
    nodisp = 0;
    Output out;
    setansicolors();
    EXPECT_STREQ(UNIXtextfgbg, "\x1b[0;30;106m");
    EXPECT_STREQ(UNIXmenufgbg, "\x1b[0;37;44m");
    EXPECT_EQ(out.take(), "") << "building sends nothing";

    setcolorsUNIX(3);
    EXPECT_EQ(out.take(), "\x1b[0;37;44m");
    setcolorsUNIX(1);
    EXPECT_EQ(out.take(), "\x1b[0;30;106m");
    setcolorsUNIX(4);
    EXPECT_EQ(out.take(), "");
    EXPECT_STREQ(UNIXtextfgbg, "\x1b[0;0m");
    EXPECT_EQ(syscolor, 4);

    ansimode = 0;
    setansicolors();
    EXPECT_STREQ(UNIXtextfgbg, "");
    EXPECT_STREQ(UNIXmenufgbg, "");
    defaultsettings();
    setansicolors();
    nodisp = 1;
}

// Runs body in a new session whose controlling terminal is a fresh pty,
// reading what it writes there, and returns how the process ended; stopped
// processes are reported as such and killed.
struct Ended {
    bool exited = false, stopped = false;
    int code = -1;
    std::string output;   // what it wrote to its terminal
};

Ended inOwnSession(void (*body)())
{
    int master;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        body();
        _exit(0);
    }
    Ended e;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        struct pollfd p {master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buf[4096];
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) e.output.append(buf, (size_t)n);
        }
        int st;
        pid_t r = waitpid(pid, &st, WNOHANG | WUNTRACED);
        if (r != pid) continue;
        if (WIFSTOPPED(st)) {
            e.stopped = true;
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            break;
        }
        e.exited = WIFEXITED(st);
        e.code = e.exited ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        break;
    }
    // What it wrote just before it ended may still wait on the master side.
    for (;;) {
        struct pollfd p {master, POLLIN, 0};
        char buf[4096];
        ssize_t n = poll(&p, 1, 100) > 0 ? read(master, buf, sizeof buf) : 0;
        if (n <= 0) break;
        e.output.append(buf, (size_t)n);
    }
    close(master);
    return e;
}

void suspendAndCarryOn()
{
    qxtest::headless();
    unattendedkey = nullptr;
    termin = 0;
    setup();
    pastemarkerson();   // as start-up asks
    quit(2);
    // Taken back: the terminal is open again. What taking it back wrote is
    // held until the next wait for a key, which this test never reaches.
    int taken = termout >= 0;
    flushout();
    _exit(taken ? 0 : 3);
}

// A process group whose parent shell can continue it stops; the parent here
// plays the shell.
void suspendUnderAShell()
{
    // The child waits until it is in the foreground: touching the terminal
    // from the background would stop it with SIGTTOU instead.
    int go[2];
    if (pipe(go) != 0) _exit(13);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        char c;
        close(go[1]);
        if (read(go[0], &c, 1) != 1) _exit(14);
        suspendAndCarryOn();
    }
    close(go[0]);
    setpgid(child, child);
    tcsetpgrp(0, child);   // in the foreground, as a shell would put it
    if (write(go[1], "g", 1) != 1) _exit(15);
    int st;
    waitpid(child, &st, WUNTRACED);
    if (!WIFSTOPPED(st)) _exit(10);
    if (WSTOPSIG(st) != SIGTSTP) {
        kill(child, SIGKILL);
        _exit(11);
    }
    kill(child, SIGCONT);
    waitpid(child, &st, 0);
    _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 12);
}

// Waits until the terminal's settings are raw or not, as asked; false when
// they do not become so within a few seconds.
bool settlesRaw(bool raw)
{
    for (int i = 0; i < 500; i++) {
        termios t;
        tcgetattr(0, &t);
        if (((t.c_lflag & ICANON) == 0) == raw) return true;
        struct timespec d {0, 10 * 1000 * 1000};
        nanosleep(&d, nullptr);
    }
    return false;
}

// The parent plays the shell; the editor waits for a key when a terminal
// stop comes from elsewhere. Each way the editor fails gives its own code.
void stopFromOutsideUnderAShell()
{
    int go[2], ready[2];
    if (pipe(go) != 0 || pipe(ready) != 0) _exit(30);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        char b;
        if (read(go[0], &b, 1) != 1) _exit(31);
        qxtest::headless();
        unattendedkey = nullptr;
        termin = 0;
        setup();
        if (write(ready[1], "r", 1) != 1) _exit(32);
        ccBIOS(0);
        _exit(33);   // a key nobody typed
    }
    setpgid(child, child);
    termios cooked;
    tcgetattr(0, &cooked);
    tcsetpgrp(0, child);
    char b;
    if (write(go[1], "g", 1) != 1 || read(ready[0], &b, 1) != 1) _exit(34);
    if (!settlesRaw(true)) _exit(10);
    kill(child, SIGTSTP);
    int st;
    waitpid(child, &st, WUNTRACED);
    if (!WIFSTOPPED(st) || WSTOPSIG(st) != SIGTSTP) {
        kill(child, SIGKILL);
        _exit(11);
    }
    termios t;
    tcgetattr(0, &t);
    if (t.c_lflag != cooked.c_lflag) _exit(12);   // given back before it stopped
    kill(child, SIGCONT);
    if (!settlesRaw(true)) _exit(13);   // taken again
    kill(child, SIGTERM);
    waitpid(child, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 128 + SIGTERM) _exit(14);
    if (!settlesRaw(false)) _exit(15);   // given back for good
    _exit(0);
}

TEST(Suspend, AStopFromOutsideGivesTheTerminalBackAndTakesItAgain)
{
    Ended e = inOwnSession(stopFromOutsideUnderAShell);
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << "10: not raw, 11: not stopped by SIGTSTP, 12: stopped raw, 13: not taken again, "
                            "14: not ended by SIGTERM as asked, 15: left raw";
}

TEST(Suspend, StopsOnlyWhereAShellCanContinueIt)
{
    // Started by no job-control shell: nothing would ever continue a stop,
    // so the editor carries on.
    Ended alone = inOwnSession(suspendAndCarryOn);
    EXPECT_FALSE(alone.stopped);
    EXPECT_TRUE(alone.exited);
    EXPECT_EQ(alone.code, 0);
    // Bracketed paste is off while the terminal is given away, on again
    // when it is taken back.
    size_t off = alone.output.find("\x1b[?2004l"), on = alone.output.find("\x1b[?2004h");
    EXPECT_NE(off, std::string::npos);
    EXPECT_NE(on, std::string::npos);
    EXPECT_LT(off, on);

    Ended shell = inOwnSession(suspendUnderAShell);
    EXPECT_TRUE(shell.exited);
    EXPECT_EQ(shell.code, 0) << "10: not stopped, 11: stopped by another signal";
}

}  // namespace
