// In-line editing on the headless line store: typing, overwriting, deleting,
// split and join, tabs, word wrap, and the byte commands. The text in file
// order and `lastline` are checked after every step that can change them;
// a randomized run compares the editor with a plain vector of lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "headless.h"

#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/loop/commands.h"
#include "engine/text/blockpool.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::gettext;
using qxtest::puttext;
using Text = std::vector<std::string>;

// Each test gets a fresh headless editor in insert mode and releases it at the end. The usual
// course is puttext() for the lines, at() for the cursor, editln() or command() to act, and
// check() for the result. The editor's state is global, so an option set in the middle of a test,
// such as insmode or WRDWRP, stays in force for its later steps.
class InlineEdit : public testing::Test {
protected:
    void SetUp() override { start({}); }
    void TearDown() override { qxtest::teardown(); }

    void start(const qxtest::Sizes &s)
    {
        qxtest::headless(s);
        // Set after headless(), which resets the editor and loads the default settings.
        insmode = 1;
    }
    // headless() sets the sizes before it allocates, so other sizes need a teardown and a new
    // start. Set options such as WRDWRP after this call, because the start loads the defaults
    // again.
    void resize(const qxtest::Sizes &s)
    {
        qxtest::teardown();
        start(s);
    }

    // Compares the text twice: once gathered from blocks, stacks and rows by gettext(), and once
    // row by row against what the screen lines hold. The totals are compared before the rows,
    // because the row loop indexes `want` by line number. A failed ASSERT leaves only this helper,
    // not the test that called it, so `step` has to say which step failed.
    void check(const Text &want, const std::string &step)
    {
        ASSERT_EQ(gettext(), want) << step << "\n" << qxtest::dumpwindow();
        ASSERT_EQ(lastline, (int)want.size()) << step;
        ASSERT_GE(col, 0) << step;
        ASSERT_LE(col, COLMAX) << step;
        for (int r = 0; r <= ROWMAX; r++) {
            // Rows past the end of the text have no entry in `want`.
            if (!rowreal(r)) continue;
            ASSERT_EQ(std::string(line[r]), want[rowline(r) - 1]) << step << " row " << r;
            ASSERT_LE((int)std::strlen(line[r]), MAXLN - 1) << step << " row " << r;
        }
    }

    // The cursor to a 1-based line and a text column, the view scrolled only
    // as far as needed.
    void at(int n, int textcol)
    {
        // Crefreshh() takes a distance from the current line, not a line number.
        Crefreshh(n - lncount);
        ASSERT_EQ(lncount, n);
        // Columns up to COLMAX are reached unscrolled; beyond that the cursor sits on the last
        // screen column. With COLMAX 40, column 45 gives curoff 5 and col 40, while column 20
        // gives curoff 0 and col 20. A test that needs another split of the same column sets
        // curoff and col itself.
        curoff = textcol > COLMAX ? textcol - COLMAX : 0;
        col = textcol - curoff;
    }

    void type(const std::string &s)
    {
        // Read as unsigned char, so that bytes from 0x80 up reach editln() as positive values.
        for (unsigned char c : s) editln(c);
    }

    // Runs a key the way the command table does and returns the handler's tail, which tells what
    // the key asks for afterwards. The key code is stored in `loop` before the handler is looked
    // up and called. A key without a handler fails the test and yields Tail::none instead of
    // calling a null pointer.
    TailCall command(int code, bool enter = false)
    {
        loop.keycode = enter ? code + ENTERFORM : code;
        Handler h = commandhandler(loop.keycode);
        EXPECT_NE(h, nullptr) << loop.keycode;
        return h ? h() : TailCall(Tail::none);
    }

    // The 0-based column in the line, independent of how far the view is scrolled.
    int textcol() const { return curoff + col; }
};

TEST_F(InlineEdit, TypingInsertsOrOverwrites)
{
    struct Case {
        int insert;
        std::string line;
        int at;
        std::string typed, want;
    } cases[] = {
        {1, "abc", 1, "XY", "aXYbc"},
        {0, "abc", 1, "XY", "aXY"},
        {0, "abc", 2, "XYZ", "abXYZ"},       // overwrite lengthens only at the end
        {0, "abc", 6, "X", "abc   X"},
        {1, "abc", 6, "X", "abc   X"},
        {1, "", 0, "hello", "hello"},
        {1, "ab", 38, "XYZ", "ab" + std::string(36, ' ') + "XYZ"},   // across the right edge of the screen
    };
    // In overwrite mode "XYZ" at column 2 of "abc" replaces the c and appends the other two. In
    // the last case "ab" is padded with 36 blanks to column 38, and the cursor ends in column 41,
    // one past COLMAX, so the view has to scroll for check() to find col in range.
    for (const Case &c : cases) {
        puttext({"before", c.line, "after"});
        insmode = c.insert;
        at(2, c.at);
        type(c.typed);
        check({"before", c.want, "after"}, c.line + " at " + std::to_string(c.at));
        EXPECT_EQ(textcol(), c.at + (int)c.typed.size());
    }
}

