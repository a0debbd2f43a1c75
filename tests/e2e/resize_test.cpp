// Resizing the terminal while text is edited: the window follows the new
// size at once, the cursor keeps its place in the text, and no line, typed
// character or replayed edit is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

// A key that does nothing (the byte 0xFF is bound to no action).
const std::string NOKEY = "\xff";

std::string repeat(const std::string &key, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += key;
    return s;
}

// The resize takes effect before the key is read, so waiting until qx
// reads again is enough to see both done.
void resizeAfter(Qx &q, int rows, int cols, const std::string &key)
{
    q.resize(rows, cols);
    q.send(key);
    ASSERT_TRUE(q.waitIdle());
}

// The cursor below the new last row keeps its line, which the window
// scrolls to the last row, without waiting for a key; what is typed next
// goes into it, and the lines it passed stay.
TEST(Resize, ShrinkBelowTheCursorKeepsItsLine)
{
    Qx q(withfile(linesupto(40)));
    ASSERT_TRUE(q.waitIdle());
    q.send(repeat(DOWN, 19));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_NE(q.row(0).find(counter(20, 20, 1)), std::string::npos) << q.row(0);

    q.resize(8, 80);
    ASSERT_TRUE(q.waitFor(counter(20, 7, 1)));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(7, 0));
    for (int r = 1; r <= 7; r++) EXPECT_EQ(q.row(r), "line " + std::to_string(r + 13));

    q.send("Z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(7), "Zline 20");

    // Grown again, the top row keeps its line.
    q.resize(24, 80);
    ASSERT_TRUE(q.waitFor(counter(20, 7, 2)));
    ASSERT_TRUE(q.waitIdle());
    for (int r = 1; r <= 23; r++)
        EXPECT_EQ(q.row(r), (r == 7 ? "Zline " : "line ") + std::to_string(r + 13)) << "row " << r;
    std::string want = linesupto(40);
    want.insert(want.find("line 20"), "Z");
    EXPECT_EQ(saved(q), want);
}

// Backspace after the shrink deletes the character left of the cursor as
// shown, and the join it makes at the line's start takes the line above.
TEST(Resize, BackspaceAfterAShrinkEditsTheCursorLine)
{
    Qx q(withfile(linesupto(30)));
    ASSERT_TRUE(q.waitIdle());
    q.send(repeat(DOWN, 15) + END);
    ASSERT_TRUE(q.waitIdle());
    resizeAfter(q, 10, 80, NOKEY);
    EXPECT_NE(q.row(0).find(counter(16, 9, 8)), std::string::npos) << q.row(0);
    q.send(END + BS + HOME + BS);
    ASSERT_TRUE(q.waitIdle());
    std::string want = linesupto(30);
    want.replace(want.find("line 15\nline 16\n"), 16, "line 15line 1\n");
    EXPECT_EQ(saved(q), want);
}

// A cursor right of the new last column keeps its column in the text: the
// view scrolls sideways until it shows it.
TEST(Resize, ShrinkRightOfTheLastColumnKeepsTheColumn)
{
    std::string longline;
    for (int i = 0; i < 7; i++) longline += std::to_string(i) + "123456789";
    Qx q(withfile("first\n" + longline + "\nlast\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + repeat(RIGHT, 60));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(q.cursor(), std::make_pair(2, 60));

    q.resize(24, 40);
    ASSERT_TRUE(q.waitFor(counter(2, 2, 61)));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(2, 38));
    EXPECT_EQ(q.row(2), longline.substr(22, 39));

    // The Z goes in where the cursor stood in the text; the second
    // Backspace takes the character left of it.
    q.send("Z" + BS + BS);
    ASSERT_TRUE(q.waitIdle());
    resizeAfter(q, 24, 80, HOME);
    EXPECT_EQ(q.row(2), longline.substr(0, 59) + longline.substr(60, 20));
    std::string want = "first\n" + longline.substr(0, 59) + longline.substr(60) + "\nlast\n";
    EXPECT_EQ(saved(q), want);
}

// A shrink and a grow repeated scramble nothing: every row keeps a buffer
// of its own, so edits on one row never show on another.
TEST(Resize, RowsKeepTheirOwnBuffers)
{
    // Enough lines that the window, which each shrink scrolls down to the
    // cursor's line, never reaches past the end.
    Qx q(withfile(linesupto(200)));
    ASSERT_TRUE(q.waitIdle());
    const int sizes[] = {6, 24, 12, 40, 4, 24};
    for (int rows : sizes) {
        SCOPED_TRACE(rows);
        q.send(SCREENBOTTOM);
        ASSERT_TRUE(q.waitIdle());
        resizeAfter(q, rows, 80, NOKEY);
        q.send(UP + "x" + DOWN + DOWN + "y");
        ASSERT_TRUE(q.waitIdle());
    }
    std::string got = saved(q);
    // Each step typed two letters; the text keeps 200 lines.
    int lines = 0, letters = 0;
    for (char c : got) {
        lines += c == '\n';
        letters += c == 'x' || c == 'y';
    }
    EXPECT_EQ(lines, 200) << got;
    EXPECT_EQ(letters, 12) << got;
}

// A resize that arrives while a long replay runs without output: every
// replayed line lands.
TEST(Resize, DuringAMacroReplayEveryEditLands)
{
    Qx q(withfile(""));
    ASSERT_TRUE(q.waitIdle());
    q.send(F8 + "ab" + LF + F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    ASSERT_TRUE(q.waitIdle());
    // Thirty lines first, so the replay below runs on the last row.
    q.send(ENTER + "30" + F7);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(q.cursor(), std::make_pair(23, 0));
    const int times = 200000;
    q.send(ENTER + "-" + std::to_string(times));
    ASSERT_TRUE(q.waitFor("ENTER:-" + std::to_string(times)));
    // The loop applies the resize between two replayed keys (or, had the
    // replay ended first, the wait for the next key); a typed key would
    // stop the replay.
    q.send(F7);
    q.resize(10, 60);
    ASSERT_TRUE(q.waitIdle(e2e::ms(120000)));
    // The cursor kept its line, now on the last row, where the replay went
    // on; the screen shows the new size.
    const int passes = 1 + 30 + times;
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_NE(q.row(0).find(counter(passes + 1, 9, 1)), std::string::npos) << q.row(0);
    EXPECT_EQ(q.cursor(), std::make_pair(9, 0));
    for (int r = 1; r <= 8; r++) EXPECT_EQ(q.row(r), "ab") << "row " << r;
    EXPECT_EQ(q.row(9), "");
    // Every replayed byte is in the file, each pass a line of its own.
    std::string want;
    for (int i = 0; i < passes; i++) want += "ab\n";
    EXPECT_EQ(saved(q), want + "\n");
}

}  // namespace
