// External programs: the command pipe as the key loop reads it, the
// command lines made for the pager, the browser and the print script, and
// the ENTER forms of the run commands.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "pipedterminal.h"
#include "tempfolder.h"

#include "console/config/rcfile.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/programs.h"
#include "engine/loop/keyloop.h"

namespace {

using namespace qx;

class Pipe : public qxtest::PipedTerminal {
protected:
    void TearDown() override
    {
        resetprograms();
        qxtest::PipedTerminal::TearDown();
    }
    // Every keycode of the command's output, up to and without the end.
    std::vector<int> keycodes(const char *command)
    {
        std::vector<int> got;
        EXPECT_EQ(readpipe(command), 0);
        EXPECT_EQ(PIPEopen, 1);
        for (int k; (k = getpipe()) != PIPEEND;) got.push_back(k);
        EXPECT_EQ(PIPEopen, 0);
        return got;
    }
};

// SIGINT and SIGQUIT are back to what they are outside the pipe: end
// signals, taken as SIGTERM is.
bool sigintends()
{
    struct sigaction in {}, quit {}, term {};
    sigaction(SIGINT, nullptr, &in);
    sigaction(SIGQUIT, nullptr, &quit);
    sigaction(SIGTERM, nullptr, &term);
    return in.sa_handler == term.sa_handler && quit.sa_handler == term.sa_handler && in.sa_handler != SIG_DFL &&
           in.sa_handler != SIG_IGN;
}

TEST_F(Pipe, OutputBecomesKeycodes)
{
    const int H = KC_HOME, N = KC_NEWLINE;
    struct Case {
        const char *command;
        std::vector<int> keys;
    } cases[] = {
        {"printf 'a\\tb\\n'", {'a', '\t', 'b', N}},
        {"printf 'x\\r\\ny\\rz'", {'x', N, 'y', H, 'z'}},   // CR LF is one line end, a lone CR goes home
        {"printf '\\r\\r\\n\\n'", {H, N, N}},
        {"printf 'a\\r'", {'a', H}},
        {"printf 'a\\r'; sleep 0.2; printf '\\nb'", {'a', N, 'b'}},   // CR and LF in two reads
        {"printf '\\377\\000\\010'", {255, 0x80, 8}},   // a NUL as a typed one
        {"true", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(keycodes(c.command), c.keys) << c.command;
        EXPECT_TRUE(sigintends()) << c.command;
    }
}

TEST_F(Pipe, ALongOutput)
{
    std::vector<int> keys = keycodes("seq 1 20000");
    std::string text;
    int lines = 0;
    for (int k : keys) {
        if (k == KC_NEWLINE) lines++;
        else text += (char)k;
    }
    EXPECT_EQ(lines, 20000);
    EXPECT_EQ(text.substr(0, 9), "123456789");
    EXPECT_EQ(text.substr(text.size() - 10), "1999920000");
}

// How the command ended is said once the screen is painted again.
TEST_F(Pipe, AFailingCommandIsTold)
{
    shown();
    EXPECT_EQ(keycodes("echo out; exit 3"), (std::vector<int>{'o', 'u', 't', KC_NEWLINE}));
    std::string s = shown();
    EXPECT_NE(s.find("echo out; exit 3 failed, exit status 3"), std::string::npos) << s;
    EXPECT_EQ(keycodes("no-such-command-here 2>/dev/null"), std::vector<int>{});
    EXPECT_NE(shown().find("failed: command not found"), std::string::npos);
    EXPECT_EQ(keycodes("echo fine"), (std::vector<int>{'f', 'i', 'n', 'e', KC_NEWLINE}));
    EXPECT_EQ(shown().find("failed"), std::string::npos);
}

// While the output goes in, nothing of the user's typing settings changes
// it; they are back at its end.
TEST_F(Pipe, TheTypingSettingsAreSetAsideWhileTheOutputGoesIn)
{
    INDENAUTO = HangingIndent = WRDWRP = BITSTRIP = 1;
    EMACSMODE = TABINSERT = 0;
    margin = 40;
    ASSERT_EQ(readpipe("printf 'ab'"), 0);
    EXPECT_EQ(getpipe(), 'a');
    EXPECT_EQ(INDENAUTO + HangingIndent + WRDWRP + BITSTRIP, 0);
    EXPECT_EQ(margin, 40);
    EXPECT_EQ(getpipe(), 'b');
    EXPECT_EQ(getpipe(), PIPEEND);
    EXPECT_EQ(INDENAUTO + HangingIndent + WRDWRP + BITSTRIP, 4);
    EXPECT_EQ(EMACSMODE + TABINSERT, 0);
}

// Keys typed while the command ran are neither its output nor the editor's
// to use afterwards.
TEST_F(Pipe, KeysTypedMeanwhileAreDropped)
{
    ASSERT_EQ(readpipe("printf 'ab'"), 0);
    EXPECT_EQ(getpipe(), 'a');
    type("typed");
    EXPECT_EQ(testkey(), 1) << "what waits is the output";
    EXPECT_EQ(savcount, 0) << "the keyboard is not read meanwhile";
    EXPECT_EQ(getpipe(), 'b');
    EXPECT_EQ(getpipe(), PIPEEND);
    EXPECT_TRUE(nothingtypedahead());
}

// ^C ends a command that ignores it: the read does not go on waiting, the
// command is stopped, and SIGINT is an end signal again.
TEST_F(Pipe, InterruptStopsACommandThatIgnoresIt)
{
    qxtest::TempFolder tmp;
    const std::string pidfile = tmp / "pid";
    const std::string command = "trap '' INT; echo $$ > '" + pidfile + "'; echo a; exec sleep 30";
    ASSERT_EQ(readpipe(command.c_str()), 0);
    EXPECT_EQ(getpipe(), 'a');
    EXPECT_EQ(getpipe(), KC_NEWLINE);
    const pid_t main = (pid_t)syscall(SYS_gettid);
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        // Sent once the editor waits in the read, to the editor alone.
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGINT);
        pthread_sigmask(SIG_BLOCK, &s, nullptr);
        for (;;) {
            if (stop) return;
            std::ifstream f("/proc/self/task/" + std::to_string(main) + "/syscall");
            long nr = -1;
            f >> nr;
            if (nr == SYS_poll || nr == SYS_ppoll) break;
            usleep(1000);
        }
        kill(getpid(), SIGINT);
    });
    EXPECT_EQ(getpipe(), PIPEEND);
    stop = true;
    sender.join();
    EXPECT_EQ(PIPEopen, 0);
    EXPECT_TRUE(sigintends());
    pid_t pid = 0;
    std::ifstream(pidfile) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_NE(kill(pid, 0), 0) << "the command is gone and waited for";
}

