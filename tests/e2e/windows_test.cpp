// Boxes drawn over the text and what the screen shows once they are gone,
// the editor running inside this process with its output on a terminal
// emulator's screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../unit/headless.h"
#include "harness.h"
#include "onscreen.h"

#include "console/dialogs/helpboxes.h"
#include "console/dialogs/promptinput.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::OnScreen;

// Every cell of the text rows: its character, and an R where it is reverse.
std::vector<std::string> cells(const OnScreen &t)
{
    // One string per row, characters first, then a bar, then the flags, so column c has its
    // character at index c and its flag at cols() + 1 + c. ClosingRepaintsTheBoxAndOneColumnMore
    // indexes into it that way, which works while each cell adds one character.
    std::vector<std::string> rows;
    // Row 0 is left out because prompts and messages are written there and may stay after a box
    // has gone.
    for (int r = 1; r < t.screen->rows(); r++) {
        std::string text, rev;
        for (int c = 0; c < t.screen->cols(); c++) {
            e2e::Cell cell = t.screen->cell(r, c);
            text += cell.ch;
            rev += cell.reverse ? 'R' : '.';
        }
        rows.push_back(text + "|" + rev);
    }
    return rows;
}

// Lines of 120 characters with a control byte every 13 columns.
std::vector<std::string> busytext(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++) {
        std::string l;
        for (int c = 0; c < 120; c++) l += c % 13 == 5 ? '\x01' : (char)('a' + (c + i) % 26);
        lines.push_back(l);
    }
    return lines;
}

TEST(MessageBox, SitsAtTheBottomRightOfTheText)
{
    OnScreen t(22, 78);
    const char *one[] = {"12345678901234567890"};
    WindowBox w;
    // This only computes the place, counted from 1 with the border included: 20 characters and two
    // sides make columns 57 to 78, one line and two edges make rows 21 to 23. On the emulator,
    // which counts from 0, the same box covers columns 56 to 77 and rows 20 to 22.
    ASSERT_TRUE(loadInfoText(w, one, 1));
    EXPECT_EQ(w.topcol, 57);
    EXPECT_EQ(w.botcol, 78);
    EXPECT_EQ(w.toprow, 21);
    EXPECT_EQ(w.botrow, 23);

    qxtest::puttext({"keep"});
    drawall();
    WarningMessage(one, 1);
    t.show();
    EXPECT_EQ(ishelpsheetopen, 1);
    EXPECT_EQ(t.screen->row(20), std::string(57, ' ') + std::string(20, '='));
    EXPECT_EQ(t.screen->row(21), std::string(57, ' ') + "12345678901234567890");
    EXPECT_EQ(t.screen->row(22), std::string(57, ' ') + std::string(20, '='));
    // Column 56 is the box's left corner, a blank in reverse video. The row strings above can't
    // tell it from an empty cell, so the flag is checked by itself.
    EXPECT_TRUE(t.screen->cell(20, 56).reverse) << "the border in reverse video";
    EXPECT_FALSE(t.screen->cell(21, 60).reverse);
    closehelpsheet();
    t.show();
    EXPECT_EQ(ishelpsheetopen, 0);
    EXPECT_EQ(t.screen->row(21), "");

    // Twenty lines do not fit 22 rows: nothing is shown, nothing is open.
    std::vector<const char *> twenty(20, "x");
    EXPECT_FALSE(loadInfoText(w, twenty.data(), 20));
    WarningMessage(twenty.data(), 20);
    t.show();
    EXPECT_EQ(ishelpsheetopen, 0);
    EXPECT_EQ(t.textrows()[0], "keep");
    for (int r = 2; r < t.screen->rows(); r++) EXPECT_EQ(t.screen->row(r), "") << r;
}

TEST(MessageBox, ASecondBoxWaitsForAKeyAndReplacesTheFirst)
{
    OnScreen t(22, 78);
    const char *first[] = {"first box"}, *second[] = {"second"};
    WarningMessage(first, 1);
    // The first box is still open here, so this call has to announce itself on row 0 and wait
    // before it draws. Only one message box is on the screen at a time.
    WarningMessage(second, 1);   // unattended, the wait reads Return
    t.show();
    EXPECT_EQ(t.screen->row(0), "Other message boxes open. - Press a key:");
    EXPECT_FALSE(t.screen->contains("first box"));
    EXPECT_TRUE(t.screen->contains("second"));
}

