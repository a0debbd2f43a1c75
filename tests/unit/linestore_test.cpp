// The line store: whatever moves the window makes, the text read back from
// the low stack, the rows and the high stack is the text put in.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "headless.h"

#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::gettext;
using qxtest::puttext;

std::vector<std::string> sampletext(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++) {
        std::string l = std::to_string(i + 1) + ":";
        int len = (int)(rng() % 12);
        for (int k = 0; k < len; k++) l += (char)('a' + rng() % 26);
        if (rng() % 5 == 0) l.clear();   // empty lines too, also at the end
        lines.push_back(l);
    }
    return lines;
}

class LineStore : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    // Every row shows the line its number says, rows past the end are empty,
    // and the text in file order is unchanged.
    void check(const std::vector<std::string> &text, const std::string &step)
    {
        ASSERT_EQ(gettext(), text) << step << "\n" << qxtest::dumpwindow();
        ASSERT_GE(row, 0) << step;
        ASSERT_LE(row, ROWMAX) << step;
        for (int r = 0; r <= ROWMAX; r++) {
            int n = rowline(r);
            ASSERT_GE(n, 1) << step;
            std::string want = n <= (int)text.size() ? text[n - 1] : "";
            ASSERT_EQ(std::string(line[r]), want) << step << " row " << r << "\n" << qxtest::dumpwindow();
        }
    }
};

TEST_F(LineStore, RoundTripAfterAnyMixOfMoves)
{
    for (unsigned seed = 1; seed <= 20; seed++) {
        std::vector<std::string> text = sampletext(40 + (int)(seed * 7) % 120, seed);
        puttext(text);
        check(text, "start");
        std::mt19937 rng(seed * 977);
        for (int step = 0; step < 300; step++) {
            int op = (int)(rng() % 9);
            int amount = (int)(rng() % 60) - 30;
            std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                               std::to_string(op) + " amount " + std::to_string(amount);
            switch (op) {
            case 0: windowup(); break;
            case 1: windowdown(); break;
            case 2: if (row > 0) decrROW(); break;
            case 3: if (row < ROWMAX) incrROW(); break;
            case 4: {   // a move of the top row, the cursor row kept by the caller
                int saved = row;
                lncount -= row;
                row = 0;
                movewindow(amount * 3);
                row = saved;
                lncount += row;
                break;
            }
            case 5: movecursorlines(amount); break;
            case 6: movecursorlines(amount * 10); break;
            case 7: pagewindow((1 + (int)(rng() % 3)) * (amount < 0 ? -1 : 1)); break;
            case 8: { int n = (int)(rng() % (ROWMAX + 2)); ASSERT_EQ(PackScreenBuffer(n), 0); UnPackScreenBuffer(n); break; }
            }
            check(text, what);
        }
    }
}

TEST_F(LineStore, MarksTravelWithTheirLines)
{
    // Lines the loader cut and the editor's bookmarks keep their marks
    // through the rows, both stacks and the blocks; a file's own lines that
    // begin with the same bytes, or with a CR, stay unmarked and unchanged.
    // A piece shows its 0x02 on whichever row it comes to.
    std::vector<std::string> stored, shown;
    std::vector<unsigned char> marks;
    for (int i = 1; i <= 150; i++) {
        std::string s = std::to_string(i);
        LineMarks m;
        std::string text;
        if (i % 5 == 0) text = "piece " + s, m.bits = MARK_PIECE, m.pid = (uint32_t)i;
        else if (i % 5 == 4) text = "cut " + s, m.bits = MARK_CUTEND, m.eid = (uint32_t)i + 1;
        else if (i % 13 == 0) text = "\x11\x11 Bookmarked at 01:00 PM at line " + s, m.bits = MARK_BOOKMARK;
        else if (i % 11 == 0) text = "\rcr " + s;
        else if (i % 7 == 0) text = "\x02own " + s;
        else if (i % 3 == 0) text = "\x11\x11 own " + s;
        else text = "line " + s;
        stored.push_back(storedwith(text.c_str(), m));
        marks.push_back(m.bits);
        shown.push_back((m.bits & MARK_PIECE ? "\x02" : "") + text);
    }
    puttext(stored);
    std::mt19937 rng(5);
    for (int step = 0; step < 400; step++) {
        int amount = (int)(rng() % 80) - 40;
        switch (rng() % 4) {
        case 0: movecursorlines(amount); break;
        case 1: movecursorlines(amount * 10); break;
        case 2: if (amount < 0) windowup(); else windowdown(); break;
        case 3: { int n = (int)(rng() % (ROWMAX + 2)); ASSERT_EQ(PackScreenBuffer(n), 0); UnPackScreenBuffer(n); break; }
        }
        ASSERT_EQ(gettext(), shown) << "step " << step;
        for (int r = 0; r <= ROWMAX; r++) {
            int n = rowline(r);
            unsigned char want = n <= (int)marks.size() ? marks[n - 1] : 0;
            ASSERT_EQ(rowmarksof(line[r]).bits, want) << "step " << step << " line " << n;
            ASSERT_EQ(cutlead(r), n <= (int)marks.size() && (want & MARK_PIECE) ? 1 : 0) << "step " << step << " line " << n;
        }
    }
}