TEST_F(InlineEdit, TheLineLimitHolds)
{
    // With MAXLN 80 a full line has 79 characters; the last byte is left for the terminating NUL.
    std::string full(MAXLN - 1, 'f');
    puttext({full, "next"});
    at(1, 10);
    type("x");
    check({full, "next"}, "insert into a full line");

    // Without word wrap, insert at the last text column opens a new line.
    puttext({"ab", "next"});
    at(1, MAXLN - 1);
    type("x");
    check({"ab", "x", "next"}, "insert at the last column");
    EXPECT_EQ(lncount, 2);
    EXPECT_EQ(textcol(), 1);

    // Nowhere does a line grow past MAXLN-1 characters.
    insmode = 0;
    puttext({full});
    at(1, MAXLN - 1);
    type("xy");
    // Typing at column 79 lands on column 78, the last one a character may take, and leaves the
    // cursor at 79. So x goes to column 78 and y then replaces it.
    check({full.substr(0, MAXLN - 2) + "y"}, "overwrite at the last column");
    EXPECT_EQ(textcol(), MAXLN - 1);
    puttext({"ab"});
    at(1, MAXLN - 1);
    type("z");
    // Padding stops at column 78: 2 characters, 76 blanks and the z make 79.
    check({"ab" + std::string(MAXLN - 4, ' ') + "z"}, "overwrite far beyond the end");
    insmode = 1;
    WRDWRP = 1;
    // Word wrap is switched on with a margin of 0. The z is then placed as in overwrite mode and
    // opens no new line, unlike the insert at the last column above.
    margin = 0;
    puttext({"ab"});
    at(1, MAXLN - 1);
    type("z");
    check({"ab" + std::string(MAXLN - 4, ' ') + "z"}, "insert with word wrap on");
}

TEST_F(InlineEdit, RowsPastTheEndBecomeTextOnlyWhenEdited)
{
    puttext({"a"});
    at(1, 0);
    // The cursor may move below the last line. Such rows are not text, and neither moving there
    // nor deleting there may raise lastline.
    for (int i = 0; i < 3; i++) command(KC_DOWN);
    for (int i = 0; i < 5; i++) command(KC_RIGHT);
    editln(0);                    // delete
    editln(127);                  // backspace
    command(KC_CLEARLINE);
    command(KC_BACKTAB);
    command(KC_RETURN);
    command(KC_UP);
    command(KC_END);
    check({"a"}, "looked at, never edited");
    command(KC_DOWN);
    col = 2;
    type("x");
    // The first typed character makes its row text, together with the empty rows between it and
    // the old end.
    check({"a", "", "", "", "  x"}, "typed on line 5");
    command(KC_DOWN);
    command(KC_DOWN);
    insmode = 0;
    editln(127);                  // backspace in overwrite mode
    command(KC_UP);
    insmode = 1;
    editln(127);
    check({"a", "", "", "", "  x"}, "still nothing past the end");
}

TEST_F(InlineEdit, Backspace)
{
    struct Case {
        int insert;
        Text text;
        int line, at;
        Text want;
        int wantline, wantcol;
    } cases[] = {
        {1, {"abc"}, 1, 2, {"ac"}, 1, 1},
        {0, {"abc"}, 1, 2, {"a c"}, 1, 1},                 // overwrite blanks it
        {0, {"abc", "de"}, 2, 0, {"abc", "de"}, 2, 0},      // overwrite at the start: bell
        {1, {"ab", "cd", "ef"}, 2, 0, {"abcd", "ef"}, 1, 2},   // insert at the start: join
        {1, {"ab", "cd"}, 2, 5, {"ab", "cd  "}, 2, 4},     // beyond the end: pads, deletes nothing
    };
    for (const Case &c : cases) {
        puttext(c.text);
        insmode = c.insert;
        // Beyond the end, backspace from column 5 moves to column 4 and pads "cd" up to there;
        // since column 4 is then the end of the line, there is nothing to delete.
        at(c.line, c.at);
        EXPECT_EQ(command(KC_BACKSPACE).tail, Tail::changed);
        check(c.want, "backspace");
        EXPECT_EQ(lncount, c.wantline);
        EXPECT_EQ(textcol(), c.wantcol);
    }

    // With the view scrolled, backspace also deletes in overwrite mode.
    std::string l(60, 'a');
    l[19] = 'X';
    puttext({l});
    insmode = 0;
    // Set by hand, because at(1, 20) would leave the view unscrolled. With curoff 20 and col 0 the
    // byte to the left is l[19], the X, which lies just outside the view.
    curoff = 20;
    col = 0;
    editln(8);
    l.erase(19, 1);
    check({l}, "scrolled");
    EXPECT_EQ(textcol(), 19);

    // On the top screen row there is no join, even with lines above.
    Text many;
    for (int i = 0; i < 30; i++) many.push_back(std::to_string(i));
    puttext(many);
    insmode = 1;
    at(20, 0);
    // Lowering lncount by the row number and setting row to 0 puts the cursor on the top row
    // without moving the window: both still describe the same lines on the same rows.
    lncount -= row;
    row = 0;
    int n = lncount;
    editln(127);
    check(many, "top row");
    EXPECT_EQ(lncount, n);
}

