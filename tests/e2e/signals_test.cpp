// Signals from outside: an end keeps every changed text beside its file and
// gives the terminal back; a stop gives it back and a continue takes it
// again; the next start tells of a kept text.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using keys::readfile;

const std::string kNewFile = "\x0b\x15";   // ^K^U
const std::string kNext = "\x0c";          // ^L
const std::string kOpen = "\x0b\x0c";      // ^K^L

bool sameSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool isRaw(const termios &t) { return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & ICRNL) == 0; }

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Three changed texts: the file a.txt (x typed on its first line and, a
// page further on line 24, y), the NotePad and a new UnTitled file, which
// is current.
void changeThreeTexts(Qx &q)
{
    ASSERT_TRUE(q.waitIdle());
    q.send("x" + keys::PGDN + "y");
    q.send(kNext + "pad" + keys::RET + "board");   // wraps to the NotePad
    q.send(kNewFile + "new");
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(q.row(1), "new");
}

std::string lines(int from, int to)
{
    std::string s;
    for (int i = from; i <= to; i++) s += "line " + std::to_string(i) + "\n";
    return s;
}

TEST(EndSignals, KeepEveryChangedTextAndGiveTheTerminalBack)
{
    const std::string original = lines(1, 60);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        Qx q(keys::withfile(original));
        changeThreeTexts(q);
        size_t mark = q.raw().size();
        // A second end signal must not cut the first one's work short.
        q.signal(sig);
        q.signal(SIGTERM);
        ASSERT_TRUE(q.waitExit());
        EXPECT_EQ(q.status(), 128 + sig);

        // The terminal as before start: settings, colours, keypad and paste.
        EXPECT_TRUE(sameSettings(q.settingsNow(), q.settingsBefore()));
        for (int r = 0; r < 20; r++) EXPECT_EQ(q.cell(r, 70).bg, e2e::kDefault) << "row " << r;
        std::string leaving = q.raw().substr(mark);
        EXPECT_NE(leaving.find("\x1b[?1l\x1b>"), std::string::npos) << e2e::visible(leaving);
        EXPECT_NE(leaving.find("\x1b[?2004l"), std::string::npos) << e2e::visible(leaving);

        // Each text beside its file or in the backup folder; the file itself
        // untouched.
        const std::string w = q.workdir(), b = q.home() + "/QXbackups";
        EXPECT_EQ(readfile(w + "/a.txt"), original);
        std::string changed = original;
        changed.insert(0, "x");
        size_t at = changed.find("line 24\n");
        ASSERT_NE(at, std::string::npos);
        changed.insert(at + 1, "y");   // the page move keeps the column
        EXPECT_EQ(readfile(w + "/a.txt.qxsave"), changed);
        EXPECT_EQ(readfile(b + "/NotePad.qxsave"), "pad\nboard\n");
        EXPECT_EQ(readfile(b + "/UnTitled.qxsave"), "new\n");
        EXPECT_TRUE(q.waitFor("a.txt kept in a.txt.qxsave")) << "the way out names what it kept";
    }
}

TEST(EndSignals, AnUnchangedEditorKeepsNothing)
{
    Qx q(keys::withfile("a\n"));
    ASSERT_TRUE(q.waitIdle());
    q.signal(SIGTERM);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 128 + SIGTERM);
    EXPECT_FALSE(exists(q.workdir() + "/a.txt.qxsave"));
    EXPECT_FALSE(exists(q.home() + "/QXbackups"));
}

// A question waits for its key inside a command: the signal is heard there
// as well.
TEST(EndSignals, AreHeardWhileAQuestionWaits)
{
    Qx q(keys::withfile("a\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("b" + keys::QUIT);
    ASSERT_TRUE(q.waitFor("Quit Editor"));
    ASSERT_TRUE(q.waitIdle());
    q.signal(SIGHUP);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 128 + SIGHUP);
    EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave"), "ba\n");
    EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "a\n");
    EXPECT_TRUE(sameSettings(q.settingsNow(), q.settingsBefore()));
}

