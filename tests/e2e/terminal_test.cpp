// The editor's hold on the terminal, seen from outside: what start-up
// paints, what leaving gives back, the window size, the abort keys and the
// end of input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;

// The default text colours: black on bright cyan.
constexpr int kTextFg = 0, kTextBg = 14;

// A byte bound to nothing that acts: it is read and does nothing, and the
// text stays unchanged, so the quit key still leaves at once.
constexpr char kIgnored = '\xff';

// Rows composed by the last full redraw: it starts at the status row and
// goes down one "\r\n" per text row.
int lastRedrawRows(const std::string &raw)
{
    size_t at = raw.rfind("\x1b[1;1H\r\n");
    if (at == std::string::npos) return -1;
    int n = 0;
    for (size_t p = raw.find("\r\n", at); p != std::string::npos; p = raw.find("\r\n", p + 2)) n++;
    return n;
}

// The last scroll region set in the output: ESC [ digits ; digits r.
std::string lastRegion(const std::string &raw)
{
    std::string last;
    for (size_t p = raw.find("\x1b["); p != std::string::npos; p = raw.find("\x1b[", p + 1)) {
        size_t q = raw.find_first_not_of("0123456789;", p + 2);
        if (q != std::string::npos && raw[q] == 'r' && raw.find(';', p) < q) last = raw.substr(p, q + 1 - p);
    }
    return last;
}

bool sameSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Every cell of the row is in the text colours.
testing::AssertionResult inTextColours(const Qx &q, int r, int cols = 80)
{
    for (int c = 0; c < cols; c++) {
        e2e::Cell cell = q.cell(r, c);
        if (cell.bg != kTextBg || cell.fg != kTextFg)
            return testing::AssertionFailure() << "row " << r << " column " << c << ": fg " << cell.fg << " bg "
                                               << cell.bg;
    }
    return testing::AssertionSuccess();
}

TEST(Terminal, StartUpPaintsEveryRowInTheTextColours)
{
    Qx q;
    ASSERT_TRUE(q.waitQuiet());
    ASSERT_TRUE(keys::leavemenu(q));   // it opens at start without a file
    // Row 0 is the status row, with the line counter at its right; the text
    // rows below it are empty.
    EXPECT_EQ(q.row(0), "File 0: NotePad [Menu=four ESC]" + std::string(27, ' ') + "Line 1 [1,1]");
    for (int r = 0; r < 24; r++) {
        if (r > 0) {
            EXPECT_EQ(q.row(r), "") << "row " << r;
        }
        EXPECT_TRUE(inTextColours(q, r));
    }
    // The redraw starts at the status row and the first text row, where the
    // cursor waits, is the terminal's second.
    EXPECT_EQ(lastRedrawRows(q.raw()), 23);
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
    EXPECT_NE(q.raw().find("\x1b[?2004h"), std::string::npos) << "bracketed paste on";
    EXPECT_NE(q.raw().find("\x1b[?1h\x1b="), std::string::npos) << "keypad transmit mode";
}

// The file part of the status row shows "File 1" in reverse video; the
// rest of that row and every row drawn after it keep the text colours.
TEST(Terminal, StartUpWithAFileShowsTheWholeStatusRow)
{
    e2e::Options o;
    o.files = {{"a.txt", "one\ntwo\n"}};
    o.args = {"a.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "File 1: a.txt [Menu=four ESC]" + std::string(29, ' ') + "Line 1 [1,1]");
    EXPECT_TRUE(q.cell(0, 0).reverse);
    EXPECT_FALSE(q.cell(0, 6).reverse);
    EXPECT_EQ(q.row(1), "one");
    EXPECT_EQ(q.row(2), "two");
    for (int r = 0; r < 24; r++) EXPECT_TRUE(inTextColours(q, r));
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
}

TEST(Terminal, LeavingGivesTheTerminalBackAsItWas)
{
    // Also with a key typed after the quit: leaving must not be deferred
    // like a redraw while keys wait.
    for (std::string keys : {std::string("\x1bx"), std::string("\x1bx") + kIgnored + kIgnored}) {
        SCOPED_TRACE(e2e::visible(keys));
        Qx q;
        ASSERT_TRUE(q.waitQuiet());
        ASSERT_TRUE(keys::leavemenu(q));   // it opens at start without a file
        termios during = q.settingsNow();
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << "raw while editing";
        EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);
        EXPECT_EQ(during.c_oflag & ONLCR, 0u);
        size_t mark = q.raw().size();

        q.send(keys);
        ASSERT_TRUE(q.waitExit());
        EXPECT_EQ(q.status(), 0);
        EXPECT_TRUE(sameSettings(q.settingsNow(), q.settingsBefore()));

        // Cleared in the terminal's own colours, keypad and paste modes off.
        for (int r = 0; r < 24; r++) {
            EXPECT_EQ(q.row(r), "") << "row " << r;
            EXPECT_EQ(q.cell(r, 5).bg, e2e::kDefault) << "row " << r;
        }
        std::string leaving = q.raw().substr(mark);
        EXPECT_NE(leaving.find("\x1b[?1l\x1b>"), std::string::npos) << e2e::visible(leaving);
        EXPECT_NE(leaving.find("\x1b[?2004l"), std::string::npos) << e2e::visible(leaving);
    }
}