TEST_F(InlineEdit, DeleteNeverJoins)
{
    puttext({"abc", "def"});
    at(1, 1);
    EXPECT_EQ(command(KC_DELCHAR).tail, Tail::changed);
    check({"ac", "def"}, "middle");
    at(1, 2);
    editln(0);
    check({"ac", "def"}, "at the end");
    at(1, 4);
    editln(0);
    // Delete at column 4 first pads "ac" to four characters and then finds nothing under the
    // cursor, so the padding is the only change.
    check({"ac  ", "def"}, "beyond the end: padded, nothing joined");
}

TEST_F(InlineEdit, ReturnMovesWithoutChangingTheText)
{
    Text text = {"    indented", "", "x"};
    for (int insert : {0, 1}) {
        puttext(text);
        insmode = insert;
        at(1, 7);
        EXPECT_EQ(command(KC_RETURN).tail, Tail::moved) << "only the counter changes";
        check(text, "return");
        EXPECT_EQ(lncount, 2);
        EXPECT_EQ(textcol(), 4) << "lined up under the line above";
        command(KC_RETURN);
        EXPECT_EQ(lncount, 3);
        EXPECT_EQ(textcol(), 0) << "a line that is not empty";
        command(KC_RETURN);
        check(text, "to a row past the end");
        EXPECT_EQ(lncount, 4);
    }
    HangingIndent = 0;
    puttext(text);
    at(1, 7);
    command(KC_RETURN);
    EXPECT_EQ(textcol(), 0);
    EMACSMODE = 1;
    insmode = 0;
    // Emacs mode alone does not make Return split a line; it needs insert mode as well.
    command(KC_RETURN);
    check(text, "Emacs mode, overwrite");
    insmode = 1;
    at(1, 8);
    EXPECT_EQ(command(KC_RETURN).tail, Tail::unmark);
    // Split at column 8, the rest "nted" gets the 4 blanks of the old line's indent.
    check({"    inde", "    nted", "", "x"}, "Emacs mode, insert: a new line");
    EXPECT_EQ(lncount, 2);
    EXPECT_EQ(textcol(), 4);
}

TEST_F(InlineEdit, NewlineAndSplit)
{
    struct Case {
        int key, autoindent;
        std::string line;
        int at;
        Text want;
        int wantline, wantcol;
    } cases[] = {
        {KC_NEWLINE, 1, "    abc def", 8, {"    abc ", "    def", "end"}, 2, 4},
        {KC_NEWLINE, 0, "    abc def", 8, {"    abc ", "def", "end"}, 2, 0},
        {KC_SPLITLINE, 1, "    abc def", 8, {"    abc ", "    def", "end"}, 1, 8},
        {KC_NEWLINE, 1, "abc", 0, {"", "abc", "end"}, 2, 0},        // on the moved line
        {KC_SPLITLINE, 1, "abc", 0, {"", "abc", "end"}, 1, 0},      // on the new empty line
        {KC_NEWLINE, 1, "abc", 6, {"abc", "", "end"}, 2, 0},        // beyond the end
        {KC_NEWLINE, 1, "  ab", 1, {" ", "  ab", "end"}, 2, 1},     // inside the indent: as much as the cursor column
    };
    // Both keys make the same text and differ in where the cursor ends. At column 0 the line moves
    // down whole and an empty one takes its place. In the last case the indent is 2 but the cursor
    // is in column 1, so only one blank is added to the rest " ab", giving "  ab" again.
    for (const Case &c : cases) {
        puttext({c.line, "end"});
        INDENAUTO = c.autoindent;
        at(1, c.at);
        EXPECT_EQ(command(c.key).tail, Tail::unmark);
        check(c.want, c.line + " at " + std::to_string(c.at));
        EXPECT_EQ(lncount, c.wantline);
        EXPECT_EQ(textcol(), c.wantcol);
    }
}

TEST_F(InlineEdit, NewlineAtTheEndOfTheTextKeepsTheNewLine)
{
    puttext({"abc"});
    at(1, 3);
    command(KC_NEWLINE);
    check({"abc", ""}, "a new empty last line");
    type("d");
    command(KC_NEWLINE);
    command(KC_NEWLINE);
    check({"abc", "d", "", ""}, "two more");
    // Packing moves the screen rows to the high stack. Reading that stack directly shows that the
    // trailing empty lines are stored as text and are not just blank rows on the screen.
    ASSERT_EQ(PackScreenBuffer(0), 0);
    EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), (Text{"abc", "d", "", ""})) << "packing keeps them";
}

