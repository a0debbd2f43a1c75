// The window size: whatever the old and new sizes and wherever the cursor
// is, the text in file order stays as it was, the rows show the lines their
// numbers say, and every row keeps a buffer of its own.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "headless.h"

#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/inlineedit.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/windowsize.h"

namespace {

using namespace qx;
using qxtest::gettext;
using qxtest::puttext;

std::vector<std::string> numbered(int n)
{
    std::vector<std::string> text;
    for (int i = 1; i <= n; i++) text.push_back("line " + std::to_string(i));
    return text;
}

class SetWindowSize : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    // The cursor to line n, on screen row r (the window moved to match).
    void cursorto(int n, int r)
    {
        lncount -= row;
        row = 0;
        movewindow(n - r - lncount);
        row = r;
        lncount += r;
        ASSERT_EQ(lncount, n);
    }

    void check(const std::vector<std::string> &text, const std::string &step)
    {
        ASSERT_EQ(gettext(), text) << step << "\n" << qxtest::dumpwindow();
        ASSERT_GE(row, 0) << step;
        ASSERT_LE(row, ROWMAX) << step;
        ASSERT_LE(col, COLMAX) << step;
        ASSERT_LT(ROWMAX, MAXROWS) << step;
        ASSERT_EQ(FARSCROLL, ROWMAX + 1) << step;
        for (int r = 0; r <= ROWMAX; r++) {
            int n = rowline(r);
            std::string want = n >= 1 && n <= (int)text.size() ? text[n - 1] : "";
            ASSERT_EQ(std::string(line[r]), want) << step << " row " << r << "\n" << qxtest::dumpwindow();
        }
        std::set<const char *> buffers;
        for (int r = 0; r < MAXROWS; r++) {
            long at = line[r] - scrbuf;
            ASSERT_TRUE(at >= 0 && at % STOREDLEN == 0 && at / STOREDLEN < MAXROWS) << step << " row " << r;
            ASSERT_TRUE(buffers.insert(line[r]).second) << step << ": row " << r << " shares a buffer";
        }
    }
};

// The top row keeps its line, and the cursor goes to the line now on the
// last row; or, kept (a resize of the terminal), the cursor keeps its line
// and the window scrolls down until it is on the last row.
TEST_F(SetWindowSize, CursorBelowTheNewLastRowComesToIt)
{
    const struct {
        const char *what;
        Keep keep;
        int line, row, rowmax;   // cursor before, new last row
        int wantline, wantrow;
    } cases[] = {
        {"shrink below the cursor", Keep::top, 20, 9, 4, 15, 4},
        {"shrink to the cursor's row", Keep::top, 20, 4, 4, 20, 4},
        {"shrink above a cursor further up", Keep::top, 20, 2, 4, 20, 2},
        {"grow", Keep::top, 20, 9, 30, 20, 9},
        {"one row", Keep::top, 20, 9, 0, 11, 0},
        {"kept, shrink below the cursor", Keep::cursor, 20, 9, 4, 20, 4},
        {"kept, shrink to the cursor's row", Keep::cursor, 20, 4, 4, 20, 4},
        {"kept, shrink above a cursor further up", Keep::cursor, 20, 2, 4, 20, 2},
        {"kept, grow", Keep::cursor, 20, 9, 30, 20, 9},
        {"kept, one row", Keep::cursor, 20, 9, 0, 20, 0},
    };
    std::vector<std::string> text = numbered(40);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        puttext(text);
        cursorto(c.line, c.row);
        int top = rowline(0);
        setwindowsize(c.rowmax, COLMAX, c.keep);
        EXPECT_EQ(ROWMAX, c.rowmax);
        EXPECT_EQ(lncount, c.wantline);
        EXPECT_EQ(row, c.wantrow);
        if (c.keep == Keep::top) {
            EXPECT_EQ(rowline(0), top) << "the top row keeps its line";
        }
        check(text, c.what);
        setwindowsize(9, COLMAX, c.keep);
        check(text, std::string(c.what) + ", back to 10 rows");
    }
}