// A save waits with its text written to a temporary file beside the file
// and not yet under the file's name: the way out keeps the text and leaves
// no stray temporary file.
TEST(EndSignals, DuringASaveLeaveNoTemporaryFile)
{
    Qx q(keys::withfile("a\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("b\x0b\x13");   // ^K^S
    ASSERT_TRUE(q.waitFor("File saved"));
    ASSERT_TRUE(q.waitIdle());
    q.signal(SIGTERM);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave"), "ba\n");
    EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "a\n");
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(q.workdir())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "a.txt.qxsave"}));
}

// Also while a paste waits for the rest of its bytes.
TEST(EndSignals, AClosedTerminalKeepsTheText)
{
    const struct {
        const char *typed, *kept;
    } cases[] = {{"b", "ba\n"}, {"b\x1b[200~xy", "bxya\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Qx q(keys::withfile("a\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(c.typed);
        ASSERT_TRUE(q.waitIdle());
        q.hangup();
        ASSERT_TRUE(q.waitExit());
        // The hang-up signal or the end of input, whichever comes first.
        EXPECT_NE(q.status(), 0);
        EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave"), c.kept);
        EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "a\n");
    }
}

// While a program runs (a command, the shell, the print script), an end
// signal or the terminal going away keeps the texts at once: the editor
// does not wait for the program, which may never end (an interactive shell
// ignores SIGTERM).
TEST(EndSignals, WhileAProgramRunsKeepTheTextsAtOnce)
{
    const std::string INFORM = "\x0fR", QUIET = "\x0f\x11", SHELL = "\x0f\x12", PRINT = "\x0b\x10";
    const std::string ASK = "Enter system command:", COMMAND = "echo started; sleep 30\r";
    using Steps = std::vector<std::pair<std::string, std::string>>;   // keys, then what to wait for
    struct Case {
        const char *what;
        Steps steps;        // the last shows "started" from the program
        int sig;            // 0: the terminal is closed
        bool filechanged;   // a.txt is changed too (the print would save it first)
    } cases[] = {
        {"a command with a pause", {{INFORM, ASK}, {COMMAND, "started"}}, SIGTERM, true},
        {"a quiet command, the terminal closed", {{QUIET, ASK}, {COMMAND, "started"}}, 0, true},
        {"the shell", {{SHELL, "Understood"}, {"y", "started>"}}, SIGTERM, true},
        {"the shell, the terminal closed", {{SHELL, "Understood"}, {"y", "started>"}}, 0, true},
        {"the print script", {{PRINT, "Send file"}, {"y", "Print: sysv="}, {"x", "started"}}, SIGTERM, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = keys::withfile("a\n");
        o.env.push_back({"PS1", "started> "});
        Qx q(o);
        {
            std::ofstream f(q.home() + "/.printfilter");
            f << "#!/bin/sh\nprintf '\\r\\nstarted\\r\\n'\nexec sleep 30\n";
        }
        chmod((q.home() + "/.printfilter").c_str(), 0755);
        ASSERT_TRUE(q.waitIdle());
        q.send(kNext + "pad" + kNext + (c.filechanged ? "b" : ""));   // the NotePad and back
        ASSERT_TRUE(q.waitIdle());
        ASSERT_EQ(q.row(1), c.filechanged ? "ba" : "a");
        for (auto &[keys, shown] : c.steps) {
            q.send(keys);
            ASSERT_TRUE(q.waitFor(shown));
        }
        if (c.sig) {
            q.signal(c.sig);
        } else {
            q.hangup();
        }
        ASSERT_TRUE(q.waitExit());
        EXPECT_EQ(q.status(), c.sig ? 128 + c.sig : 128 + SIGHUP);
        EXPECT_EQ(readfile(q.home() + "/QXbackups/NotePad.qxsave"), "pad\n");
        EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave"), c.filechanged ? "ba\n" : "");
        EXPECT_EQ(exists(q.workdir() + "/a.txt.qxsave"), c.filechanged);
        EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "a\n");
    }
}