TEST_F(InlineEdit, SplitInsideTheIndentOfALongLineStaysWithinTheLimit)
{
    // 20 blanks and 59 x make a full line of 79. Split at column 10, the rest has 69 characters,
    // which leaves room for 10 blanks of indent; the whole indent of 20 would give 89.
    std::string l = std::string(20, ' ') + std::string(MAXLN - 21, 'x');
    ASSERT_EQ((int)l.size(), MAXLN - 1);
    puttext({l});
    at(1, 10);
    command(KC_NEWLINE);
    check({std::string(10, ' '), std::string(10, ' ') + l.substr(10)}, "split in the indent");
    EXPECT_EQ(textcol(), 10);

    // An indent wider than the screen: the cursor lands on it, scrolled.
    puttext({std::string(50, ' ') + "abc"});
    at(1, 53);
    command(KC_NEWLINE);
    check({std::string(50, ' ') + "abc", std::string(50, ' ')}, "deep indent");
    // Column 50 lies beyond COLMAX, so the cursor can stand there only in a scrolled view.
    EXPECT_EQ(textcol(), 50);
}

TEST_F(InlineEdit, NoRoomLeavesTheLineWhole)
{
    // Without blocks to spill into, a full line store refuses every new line;
    // the line being split or wrapped keeps all its text.
    while (crBLOCK() >= 0) {}
    Text text = {"abc def ghi jkl mno"};
    // Each filler line takes 10 bytes with its NUL, so the 300 lines crowd the line store.
    for (int i = 0; i < 300; i++) text.push_back(std::string(9, (char)('a' + i % 26)));
    puttext(text);
    at(1, 4);
    // A refused command returns Tail::status rather than Tail::unmark, and leaves both text and
    // cursor as they were.
    EXPECT_EQ(command(KC_SPLITLINE).tail, Tail::status);
    check(text, "split");
    EXPECT_EQ(command(KC_NEWLINE).tail, Tail::status);
    check(text, "newline");
    EXPECT_EQ(lncount, 1);
    EXPECT_EQ(textcol(), 4);
    EMACSMODE = 1;
    command(KC_RETURN);
    check(text, "Emacs return");
    WRDWRP = 1;
    margin = 10;
    at(1, 19);
    type("x");
    // The line is already past the margin of 10, so the x calls for a wrap. The wrap finds no
    // room, but the typed character itself stays.
    text[0] += "x";
    check(text, "word wrap");
    at(1, 0);
    command(KC_INSERTLINE);
    check(text, "insert line");
}

TEST_F(InlineEdit, JoinRefusesALineOverTheLimit)
{
    // Joined lengths of 78, 79 and 80 stand just below, at and above the limit of 79. Only the
    // last is refused, and then both lines stay as they were.
    for (int total : {MAXLN - 2, MAXLN - 1, MAXLN}) {
        std::string a(total - 10, 'a'), b(10, 'b');
        puttext({a, b});
        at(2, 0);
        editln(127);
        if (total <= MAXLN - 1) {
            check({a + b}, "joined " + std::to_string(total));
            EXPECT_EQ(lncount, 1);
            EXPECT_EQ(textcol(), (int)a.size());
        } else {
            check({a, b}, "refused " + std::to_string(total));
            EXPECT_EQ(lncount, 2);
        }
    }
    puttext({"a", "b"});
    at(1, 0);
    EXPECT_EQ(join(), 0) << "no join on the top screen row";
    check({"a", "b"}, "top row");
}

// A join is refused on either side of the editor's own bookmark line, which
// is never saved; a piece the loader cut goes back without its 0x02, while
// a line's own leading bytes of the same values are kept.
TEST_F(InlineEdit, JoinsBesideBookmarksAndCutPieces)
{
    const std::string stamp = "\x11\x11 Bookmarked at 10:15 AM at line 2";
    struct Case {
        const char *what;
        int line;          // the cursor line, at column 0 (-1: the end of the line above)
        bool markbook;     // line 2 is the editor's bookmark
        Text want;
    } cases[] = {
        {"below a bookmark", 3, true, {"one", stamp, "two"}},
        {"the bookmark itself", 2, true, {"one", stamp, "two"}},
        {"the line end of a bookmark killed", -3, true, {"one", stamp, "two"}},
        {"below a file's own line of that form", 3, false, {"one", stamp + "two"}},
        {"a file's own line of that form", 2, false, {"one" + stamp, "two"}},
    };
    for (const Case &c : cases) {
        puttext({"one", stamp, "two"});
        if (c.markbook) qxtest::markbookmark(1);
        if (c.line > 0) {
            at(c.line, 0);
            editln(127);
        } else {
            at(-c.line - 1, (int)stamp.size());
            // This reaches the join from the other side: the cursor is on the upper line, not the
            // lower one.
            killlineend(0);
        }
        check(c.want, c.what);
    }

    puttext({"abc", "def", "\x02" "own"});
    qxtest::cutafter(0);
    // The row shows a 0x02 that the stored line does not have; the join must drop it. The third
    // line begins with a 0x02 of its own, which the last check expects to survive.
    ASSERT_EQ(std::string(line[1]), "\x02" "def");
    at(2, 0);
    editln(127);
    check({"abcdef", "\x02" "own"}, "a cut piece");
    at(2, 0);
    editln(127);
    check({"abcdef\x02" "own"}, "a line's own 0x02");
}

