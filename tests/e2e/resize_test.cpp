// Resizing the terminal while text is edited: the window follows the new
// size and no line, typed character or replayed edit is lost.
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

// The resize is applied in the pass after the next key, before any key is
// read, so waiting until qx reads again is enough to see it done.
void resizeAfter(Qx &q, int rows, int cols, const std::string &key)
{
    q.resize(rows, cols);
    q.send(key);
    ASSERT_TRUE(q.waitIdle());
}

// The cursor below the new last row goes to the line now on the last row;
// the lines it passed stay, and so does what is typed afterwards.
TEST(Resize, ShrinkBelowTheCursorKeepsEveryLine)
{
    Qx q(withfile(linesupto(40)));
    ASSERT_TRUE(q.waitIdle());
    q.send(repeat(DOWN, 19));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_NE(q.row(0).find(counter(20, 20, 1)), std::string::npos) << q.row(0);

    // The Down runs at the old size (line 21, row 21); the window of seven
    // rows then still starts with line 1, so the cursor comes to line 7.
    resizeAfter(q, 8, 80, DOWN);
    EXPECT_EQ(q.cursor(), std::make_pair(7, 0));
    EXPECT_NE(q.row(0).find(counter(7, 7, 1)), std::string::npos) << q.row(0);
    for (int r = 1; r <= 7; r++) EXPECT_EQ(q.row(r), "line " + std::to_string(r));

    q.send(UP + "Z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(6), "Zline 6");

    resizeAfter(q, 24, 80, RIGHT);
    for (int r = 1; r <= 23; r++)
        EXPECT_EQ(q.row(r), r == 6 ? "Zline 6" : "line " + std::to_string(r)) << "row " << r;
    std::string want = linesupto(40);
    want.insert(want.find("line 6"), "Z");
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
    EXPECT_NE(q.row(0).find(counter(9, 9, 8)), std::string::npos) << q.row(0);
    q.send(END + BS + HOME + BS);
    ASSERT_TRUE(q.waitIdle());
    std::string want = linesupto(30);
    want.replace(want.find("line 8\nline 9\n"), 14, "line 8line \n");
    EXPECT_EQ(saved(q), want);
}

// A cursor right of the new last column comes to the last column of the
// same line, with the view's offset kept.
TEST(Resize, ShrinkRightOfTheLastColumnKeepsTheLine)
{
    std::string longline;
    for (int i = 0; i < 7; i++) longline += std::to_string(i) + "123456789";
    Qx q(withfile("first\n" + longline + "\nlast\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + repeat(RIGHT, 60));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(q.cursor(), std::make_pair(2, 60));

    resizeAfter(q, 24, 40, NOKEY);
    EXPECT_EQ(q.cursor(), std::make_pair(2, 38));
    EXPECT_NE(q.row(0).find(counter(2, 2, 39)), std::string::npos) << q.row(0);
    EXPECT_EQ(q.row(2), longline.substr(0, 39));

    // The Z goes in at the column shown; the second Backspace takes the
    // character left of it.
    q.send("Z" + BS + BS);
    ASSERT_TRUE(q.waitIdle());
    resizeAfter(q, 24, 80, HOME);
    EXPECT_EQ(q.row(2), longline.substr(0, 37) + longline.substr(38));
    std::string want = "first\n" + longline.substr(0, 37) + longline.substr(38) + "\nlast\n";
    EXPECT_EQ(saved(q), want);
}

// A shrink and a grow repeated scramble nothing: every row keeps a buffer
// of its own, so edits on one row never show on another.
TEST(Resize, RowsKeepTheirOwnBuffers)
{
    Qx q(withfile(linesupto(60)));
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
    // Each step typed two letters; the text keeps 60 lines.
    int lines = 0, letters = 0;
    for (char c : got) {
        lines += c == '\n';
        letters += c == 'x' || c == 'y';
    }
    EXPECT_EQ(lines, 60) << got;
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
    // The loop applies the resize between two replayed keys; a typed key
    // would stop the replay, so none is sent until it has ended.
    q.send(F7);
    q.resize(10, 60);
    ASSERT_TRUE(q.waitIdle(e2e::ms(120000)));
    // Had the replay ended before the signal came, this key applies it.
    q.send(NOKEY);
    ASSERT_TRUE(q.waitIdle());
    // The resize took the cursor from row 23 to row 9, fourteen lines up,
    // where the replay went on; the screen shows the new size.
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_NE(q.row(0).find(counter(1 + 30 + times + 1 - 14, 9, 1)), std::string::npos) << q.row(0);
    EXPECT_EQ(q.cursor(), std::make_pair(9, 0));
    for (int r = 1; r <= 9; r++) {
        std::string shown = q.row(r);
        EXPECT_TRUE(shown == "ab" || shown == "abb" || shown == "b") << "row " << r << ": " << shown;
    }
    // Where the resize fell between two replayed keys decides where the
    // rest of that pass lands ("ab" may become "abb" and "b"), but every
    // replayed byte is in the file and no line was blanked.
    std::string got = saved(q);
    const size_t passes = 1 + 30 + times;
    EXPECT_EQ(got.size(), 3 * passes + 1);
    EXPECT_EQ((size_t)std::count(got.begin(), got.end(), 'a'), passes);
    EXPECT_EQ((size_t)std::count(got.begin(), got.end(), 'b'), passes);
    EXPECT_EQ((size_t)std::count(got.begin(), got.end(), '\n'), passes + 1);
}

}  // namespace
