// The mouse: a report's three bytes read after its key, a click moving the
// cursor within the text rows, the wheel scrolling with the cursor kept on
// its line, and reporting switched on only when a key takes the reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"

#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/keys/mouse.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

class Mouse : public testing::Test {
protected:
    void SetUp() override
    {
        qxtest::headless();
        std::vector<std::string> lines;
        for (int i = 1; i <= 30; i++) lines.push_back("line " + std::to_string(i));
        qxtest::puttext(lines);
    }
    void TearDown() override
    {
        droptypeahead();
        qxtest::teardown();
    }
    // A report as the terminal sends it after ESC [ M: button, then the
    // 1-based terminal column and row, each + 32.
    void report(int button, int termcol, int termrow)
    {
        for (int b : {button, termcol + 32, termrow + 32}) bufput(b);
        pressmouse();
    }
    std::string cursorline() { return line[row]; }
};

TEST_F(Mouse, AClickMovesTheCursorWithinTheTextRows)
{
    const struct {
        const char *what;
        int termcol, termrow;
        int row, col, lncount;
    } cases[] = {
        {"the first text character", 1, 2, 0, 0, 1},
        {"the fifth row, eleventh column", 11, 6, 4, 10, 5},
        {"the last text row", 3, ROWMAX + 2, ROWMAX, 2, ROWMAX + 1},
        {"the status row", 5, 1, 4, 10, 5},
        {"below the text rows", 5, ROWMAX + 3, 4, 10, 5},
        {"right of the last column", COLMAX + 2 + 1, 3, 4, 10, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        row = 4, col = 10, lncount = 5;
        report(MOUSE_BUTTON1, c.termcol, c.termrow);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(lncount, c.lncount);
        EXPECT_EQ(cursorline(), "line " + std::to_string(c.lncount));
        EXPECT_EQ(savcount - curchr, 0) << "the report read whole";
    }
}

TEST_F(Mouse, OtherButtonsDoNothing)
{
    row = 2, lncount = 3;
    for (int b : {33, 34, 35, 64}) {
        report(b, 10, 10);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(lncount, 3);
    }
}

TEST_F(Mouse, TheWheelScrollsAndTheCursorKeepsItsLine)
{
    // At the top of the file the wheel up moves nothing.
    row = 3, lncount = 4;
    report(MOUSE_WHEELUP, 1, 2);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(lncount, 4);
    EXPECT_EQ(std::string(line[0]), "line 1");

    report(MOUSE_WHEELDOWN, 1, 2);
    EXPECT_EQ(std::string(line[0]), "line 2");
    EXPECT_EQ(row, 2);
    EXPECT_EQ(cursorline(), "line 4");

    report(MOUSE_WHEELUP, 1, 2);
    EXPECT_EQ(std::string(line[0]), "line 1");
    EXPECT_EQ(row, 3);
    EXPECT_EQ(cursorline(), "line 4");

    // On the top row the cursor stays there and follows the text.
    row = 0, lncount = 1;
    report(MOUSE_WHEELDOWN, 1, 2);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(cursorline(), "line 2");
    EXPECT_EQ(lncount, 2);
    // On the bottom row likewise.
    row = ROWMAX, lncount = ROWMAX + 2;
    report(MOUSE_WHEELUP, 1, 2);
    EXPECT_EQ(row, ROWMAX);
    EXPECT_EQ(lncount, ROWMAX + 1);
    EXPECT_EQ(cursorline(), "line " + std::to_string(ROWMAX + 1));
}

TEST_F(Mouse, AReportCutShortByTheEndOfAMacroIsDropped)
{
    // Nothing waits: the replay is over before the bytes came.
    macrun = 1;
    macbuf = macrobuf[0];
    macbuf[0] = 32;
    macmax = 1;
    macind = 0;
    macrep = 1;
    row = 2, lncount = 3;
    pressmouse();
    EXPECT_EQ(macrun, 0);
    EXPECT_EQ(row, 2);
}

TEST_F(Mouse, ReportingNeedsAKeyForTheReport)
{
    EXPECT_EQ(mousekeys(), 1) << "the default table binds ESC [ M";
    mouseswitch = 0;
    EXPECT_EQ(mouseoncommand().tail, Tail::cursor);
    EXPECT_EQ(mouseswitch, 1);
    EXPECT_EQ(mouseexists(), 1);
    mouseoffcommand();
    EXPECT_EQ(mouseswitch, 0);

    for (int i = 0; i < MAXKEYS; i++)
        if (ourkeys[i].keycode == KC_MOUSE) nulloutkey(i);
    EXPECT_EQ(mousekeys(), 0);
    mouseoncommand();
    EXPECT_EQ(mouseswitch, 0) << "refused: clicks would arrive as typed bytes";
}

}  // namespace