TEST_F(InlineEdit, Tab)
{
    struct Case {
        int tabinsert, detab;
        std::string line;
        int at;
        std::string want;
        int wantcol;
        Tail tail;
    } cases[] = {
        {0, 1, "ab", 3, "ab", 8, Tail::status},
        {0, 1, "ab", 8, "ab", 16, Tail::status},
        {0, 1, "ab", 40, "ab", 40, Tail::status},   // stops at the last screen column
        {1, 0, "ab", 2, "ab\t", 3, Tail::changed},
        {1, 1, "ab", 2, "ab      ", 8, Tail::changed},
        {1, 1, "abc", 1, "a       bc", 8, Tail::changed},
        {1, 1, std::string(72, 'x'), 0, std::string(72, 'x'), 0, Tail::status},   // would reach MAXLN-1
    };
    // With TABINSERT off the cursor only moves and the text keeps its length, even when the cursor
    // passes the end. With it on, DETABBER chooses between one tab byte and blanks up to the next
    // stop: from column 2 that is 6 blanks, from column 1 it is 7. In the last case 72 characters
    // and 8 blanks would make 80, so the tab is refused whole.
    for (const Case &c : cases) {
        puttext({c.line});
        TABINSERT = c.tabinsert;
        DETABBER = c.detab;
        at(1, c.at);
        EXPECT_EQ(command(KC_TAB).tail, c.tail) << c.line << " at " << c.at;
        check({c.want}, c.line + " at " + std::to_string(c.at));
        EXPECT_EQ(textcol(), c.wantcol) << c.line << " at " << c.at;
    }
}

TEST_F(InlineEdit, BackTab)
{
    struct Case {
        int tabinsert;
        std::string line;
        int at;
        std::string want;
        int wantcol;
    } cases[] = {
        {1, "abcdefgh    x", 12, "abcdefghx", 8},
        {1, "        x", 8, "x", 0},
        {1, "abcdefgh", 8, "abcdefgh", 0},     // no blank to delete: moves a full stop
        {0, "abcdefgh    x", 12, "abcdefgh    x", 8},
        {0, "abc", 21, "abc", 16},
        {1, "abc", 21, "abc", 16},   // past the line's end: nothing deleted, nothing padded
    };
    // With TABINSERT on, the blanks between the cursor and the previous stop are deleted: from
    // column 12 back to 8 that is four. Where no blank stands before the cursor, or TABINSERT is
    // off, the cursor only moves.
    for (const Case &c : cases) {
        puttext({c.line});
        TABINSERT = c.tabinsert;
        at(1, c.at);
        command(KC_BACKTAB);
        check({c.want}, c.line + " at " + std::to_string(c.at));
        EXPECT_EQ(textcol(), c.wantcol) << c.line;
    }
    puttext({"abcdefgh    x"});
    TABINSERT = 1;
    at(1, 12);
    EXPECT_EQ(command(KC_TAB, true).tail, Tail::changed) << "ENTER Tab is a back-tab";
    check({"abcdefghx"}, "ENTER tab");
}

TEST_F(InlineEdit, WordWrapAtTheMargin)
{
    qxtest::Sizes s;
    // The last step types a word of 80 characters, which a line of MAXLN 80 could not hold. With
    // 100 columns the view need not scroll.
    s.maxln = 200;
    s.colmax = 100;
    resize(s);
    WRDWRP = 1;
    margin = 72;
    std::string l;
    for (int i = 0; i < 7; i++) l += "aaaaaaaaa ";
    l += "bb";   // 72 characters, blanks at 9, 19, .. 69
    puttext({l, "next"});
    at(1, 72);
    type(" ");
    // A blank past the margin does not wrap; the next check shows that any other character in that
    // place does.
    check({l + " ", "next"}, "a blank as the 73rd character");
    editln(127);
    type("c");
    // The break comes after the last blank, in column 69, so 70 characters stay, that blank
    // included.
    check({l.substr(0, 70), "bbc", "next"}, "the last word moves down");
    EXPECT_EQ(lncount, 2);
    EXPECT_EQ(textcol(), 3) << "behind the same characters";

    std::string word(80, 'w');
    puttext({""});
    at(1, 0);
    type(word);
    // Without a blank there is no place to break.
    check({word}, "a word longer than the margin never wraps");
}

TEST_F(InlineEdit, WordWrapCases)
{
    WRDWRP = 1;
    margin = 20;
    struct Case {
        int insert, hanging;
        std::string line;
        int at;
        std::string typed;
        Text want;
        int wantline, wantcol;
    } cases[] = {
        // typing at the end carries the last word, the cursor follows it
        {1, 1, "one two three four", 18, "xyz", {"one two three ", "fourxyz", "next"}, 2, 7},
        // hanging indent: the carried words start under the indent
        {1, 1, "    one two three f", 19, "ive", {"    one two three ", "    five", "next"}, 2, 8},
        // without hanging indent, or in overwrite mode, in column 1
        {1, 0, "    one two three f", 19, "ive", {"    one two three ", "five", "next"}, 2, 4},
        {0, 1, "    one two three f", 19, "ive", {"    one two three ", "five", "next"}, 2, 4},
        // typing before the break: the cursor stays on the cut line
        {1, 1, "one two three fourty", 3, "X", {"oneX two three ", "fourty", "next"}, 1, 4},
    };
    // The wrap happens as soon as the line has 21 characters. In the second case "i" makes 20 and
    // "v" makes 21, so "fiv" moves down under the indent of 4, and "e" is typed on the new line,
    // ending at column 8. In the last case the X goes in before the break, so the cursor stays on
    // the upper line.
    for (const Case &c : cases) {
        puttext({c.line, "next"});
        insmode = c.insert;
        HangingIndent = c.hanging;
        at(1, c.at);
        type(c.typed);
        check(c.want, c.line);
        EXPECT_EQ(lncount, c.wantline) << c.line;
        EXPECT_EQ(textcol(), c.wantcol) << c.line;
    }

    // On the last line of the text the carried line is text too.
    puttext({"alpha beta gamma delt"});
    at(1, 21);
    type("a");
    check({"alpha beta gamma ", "delta"}, "last line");
    ASSERT_EQ(PackScreenBuffer(0), 0);
    // The carried line must also survive packing, which shows that the end of the text moved with
    // it.
    EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), (Text{"alpha beta gamma ", "delta"}));
}