// Rows lent to a dialog below the window come back to whatever size the
// window has by then; a resize meanwhile leaves them lent.
TEST_F(SetWindowSize, LentRowsComeBackToTheSizeOfTheDay)
{
    std::vector<std::string> text = numbered(40);
    puttext(text);
    {
        LentRows lent(2);
        EXPECT_TRUE(lent.lent());
        EXPECT_EQ(ROWMAX, 7);
        EXPECT_EQ(rowslent, 2);
        setwindowsize(4, COLMAX, Keep::cursor);   // as the terminal's resize would
        {
            LentRows more(1);
            EXPECT_EQ(ROWMAX, 3);
            EXPECT_EQ(rowslent, 3);
        }
        EXPECT_EQ(ROWMAX, 4);
        check(text, "lent");
    }
    EXPECT_EQ(ROWMAX, 6);
    EXPECT_EQ(rowslent, 0);
    check(text, "given back");
    LentRows none(ROWMAX + 1);
    EXPECT_FALSE(none.lent()) << "a window of no rows";
    EXPECT_EQ(rowslent, 0);
}

// While the rows stand in the line store, a resize noted is left for later.
TEST_F(SetWindowSize, NoResizeWhileTheRowsArePacked)
{
    std::vector<std::string> text = numbered(20);
    puttext(text);
    ASSERT_EQ(PackScreenBuffer(0), 0);
    EXPECT_FALSE(resizewaiting());
    EXPECT_EQ(ROWMAX, 9);
    UnPackScreenBuffer(0);
    check(text, "unpacked");
}

// What is typed after a shrink goes into the line shown at the cursor, and
// a join at its start takes the line shown above.
TEST_F(SetWindowSize, EditsAfterAShrinkChangeTheLinesShown)
{
    insmode = 1;
    std::vector<std::string> text = numbered(40);
    puttext(text);
    cursorto(20, 9);
    setwindowsize(4, COLMAX);
    editln('Z');
    text[14] = "Zline 15";
    check(text, "typed");
    col = 0;
    editln(127);   // Backspace at the line's start joins it to the line above
    text[13] += text[14];
    text.erase(text.begin() + 14);
    check(text, "joined");
    EXPECT_EQ(lncount, 14);
    setwindowsize(30, COLMAX);
    check(text, "grown");
}

