// The status row: digits of the ASCII view, the file part cut to fit, and
// the line counter sending only what changed.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "headless.h"

#include "console/terminal/display.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/inlineedit.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

// Each test sets the editor's globals directly (`COLMAX`, `row`, `col`, `sysfile`, `DOSTATUS`),
// calls one status function and compares its text. The counter tests also point `termout` at a
// pipe, so they see the exact bytes sent to the terminal.
class StatusRow : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }
};

TEST_F(StatusRow, DigitsInEachBase)
{
    // Bases 2, 8 and 16 are zero-padded to the width of a full byte (8, 3 and 2 digits), while
    // base 10 is not padded: 7 in octal is "007", but 5 in decimal stays "5".
    struct {
        unsigned char v;
        int base;
        const char *want;
    } cases[] = {
        {0xFF, 2, "11111111"}, {0x41, 2, "01000001"}, {0xFF, 8, "377"}, {7, 8, "007"}, {0xFF, 16, "FF"},
        {0x0A, 16, "0A"}, {65, 10, "65"}, {5, 10, "5"}, {200, 10, "200"}, {0, 10, "0"}, {100, 10, "100"},
    };
    for (auto &c : cases) {
        char buf[16];
        char *end = char2asciiBASE(c.v, buf, c.base, 0);
        EXPECT_STREQ(buf, c.want) << (int)c.v << " base " << c.base;
        // The returned pointer is one past the terminating NUL, not on it: for "377" it is `buf +
        // 4`.
        EXPECT_EQ(end, buf + std::strlen(c.want) + 1);
    }
}

TEST_F(StatusRow, AsciiLineKeepsItsLength)
{
    char t[48];
    asciistatustext(0xFF, t);
    EXPECT_EQ(std::string(t), "Char='\xff' Oct=377 Hex=FF Bin=11111111 Dec=255 ");
    // A two-digit decimal gets an extra trailing blank, so the text is 45 characters for 'A' as
    // for 0xFF.
    asciistatustext('A', t);
    EXPECT_EQ(std::string(t), "Char='A' Oct=101 Hex=41 Bin=01000001 Dec=65  ");
    EXPECT_EQ(std::strlen(t), 45u);
}

TEST_F(StatusRow, AsciiViewPastTheEndOfTheLine)
{
    std::strcpy(line[0], "ab");
    lastline = 1;
    row = 0;
    // The cursor stands three columns past the end of "ab". The call returns 0 there, yet still
    // pads the line to five characters; on the 'b' at column 1 it returns 1.
    col = 5;
    EXPECT_EQ(makeasciistatus(), 0);
    EXPECT_STREQ(line[0], "ab   ") << "the line is padded up to the cursor";
    col = 1;
    EXPECT_EQ(makeasciistatus(), 1);
}

TEST_F(StatusRow, FilePartIsCutToFit)
{
    COLMAX = 78;   // 49 characters of room
    insmode = 1;
    std::string tail = HELPSTR;
    // Name and tail make 48 characters, the longest text that is still shown whole.
    std::string name(49 - tail.size() - 1, 'n');   // 48 characters in all
    std::strcpy(sysfile, name.c_str());
    EXPECT_EQ(statusfiletext(), name + tail);
    std::strcpy(sysfile, (name + "m").c_str());   // 49
    // At 49 characters the cut already applies: the first three give way to ".. ", so the result
    // keeps the length 49 and loses the start of the name, not the tail.
    EXPECT_EQ(statusfiletext(), ".. " + (name + "m" + tail).substr(3));
    EXPECT_EQ(statusfiletext().size(), 49u);

    std::strcpy(sysfile, "UnTitled");
    KEYMODE = 1;
    EXPECT_EQ(statusfiletext(), std::string("UnTitled (Emacs)") + HELPSTR);
    std::strcpy(sysfile, "a");
    insmode = 0;
    EXPECT_EQ(statusfiletext(), std::string("a") + HELPSTR + INSERTMODE) << "a named file has no key-set tag";
    // 49 columns fewer than 78 leave no room, and the text is empty rather than a lone "..".
    COLMAX = 29;
    EXPECT_EQ(statusfiletext(), "");
}

TEST_F(StatusRow, CounterSendsOnlyWhatChanged)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Without this, `read` would block forever in the cases where nothing was sent.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    auto sent = [&] {
        // Output is buffered, so it must be flushed before the pipe is read.
        flushout();
        char buf[256];
        ssize_t n = read(fds[0], buf, sizeof buf);
        return n > 0 ? std::string(buf, n) : std::string();
    };
    termout = fds[1];
    nodisp = 0;
    DOSTATUS = 1;
    lncount = 12;
    row = 3;
    col = 8;
    // With `statblank` set the whole counter is sent; with it clear, only the difference from the
    // last one.
    statblank = 1;
    lnumcount();
    EXPECT_EQ(sent(), "\x1b[1;21HLine 12 [4,9]     ");
    statblank = 0;
    col = 9;
    lnumcount();
    EXPECT_EQ(sent(), "\x1b[1;32H10]     ") << "only the changed tail, at its column";
    lnumcount();
    EXPECT_EQ(sent(), "") << "nothing changed";
    col = 10;
    lnumcount();
    EXPECT_EQ(sent(), "\x1b[1;33H1") << "of a counter as long as the last, only the columns that changed";
    statblank = 1;
    lnumcount();
    EXPECT_EQ(sent(), "\x1b[1;21HLine 12 [4,11]     ") << "after a banner the whole counter";
    DOSTATUS = 2;
    statblank = 1;
    lnumcount();
    EXPECT_EQ(sent(), "") << "FILEONLY shows no counter";
    // Output is switched off and detached before the pipe closes, so nothing later is written to a
    // closed descriptor.
    nodisp = 1;
    termout = -1;
    close(fds[0]);
    close(fds[1]);
}