// While a program the editor started runs, SIGINT and SIGQUIT are the
// program's, as with a shell's system(): the editor ignores them and goes
// on when the program ends, its texts as they were; only a command pipe
// ends on SIGINT. Holding the terminal again, it takes SIGINT as an end
// signal.
TEST(EndSignals, InterruptAndQuitBelongToAProgramThatRuns)
{
    const std::string INFORM = "\x0fR", SHELL = "\x0f\x12", PIPE = "\x11\x10";
    const std::string ASK = "Enter system command:", COMMAND = "echo started; read x; echo got-$x\r";
    using Steps = std::vector<std::pair<std::string, std::string>>;   // keys, then what to wait for
    struct Case {
        const char *what;
        Steps start;   // the last shows "started" from the program
        std::vector<int> ignored;
        Steps end;     // the program ends and the editor comes back
        const char *kept;
    } cases[] = {
        {"a command with a pause", {{INFORM, ASK}, {COMMAND, "started"}}, {SIGINT, SIGQUIT}, {{"go\r", "finished."}, {"z", "ba"}}, "ba\n"},
        {"the shell", {{SHELL, "Understood"}, {"y", "started>"}}, {SIGINT, SIGQUIT}, {{"exit\r", "ba"}}, "ba\n"},
        {"a command pipe", {{PIPE, ASK}, {COMMAND, "started"}}, {SIGQUIT}, {{"go\r", "got-go"}}, "bstarted\ngot-go\na\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = keys::withfile("a\n");
        o.env.push_back({"PS1", "started> "});
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send("b");
        ASSERT_TRUE(q.waitIdle());
        for (auto &[keys, shown] : c.start) {
            q.send(keys);
            ASSERT_TRUE(q.waitFor(shown));
        }
        for (int sig : c.ignored) q.signal(sig);
        ASSERT_TRUE(q.staysRunning(e2e::ms(300)));
        for (auto &[keys, shown] : c.end) {
            q.send(keys);
            ASSERT_TRUE(q.waitFor(shown));
        }
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
        q.signal(SIGINT);
        ASSERT_TRUE(q.waitExit());
        EXPECT_EQ(q.status(), 128 + SIGINT);
        EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave"), c.kept);
        EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "a\n");
    }
}