TEST_F(InlineEdit, WordWrapOnTheBottomRowCentresTheCursorLine)
{
    WRDWRP = 1;
    margin = 20;
    Text text;
    for (int i = 0; i < 30; i++) text.push_back("l" + std::to_string(i));
    text[9] = "one two three fourty";
    puttext(text);
    for (int i = 0; i < 9; i++) incrROW();   // line 10 on the bottom row
    col = 20;
    type("s");
    text[9] = "one two three ";
    text.insert(text.begin() + 10, "fourtys");
    check(text, "wrapped on the bottom row");
    EXPECT_EQ(lncount, 11);
    EXPECT_EQ(row, ROWMAX / 2);
}

TEST_F(InlineEdit, LiteralTypesAnyByte)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const unsigned char bytes[] = {0, 8, 127, 'a', 0xE9, 9};
    // All bytes are in the pipe before the first key is read, so no read has to wait.
    ASSERT_EQ(write(fds[1], bytes, sizeof bytes), (ssize_t)sizeof bytes);
    int savedin = termin;
    // headless() sets termin to -1 so that no keys are read; for this test the pipe takes the
    // place of the keyboard.
    termin = fds[0];
    puttext({""});
    for (size_t i = 0; i < sizeof bytes; i++) EXPECT_EQ(command(KC_LITERAL).tail, Tail::changed);
    termin = savedin;
    close(fds[0]);
    close(fds[1]);
    // Lines end with a NUL, so a typed 0 is stored as 0x80. Backspace, delete and tab are stored
    // as they are instead of acting. The literal is split after \x7f because the hex escape would
    // otherwise take in the a.
    check({"\x80\b\x7f" "a\xe9\t"}, "literal bytes");
    EXPECT_EQ(textcol(), 6);
}

TEST_F(InlineEdit, HighBitFlipsTheByteLeftOfTheCursor)
{
    struct Case {
        unsigned char in, out;
    } cases[] = {{0x88, 0x08}, {0xFF, 0x7F}, {0x80, 0x80}, {'A', 0xC1}, {0xC1, 'A'}};
    // The top bit of the byte is flipped, so 'A' (0x41) becomes 0xC1 and back. 0x80 is the
    // exception: flipping it would give 0, which would end the line there, so it stays.
    for (const Case &c : cases) {
        std::string l = std::string("x") + (char)c.in + "y";
        puttext({l});
        at(1, 2);
        EXPECT_EQ(command(KC_HIGHBIT).tail, Tail::changed);
        l[1] = (char)c.out;
        check({l}, "byte " + std::to_string(c.in));
        EXPECT_EQ(textcol(), 2);
        EXPECT_EQ(insmode, 1);
    }
    puttext({"abc"});
    at(1, 0);
    EXPECT_EQ(command(KC_HIGHBIT).tail, Tail::status);
    check({"abc"}, "column 0");
    // Right after the 0x02 a joined piece shows there is no character to flip.
    puttext({"abc", "def"});
    qxtest::cutafter(0);
    at(2, 1);
    EXPECT_EQ(command(KC_HIGHBIT).tail, Tail::status);
    check({"abc", "\x02" "def"}, "after the mark of a cut");
}

TEST_F(InlineEdit, ClearLineClearsTheWholeLineAlsoWhenScrolled)
{
    std::string l = "0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";
    puttext({"above", l, "below"});
    // Column 45 gives curoff 5, so the start of the line is out of view and must be cleared too.
    at(2, 45);
    ASSERT_GT(curoff, 0);
    EXPECT_EQ(command(KC_CLEARLINE).tail, Tail::unmark);
    check({"above", "", "below"}, "scrolled");
    EXPECT_EQ(curoff, 0);
    EXPECT_EQ(col, 0);
    puttext({"above", "abc", "below"});
    at(2, 3);
    // At the end of the line there is nothing under the cursor and the line is kept.
    EXPECT_EQ(command(KC_CLEARLINE).tail, Tail::status);
    check({"above", "abc", "below"}, "at the end of the line");
}