TEST(MessageBox, TextFromOutsideShowsAsLetters)
{
    OnScreen t(22, 78);
    std::string name = outsidetext("a\x1b[2Jb");
    const char *lines[] = {"Can't open", name.c_str()};
    WarningMessage(lines, 2);
    t.show();
    // The escape byte comes out as a letter [ in reverse, followed by the real [ of the text. The
    // last six characters are therefore a[[2Jb, and the cell five from the end is the converted
    // byte. Had the byte gone out raw, the terminal would have cleared its screen.
    EXPECT_EQ(t.screen->row(21).substr(t.screen->row(21).size() - 6), "a[[2Jb");
    EXPECT_TRUE(t.screen->cell(21, (int)t.screen->row(21).size() - 5).reverse);
}

TEST(Boxes, TitleAndFooterWhereTheyFit)
{
    // A box 20 columns wide: a title of 15 characters is written, one of 16
    // is not; a footer of 16 still is.
    const struct {
        const char *title, *footer;
        bool titleshown, footershown;
    } cases[] = {
        {"TTTTTTTTTTTTTTT", "", true, false},
        {"TTTTTTTTTTTTTTTT", "", false, false},
        {"", "FFFFFFFFFFFFFFFF", false, true},
        {"", "FFFFFFFFFFFFFFFFF", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.title) + "|" + c.footer);
        OnScreen t(22, 78);
        tmpwin.title = c.title;
        tmpwin.footer = c.footer;
        tmpwin.topcol = 11;
        tmpwin.botcol = 30;
        tmpwin.toprow = 3;
        tmpwin.botrow = 8;
        ASSERT_TRUE(winopen(tmpwin));
        t.show();
        // The left border is at column 10 and the title starts two columns further, at 12; row 2
        // is the box's row 3 counted from 0. An empty title is found at 0, not 12, so both sides
        // are false for it, and the same goes for the footer on row 7.
        EXPECT_EQ(t.screen->row(2).find(c.title) == 12, c.titleshown && *c.title) << t.screen->row(2);
        EXPECT_EQ(t.screen->row(7).find(c.footer) == 12, c.footershown && *c.footer) << t.screen->row(7);
        // The interior is the current window now.
        EXPECT_EQ(topcol, 12);
        EXPECT_EQ(toprow, 4);
        winclose(tmpwin);
        EXPECT_EQ(topcol, 1);
    }
}

TEST(Boxes, RefusedWhereTheyDoNotFit)
{
    OnScreen t(22, 78);
    const struct {
        int top, left, bottom, right;
    } cases[] = {{3, 11, 24, 30}, {3, 11, 8, 80}, {3, 11, 4, 30}, {0, 11, 8, 30}, {3, 0, 8, 30}};
    for (const auto &c : cases) {
        tmpwin.toprow = c.top;
        tmpwin.topcol = c.left;
        tmpwin.botrow = c.bottom;
        tmpwin.botcol = c.right;
        EXPECT_FALSE(winopen(tmpwin)) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
    }
    t.show();
    EXPECT_EQ(t.raw.find('='), std::string::npos) << "nothing drawn";
}

