// Cursor motion and line operations on the headless line store: the text
// read back in file order, and `lastline`, are checked after every step that
// can change them.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "headless.h"

#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/commands/cursor.h"
#include "engine/loop/commands.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::gettext;
using qxtest::puttext;
using Text = std::vector<std::string>;

Text numbered(int n)
{
    Text t;
    for (int i = 1; i <= n; i++) t.push_back("line " + std::to_string(i));
    return t;
}

class Cursor : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    void resize(const qxtest::Sizes &s)
    {
        qxtest::teardown();
        qxtest::headless(s);
    }

    // The text, the line count, and every row that is text showing its line.
    void check(const Text &want, const std::string &step)
    {
        ASSERT_EQ(gettext(), want) << step << "\n" << qxtest::dumpwindow();
        ASSERT_EQ(lastline, (int)want.size()) << step;
        ASSERT_GE(row, 0) << step;
        ASSERT_LE(row, ROWMAX) << step;
        ASSERT_GE(col, 0) << step;
        ASSERT_LE(col, COLMAX) << step;
        for (int r = 0; r <= ROWMAX; r++) {
            if (rowreal(r)) {
                ASSERT_EQ(std::string(line[r]), want[rowline(r) - 1]) << step << " row " << r;
            }
        }
    }

    // Runs a command the way the key loop does, the ENTER form with its text.
    TailCall command(int code, const char *enter = nullptr)
    {
        loop.keycode = enter ? code + ENTERFORM : code;
        if (enter) {
            std::strcpy(promptanswer, enter);
            sysarg = atoiwrapped(promptanswer);
        }
        Handler h = commandhandler(loop.keycode);
        EXPECT_NE(h, nullptr) << loop.keycode;
        return h ? h() : TailCall(Tail::none);
    }

    void gotoline(int n)
    {
        movecursorlines(n - lncount);
        ASSERT_EQ(lncount, n);
    }
};

TEST_F(Cursor, SidewaysStepsAtTheScreenEdge)
{
    struct Case {
        int key, curoff, col, wantoff, wantcol;
    } cases[] = {
        {KC_LEFT, 0, 0, 0, 0},
        {KC_LEFT, 7, 0, 2, 4},
        {KC_LEFT, 3, 0, 0, 2},            // one text column left, never right
        {KC_LEFT, 0, 5, 0, 4},
        {KC_RIGHT, 0, 40, 5, 36},
        {KC_RIGHT, 0, 12, 0, 13},
        {KC_RIGHT, 39, 40, 39, 40},       // text column 79 = MAXLN-1: no further
        {KC_RIGHT, 37, 40, 39, 39},       // scroll cut short at the limit still moves one column
    };
    puttext({"abc"});
    for (const Case &c : cases) {
        curoff = c.curoff;
        col = c.col;
        TailCall t = command(c.key);
        EXPECT_EQ(t.tail, Tail::moved);
        EXPECT_EQ(curoff, c.wantoff) << c.key << " from " << c.curoff << "," << c.col;
        EXPECT_EQ(col, c.wantcol) << c.key << " from " << c.curoff << "," << c.col;
        if (c.wantoff != c.curoff) {
            EXPECT_EQ(finfo[curfile].curoff, curoff) << "the slot keeps the offset";
        }
    }
}

TEST_F(Cursor, RightAndLeftWalkEveryTextColumnOnce)
{
    puttext({"x"});
    for (int t = 0; t < MAXLN - 1; t++) {
        ASSERT_EQ(curoff + col, t);
        command(KC_RIGHT);
        ASSERT_EQ(curoff + col, t + 1);
        ASSERT_LE(col, COLMAX);
    }
    command(KC_RIGHT);
    EXPECT_EQ(curoff + col, MAXLN - 1) << "the last text column is the end";
    for (int t = MAXLN - 1; t > 0; t--) {
        command(KC_LEFT);
        ASSERT_EQ(curoff + col, t - 1);
        ASSERT_GE(col, 0);
    }
    check({"x"}, "walking changes no text");
}