TEST_F(InlineEdit, InsertModeToggles)
{
    insmode = 1;
    EXPECT_EQ(command(KC_INSERTMODE).tail, Tail::cursor) << "the cursor back from the banner to the text";
    EXPECT_EQ(insmode, 0);
    command(KC_INSERTMODE);
    EXPECT_EQ(insmode, 1);
}

TEST_F(InlineEdit, CurfixPlacesTheCursorWithSpareColumns)
{
    struct Case {
        int curoff, col, column, spare, result, wantoff, wantcol;
    } cases[] = {
        {0, 0, 10, 0, 1, 0, 9},
        {0, 0, 61, 0, 1, 20, 40},
        {0, 0, 61, 5, 1, 25, 35},
        {30, 0, 11, 0, 1, 0, 10},
        {30, 0, 21, 25, 1, 20, 0},
        {0, 0, 38, 5, 1, 2, 35},
        {0, 0, MAXLN, 0, 1, MAXLN - 1 - 40, 40},
        {7, 3, 0, 0, 0, 7, 3},
    };
    puttext({"x"});
    // The column is 1-based and `spare` is the number of columns to keep free on the right. Column
    // 61 is index 60: without spare that gives curoff 20 and col 40, with 5 spare curoff 25 and
    // col 35. Index 10 fits on an unscrolled screen, so curoff goes back to 0. Column 0 returns 0
    // and leaves the cursor alone.
    for (const Case &c : cases) {
        curoff = c.curoff;
        col = c.col;
        EXPECT_EQ(curfix(c.column, c.spare), c.result);
        EXPECT_EQ(curoff, c.wantoff) << c.column << "," << c.spare;
        EXPECT_EQ(col, c.wantcol) << c.column << "," << c.spare;
    }
}

TEST_F(InlineEdit, CurcharPadsUpToTheCursor)
{
    puttext({"ab"});
    at(1, 5);
    // Asking for the pointer already changes the text: a line shorter than the cursor column is
    // padded with blanks, so that the pointer lies within the line or on its NUL.
    char *p = curchar();
    EXPECT_EQ(*p, 0);
    EXPECT_EQ(p - line[row], 5);
    check({"ab   "}, "padded");
}

// A plain vector of lines edited the same way as the editor, from the
// editor's cursor before each step.
struct Model {
    Text t;
    int maxln;

    // Makes line n exist, adding empty lines as needed, as typing past the end does in the editor.
    // It never shortens the text.
    void reach(int n)
    {
        if ((int)t.size() < n) t.resize(n);
    }
    // Line n, or null when it lies past the end. The pointer goes into the vector, so it must not
    // be used after a line is added or removed.
    std::string *real(int n) { return n <= (int)t.size() ? &t[n - 1] : nullptr; }
    // Lengthens with blanks up to column k and leaves a longer line alone.
    static void pad(std::string &s, int k)
    {
        if ((int)s.size() < k) s.resize(k, ' ');
    }
};