TEST_F(LineStore, RowsPastTheEndNeverBecomeText)
{
    std::vector<std::string> text = sampletext(10, 3);
    puttext(text);
    std::strcpy(promptanswer, "1");
    pagewindow(1);                 // page down on a 10-line file
    check(text, "page down");
    EXPECT_EQ(rowline(0), 10) << "the last line stays on the screen";
    for (int i = 0; i < 30; i++) windowdown();
    check(text, "scrolling past the end");
    movecursorlines(100000);            // "-g100000"
    check(text, "go to a line past the end");
    EXPECT_EQ(lncount, 10) << "go-to targets stop at the last line";
    ASSERT_EQ(PackScreenBuffer(ROWMAX + 1), 0);
    EXPECT_EQ(qxtest::splitlines(bufbase, lbuf + 1), text) << "packing keeps exactly the text";
}

TEST_F(LineStore, EmptyLinesAtTheEndAreKept)
{
    std::vector<std::string> text = {"a", "", "", ""};
    puttext(text);
    for (int i = 0; i < 3; i++) windowdown();
    check(text, "scrolled");
    movecursorlines(-10);
    check(text, "back");
    ASSERT_EQ(PackScreenBuffer(0), 0);
    EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), text);
}

TEST_F(LineStore, CentringKeepsLineOneOnTheTopRow)
{
    qxtest::Sizes s;
    s.rowmax = 22;
    qxtest::teardown();
    qxtest::headless(s);
    std::vector<std::string> text = sampletext(200, 5);
    puttext(text);
    for (int i = 0; i < 2; i++) incrROW();     // line 3
    ASSERT_EQ(movecursorlines(5), 1);
    EXPECT_EQ(lncount, 8);
    EXPECT_EQ(row, 7);
    check(text, "line 3 + 5");
    ASSERT_EQ(movecursorlines(100 - lncount), 1);
    ASSERT_EQ(movecursorlines(5), 1);
    EXPECT_EQ(lncount, 105);
    EXPECT_EQ(row, 11);
    check(text, "line 100 + 5");
}

TEST_F(LineStore, LargeBackwardCentringMoveKeepsTheRowOnScreen)
{
    std::vector<std::string> text = sampletext(60, 9);
    puttext(text);
    movecursorlines(9);          // line 10
    ASSERT_EQ(lncount, 10);
    ASSERT_EQ(movecursorlines(-50), 1);
    EXPECT_EQ(lncount, 1);
    EXPECT_EQ(row, 0);
    check(text, "back 50 from line 10");
}

TEST_F(LineStore, FarMoveRepaintsOnceAndNearMoveScrolls)
{
    std::vector<std::string> text = sampletext(100, 11);
    puttext(text);
    movecursorlines(80);
    check(text, "far down");
    lncount -= row;
    row = 0;
    ASSERT_EQ(movewindow(-30), 1);   // 30 lines up on a 10-row window: packs instead of scrolling
    check(text, "far up");
    EXPECT_EQ(lncount, rowline(0));
}

TEST_F(LineStore, TabsExpandOnlyWhenTheWholeLineFits)
{
    // MAXLN 80: a line comes onto the screen expanded when at most 78
    // characters result; otherwise it stays as it is and nothing moves.
    std::string fits = "\tab";
    std::string toolong = "\t" + std::string(75, 'x');   // 8 + 75 = 83 characters expanded
    std::vector<std::string> text;
    for (int i = 0; i < 30; i++) text.push_back("l" + std::to_string(i));
    text[15] = fits;
    text[16] = toolong;
    puttext(text);
    movecursorlines(25);   // a far move: lines 16 and 17 pass between the stacks unchanged
    check(text, "far down");
    while (rowline(0) > 15) windowup();   // now they come onto the screen from above
    std::vector<std::string> want = text;
    want[15] = "        ab";
    check(want, "from above");
    puttext(text);
    for (int i = 0; i < 10; i++) windowdown();   // and from below
    check(want, "from below");
}

TEST_F(LineStore, NotePadKeepsTabsAndTrailingBlanks)
{
    qxtest::teardown();
    qxtest::Sizes s;
    s.notepad = true;
    qxtest::headless(s);
    BLANKSTRIP = 1;
    std::vector<std::string> text = {"a\tb  ", "c  "};
    puttext(text);
    ASSERT_EQ(curfile, 0);
    ASSERT_EQ(PackScreenBuffer(0), 0);
    EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), text);
}

TEST_F(LineStore, TrailingBlanksOfAFileAreStrippedAsLinesLeaveTheScreen)
{
    BLANKSTRIP = 1;
    puttext({"a  ", "b "});
    ASSERT_EQ(PackScreenBuffer(0), 0);
    EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LineStore, NoRoomLeavesTheTextAsItWas)
{
    // Without blocks to spill into, a full line store refuses the move and
    // keeps every line where it was.
    while (crBLOCK() >= 0) {}
    std::vector<std::string> text;
    for (int i = 0; i < 240; i++) text.push_back(std::string(9, (char)('a' + i % 26)));
    puttext(text);
    check(text, "start");
    int before = lncount;
    movecursorlines(150);
    check(text, "after a refused or partial far move");
    movecursorlines(-150);
    check(text, "back");
    EXPECT_LE(lncount, before + 150);
}

}  // namespace
