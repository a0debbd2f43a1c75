// Line drawing: the piece an arrow lays under the cursor, from the move and
// the pieces around it, in each style; the hook of the key loop that writes
// it and leaves the cursor where the arrow then moves it from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"

#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/linedraw.h"
#include "engine/loop/keyloop.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

class LineDraw : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    // The arrows as the key loop runs them with the mode on.
    void keys(const std::vector<int> &codes)
    {
        drawline = 1;
        for (int k : codes) {
            loop.keycode = k;
            predispatch();
        }
    }
    std::string at(int r) { return rowreal(r) ? line[r] : ""; }
};

constexpr int R = KC_RIGHT, L = KC_LEFT, U = KC_UP, D = KC_DOWN;

TEST_F(LineDraw, ABoxInEachStyleJoinsItsCorners)
{
    const struct {
        int style;
        std::vector<std::string> box;
    } cases[] = {
        {1, {"----+", "|   |", "+---+"}},
        {2, {"====+", "|   |", "+===+"}},
        {3, {"----*", "|   |", "*---*"}},
        {4, {"====*", "|   |", "*===*"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        qxtest::teardown();
        qxtest::headless();
        stylechange(c.style);
        keys({R, R, R, R, D, D, L, L, L, L, U, U});
        EXPECT_EQ(qxtest::gettext(), c.box);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(col, 0);
        EXPECT_EQ(textchanged, 1);
    }
}

TEST_F(LineDraw, PiecesFollowTheirNeighbours)
{
    stylechange(1);
    // Right three times, then down: a corner, then a vertical line.
    keys({R, R, R, D, D});
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"---+", "   |"}));

    // A vertical line above: a move right from under it makes a corner.
    qxtest::puttext({"|", ""});
    row = 1;
    lncount = 2;
    col = 0;
    keys({R});
    EXPECT_EQ(at(1), "+");

    // Crossing a horizontal line downwards makes a crossing.
    qxtest::puttext({"  |", "-----", ""});
    row = 0;
    lncount = 1;
    col = 2;
    keys({D, D});
    EXPECT_EQ(at(1), "--+--");

    // A piece on the last text row joins like any other from the row above.
    std::vector<std::string> rows(ROWMAX + 1);
    rows[ROWMAX] = "   |";
    qxtest::puttext(rows);
    row = ROWMAX - 1;
    lncount = ROWMAX;
    col = 3;
    keys({R});
    EXPECT_EQ(at(ROWMAX - 1), "   +");
}

TEST_F(LineDraw, TheFifthStyleErases)
{
    qxtest::puttext({"+--+", "|  |", "+--+"});
    stylechange(5);
    keys({R, R, R, D, D, L, L, L, U, U});
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"    ", "    ", "    "}));
}

TEST_F(LineDraw, OtherKeysDrawNothing)
{
    qxtest::puttext({"abc"});
    stylechange(1);
    EXPECT_EQ(boxdraw(KC_HOME), 0);
    EXPECT_EQ(boxdraw('x'), 0);
    keys({KC_END});
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(col, 3);
    EXPECT_EQ(textchanged, 0);
}

TEST_F(LineDraw, TheStyleQuestionAndStartUp)
{
    // Start-up gives the configured style without switching the mode on.
    drawstyle = 3;
    stylechange(drawstyle);
    EXPECT_EQ(drawline, 0);
    EXPECT_EQ(boxpiece[8], '*');
    stylechange(2);
    EXPECT_EQ(drawstyle, 2);
    EXPECT_EQ(boxpiece[2], '=');
    // No one answers the question here: the mode goes on with its style.
    EXPECT_EQ(boxdrawcommand().tail, Tail::status);
    EXPECT_EQ(drawline, 1);
    EXPECT_EQ(drawstyle, 2);
    boxdrawcommand();
    EXPECT_EQ(drawline, 0);
    // A style outside the table draws as the first.
    drawstyle = 9;
    stylechange(drawstyle);
    EXPECT_EQ(boxpiece[2], '-');
}

TEST_F(LineDraw, AtTheLastColumnTheCursorKeepsItsTextColumn)
{
    // The write at the edge scrolls the view; the cursor must stay on the
    // column the piece went to, so the arrow moves on from there.
    const int t = COLMAX;
    col = COLMAX;
    keys({R});
    EXPECT_EQ(curoff + col, t + 1);
    keys({R, R});
    EXPECT_EQ(curoff + col, t + 3);
    EXPECT_EQ(at(0), std::string(t, ' ') + "---");
    keys({L, L});
    EXPECT_EQ(curoff + col, t + 1);
    EXPECT_EQ(at(0), std::string(t, ' ') + "----");
}

TEST_F(LineDraw, DrawingPastTheMarginNeverWrapsTheLine)
{
    WRDWRP = 1;
    margin = 10;
    insmode = 1;
    qxtest::puttext({"some words here"});
    col = 8;
    keys({R, R, R, R, R});
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"some wor-----re"}));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 13);
    EXPECT_EQ(insmode, 1) << "insert mode comes back";
    EXPECT_EQ(WRDWRP, 1);
}

}  // namespace