// Each step notes the editor's cursor, runs one operation in the editor, applies the same rule to
// the model and compares the two. The model keeps no cursor of its own, so movement keys need no
// counterpart in it.
TEST_F(InlineEdit, RandomEditsAgreeWithAModel)
{
    qxtest::Sizes s;
    s.kblock = 16;
    resize(s);
    for (unsigned seed = 1; seed <= 12; seed++) {
        // The standard fixes the output of mt19937, and the values are reduced with % rather than
        // a library distribution, so a seed given in a failure message replays the same steps.
        std::mt19937 rng(seed);
        Model m{{}, MAXLN};
        for (int i = 0; i < 25; i++) m.t.push_back(std::string(rng() % 30, (char)('a' + i % 26)));
        puttext(m.t);
        // The 12 seeds run through the four combinations of insert mode and auto-indent three
        // times.
        insmode = (int)(seed % 2);
        INDENAUTO = (int)(seed / 2 % 2);
        TABINSERT = 1;
        for (int step = 0; step < 1500; step++) {
            // Taken before the operation, because the editor moves its cursor while the model
            // still needs the old position.
            int L = lncount, t = textcol(), r = row, scrolled = curoff > 0;
            std::string *cur = m.real(L);
            int op = (int)(rng() % 20);
            std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                               std::to_string(op) + " line " + std::to_string(L) + " col " + std::to_string(t);
            switch (op) {
            case 0: case 1: case 2: case 3: {   // a character
                char c = (char)(' ' + rng() % 95);
                editln((unsigned char)c);
                // Insert at the last column opens a new line holding just this character, even
                // when line L is full; that is why this test comes before the one for a full line.
                if (insmode && t >= MAXLN - 1) {
                    m.reach(L);
                    m.t.insert(m.t.begin() + L, std::string(1, c));
                    break;
                }
                if (insmode && cur && (int)cur->size() >= MAXLN - 1) break;
                m.reach(L);
                std::string &l = m.t[L - 1];
                // Overwriting at column MAXLN-1 falls back to the column before it, the last one a
                // character may take.
                int o = std::min(t, MAXLN - 2);
                Model::pad(l, o);
                if (insmode || o == (int)l.size()) l.insert(l.begin() + o, c);
                else l[o] = c;
                ASSERT_EQ(textcol(), o + 1) << what;
                break;
            }
            case 4: {   // backspace
                editln(127);
                if (t == 0) {
                    // Only insert mode joins, and only onto a line that is on the screen. A row
                    // past the end has nothing to join.
                    if (!insmode || r == 0 || !cur) break;
                    std::string &a = m.t[L - 2];
                    if (a.size() + cur->size() > (size_t)MAXLN - 1) break;
                    a += *cur;
                    m.t.erase(m.t.begin() + (L - 1));
                    break;
                }
                if (!cur) break;
                // The padding goes to the column where the cursor ends, not where it was.
                Model::pad(*cur, t - 1);
                if (t - 1 < (int)cur->size()) {
                    if (insmode || scrolled) cur->erase(t - 1, 1);   // with the view scrolled, a real delete
                    else (*cur)[t - 1] = ' ';
                }
                ASSERT_EQ(textcol(), t - 1) << what;
                break;
            }
            case 5:   // delete
                editln(0);
                if (!cur) break;
                Model::pad(*cur, t);
                if (t < (int)cur->size()) cur->erase(t, 1);
                break;
            case 6: case 7: {   // new line or split
                command(op == 6 ? KC_NEWLINE : KC_SPLITLINE);
                if (t == 0) {
                    if (cur) m.t.insert(m.t.begin() + (L - 1), "");
                    else m.reach(L);
                    break;
                }
                // Copied, because reach() below can move the vector's storage and leave `cur`
                // dangling.
                std::string l = cur ? *cur : "";
                std::string tail = t < (int)l.size() ? l.substr(t) : "";
                int w = 0;
                if (INDENAUTO && insmode) {
                    while (w < (int)l.size() && l[w] == ' ') w++;
                    // The indent is cut to the cursor column and to the room the rest of the line
                    // leaves.
                    w = std::min({w, t, MAXLN - 1 - (int)tail.size()});
                }
                m.reach(L);
                if (t < (int)l.size()) m.t[L - 1] = l.substr(0, t);
                m.t.insert(m.t.begin() + L, std::string(w, ' ') + tail);
                break;
            }
            case 8:   // insert a line
                command(KC_INSERTLINE);
                if (cur) m.t.insert(m.t.begin() + (L - 1), "");
                else m.reach(L);
                break;
            case 9: {   // delete lines
                // Drawn even when the cursor is past the end of the text, where the model deletes
                // nothing.
                int n = 1 + (int)(rng() % 4);
                massdelete(0, n);
                // A count that runs past the last line deletes only what is there, which can leave
                // the text empty.
                if (cur) m.t.erase(m.t.begin() + (L - 1), m.t.begin() + std::min(L - 1 + n, (int)m.t.size()));
                break;
            }
            case 10: {   // a tab of blanks
                command(KC_TAB);
                int n = TSTOPS - t % TSTOPS;
                std::string l = cur ? *cur : "";
                // There are two limits here. If the line's own length plus the tab reaches
                // MAXLN-1, nothing changes at all. Otherwise the line is padded to the cursor
                // first, and the padded length is tested. With 10 characters and the cursor at 75
                // the tab is 5 wide: 15 passes, 80 does not, and the line stays padded to 75.
                if ((int)l.size() + n >= MAXLN - 1) break;
                if (std::max((int)l.size(), t) + n >= MAXLN - 1) {
                    if (cur) Model::pad(*cur, t);   // refused; the padding stays
                    break;
                }
                m.reach(L);
                Model::pad(m.t[L - 1], t);
                m.t[L - 1].insert(t, std::string(n, ' '));
                break;
            }
            case 11:   // clear the line
                command(KC_CLEARLINE);
                if (!cur) break;
                Model::pad(*cur, t);
                // After the padding, a cursor at or beyond the old end stands at the end of the
                // line, and the line is not cleared.
                if (t < (int)cur->size()) cur->clear();
                break;
            // From here on the operations only move, so the check after the switch must find the
            // text as it was.
            case 12: command(KC_UP); ASSERT_EQ(lncount, std::max(1, L - 1)) << what; break;
            case 13: command(KC_DOWN); break;
            case 14: for (int k = (int)(rng() % 12); k > 0; k--) command(KC_LEFT); break;
            case 15: for (int k = (int)(rng() % 50); k > 0; k--) command(KC_RIGHT); break;
            case 16: command(rng() % 2 ? KC_END : KC_HOME); break;
            case 17: command(rng() % 2 ? KC_PAGEDOWN : KC_PAGEUP); break;
            case 18: command(rng() % 2 ? KC_SCROLLFWD : KC_SCROLLBACK); break;
            case 19: {
                static const int far[] = {KC_FILETOP, KC_FILEEND, KC_SCREENTOP, KC_SCREENBOTTOM, KC_FOCUS};
                command(far[rng() % 5]);
                break;
            }
            }
            check(m.t, what);
            // The cursor's line number must also agree with the line the window assigns to its
            // row.
            ASSERT_EQ(lncount, rowline(row)) << what;
        }
    }
}

}  // namespace