TEST_F(SetWindowSize, ColumnOutsideTheNewWidth)
{
    puttext({std::string(78, 'x')});
    const struct {
        const char *what;
        Keep keep;
        int curoff, col, colmax;
        int wantoff, wantcol;
    } cases[] = {
        {"right of the new last column: to it, the view kept", Keep::top, 0, 30, 20, 0, 20},
        {"inside the new width: unchanged", Keep::top, 0, 10, 20, 0, 10},
        {"scrolled, right of it", Keep::top, 30, 25, 20, 30, 20},
        // MAXLN 80: a view scrolled 35 columns with 60 of them shown would
        // reach past the line limit, so it comes back; the text column stays.
        {"scrolled far, wider window", Keep::top, 35, 10, 59, 20, 25},
        // Kept, the cursor keeps its text column: the view scrolls to it.
        {"kept, right of the new last column", Keep::cursor, 0, 30, 20, 10, 20},
        {"kept, inside the new width", Keep::cursor, 0, 10, 20, 0, 10},
        {"kept, scrolled, right of it", Keep::cursor, 30, 25, 20, 35, 20},
        {"kept, scrolled far, wider window", Keep::cursor, 35, 10, 59, 20, 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setwindowsize(ROWMAX, 40);
        curoff = c.curoff;
        setoffset(curoff);
        col = c.col;
        setwindowsize(ROWMAX, c.colmax, c.keep);
        EXPECT_EQ(COLMAX, c.colmax);
        EXPECT_EQ(curoff, c.wantoff);
        EXPECT_EQ(col, c.wantcol);
        EXPECT_EQ(finfo[curfile].curoff, curoff) << "the slot keeps the offset";
    }
}

TEST_F(SetWindowSize, NeverMoreRowsThanRowBuffers)
{
    std::vector<std::string> text = numbered(100);
    puttext(text);
    cursorto(50, 9);
    setwindowsize(500, COLMAX);
    EXPECT_EQ(ROWMAX, MAXROWS - 1);
    check(text, "grown past MAXROWS");
}

// Rows past the end of the text are not lines: neither a shrink nor a grow
// makes them text, also with the cursor on one of them.
TEST_F(SetWindowSize, RowsPastTheEndStayOutsideTheText)
{
    std::vector<std::string> text = {"a", "", "c"};
    for (Keep keep : {Keep::top, Keep::cursor}) {
        puttext(text);
        row = 8;
        lncount = 9;
        for (int rowmax : {3, 2, 25, 0, 9}) {
            setwindowsize(rowmax, COLMAX, keep);
            EXPECT_EQ(lastline, 3);
            // Kept, the window still goes no further than the last line on
            // its top row.
            EXPECT_LE(rowline(0), 3);
            check(text, "to " + std::to_string(rowmax));
        }
    }
}

TEST_F(SetWindowSize, NoRoomChangesNothing)
{
    // No block to spill into, and the line store nearly full: the rows
    // cannot all be packed.
    while (crBLOCK() >= 0) {}
    std::vector<std::string> text = numbered(10);
    puttext(text);
    for (int i = 11; hbuf - lbuf > HEADROOM + 30; i++) {
        std::string l = "line " + std::to_string(i);
        text.insert(text.begin() + 10, l);
        hiPushRaw(l.c_str());
    }
    cursorto(8, 7);
    col = 30;
    std::vector<std::string> before = gettext();
    char *low = lbuf, *high = hbuf;
    EXPECT_EQ(setwindowsize(3, 20), Resize::noroom);
    EXPECT_EQ(ROWMAX, 9);
    EXPECT_EQ(COLMAX, 40);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(lncount, 8);
    EXPECT_EQ(col, 30);
    EXPECT_EQ(lbuf, low);
    EXPECT_EQ(hbuf, high);
    check(before, "refused");
}

// The search dialog asks for two rows less: on a window of one or two rows
// there is nothing to take them from.
TEST_F(SetWindowSize, ANegativeSizeIsRefused)
{
    std::vector<std::string> text = numbered(20);
    puttext(text);
    cursorto(5, 4);
    EXPECT_EQ(setwindowsize(-1, COLMAX), Resize::refused);
    EXPECT_EQ(setwindowsize(ROWMAX, -1), Resize::refused);
    EXPECT_EQ(ROWMAX, 9);
    EXPECT_EQ(COLMAX, 40);
    EXPECT_EQ(row, 4);
    check(text, "refused");
    EXPECT_EQ(setwindowsize(0, 0), Resize::done);
    check(text, "one row, one column");
}

TEST_F(SetWindowSize, AnyMixOfMovesAndResizes)
{
    for (Keep keep : {Keep::top, Keep::cursor})
    for (unsigned seed = 1; seed <= 10; seed++) {
        std::mt19937 rng(seed);
        std::vector<std::string> text;
        int n = 30 + (int)(rng() % 200);
        for (int i = 0; i < n; i++) text.push_back(rng() % 6 ? "l" + std::to_string(i + 1) : "");
        puttext(text);
        for (int step = 0; step < 200; step++) {
            int op = (int)(rng() % 6);
            std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op);
            switch (op) {
            case 0: setwindowsize((int)(rng() % 45), 10 + (int)(rng() % 60), keep); break;
            case 1: movecursorlines((int)(rng() % 120) - 60); break;
            case 2: {   // the cursor to another row of the window
                int top = rowline(0);
                row = (int)(rng() % (ROWMAX + 1));
                lncount = top + row;
                break;
            }
            case 3: windowdown(); break;
            case 4: windowup(); break;
            case 5: col = (int)(rng() % (COLMAX + 1)); break;
            }
            check(text, what);
        }
    }
}

// The tab and strip settings may change while rows are shown: a row that
// came onto the screen with its tabs expanded and was not edited still
// goes back with its tabs, and with bit 7 as it came.
TEST(RowsShownBefore, GoBackAsTheyCameWhenTheSettingsChange)
{
    const struct {
        const char *what;
        int detab, stops, strip;      // when the rows came
        int detab2, stops2, strip2;   // when they go back
        std::vector<std::string> want;
    } cases[] = {
        {"detab stop 8 to 4", 1, 8, 0, 1, 4, 0, {"a\tb", "\xE9\tc", "plain"}},
        {"detab stop 4 to 16", 1, 4, 0, 1, 16, 0, {"a\tb", "\xE9\tc", "plain"}},
        {"detab off", 1, 8, 0, 0, 8, 0, {"a\tb", "\xE9\tc", "plain"}},
        {"detab on", 0, 8, 0, 1, 8, 0, {"a\tb", "\xE9\tc", "plain"}},
        {"high strip on", 1, 8, 0, 1, 8, 1, {"a\tb", "\xE9\tc", "plain"}},
        {"high strip off", 1, 8, 1, 1, 8, 0, {"a\tb", "i\tc", "plain"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qxtest::headless();
        DETABBER = c.detab;
        STOPS = c.stops;
        BITSTRIP = c.strip;
        puttext({"a\tb", "\xE9\tc", "plain"});
        DETABBER = c.detab2;
        STOPS = c.stops2;
        BITSTRIP = c.strip2;
        ASSERT_EQ(PackScreenBuffer(0), 0);
        EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), c.want);
        qxtest::teardown();
    }
}

}  // namespace