TEST_F(Cursor, UpAndDownAtTheEdgesOfTheFile)
{
    Text text = numbered(25);
    puttext(text);
    command(KC_UP);
    EXPECT_EQ(lncount, 1);
    EXPECT_EQ(row, 0);
    for (int i = 0; i < 12; i++) command(KC_DOWN);   // past the bottom row: the window scrolls
    EXPECT_EQ(lncount, 13);
    EXPECT_EQ(row, ROWMAX);
    check(text, "down");
    for (int i = 0; i < 40; i++) command(KC_DOWN);   // into the rows past the end
    check(text, "moving below the end makes no lines");
    EXPECT_GT(lncount, 25);
    EXPECT_LE(rowline(0), 25) << "the top row stays on the text";
    for (int i = 0; i < 60; i++) command(KC_UP);
    EXPECT_EQ(lncount, 1);
    EXPECT_EQ(row, 0);
    check(text, "back up");
}

TEST_F(Cursor, EndAndHome)
{
    struct Case {
        std::string text;
        int curoff, col, wantoff, wantcol;
    } cases[] = {
        {"", 0, 7, 0, 0},                        // empty line
        {"hello", 0, 0, 0, 5},                   // inside the view
        {"hello", 20, 3, 0, 5},                  // ends left of the view
        {std::string(70, 'a'), 0, 0, 30, 40},    // ends right of the view
        {std::string(79, 'a'), 0, 0, 39, 40},    // the longest line
    };
    for (const Case &c : cases) {
        puttext({c.text});
        curoff = c.curoff;
        col = c.col;
        command(KC_END);
        EXPECT_EQ(curoff, c.wantoff) << c.text.size();
        EXPECT_EQ(col, c.wantcol) << c.text.size();
        EXPECT_EQ(curoff + col, (int)c.text.size());
        command(KC_HOME);
        EXPECT_EQ(curoff, 0);
        EXPECT_EQ(col, 0);
        EXPECT_EQ(finfo[curfile].curoff, 0);
    }
}

TEST_F(Cursor, ScreenTopAndBottom)
{
    Text text = numbered(60);
    puttext(text);
    gotoline(40);
    while (row != 5) {
        if (row > 5) decrROW();
        else incrROW();
    }
    int line5 = lncount;
    col = 9;
    command(KC_SCREENTOP);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(lncount, line5 - 5);
    EXPECT_EQ(col, 0);
    puttext(numbered(3));     // bottom row past the end of the text
    incrROW();
    command(KC_SCREENBOTTOM);
    EXPECT_EQ(row, ROWMAX);
    EXPECT_EQ(lncount, 1 + ROWMAX);
    check(numbered(3), "the bottom row lies past the end");
}

TEST_F(Cursor, InsertLine)
{
    Text text = numbered(30);
    puttext(text);
    for (int i = 0; i < 3; i++) incrROW();
    EXPECT_EQ(command(KC_INSERTLINE).tail, Tail::unmark);
    text.insert(text.begin() + 3, "");
    check(text, "on row 3");
    EXPECT_EQ(lncount, 4);
    while (row < ROWMAX) incrROW();
    command(KC_INSERTLINE);   // on the bottom row: its line goes below the screen
    text.insert(text.begin() + lncount - 1, "");
    check(text, "on the bottom row");
    EXPECT_STREQ(line[ROWMAX], "");
}

TEST_F(Cursor, InsertLinePastTheEndMakesTheLinesUpToIt)
{
    puttext({"a", "b"});
    for (int i = 0; i < 5; i++) command(KC_DOWN);   // line 6, four rows past the end
    check({"a", "b"}, "moved");
    command(KC_INSERTLINE);
    check({"a", "b", "", "", "", ""}, "inserted");
    EXPECT_EQ(lncount, 6);
}