TEST(EndSignals, AnEarlierKeptTextStaysAsItIs)
{
    e2e::Options o = keys::withfile("a\n");
    o.files.push_back({"a.txt.qxsave", "earlier\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(keys::RIGHT + "b");
    ASSERT_TRUE(q.waitIdle());
    q.signal(SIGTERM);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave"), "earlier\n");
    EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave.1"), "ab\n");
}

TEST(KeptTexts, TheNextStartTellsOfThem)
{
    e2e::Options o = keys::withfile("a\n");
    o.files.push_back({"a.txt.qxsave", "kept\n"});
    o.files.push_back({"b.txt", "b\n"});
    o.files.push_back({"b.txt.qxsave.1", "kept\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitFor("a.txt.qxsave holds unsaved text from an earlier session"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
    // Once: the next key brings the status row back.
    q.send(keys::RIGHT);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_FALSE(q.screen().contains("qxsave"));

    // Opened by the open command too, with the ENTER text as its name.
    q.send(keys::ENTER + "b.txt" + kOpen);
    ASSERT_TRUE(q.waitFor("b.txt.qxsave.1 holds unsaved text from an earlier session"));
    EXPECT_EQ(q.row(1), "b");
    q.send(keys::QUIT);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

// Two kept texts beside the file: the word names both.
TEST(KeptTexts, EveryOneIsNamed)
{
    e2e::Options o = keys::withfile("a\n");
    o.files.push_back({"a.txt.qxsave", "kept\n"});
    o.files.push_back({"a.txt.qxsave.1", "kept later\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitFor("hold unsaved texts from earlier sessions"));
    const std::string row = q.row(0);
    EXPECT_TRUE(row == "a.txt.qxsave.1, a.txt.qxsave hold unsaved texts from earlier sessions" ||
                row == "a.txt.qxsave, a.txt.qxsave.1 hold unsaved texts from earlier sessions")
        << row;
    q.send(keys::QUIT);
    ASSERT_TRUE(q.waitExit());
}

TEST(KeptTexts, NoWordForAFileWithoutOne)
{
    Qx q(keys::withfile("a\n"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    q.send(keys::QUIT);
    ASSERT_TRUE(q.waitExit());
}

// SIGSTOP cannot be caught: the editor stops with the terminal raw, and a
// shell puts back its own settings (or, after a "kill -CONT" from
// elsewhere, nobody touches them). On SIGCONT the editor takes the terminal
// again and redraws; leaving restores the settings of start-up either way.
TEST(StopAndContinue, AStopNoOneCanCatchIsMadeGoodOnContinue)
{
    for (bool shell : {true, false}) {
        SCOPED_TRACE(shell ? "the shell took the terminal" : "nobody touched the terminal");
        Qx q(keys::withfile("one\ntwo\n"));
        ASSERT_TRUE(q.waitIdle());
        q.signal(SIGSTOP);
        ASSERT_TRUE(q.waitStopped());
        if (shell) q.setSettings(q.settingsBefore());
        size_t mark = q.raw().size();
        q.signal(SIGCONT);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_TRUE(isRaw(q.settingsNow()));
        std::string back = q.raw().substr(mark);
        EXPECT_NE(back.find("\x1b[?1h\x1b="), std::string::npos) << e2e::visible(back);
        EXPECT_NE(back.find("\x1b[?2004h"), std::string::npos) << e2e::visible(back);
        EXPECT_NE(back.find("one\x1b[K\r\ntwo"), std::string::npos) << "redrawn: " << e2e::visible(back);
        EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);

        // Keys arrive one by one again, without echo.
        q.send("z");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "zone");
        q.send(keys::QUIT);
        ASSERT_TRUE(q.waitFor("Quit Editor"));
        q.send("y");
        ASSERT_TRUE(q.waitExit());
        EXPECT_EQ(q.status(), 0);
        EXPECT_TRUE(sameSettings(q.settingsNow(), q.settingsBefore()));
    }
}

// A SIGTSTP from outside gives the terminal back as the suspend command
// does before the editor stops; here no shell could continue it, so the
// kernel drops the stop and the editor takes the terminal again at once.
TEST(StopAndContinue, ATerminalStopFromOutsideGivesTheTerminalBackFirst)
{
    Qx q(keys::withfile("one\n"));
    ASSERT_TRUE(q.waitIdle());
    size_t mark = q.raw().size();
    q.signal(SIGTSTP);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.wasStopped());
    std::string seen = q.raw().substr(mark);
    size_t off = seen.find("\x1b[?2004l"), local = seen.find("\x1b[?1l\x1b>");
    size_t on = seen.find("\x1b[?2004h"), keypad = seen.find("\x1b[?1h\x1b=");
    ASSERT_NE(off, std::string::npos) << e2e::visible(seen);
    ASSERT_NE(local, std::string::npos) << e2e::visible(seen);
    ASSERT_NE(on, std::string::npos) << e2e::visible(seen);
    ASSERT_NE(keypad, std::string::npos) << e2e::visible(seen);
    EXPECT_LT(off, on);
    EXPECT_LT(local, keypad);
    EXPECT_TRUE(isRaw(q.settingsNow()));
    EXPECT_EQ(q.row(1), "one");
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    q.send("z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "zone");
    q.send(keys::QUIT + "y");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

}  // namespace
