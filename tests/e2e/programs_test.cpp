// External programs through the terminal: a command's output typed into
// the text through the pipe, the shell and the pager with the terminal
// handed over and taken back, commands run with and without a pause, and
// the print script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <termios.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string PIPE = "\x11\x10";       // ^Q^P
const std::string SHELL = "\x0f\x12";      // ^O^R
const std::string INFORM = "\x0fR";        // ^OR
const std::string QUIET = "\x0f\x11";      // ^O^Q
const std::string PRINT = "\x0b\x10";      // ^K^P
const std::string PROMPT = "Enter system command:";

// The output of command typed in at the cursor through the pipe; waits
// until the editor reads keys again.
testing::AssertionResult piped(Qx &q, const std::string &command, const std::string &last)
{
    q.send(PIPE);
    if (auto r = q.waitFor(PROMPT); !r) return r;
    q.send(command + RET);
    if (auto r = q.waitFor(last); !r) return r;
    return q.waitIdle();
}

// The settings a program gets are the ones found at start, to the byte.
testing::AssertionResult same(const termios &a, const termios &b)
{
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag)
        return testing::AssertionFailure() << std::hex << "flags " << a.c_iflag << " " << a.c_oflag << " "
                                           << a.c_cflag << " " << a.c_lflag << " for " << b.c_iflag << " "
                                           << b.c_oflag << " " << b.c_cflag << " " << b.c_lflag;
    for (size_t i = 0; i < sizeof a.c_cc; i++)
        if (a.c_cc[i] != b.c_cc[i])
            return testing::AssertionFailure() << "control byte " << i << ": " << (int)a.c_cc[i] << " for "
                                               << (int)b.c_cc[i];
    return testing::AssertionSuccess();
}

bool raw(const termios &t) { return !(t.c_lflag & (ICANON | ECHO | ISIG)); }