TEST_F(Cursor, PagesAndScrolls)
{
    Text text = numbered(100);
    puttext(text);
    gotoline(3);
    int r = row;
    command(KC_PAGEDOWN);
    EXPECT_EQ(lncount, 3 + ROWMAX + 1);
    EXPECT_EQ(row, r);
    command(KC_PAGEDOWN, "3");   // a bound ENTER form: three pages
    EXPECT_EQ(lncount, 3 + 4 * (ROWMAX + 1));
    command(KC_PAGEUP);
    EXPECT_EQ(lncount, 3 + 3 * (ROWMAX + 1));
    command(KC_PAGEUP, "");      // an empty text: the first line
    EXPECT_EQ(lncount, 1);
    command(KC_PAGEDOWN, "");    // and the last
    EXPECT_EQ(lncount, 100);
    check(text, "paging");

    gotoline(50);
    r = row;
    command(KC_SCROLLFWD);       // the text moves up, the cursor stays on its line
    EXPECT_EQ(lncount, 50);
    EXPECT_EQ(row, r - 1);
    command(KC_SCROLLBACK);
    EXPECT_EQ(lncount, 50);
    EXPECT_EQ(row, r);
    lncount -= row;
    row = 0;
    command(KC_SCROLLFWD);       // on row 0 the cursor goes on to the next line
    EXPECT_EQ(row, 0);
    int top = lncount;
    command(KC_SCROLLFWD, "20");
    EXPECT_EQ(lncount, top + 20);
    EXPECT_EQ(row, ROWMAX / 2);
    command(KC_SCROLLBACK, "7");
    EXPECT_EQ(lncount, top + 13);
    command(KC_SCROLLBACK, "-2147483648");   // the most negative number does not overflow
    EXPECT_EQ(lncount, 100);
    command(KC_SCROLLFWD, "-2147483648");
    EXPECT_EQ(lncount, 1);

    gotoline(1);
    command(KC_SCROLLBACK);      // at the top nothing scrolls; the cursor still goes down a row
    EXPECT_EQ(lncount, 2);
    EXPECT_EQ(row, 1);
    check(text, "scrolling");
}

TEST_F(Cursor, FocusCentresTheCursorLine)
{
    puttext(numbered(100));
    gotoline(60);
    while (row < ROWMAX) incrROW();
    int n = lncount;
    command(KC_FOCUS);
    EXPECT_EQ(lncount, n);
    EXPECT_EQ(row, ROWMAX / 2);
}

TEST_F(Cursor, TopAndEndOfTheFile)
{
    qxtest::Sizes s;
    s.rowmax = 22;
    s.kblock = 16;
    resize(s);
    struct Case {
        int lines, wantrow;
    } cases[] = {{10, 9}, {1000, 11}, {1, 0}};
    for (const Case &c : cases) {
        Text text = numbered(c.lines);
        puttext(text);
        curoff = 3;
        EXPECT_EQ(command(KC_FILEEND).tail, Tail::moved);
        EXPECT_EQ(lncount, c.lines);
        EXPECT_EQ(row, c.wantrow);
        EXPECT_EQ(curoff + col, (int)text.back().size()) << "at the end of the last line";
        EXPECT_EQ(command(KC_FILETOP).tail, Tail::none);
        EXPECT_EQ(lncount, 1);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(col, 0);
        EXPECT_EQ(curoff, 0);
        command(KC_FILETOP, "");   // ENTER: the end, as KC_FILEEND
        EXPECT_EQ(lncount, c.lines);
        EXPECT_EQ(curoff + col, (int)text.back().size());
        check(text, std::to_string(c.lines) + " lines");
    }
    puttext({});
    command(KC_FILEEND);
    EXPECT_EQ(lncount, 1);
    EXPECT_EQ(row, 0);
    check({}, "empty file");
}

TEST_F(Cursor, EmptyLinesAtTheEndSurviveTopAndEnd)
{
    Text text = {"a", "b", "", "", ""};
    puttext(text);
    command(KC_FILEEND);
    EXPECT_EQ(lncount, 5);
    command(KC_FILETOP);
    check(text, "top and end");
}

