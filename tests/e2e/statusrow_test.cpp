// The status row seen on a terminal: the line counter at its right end and
// the file name with bytes that must not act on the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;

// A long counter on an 80-column terminal stops before the last column:
// nothing wraps onto the first text row.
TEST(StatusRow, LongCounterStaysInsideTheRow)
{
    std::string text;
    for (int i = 1; i < 1100; i++) text += std::string(200, 'y') + "\n";
    text += std::string(160, 'x') + "\n";
    Qx q(keys::withfile(text));
    ASSERT_TRUE(q.waitIdle());
    const std::string file = "File 1: a.txt [Menu=four ESC]";
    q.send(keys::FILEEND);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), file + std::string(29, ' ') + keys::counter(1100, 12, 161));
    for (int r = 1; r < 12; r++) EXPECT_EQ(q.row(r), std::string(79, 'y')) << "nothing wrapped onto row " << r;
    q.send(keys::QUIT);
    ASSERT_TRUE(q.waitExit());
}

// On the narrowest terminals the label, the name and the counter are cut at
// the row's end; nothing of them lands on the text rows.
TEST(StatusRow, NarrowTerminalKeepsTheRowToItself)
{
    const std::string first = "abcdefghijklmnop", second = "second";
    for (int cols : {3, 5, 10, 30}) {
        SCOPED_TRACE(std::to_string(cols) + " columns");
        e2e::Options o = keys::withfile(first + "\n" + second + "\n");
        o.cols = cols;
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send(keys::RIGHT);
        ASSERT_TRUE(q.waitIdle());
        const size_t shown = (size_t)cols - 1;
        EXPECT_EQ(q.row(1), first.substr(0, shown));
        EXPECT_EQ(q.row(2), second.substr(0, shown));
        EXPECT_LE(q.row(0).size(), shown) << "the last column is never written";
        q.send(keys::QUIT);
        ASSERT_TRUE(q.waitExit());
    }
}

// The default text colours: black on bright cyan.
constexpr int kTextFg = 0, kTextBg = 14;

// Columns [from, from+text.size()) of the row show text, reversed exactly
// at the marked offsets, everything in the text colours.
testing::AssertionResult showsName(const e2e::Screen &s, int r, int from, const std::string &text,
                                   const std::vector<int> &marked)
{
    for (int i = 0; i < (int)text.size(); i++) {
        e2e::Cell c = s.cell(r, from + i);
        bool rev = std::find(marked.begin(), marked.end(), i) != marked.end();
        if (c.ch != std::string(1, text[(size_t)i]) || c.reverse != rev || c.fg != kTextFg || c.bg != kTextBg)
            return testing::AssertionFailure() << "column " << from + i << ": '" << c.ch << "' reverse " << c.reverse
                                               << " fg " << c.fg << " bg " << c.bg << "\n" << s.dump();
    }
    return testing::AssertionSuccess();
}

// A file whose name holds a colour sequence, a bell and a shift-out: the
// "Reading" banner and the status row show them as reverse letters, and
// nothing of the name acts on the terminal.
TEST(StatusRow, FileNameBytesShowAsLetters)
{
    const std::string name = "a\x1b[31mred\x07" "b\x0e.txt";
    const std::string shown = "a[[31mredGbN.txt";
    const std::vector<int> marked = {1, 9, 11};
    Qx q(keys::withfile("one\ntwo\n", name));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.raw().find("\x1b[31m"), std::string::npos) << "the name's colour never reaches the terminal";
    EXPECT_EQ(q.raw().find('\x0e'), std::string::npos);

    // The banner as it stood while the file was read.
    size_t at = q.raw().find("    Reading ");
    ASSERT_NE(at, std::string::npos);
    size_t end = q.raw().find(".txt", at);
    ASSERT_NE(end, std::string::npos);
    e2e::Screen reading(24, 80);
    reading.feed(q.raw().substr(0, end + 4));
    EXPECT_EQ(reading.row(0), "    Reading " + shown);
    EXPECT_TRUE(showsName(reading, 0, 12, shown, marked));

    EXPECT_EQ(q.row(0).find("File 1: " + shown + " [Menu=four ESC]"), 0u) << q.dump();
    EXPECT_TRUE(showsName(q.screen(), 0, 8, shown, marked));
    for (int r = 1; r < 24; r++)
        for (int c = 0; c < 80; c++) {
            e2e::Cell cell = q.cell(r, c);
            ASSERT_TRUE(cell.fg == kTextFg && cell.bg == kTextBg && !cell.reverse) << "row " << r << " column " << c;
        }
    EXPECT_EQ(q.row(1), "one");
    q.send(keys::QUIT);
    ASSERT_TRUE(q.waitExit());
}

}  // namespace
