// Line drawing through the terminal: the mode chosen from the Other menu,
// a box drawn with the arrow keys in each style, and the arrows at the
// last column with word wrap on.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string MENU = "\x1f";   // ^_

// The list window throws away what is typed ahead, so each key goes alone.
testing::AssertionResult press(Qx &q, const std::string &key)
{
    q.send(key);
    return q.waitIdle();
}

// Other menu, "Box and line draw", then the style at its question.
testing::AssertionResult drawmode(Qx &q, int style)
{
    std::vector<std::string> keys = {MENU};
    for (int i = 0; i < 8; i++) keys.push_back(RIGHT);
    for (int i = 0; i < 3; i++) keys.push_back(DOWN);
    for (const std::string &k : keys)
        if (auto r = press(q, k); !r) return r;
    q.send(RET);
    if (auto r = q.waitFor("4=Ascii(+|=*),5=Erase ["); !r) return r;
    q.send(std::to_string(style) + RET);
    if (auto r = q.waitFor("[Line Drawing]"); !r) return r;
    return q.waitIdle();
}

std::string repeat(const std::string &k, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += k;
    return s;
}

// Right 4, Down 2, Left 4, Up 2 from the first cell of a text of blanks.
const std::string box = repeat(RIGHT, 4) + repeat(DOWN, 2) + repeat(LEFT, 4) + repeat(UP, 2);

TEST(LineDraw, ABoxInEachStyle)
{
    const struct {
        int style;
        std::vector<std::string> rows;
    } cases[] = {
        {1, {"----+", "|   |", "+---+"}},
        {2, {"====+", "|   |", "+===+"}},
        {3, {"----*", "|   |", "*---*"}},
        {4, {"====*", "|   |", "*===*"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        Qx q(withfile("          \n          \n          \n          \n"));
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(drawmode(q, c.style));
        q.send(box);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ((std::vector<std::string>{q.row(1), q.row(2), q.row(3), q.row(4)}),
                  (std::vector<std::string>{c.rows[0], c.rows[1], c.rows[2], ""}))
            << q.dump();
        // The cursor is back where it began.
        EXPECT_EQ(q.cursor(), (std::pair<int, int>{1, 0}));
    }
}

TEST(LineDraw, TheEraseStyleBlanksWhatTheArrowsCross)
{
    Qx q(withfile("-----\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(drawmode(q, 5));
    q.send(repeat(RIGHT, 3));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "   --") << q.dump();
}

// Across the right margin and the screen's last column, word wrap on: the
// view scrolls sideways as a piece is written at the edge, the line is
// neither wrapped nor split, and each arrow moves on from the cell drawn.
TEST(LineDraw, PastTheMarginAndTheLastColumnWithWordWrapOn)
{
    std::string words;
    while (words.size() < 100) words += "abc ";
    Qx q(withfile(words + "\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\x0f\x17");   // ^O^W: word wrap on
    ASSERT_TRUE(q.waitFor("Word wrap ON"));
    ASSERT_TRUE(q.waitIdle());
    q.send(repeat(RIGHT, 65));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(drawmode(q, 1));
    q.send(repeat(RIGHT, 20));
    ASSERT_TRUE(q.waitIdle());
    std::string drawn = words;
    for (int c = 65; c < 85; c++) drawn[c] = '-';
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(drawn + "\n"));
}

}  // namespace