TEST_F(Cursor, AddstringInsertsOrOverwritesAtTheCursor)
{
    struct Case {
        std::string line;
        int at;
        std::string text;
        int insert;
        int result;
        std::string want;
    } cases[] = {
        {"abc", 6, "XY", 0, 2, "abc   XY"},      // beyond the end: blanks first
        {"abcdef", 1, "XY", 0, 2, "aXYdef"},     // overwrite keeps what follows
        {"abcdef", 1, "XY", 1, 2, "aXYbcdef"},
        {"abc", 3, "", 1, 0, "abc"},
        {std::string(70, 'a'), 2, std::string(9, 'b'), 1, -1, std::string(70, 'a')},   // 79 characters: refused
        {std::string(70, 'a'), 2, std::string(8, 'b'), 1, 8, "aa" + std::string(8, 'b') + std::string(68, 'a')},
        {"ab", 75, "cdef", 0, -1, "ab" + std::string(73, ' ')},   // refused, the padding stays
    };
    for (const Case &c : cases) {
        puttext({c.line, "next"});
        curoff = 0;
        col = 0;
        if (c.at > COLMAX) curoff = c.at - COLMAX;
        col = c.at - curoff;
        EXPECT_EQ(addstring(c.text.c_str(), line[row], 1, c.insert), c.result) << c.line << " at " << c.at;
        check({c.want, "next"}, c.line + " at " + std::to_string(c.at));
    }
}

TEST_F(Cursor, AddstringOnARowPastTheEndMakesItText)
{
    puttext({"a"});
    incrROW();
    incrROW();
    col = 2;
    ASSERT_EQ(addstring("xy", line[row], 1, 0), 2);
    check({"a", "", "  xy"}, "typed past the end");
}

TEST_F(Cursor, DeleteLine)
{
    Text text = numbered(15);
    puttext(text);
    for (int i = 0; i < 4; i++) incrROW();
    std::vector<char> dst(MAXLN + 1);
    delln(dst.data());
    EXPECT_STREQ(dst.data(), "line 5");
    text.erase(text.begin() + 4);
    check(text, "row 4");
    EXPECT_STREQ(line[ROWMAX], "line 11") << "the bottom row takes the next line";
    EXPECT_EQ(lncount, 5);
    puttext({"a", "b"});
    for (int i = 0; i < 4; i++) incrROW();
    delln(dst.data());   // a row past the end: nothing to delete
    check({"a", "b"}, "past the end");
    decrROW();
    decrROW();
    decrROW();
    delln(dst.data());
    check({"a"}, "the last line");
}

TEST_F(Cursor, MassDelete)
{
    qxtest::Sizes s;
    s.rowmax = 22;
    resize(s);
    struct Case {
        int lines, at, n;
    } cases[] = {
        {100, 10, 30},     // beyond the screen: 17 lines below it go first
        {100, 10, 13},     // exactly the rows from the cursor down
        {100, 10, -3},     // the sign does not matter here
        {40, 30, 30},      // more than there are: up to the end
        {40, 1, 40},       // everything
        {40, 12, INT_MAX},
        {40, 12, INT_MIN},
    };
    for (const Case &c : cases) {
        Text text = numbered(c.lines);
        puttext(text);
        gotoline(c.at);
        int r = row;
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(massdelete(0, c.n), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "no walk through empty lines";
        long long m = c.n < 0 ? -(long long)c.n : c.n;
        long long end = std::min<long long>(c.at - 1 + m, c.lines);
        text.erase(text.begin() + (c.at - 1), text.begin() + end);
        check(text, std::to_string(c.n) + " from " + std::to_string(c.at));
        EXPECT_EQ(row, r);
        EXPECT_EQ(lncount, c.at);
    }
}

TEST_F(Cursor, MassDeleteRefusals)
{
    Text text = numbered(20);
    puttext(text);
    EXPECT_EQ(massdelete(0, 0), 0);
    check(text, "nothing to delete");
    // Lines go to the NotePad only when it is another file than the one cut.
    qxtest::Sizes s;
    s.notepad = true;
    resize(s);
    puttext(text);
    EXPECT_EQ(massdelete(1, 2), 0) << "the NotePad cannot be cut into itself";
    check(text, "NotePad");
}

TEST_F(Cursor, NoRoomLeavesInsertLineUndone)
{
    // Without blocks to spill into, a full line store refuses the insert.
    while (crBLOCK() >= 0) {}
    Text text;
    for (int i = 0; i < 300; i++) text.push_back(std::string(9, (char)('a' + i % 26)));
    puttext(text);
    for (int i = 0; i < 3; i++) incrROW();
    ASSERT_EQ(addln("new", 1), 0);
    EXPECT_EQ(command(KC_INSERTLINE).tail, Tail::status);
    check(text, "no room");
}

}  // namespace