TEST(ProgramCommands, CommandLines)
{
    qxtest::headless();
    char *support = SRCDIR;
    SRCDIR = nullptr;
    newcore(&SRCDIR, "/opt/q x");
    {
        qxtest::EnvVar display("DISPLAY", "");
        EXPECT_EQ(pagercommand(), "xterm -geometry 80x25 -e '/opt/q x/qxhelpbu.exe'&") << "DISPLAY set, even empty";
        unsetenv("DISPLAY");
        EXPECT_EQ(pagercommand(), "'/opt/q x/qxhelpbu.exe'");
    }
    struct {
        const char *browser, *command;
    } browsers[] = {
        {"lynx", "lynx '/opt/q x/qxhelp.htm'"},
        {"firefox &", "firefox '/opt/q x/qxhelp.htm' &"},
        {"firefox&  ", "firefox '/opt/q x/qxhelp.htm' &"},
        {"w3m 2>&1", "w3m 2>&1 '/opt/q x/qxhelp.htm'"},   // an "&" inside belongs to the command
        {"b 2>&1 &", "b 2>&1 '/opt/q x/qxhelp.htm' &"},
    };
    for (auto &b : browsers) {
        BROWSER = b.browser;
        EXPECT_EQ(manualcommand(), b.command) << b.browser;
    }

    // The print script: the home folder's when there is one, else the
    // support folder's; the file by its whole path, quoted.
    qxtest::TempFolder tmp;
    {
        qxtest::EnvVar home("HOME", tmp.path());
        EXPECT_EQ(printcommand("/tmp/a b.txt"), "'/opt/q x/printfilter' '/tmp/a b.txt'");
        qxtest::writebytes(tmp / ".printfilter", "#!/bin/sh\n");
        EXPECT_EQ(printcommand("/tmp/it's"), "'" + tmp.path() + "/.printfilter' '/tmp/it'\\''s'");
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        EXPECT_EQ(printcommand("a.txt"), "'" + tmp.path() + "/.printfilter' '" + std::string(here) + "/a.txt'");
    }
    {
        // Without HOME, the working folder's, by a path the shell does not
        // look up in PATH.
        qxtest::EnvVar home("HOME", "");
        unsetenv("HOME");
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(tmp.path().c_str()), 0);
        EXPECT_EQ(printcommand("/x"), "'./.printfilter' '/x'");
        unlink(".printfilter");
        EXPECT_EQ(printcommand("/x"), "'/opt/q x/printfilter' '/x'");
        ASSERT_EQ(chdir(here), 0);
    }
    std::free(SRCDIR);
    SRCDIR = support;
    resetprograms();
    qxtest::teardown();
}

TEST(ProgramCommands, HowARunEnded)
{
    EXPECT_EQ(runfailure(0), "");
    EXPECT_EQ(runfailure(RUN_EMPTY), "");
    EXPECT_EQ(runfailure(RUN_NOSTART), "could not be started");
    EXPECT_EQ(runfailure(2 << 8), "failed, exit status 2");
    EXPECT_EQ(runfailure(127 << 8), "failed: command not found");
    EXPECT_EQ(runfailure(SIGKILL), "ended by signal 9");
}

// A key bound straight to an ENTER form of a run command does not run
// whatever text the ENTER prompt left: it asks as the plain command does.
TEST(ProgramCommands, EnterFormsRunOnlyAnEnterTextOfTheirOwn)
{
    qxtest::headless();
    qxtest::TempFolder tmp;
    const std::string mark = tmp / "ran";
    for (int code : {KC_SHELL + ENTERFORM, KC_EXECQUIET + ENTERFORM, KC_EXECINFORM + ENTERFORM}) {
        std::strcpy(sysv, ("touch '" + mark + "'").c_str());
        loop.keycode = code;
        loop.enterflag = 0;
        dispatchstages(loop.keycode);   // the question or prompt is answered with Return
        EXPECT_FALSE(qxtest::present(mark)) << code;
    }
    qxtest::teardown();
}

}   // namespace