TEST(Terminal, WindowSizeIsReadFromThePty)
{
    e2e::Options o;
    o.rows = 30;
    o.cols = 100;
    Qx q(o);
    ASSERT_TRUE(q.waitQuiet());
    ASSERT_TRUE(keys::leavemenu(q));   // it opens at start without a file
    EXPECT_EQ(lastRedrawRows(q.raw()), 29);
    EXPECT_EQ(q.cell(29, 99).bg, kTextBg);
    q.send("\x1bx");
    ASSERT_TRUE(q.waitExit());
}

TEST(Terminal, ResizeTakesEffectAtOnce)
{
    Qx q;
    ASSERT_TRUE(q.waitQuiet());
    ASSERT_TRUE(keys::leavemenu(q));   // it opens at start without a file

    const struct {
        int rows, cols;
    } sizes[] = {{30, 100}, {20, 60}};
    for (auto s : sizes) {
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.cols));
        size_t mark = q.raw().size();
        // No key is needed.
        q.resize(s.rows, s.cols);
        ASSERT_TRUE(q.waitUntil([&] { return lastRedrawRows(q.raw().substr(mark)) == s.rows - 1; },
                                "redrawn at the new size"));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(lastRedrawRows(q.raw().substr(mark)), s.rows - 1);
        // The status row is built anew for the new width.
        EXPECT_EQ(q.row(0).find("File 0: NotePad [Menu=four ESC]"), 0u) << q.row(0);
        EXPECT_EQ(q.row(0).find("Line 1 [1,1]"), (size_t)(s.cols - 2 - 20));
        for (int r = 0; r < s.rows; r++) EXPECT_TRUE(inTextColours(q, r, s.cols));
    }
    q.send("\x1bx");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

// A terminal that scrolls with a region and has no line insert: after the
// window grew past the 40 rows the editor uses, restoring the region, in
// the editor and on leaving, still gives back every row of the terminal.
TEST(Terminal, ScrollRegionIsGivenBackWholeAfterTheWindowGrew)
{
    e2e::Options o;
    o.env = {{"TERMCAP", "sc|scroller:cm=\\E[%i%d;%dH:ce=\\E[K:cd=\\E[J:cs=\\E[%i%d;%dr:sf=^J:sr=\\EM:"
                         "so=\\E[7m:se=\\E[m:co#80:li#24:"}};
    std::string text;
    for (int i = 1; i <= 60; i++) text += "line" + std::to_string(i) + "\n";
    o.files = {{"a.txt", text}};
    o.args = {"a.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    const size_t grown = q.raw().size();
    q.resize(50, 80);
    q.send(std::string(1, kIgnored));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(lastRedrawRows(q.raw().substr(grown)), 40) << "the editor keeps to MAXROWS text rows";

    // Splitting at the start of line 6 opens a row through the scroll region.
    size_t mark = q.raw().size();
    q.send("\x1bOB\x1bOB\x1bOB\x1bOB\x1bOB\x0f\x0e");
    ASSERT_TRUE(q.waitIdle());
    std::string opened = q.raw().substr(mark);
    EXPECT_NE(opened.find("\x1b[7;41r"), std::string::npos) << e2e::visible(opened);
    EXPECT_EQ(lastRegion(opened), "\x1b[1;50r") << e2e::visible(opened);
    EXPECT_EQ(q.row(6), "");
    EXPECT_EQ(q.row(7), "line6");

    mark = q.raw().size();
    q.send("\x1bx");
    ASSERT_TRUE(q.waitFor("[y/n]"));
    q.send("y");
    ASSERT_TRUE(q.waitExit());
    std::string leaving = q.raw().substr(mark);
    EXPECT_EQ(lastRegion(leaving), "\x1b[1;50r") << e2e::visible(leaving);

    // Replayed on a terminal of the same sizes, a line feed on the last row
    // afterwards scrolls the whole screen, as a shell expects.
    e2e::Screen s(24, 80);
    s.feed(q.raw().substr(0, grown));
    s.resize(50, 80);
    s.feed(q.raw().substr(grown));
    s.feed("\x1b[1;1Htop\x1b[50;1Hbottom\n");
    EXPECT_EQ(s.row(0), "") << s.dump();
    EXPECT_EQ(s.row(48), "bottom");
}

// A terminal description that clears to the end of the screen but not of a
// line: what the editor erases on a row still goes.
TEST(Terminal, WithoutClearToEndOfLineRowsAreStillErased)
{
    e2e::Options o;
    o.env = {{"TERMCAP", "bare|the least that works:cm=\\E[%i%d;%dH:cd=\\E[J:co#80:li#24:"}};
    o.files = {{"a.txt", "abcdef\nsecond line\n"}};
    o.args = {"a.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.raw().find("Bad TERMCAP"), std::string::npos) << "the entry is taken";
    EXPECT_EQ(q.row(1), "abcdef");

    q.send("\x1b[3~\x1b[3~");   // Delete, twice
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "cdef");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));

    // Insert mode off and on: a banner each time, and the status row with
    // and without its tag after the next move.
    const std::string file = "File 1: a.txt [Menu=four ESC]";
    q.send("\x1b[2~\x1bOC");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), file + " [NoInsert]" + std::string(18, ' ') + "Line 1 [1,2]");
    q.send("\x1b[2~");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "Insert ON");
    q.send("\x1bOD");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), file + std::string(29, ' ') + "Line 1 [1,1]");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
    for (int r = 0; r < 24; r++) EXPECT_TRUE(inTextColours(q, r, 79)) << "blanks in the text colours";

    q.send("\x1bx");
    ASSERT_TRUE(q.waitFor("[y/n]"));
    q.send("y");
    ASSERT_TRUE(q.waitExit());
}