TEST(Boxes, TheBorderSets)
{
    const struct {
        int set;
        std::string horizontal, corners, vertical;
    } cases[] = {
        {1, "\xC4", "\xDA\xBF\xC0\xD9", "\xB3"},
        {2, "\xCD", "\xC9\xBB\xC8\xBC", "\xBA"},
        {3, "\xE8", "\xE5\xEE\xE2\xEB", "\xE0"},
        {4, "\xDC", "\xFB\xA3\xF4\xD6", "\xF2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        OnScreen t(22, 78);
        boxcharset = c.set;
        tmpwin.topcol = 11;
        tmpwin.botcol = 30;
        tmpwin.toprow = 3;
        tmpwin.botrow = 8;
        ASSERT_TRUE(winopen(tmpwin));
        t.show();
        // The raw output is searched because it holds the bytes as sent, before the emulator turns
        // them into glyphs. A box 20 columns wide has 18 horizontal characters between its
        // corners. The corners are only looked for anywhere in the output, not at their places.
        EXPECT_NE(t.raw.find(std::string(18, c.horizontal[0])), std::string::npos);
        for (char k : c.corners) EXPECT_NE(t.raw.find(k), std::string::npos) << (int)(unsigned char)k;
        EXPECT_NE(t.raw.find(c.vertical), std::string::npos);
    }
}

TEST(Boxes, ClosingRepaintsTheBoxAndOneColumnMore)
{
    for (int offset : {0, 7}) {
        SCOPED_TRACE(offset);
        OnScreen t(22, 78);
        qxtest::puttext(busytext(23));
        // The offset has to be set before drawall, so that the picture taken as the reference is
        // already scrolled sideways.
        curoff = offset;
        drawall();
        t.show();
        const std::vector<std::string> before = cells(t);
        tmpwin.topcol = 11;
        tmpwin.botcol = 30;
        tmpwin.toprow = 3;
        tmpwin.botrow = 8;
        ASSERT_TRUE(winopen(tmpwin));
        mycputs(1, 1, "inside");
        // Marks right of the box: the first column beside it comes back,
        // the one after it is not the box's to repaint.
        xPrint("#", 4, 30);
        xPrint("#", 4, 31);
        winclose(tmpwin);
        t.show();
        std::vector<std::string> after = cells(t);
        // The second mark must have survived. Its character and its flag are then replaced by the
        // old ones, so the comparison of everything else can be exact, including column 30, where
        // the first mark must be gone.
        EXPECT_EQ(after[4].substr(31, 1), "#");
        after[4][31] = before[4][31];
        after[4][t.screen->cols() + 1 + 31] = before[4][t.screen->cols() + 1 + 31];
        EXPECT_EQ(after, before);
    }
}

TEST(Boxes, ARepaintBeyondTheTextRowsTouchesNoLine)
{
    OnScreen t(5, 40);
    qxtest::puttext(busytext(6));
    drawall();
    t.show();
    const std::vector<std::string> before = cells(t);
    // The rows asked for run from -3 to 40 on a screen with far fewer, so the repaint has to skip
    // those outside and paint those inside just as they were.
    textreplace(1, -3, 20, 40);   // above the status row and far below the text
    t.show();
    EXPECT_EQ(cells(t), before);
}

TEST(BottomLineBox, LongLinesAreCutToTheRow)
{
    OnScreen t(10, 40);
    qxtest::puttext({"top line"});
    drawall();
    const std::string longline(100, 'x');
    const char *lines[] = {longline.c_str(), "short", "third"};
    bottomlineBox(9, lines, 3);
    t.show();
    EXPECT_EQ(t.screen->row(1), "top line") << "nothing scrolled";
    // Column 0 stays blank and 40 of the 100 characters follow it. A longer write could wrap at
    // the edge and scroll the screen, which the check of row 1 would catch.
    EXPECT_EQ(t.screen->row(10), " " + std::string(40, 'x'));
    EXPECT_EQ(t.screen->row(11), " short");
    // Starting from 9, the lines go to rows 10 and 11; a third would need row 12, below the text,
    // and is dropped.
    EXPECT_FALSE(t.screen->contains("third"));
    bottomlineBox(10, lines, 3);   // the second row would be below the text
    t.show();
    EXPECT_EQ(t.screen->row(1), "top line");
}

// What a prompt or a two-line question stood on comes back as the rows
// show it: clipped, control bytes as letters, scrolled as the view is.
TEST(Dialogues, TheRowsTheyUsedShowTheirLinesAgain)
{
    const struct {
        const char *what;
        // Kept as a function so that it runs only once the screen exists and the reference picture
        // has been taken.
        std::function<void()> ask;
    } cases[] = {
        {"text prompt", [] {
             // The 60 characters of prompt and 150 of answer are both longer than the 40 columns,
             // so the prompt needs more room than one row offers. The answer buffer is a global
             // that other prompts share, so it is filled just before the call.
             qx::copystr(promptanswer, std::string(150, 'q').c_str());
             ggetstrKind(std::string(60, 'P').c_str(), promptanswer, scratchsize(), 0, ggetstrQueryMsg, ROWMAX);
         }},
        {"two-line question", [] { getyesno2lines(std::string(120, 'n').c_str(), "Create Folder"); }},
        {"two-line notice", [] { getReturn2lines(std::string(120, 'n').c_str(), "File saved "); }},
    };
    for (const auto &c : cases) {
        for (int offset : {0, 9}) {
            SCOPED_TRACE(std::string(c.what) + " at offset " + std::to_string(offset));
            OnScreen t(10, 40);
            // Eleven lines fill rows 1 to 11, so whichever row a dialogue borrows has text on it
            // that must come back.
            qxtest::puttext(busytext(11));
            curoff = offset;
            drawall();
            t.show();
            const std::vector<std::string> before = cells(t);
            c.ask();   // unattended: Return answers it
            t.show();
            EXPECT_EQ(cells(t), before);
        }
    }
}

}  // namespace