// Where each write of the counter lands: the column of its cursor motion
// and its text.
struct Placed {
    int column;
    std::string text;
};

// Only motions to row 1 are picked up. The column is turned from 1-based to 0-based:
// "\x1b[1;59HLine" gives 58 and "Line". For the last write `next` is `npos`, and `substr` then
// stops at the end of the output.
std::vector<Placed> placements(const std::string &out)
{
    std::vector<Placed> all;
    for (size_t p = 0; (p = out.find("\x1b[1;", p)) != std::string::npos;) {
        size_t h = out.find('H', p);
        size_t next = out.find("\x1b[", h);
        all.push_back({std::stoi(out.substr(p + 4, h - p - 4)) - 1, out.substr(h + 1, next - h - 1)});
        p = h;
    }
    return all;
}

TEST_F(StatusRow, CounterNeverReachesTheLastColumn)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    termout = fds[1];
    nodisp = 0;
    DOSTATUS = 1;
    const struct {
        int colmax;
        int lines, r, column;   // 1-based, as shown
        const char *want;       // the counter as it stands on the row
        int at;                 // its first column
    } cases[] = {
        {78, 12, 4, 9, "Line 12 [4,9]     ", 58},
        {78, 1100, 1, 157, "Line 1100 [1,157]    ", 58},
        {78, 1000050, 1, 1, "Line 1000050 [1,1]   ", 58},
        {78, 1000050, 12, 1234, "Line 1000050 [12,1234", 58},
        {78, 2147483647, 4096, 99999, "Line 2147483647 [4096", 58},
        {20, 1100, 1, 157, "Line 1100 [1,157]    ", 0},
        {10, 1100, 1, 157, "Line 1100 [", 0},
        {1, 5, 1, 1, "Li", 0},
        {0, 5, 1, 1, "L", 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.colmax) + ": " + c.want);
        COLMAX = c.colmax;
        lncount = c.lines;
        row = c.r - 1;
        curoff = 0;
        col = c.column - 1;
        statblank = 1;
        lnumcount();
        flushout();
        char buf[512];
        ssize_t n = read(fds[0], buf, sizeof buf);
        auto placed = placements(n > 0 ? std::string(buf, (size_t)n) : "");
        // A full redraw must arrive as one write, or the checks on the first entry would miss the
        // rest.
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].column, c.at);
        EXPECT_EQ(placed[0].text, c.want);
        EXPECT_LE(placed[0].column + (int)placed[0].text.size() - 1, COLMAX) << "the last column is COLMAX+1";
    }
    nodisp = 1;
    termout = -1;
    close(fds[0]);
    close(fds[1]);
}

TEST_F(StatusRow, AShorterCounterCoversTheLongerOne)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    termout = fds[1];
    nodisp = 0;
    DOSTATUS = 1;
    COLMAX = 78;
    // What the row shows from the counter's first column on, after each write.
    std::string shown(21, ' ');
    // Lays each write over `shown` as a terminal would, so text that was not overwritten stays
    // visible. 58 is the counter's first column when `COLMAX` is 78.
    auto apply = [&] {
        flushout();
        char buf[512];
        ssize_t n = read(fds[0], buf, sizeof buf);
        for (auto &p : placements(n > 0 ? std::string(buf, (size_t)n) : ""))
            shown.replace((size_t)(p.column - 58), p.text.size(), p.text);
    };
    lncount = 1000050;
    row = 9;
    col = 156;
    statblank = 1;
    lnumcount();
    apply();
    EXPECT_EQ(shown, "Line 1000050 [10,157]");
    // Leaves the update to the difference alone, since a full redraw is not asked for.
    statblank = 0;
    lncount = 1;
    row = 0;
    col = 0;
    lnumcount();
    apply();
    // The old counter filled all 21 columns. The new one has 12 characters, and five trailing
    // blanks would reach only 17, so the last four columns need blanks too.
    EXPECT_EQ(shown, "Line 1 [1,1]         ") << "no digit of the old counter stays";
    lncount = 2;
    lnumcount();
    apply();
    EXPECT_EQ(shown, "Line 2 [1,1]         ");
    nodisp = 1;
    termout = -1;
    close(fds[0]);
    close(fds[1]);
}

TEST_F(StatusRow, ModeCommands)
{
    // The ASCII view is entered from each other mode, and leaving it leads to mode 1 whatever mode
    // came before.
    for (int from : {0, 1, 2}) {
        DOSTATUS = from;
        asciistatuscommand();
        EXPECT_EQ(DOSTATUS, 3) << from;
    }
    asciistatuscommand();
    EXPECT_EQ(DOSTATUS, 1);
    // Starting from 1, the command steps through 2, 3 and 0 and back to 1.
    for (int want : {2, 3, 0, 1}) {
        statuslinecommand();
        EXPECT_EQ(DOSTATUS, want);
    }
}

}  // namespace