TEST(CommandPipe, SeveralLinesAreTypedIntoTheText)
{
    Qx q(withfile("before\nafter\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN);
    ASSERT_TRUE(piped(q, "printf 'one\\ntwo\\tx\\nthree\\n'", "three"));
    EXPECT_EQ(q.row(1), "before");
    EXPECT_EQ(q.row(2), "one");
    EXPECT_EQ(q.row(5), "after");
    EXPECT_TRUE(raw(q.settingsNow())) << "raw again once the output ends";
    q.send("z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "before\none\ntwo\tx\nthree\nzafter\n");
}

// CR LF output makes one line end per line, not blank lines and text typed
// over at the line's start.
TEST(CommandPipe, CarriageReturnLineFeedOutput)
{
    Qx q(withfile(""));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(piped(q, "printf 'alpha\\r\\nbeta\\r\\n'", "beta"));
    EXPECT_EQ(saved(q), "alpha\nbeta\n\n");
}

// What a program writes goes in as it was written: no auto-indent, hanging
// indent or word wrap acts on it, and a NUL goes in as a typed one rather
// than delete the character under the cursor. What is typed afterwards has
// the user's settings again (auto-indent: "  q", a new line and "r").
TEST(CommandPipe, TheOutputGoesInAsWritten)
{
    const std::string longline = "    " + std::string(40, 'w') + " " + std::string(55, 'v');
    const std::string typed = "  q" + LF + "r", after = "  q\n  rxyz\n";
    const struct {
        const char *what;
        std::string rc, command, last, file;
    } cases[] = {
        {"indented lines keep their indent and get no more", "", "printf '  a\\n    b\\nc%s\\n' 1", "c1",
         "  a\n    b\nc1\n" + after},
        {"a long line is not wrapped", "wor=1\nrig=20\n", "echo '" + longline + "'; echo d''one", "done",
         longline + "\ndone\n" + after},
        {"a NUL", "", "printf 'a\\000b%s\\n' 1", "b1", "a\x80" "b1\n" + after},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = withfile("xyz\n");
        if (!c.rc.empty()) o.files.push_back({".qxrc", c.rc});
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(piped(q, c.command, c.last));
        q.send(typed);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(c.file));
    }
}

TEST(CommandPipe, ALongOutput)
{
    Qx q(withfile(""));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(piped(q, "seq 1 5000", "5000"));
    std::string want;
    for (int i = 1; i <= 5000; i++) want += std::to_string(i) + "\n";
    EXPECT_EQ(saved(q), want + "\n");
}

// A line of output too long for a row goes on in a piece, as a long line
// read from a file does, and is saved as one line: inserted before the
// text after the cursor, or written over a long line and on past its end.
// With lin=80 a row holds 79 bytes.
TEST(CommandPipe, ALongLineStaysOneLine)
{
    const std::string p200(200, 'p'), c130(130, 'c');
    auto command = [](int n) { return "head -c " + std::to_string(n) + " /dev/zero | tr '\\0' p; printf END"; };
    const struct {
        const char *what;
        std::string rc, text, keys;
        int bytes;
        std::string file;
    } cases[] = {
        {"at a line's start", "lin=80\n", "abc\n", "", 200, p200 + "ENDabc\n"},
        {"into the middle of a line", "lin=80\n", "abc\n", RIGHT, 200, "a" + p200 + "ENDbc\n"},
        {"written over a short line", "lin=80\n", "abcdef\n", INS + RIGHT, 200, "a" + p200 + "END\n"},
        {"written over a long line", "lin=80\n", c130 + "\n", INS, 100, std::string(100, 'p') + "END" + c130.substr(103) + "\n"},
        {"with the shipped line limit", "", "abc\n", "", 3000, std::string(3000, 'p') + "ENDabc\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = withfile(c.text);
        if (!c.rc.empty()) o.files.push_back({".qxrc", c.rc});
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send(c.keys);
        ASSERT_TRUE(piped(q, command(c.bytes), "END"));
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(c.file));
    }
}

// A command that fails: what it wrote stays, the screen is painted whole
// again over its error text, and the failure is told.
TEST(CommandPipe, AFailingCommandIsTold)
{
    Qx q(withfile("x\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(piped(q, "echo partial; ls /nonexistent-qx; exit 4", "failed, exit status 4"));
    EXPECT_EQ(q.row(1), "partial");
    EXPECT_EQ(q.row(2), "x");
    EXPECT_FALSE(q.screen().contains("nonexistent-qx:")) << "the error text is painted over";
    q.send("y");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "partial\nyx\n");
}

// ^C ends a command that ignores it: the text so far stays, the keyboard
// is the editor's again and raw.
TEST(CommandPipe, InterruptStopsTheCommand)
{
    Qx q(withfile(""));
    ASSERT_TRUE(q.waitIdle());
    q.send(PIPE);
    ASSERT_TRUE(q.waitFor(PROMPT));
    q.send("trap '' INT; echo started; exec sleep 60" + RET);
    ASSERT_TRUE(q.waitFor("started"));
    EXPECT_FALSE(raw(q.settingsNow())) << "cooked while the output is read";
    q.send("\x03");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(raw(q.settingsNow()));
    q.send("after");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "started\nafter\n");
}

// The shell gets the terminal exactly as it was before the editor took
// it, and the editor takes it back raw and paints its screen again.
TEST(Programs, TheShellGetsTheTerminalAsItWas)
{
    e2e::Options o = withfile("kept\n");
    o.env.push_back({"PS1", "shell> "});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(SHELL);
    ASSERT_TRUE(q.waitFor("Resume QX with shell command 'exit'."));
    q.send("y");
    ASSERT_TRUE(q.waitFor("shell>"));
    q.send("echo in-$((6*7))" + RET);
    ASSERT_TRUE(q.waitFor("in-42"));
    EXPECT_TRUE(same(q.settingsNow(), q.settingsBefore()));
    EXPECT_FALSE(q.screen().contains("kept")) << "the screen was cleared for the shell";
    q.send("exit" + RET);
    ASSERT_TRUE(q.waitFor("kept"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(raw(q.settingsNow()));
    EXPECT_EQ(q.row(1), "kept");
    EXPECT_FALSE(q.screen().contains("in-42"));
    q.send(QUIT);
    ASSERT_TRUE(q.waitExit());
    EXPECT_TRUE(same(q.settingsNow(), q.settingsBefore()));
}

// A window resized while the shell has the terminal: the editor takes the
// new size back with the terminal, so what is typed lands on a row shown.
TEST(Programs, AResizeWhileTheShellRunsIsTakenBack)
{
    std::string text = linesupto(40);
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    q.send(SHELL);
    ASSERT_TRUE(q.waitFor("Resume QX with shell command 'exit'."));
    q.send("y");
    ASSERT_TRUE(q.waitQuiet());
    q.resize(12, 60);
    q.send("exit" + RET);
    ASSERT_TRUE(q.waitFor("line 11"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_NE(q.row(0).find(counter(1, 1, 1)), std::string::npos) << q.row(0);
    for (int r = 1; r <= 11; r++) EXPECT_EQ(q.row(r), "line " + std::to_string(r)) << "row " << r;
    q.send(SCREENBOTTOM + "Z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(11, 1));
    EXPECT_EQ(q.row(11), "Zline 11");
    text.insert(text.find("line 11"), "Z");
    EXPECT_EQ(saved(q), text);
}

// The key-chart pager runs in the foreground on the editor's terminal.
TEST(Programs, ThePagerRunsOnTheTerminal)
{
    e2e::Options o = withfile("kept\n");
    o.files.push_back({".qxrc", "1094 key chart\n key=^A\n"});
    std::string qx = QX_BINARY;
    o.args.push_back("-dir:" + qx.substr(0, qx.rfind('/') + 1));
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send("\x01");
    ASSERT_TRUE(q.waitFor("Press [RETURN] to continue, [Q] to quit:"));
    EXPECT_TRUE(q.screen().contains("[File  Operations]"));
    EXPECT_TRUE(same(q.settingsNow(), q.settingsBefore()));
    q.send("q" + RET);
    ASSERT_TRUE(q.waitFor("kept"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(raw(q.settingsNow()));
    EXPECT_FALSE(q.screen().contains("[File  Operations]"));
}

// With a pause the command's output stays on the screen and the message
// comes below it; the ENTER text runs the same way.
TEST(Programs, ACommandWithAPause)
{
    Qx q(withfile("kept\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(INFORM);
    ASSERT_TRUE(q.waitFor(PROMPT));
    q.send("printf 'first\\nsecond\\n'" + RET);
    ASSERT_TRUE(q.waitFor("finished."));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "first");
    EXPECT_EQ(q.row(1), "second");
    EXPECT_EQ(q.row(3), "printf 'first\\nsecond\\n' finished.  - Press a key:") << q.dump();
    q.send("z");
    ASSERT_TRUE(q.waitFor("kept"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "kept") << "the key that ended the pause types nothing";

    q.send(ENTER);
    ASSERT_TRUE(q.waitFor("ENTER:"));
    q.send("echo via enter; exit 2" + INFORM);
    ASSERT_TRUE(q.waitFor("failed, exit status 2."));
    EXPECT_TRUE(q.screen().contains("via enter"));
    q.send("z");
    ASSERT_TRUE(q.waitFor("kept"));
}

// A quiet command returns at once; a failure is told on the status row.
TEST(Programs, AQuietCommand)
{
    Qx q(withfile("kept\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(QUIET);
    ASSERT_TRUE(q.waitFor(PROMPT));
    q.send("echo made > made.txt" + RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "kept");
    EXPECT_EQ(readfile(q.workdir() + "/made.txt"), "made\n");
    q.send(QUIET);
    ASSERT_TRUE(q.waitFor(PROMPT));
    q.send("exit 5" + RET);
    ASSERT_TRUE(q.waitFor("exit 5 failed, exit status 5"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "kept");
}

// The print script gets the file by its whole path as one word; what it
// did is told.
TEST(Programs, PrintThroughTheHomeFoldersScript)
{
    e2e::Options o = withfile("to print\n", "my file.txt");
    Qx q(o);
    const std::string script = q.home() + "/.printfilter";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\ncp \"$1\" \"$HOME/printed\"\n";
    }
    chmod(script.c_str(), 0755);
    ASSERT_TRUE(q.waitIdle());
    q.send(PRINT);
    ASSERT_TRUE(q.waitFor("Send file to default printer"));
    q.send("y");
    ASSERT_TRUE(q.waitFor("Print: sysv="));
    EXPECT_EQ(q.row(0).rfind("Print: sysv='" + script + "' '" + q.workdir() + "/my", 0), 0u);
    q.send(RET);
    ASSERT_TRUE(q.waitFor("File printed"));
    EXPECT_EQ(readfile(q.home() + "/printed"), "to print\n");

    {
        std::ofstream f(script);
        f << "#!/bin/sh\nexit 3\n";
    }
    q.send(PRINT);
    ASSERT_TRUE(q.waitFor("Send file to default printer"));
    q.send("y");
    ASSERT_TRUE(q.waitFor("Print: sysv="));
    q.send(RET);
    ASSERT_TRUE(q.waitFor("Print failed, exit status 3"));
}

// A file name holding a colour sequence of the editor's own form is shown in
// the print command's banner as letters, never obeyed.
TEST(Programs, ThePrintBannerShowsControlBytesAsLetters)
{
    const std::string name = "p\x1b[7mq.txt";
    Qx q(withfile("to print\n", name));
    ASSERT_TRUE(q.waitIdle());
    q.send(PRINT);
    ASSERT_TRUE(q.waitFor("Send file to default printer"));
    q.send("y");
    ASSERT_TRUE(q.waitFor("Print: sysv="));
    ASSERT_TRUE(q.waitIdle());
    const std::string row = q.row(0);
    const size_t at = row.find("/p[[7mq.t");
    ASSERT_NE(at, std::string::npos) << q.dump();
    EXPECT_TRUE(q.cell(0, (int)at + 2).reverse) << "the escape byte is marked\n" << q.dump();
    EXPECT_FALSE(q.cell(0, (int)at + 6).reverse) << "the letters after it are plain\n" << q.dump();
    q.send("\x1b\x1b");
}

}  // namespace