TEST(Terminal, ThreeAbortKeysDiscardTheTypeAhead)
{
    Qx q;
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(keys::leavemenu(q));   // it opens at start without a file
    size_t mark = q.raw().size();
    // The quit typed after the abort keys goes with the rest of the burst,
    // after a pause of a second.
    auto start = std::chrono::steady_clock::now();
    q.send("\x15\x15\x15\x1bx");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_GE(std::chrono::steady_clock::now() - start, e2e::ms(900));
    // The ^U ^U among them never reached the decoder as the suspend key,
    // which "-x" would have made a full redraw.
    EXPECT_EQ(lastRedrawRows(q.raw().substr(mark)), -1);
    // The next key is read afresh: no byte of the discarded burst is left.
    q.send("\x1bx");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
    EXPECT_FALSE(q.wasStopped());
}

TEST(Terminal, TwoAbortKeysAndAnotherByteDiscardNothing)
{
    // ^U ^U is the suspend key, which throws the type-ahead away itself, so
    // the abort key here is ^T, which no key begins.
    e2e::Options o;
    o.files = {{".qxrc", "abo=20\n"}};
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(keys::leavemenu(q));   // it opens at start without a file
    // Had the third ^T counted as the third abort byte in a row, the quit
    // after it would be thrown away.
    auto start = std::chrono::steady_clock::now();
    q.send(std::string("\x14\x14") + kIgnored + "\x14\x1bx");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, e2e::ms(900)) << "no pause for an abort";
}

// The abort stops a recording: what was typed stays, but nothing is kept
// as the recorded macro, and the replay key no longer ends a recording.
TEST(Terminal, ThreeAbortKeysStopAMacro)
{
    e2e::Options o;
    o.files = {{"a.txt", ""}};
    o.args = {"a.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send("\x1b[19~ab");   // F8 starts recording
    ASSERT_TRUE(q.waitFor("End with key="));
    ASSERT_TRUE(q.waitIdle());
    q.send("\x15\x15\x15");
    ASSERT_TRUE(q.waitIdle());
    q.send("c\x1b[18~\x1b[18~");   // F7 twice: an empty replay, twice
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "abc");
    EXPECT_FALSE(q.wasStopped());
}

TEST(Terminal, APasteLongerThanTheBufferLosesNothing)
{
    Qx q;
    ASSERT_TRUE(q.waitQuiet());
    ASSERT_TRUE(keys::leavemenu(q));   // it opens at start without a file
    // The quit at its very end is read only if every byte before it was.
    q.send(std::string(5000, kIgnored) + "\x1bx");
    ASSERT_TRUE(q.waitExit(e2e::ms(10000)));
    EXPECT_EQ(q.status(), 0);
}

TEST(Terminal, EndOfInputGivesTheTerminalBackAndFails)
{
    e2e::Options o;
    o.nullInput = true;
    Qx q(o);
    ASSERT_TRUE(q.waitExit());
    EXPECT_NE(q.status(), 0);
    EXPECT_LT(q.status(), 128) << "ended by itself, not by a signal";
    EXPECT_TRUE(sameSettings(q.settingsNow(), q.settingsBefore()));
    for (int r = 0; r < 24; r++) EXPECT_EQ(q.cell(r, 5).bg, e2e::kDefault) << "row " << r;
    EXPECT_NE(q.raw().find("\x1b[?2004l"), std::string::npos);
}

// Without a controlling terminal there is no "/dev/tty" to write to.
TEST(Terminal, NoTerminalToOpenIsReportedOnStandardError)
{
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int in = open("/dev/null", O_RDWR);
        dup2(in, 0);
        dup2(in, 1);
        dup2(err[1], 2);
        close(err[0]);
        execl(QX_BINARY, "qx", "-x", (char *)nullptr);
        _exit(127);
    }
    close(err[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) text.append(buf, (size_t)n);
    close(err[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    EXPECT_NE(WEXITSTATUS(st), 0);
    EXPECT_NE(text.find("/dev/tty"), std::string::npos) << text;
}

}  // namespace
