// Search: a pattern against one line (anchors, folding, the boundary
// byte), and the searches through the rows, the line store and the blocks,
// forward and backward and within the cursor line, with where they leave
// the cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tempfolder.h"

#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/search.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace {

using namespace qx;

const std::string Z = "\x80";   // the boundary byte, also a typed NUL in the text

std::string visible(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) out += c == 0x80 ? std::string("^@") : c == '\t' ? std::string("\\t") : std::string(1, (char)c);
    return out;
}

class Matching : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    // The 0-based offset of the first match, -1 for none.
    int first(const std::string &pattern, const std::string &text)
    {
        copysrcharg(pattern.c_str());
        preparesearch();
        int off;
        return strd(text.c_str(), &off) ? off : -1;
    }
};

TEST_F(Matching, APatternAgainstALine)
{
    const struct {
        std::string pattern, text;
        int fold, at;
    } cases[] = {
        {"ab", "xaB", 1, 1},
        {"ab", "AB", 1, 0},
        {"AB", "xab", 1, 1},   // the text's lower case matches either
        {"ab", "aB", 0, -1},
        {"ab", "xab", 0, 1},
        {"ab", "a", 1, -1},
        {Z + "abc", "abcd", 1, 0},
        {Z + "abc", "xabc", 1, -1},
        {"abc" + Z, "xxabc", 1, 2},
        {"abc" + Z, "abcx", 1, -1},
        {"abc" + Z, "abc" + Z + "def", 1, 0},   // a typed NUL is a boundary too
        {Z + Z, "", 1, 0},
        {Z + Z, Z + "x", 1, 0},
        {Z + Z, "x", 1, -1},
        {Z, "anything", 1, 0},
        {Z, "", 1, 0},
        // Inside a pattern the boundary meets the line's end and the rest
        // is not looked at.
        {"ab" + Z + "cd", "xab", 1, 1},
        {"ab" + Z + "cd", "xabyy", 1, -1},
        {"ab" + Z + "cd", "ab" + Z + "cd", 1, 0},
        {"ab" + Z + "cd", "ab" + Z + "ce", 1, -1},
    };
    for (const auto &c : cases) {
        FOLDCASE = c.fold;
        EXPECT_EQ(first(c.pattern, c.text), c.at) << visible(c.pattern) << " in " << visible(c.text) << " fold " << c.fold;
    }
}

TEST_F(Matching, TheLastMatchOfALine)
{
    const struct {
        std::string pattern, text;
        int column;
    } cases[] = {
        {"a", "aXaXa", 5}, {"aa", "aaaa", 3}, {"a", "xyz", 0}, {Z + "x", "xax", 1}, {"x" + Z, "xax", 3},
    };
    for (const auto &c : cases) {
        copysrcharg(c.pattern.c_str());
        preparesearch();
        EXPECT_EQ(findlastmatch(c.text.c_str()), c.column) << visible(c.pattern) << " in " << c.text;
    }
}

TEST_F(Matching, FoldingLeavesThePatternAsTyped)
{
    qxtest::puttext({"one", "xAbCx"});
    FOLDCASE = 1;
    copysrcharg("abc");
    EXPECT_EQ(search(SEARCH_FORWARD), 1);
    EXPECT_STREQ(srcharg, "abc");
    EXPECT_STREQ(srchlist[0], "abc");
    // Folding off: exact case, on the pattern as typed.
    FOLDCASE = 0;
    Crefreshh(-1);
    EXPECT_EQ(search(SEARCH_FORWARD), 0);
    copysrcharg("AbC");
    EXPECT_EQ(search(SEARCH_FORWARD), 1);
}

TEST_F(Matching, TheBoundarySettingIsTheByteZeroCharTypes)
{
    // Given as an unsigned value it is the same byte it types.
    zero = 200;
    qxtest::puttext({"ab", "abc"});
    zerocharcommand();
    EXPECT_EQ((unsigned char)line[0][0], 200);
    copysrcharg("\xc8" "abc");
    EXPECT_EQ(zeroleft, 1);
    EXPECT_EQ(search(SEARCH_FORWARD), 1);
    EXPECT_EQ(lncount, 2);
    // Whatever the byte, it is typed, never acted on.
    zero = 127;
    zerocharcommand();
    EXPECT_EQ(std::string(line[row]), "\x7f" "bc") << "written over the a, nothing deleted";
}

TEST_F(Matching, APatternWrittenStraightIntoSrchargHasItsOwnAnchors)
{
    qxtest::puttext({"xabc", "abc"});
    copysrcharg((Z + "abc").c_str());
    std::strcpy(srcharg, "abc");   // as a caller that sets the pattern itself
    EXPECT_EQ(search(SEARCH_FORWARD), 1);
    EXPECT_EQ(lncount, 1) << "not anchored any more";
    EXPECT_EQ(zeroleft, 0);
    EXPECT_EQ(srchcount(), 3);
}

TEST_F(Matching, TooManyBoundaryBytesAreToldAndSearched)
{
    qxtest::puttext({"a", "b" + Z + Z + Z});
    copysrcharg((Z + Z + Z).c_str());
    EXPECT_EQ(hasZeros(srcharg), 3);
    search(SEARCH_FORWARD);   // unattended, the question reads Return
    EXPECT_STREQ(srcharg, (Z + Z + Z).c_str());
}

// ---- The searches ----

class Searching : public qxtest::FileTest {
protected:
    // The cursor on line n (1-based, the centring move) at text column c.
    void at(int n, int c)
    {
        Crefreshh(n - lncount);
        homeit();
        curfix(c + 1, 0);
    }
    int column() const { return curoff + col; }
    std::string where() const
    {
        return "line " + std::to_string(lncount) + " column " + std::to_string(curoff + col) + "\n" +
               qxtest::dumpwindow();
    }
    // Searches for pattern; the line and column it left the cursor on, or
    // {0, 0} when it failed and the cursor did not move.
    std::pair<int, int> find(const std::string &pattern, int kind)
    {
        copysrcharg(pattern.c_str());
        int l = lncount, c = column();
        if (search(kind)) return {lncount, column()};
        EXPECT_EQ(lncount, l) << "a miss moved the cursor";
        EXPECT_EQ(column(), c) << "a miss moved the cursor";
        return {0, 0};
    }
};

TEST_F(Searching, ForwardAndBackwardOnTheScreen)
{
    qxtest::puttext({"abc abc", "xx", "abcdef", "  abc", "", "last abc"});
    using P = std::pair<int, int>;
    const struct {
        const char *what;
        int line, col;
        std::string pattern;
        int kind;
        P found;
    } cases[] = {
        {"the next match, not the one under the cursor", 1, 0, "abc", SEARCH_FORWARD, {1, 4}},
        {"on to the next line", 1, 4, "abc", SEARCH_FORWARD, {3, 0}},
        {"within the line finds the one at the cursor", 1, 4, "abc", SEARCH_LINEFWD, {1, 4}},
        {"within the line, nothing further", 1, 5, "abc", SEARCH_LINEFWD, {0, 0}},
        {"backward, before the cursor", 1, 4, "abc", SEARCH_BACKWARD, {1, 0}},
        {"backward from the last line", 6, 0, "abc", SEARCH_BACKWARD, {4, 2}},
        {"backward never wraps", 1, 0, "last", SEARCH_BACKWARD, {0, 0}},
        {"forward never wraps", 6, 0, "xx", SEARCH_FORWARD, {0, 0}},
        {"a left anchor only at line starts", 1, 1, Z + "abc", SEARCH_FORWARD, {3, 0}},
        {"a left anchor is not tried in the rest of the line", 1, 3, Z + "abc", SEARCH_FORWARD, {3, 0}},
        {"a right anchor", 1, 0, "abc" + Z, SEARCH_FORWARD, {1, 4}},
        {"one boundary byte: the next line's start", 1, 2, Z, SEARCH_FORWARD, {2, 0}},
        {"two: the empty line", 1, 2, Z + Z, SEARCH_FORWARD, {5, 0}},
        {"two, backward", 6, 3, Z + Z, SEARCH_BACKWARD, {5, 0}},
        {"backward in the line", 1, 6, "abc", SEARCH_LINEBACK, {1, 0}},
        {"backward in the line, wholly before the cursor", 3, 2, "abc", SEARCH_LINEBACK, {0, 0}},
        {"an empty pattern finds nothing", 1, 0, "", SEARCH_FORWARD, {0, 0}},
        {"a kind that is none finds nothing", 1, 0, "abc", 7, {0, 0}},
    };
    for (const auto &c : cases) {
        at(c.line, c.col);
        EXPECT_EQ(find(c.pattern, c.kind), c.found) << c.what << "\n" << where();
    }
}

TEST_F(Searching, RowsPastTheEndAreNoLines)
{
    // Three lines on ten rows: the empty-looking rows below are not text.
    qxtest::puttext({"a", "b", "c"});
    at(1, 0);
    EXPECT_EQ(find(Z + Z, SEARCH_FORWARD), std::make_pair(0, 0));
    EXPECT_EQ(find(Z, SEARCH_FORWARD), std::make_pair(2, 0));
    at(3, 0);
    EXPECT_EQ(find(Z, SEARCH_FORWARD), std::make_pair(0, 0));
}

TEST_F(Searching, ARightAnchorBackwardNeedsTheWholeLine)
{
    qxtest::puttext({"abc", "abcX"});
    // On the X of abcX, the text before the cursor ends in abc, but the
    // line does not: the match is the one on line 1.
    at(2, 3);
    EXPECT_EQ(find("abc" + Z, SEARCH_BACKWARD), std::make_pair(1, 0));
    at(2, 3);
    EXPECT_EQ(find("abc" + Z, SEARCH_LINEBACK), std::make_pair(0, 0));
    // A cursor past the line's end sees the whole line.
    at(1, 5);
    EXPECT_EQ(find("abc" + Z, SEARCH_LINEBACK), std::make_pair(1, 0));
    at(1, 3);
    EXPECT_EQ(find("abc" + Z, SEARCH_BACKWARD), std::make_pair(1, 0));
    // A boundary inside the pattern meets no line end where the text
    // before the cursor is only cut.
    qxtest::puttext({"abyy"});
    at(1, 2);
    EXPECT_EQ(find("ab" + Z + "y", SEARCH_LINEBACK), std::make_pair(0, 0));
}

TEST_F(Searching, AMatchWiderThanTheScreen)
{
    std::string wide(60, 'w');
    qxtest::puttext({"x", "abc" + wide + "def"});
    at(1, 0);
    EXPECT_EQ(find(wide, SEARCH_FORWARD), std::make_pair(2, 3));
    EXPECT_GE(col, 0);
    EXPECT_LE(col, COLMAX);
    EXPECT_LE(std::strlen(sysx), (size_t)(COLMAX - col));
    EXPECT_EQ(std::string(sysx), std::string(std::strlen(sysx), 'w'));
}

// Text far longer than the screen, loaded from a file into raw blocks.
class FarSearching : public Searching {
protected:
    std::vector<std::string> text;
    // Every seventh line with tabs, when tabs.
    void load(int n, bool tabs)
    {
        text.clear();
        std::string all;
        for (int i = 1; i <= n; i++) {
            text.push_back("line " + std::to_string(i) + (i % 7 || !tabs ? " some text" : "\tand\ttabs"));
            all += text.back() + "\n";
        }
        std::string path = tmp / "far";
        qxtest::writebytes(path, all);
        qxtest::openfile(path);
        ASSERT_EQ(lastline, n);
    }
};

TEST_F(FarSearching, AMatchManyBlocksBelowComesToTheMiddleRow)
{
    load(3000, false);
    const int blocks = finfo[curfile].blocks;
    ASSERT_GT(blocks, 50);
    // A miss reads the blocks where they are: nothing moves.
    char *hb = hbuf, *lb = lbuf;
    const int used = USEDBLOCK;
    EXPECT_EQ(find("no such text", SEARCH_FORWARD), std::make_pair(0, 0));
    EXPECT_EQ(hbuf, hb);
    EXPECT_EQ(lbuf, lb);
    EXPECT_EQ(USEDBLOCK, used);
    EXPECT_EQ(finfo[curfile].lowblocks, 0);
    // A hit: the line on the middle row, the text unchanged.
    EXPECT_EQ(find("LINE 2950 s", SEARCH_FORWARD), std::make_pair(2950, 0));
    EXPECT_EQ(row, ROWMAX / 2);
    EXPECT_EQ(qxtest::gettext(), text);
    // And back up through the low blocks.
    EXPECT_EQ(find("line 12 ", SEARCH_BACKWARD), std::make_pair(12, 0));
    EXPECT_EQ(row, ROWMAX / 2);
    EXPECT_EQ(find("line 3 ", SEARCH_BACKWARD), std::make_pair(3, 0));
    EXPECT_EQ(row, 2) << "near the top the first line stays on row 0";
    EXPECT_EQ(qxtest::gettext(), text);
}

TEST_F(FarSearching, TabsMatchAsTheScreenWillShowThem)
{
    STOPS = 4;
    qxtest::puttext({"top", "", "", "", "", "", "", "", "", "", "", "", "a\tb", "xa\tb", "xa\tz z"});
    // Lines 13 on lie below the ten rows.
    at(1, 0);
    EXPECT_EQ(find("a  b", SEARCH_FORWARD), std::make_pair(14, 1));
    EXPECT_EQ(std::string(line[row]), "xa  b");
    // The last match of a line with tabs, found from below it.
    qxtest::puttext({"xa\tz z", "", "", "", "", "", "", "", "", "", "", "", "", "end"});
    at(14, 0);
    EXPECT_EQ(find(" z", SEARCH_BACKWARD), std::make_pair(1, 5));
    // A pattern with a tab finds none where the screen shows blanks.
    qxtest::puttext({"top", "", "", "", "", "", "", "", "", "", "", "", "a\tb"});
    at(1, 0);
    EXPECT_EQ(find("a\tb", SEARCH_FORWARD), std::make_pair(0, 0));
}

TEST_F(FarSearching, ALineTooLongToExpandIsMatchedAsItShows)
{
    // Its tabs would take more than a line holds: the screen shows it as it
    // is, and so it is matched.
    const std::string tabs(20, '\t');
    qxtest::puttext({"top", "", "", "", "", "", "", "", "", "", "", "", tabs + "x y"});
    EXPECT_EQ(find("x y", SEARCH_FORWARD), std::make_pair(13, 20));
    EXPECT_EQ(std::string(line[row]), tabs + "x y");
}

TEST_F(FarSearching, BackwardFromTheEndThroughRawBlocks)
{
    load(2000, true);
    eofile();
    EXPECT_EQ(find("line 7  and", SEARCH_BACKWARD), std::make_pair(7, 0));
    EXPECT_EQ(std::string(line[row]), "line 7  and     tabs");
    EXPECT_EQ(find("line 1 ", SEARCH_BACKWARD), std::make_pair(1, 0));
    EXPECT_EQ(find("line 2000", SEARCH_BACKWARD), std::make_pair(0, 0));
    EXPECT_EQ(find("line 2000", SEARCH_FORWARD), std::make_pair(2000, 0));
    // The tabs are still in the text; the rows only show them expanded.
    std::vector<std::string> shown = text;
    for (int r = 0; r <= ROWMAX && rowreal(r); r++) {
        std::string &l = shown[rowline(r) - 1];
        for (size_t t; (t = l.find('\t')) != std::string::npos;) l.replace(t, 1, 8 - t % 8, ' ');
    }
    EXPECT_EQ(qxtest::gettext(), shown);
}

// A line too long for a row, cut by the loader (lin 80: rows of 79, then
// pieces of 78 after their 0x02), is searched as the file holds it: a
// match may span a cut, a cut is no line end, and a piece's start no line
// start.
class CutSearching : public FarSearching {
protected:
    int files = 0;
    // The lines, above them `above` short lines (enough to put the long
    // one below the screen).
    void loadlines(const std::vector<std::string> &lines, int above = 0)
    {
        std::string all;
        for (int i = 1; i <= above; i++) all += "line " + std::to_string(i) + "\n";
        for (const std::string &l : lines) all += l + "\n";
        // A file of its own each time: the name of one open already leads to it.
        std::string path = tmp / ("cut" + std::to_string(++files));
        qxtest::writebytes(path, all);
        qxtest::openfile(path);
    }
};

TEST_F(CutSearching, AMatchSpansACutAndACutIsNoLineEnd)
{
    // Line 2 is a*78 X | Y b*20: the cut falls between X and Y.
    const std::string longline = std::string(78, 'a') + "XY" + std::string(20, 'b');
    using P = std::pair<int, int>;
    const struct {
        const char *what;
        int line, col;
        std::string pattern;
        int kind;
        P found;
    } cases[] = {
        {"forward across the cut", 1, 0, "XY", SEARCH_FORWARD, {2, 78}},
        {"a line end only where the line ends", 1, 0, "X" + Z, SEARCH_FORWARD, {0, 0}},
        {"the line's real end", 1, 0, "b" + Z, SEARCH_FORWARD, {3, 21}},
        {"a boundary inside meets no end at the cut", 1, 0, "aX" + Z + "Y", SEARCH_FORWARD, {0, 0}},
        {"a piece's start is no line start", 1, 0, Z + "Yb", SEARCH_FORWARD, {0, 0}},
        {"backward across the cut", 4, 0, "XY", SEARCH_BACKWARD, {2, 78}},
        {"backward, the match wholly before the cursor", 3, 2, "XY", SEARCH_BACKWARD, {2, 78}},
        {"backward, not when it reaches the cursor", 3, 1, "XY", SEARCH_BACKWARD, {0, 0}},
        {"backward, no line end at the cut", 4, 0, "X" + Z, SEARCH_BACKWARD, {0, 0}},
        {"within the line, on across the cut", 2, 70, "XYb", SEARCH_LINEFWD, {2, 78}},
        {"within the line backward, wholly before the cursor", 2, 79, "XY", SEARCH_LINEBACK, {0, 0}},
        {"within the line backward, no line end at the cut", 2, 79, "X" + Z, SEARCH_LINEBACK, {0, 0}},
    };
    for (const auto &c : cases) {
        loadlines({"top", longline, "end"});
        at(c.line, c.col);
        EXPECT_EQ(find(c.pattern, c.kind), c.found) << c.what << " (" << visible(c.pattern) << ")\n" << where();
    }
}

TEST_F(CutSearching, AMatchAcrossTwoCutsAndOffTheScreen)
{
    // Rows a*78 Q | c*78 | R d*10: the pattern runs over a whole piece.
    const std::string longline = std::string(78, 'a') + "Q" + std::string(78, 'c') + "R" + std::string(10, 'd');
    const std::string over = "Q" + std::string(78, 'c') + "R";
    loadlines({"top", longline, "end"});
    EXPECT_EQ(find(over, SEARCH_FORWARD), std::make_pair(2, 78));
    at(5, 0);
    EXPECT_EQ(find(over, SEARCH_BACKWARD), std::make_pair(2, 78));
    // The same with the line far below the screen, then far above it.
    loadlines({"top", longline, "end"}, 40);
    EXPECT_EQ(find(over, SEARCH_FORWARD), std::make_pair(42, 78));
    EXPECT_EQ(find("Q" + Z, SEARCH_FORWARD), std::make_pair(0, 0));
    EXPECT_EQ(find("d" + Z, SEARCH_FORWARD), std::make_pair(44, 11));
    eofile();
    EXPECT_EQ(find(over, SEARCH_BACKWARD), std::make_pair(42, 78));
}

TEST_F(CutSearching, BackwardFromAPieceWhoseLineBeginsAboveTheScreen)
{
    // XY a*76 X | Y b*20, the piece on the window's top row: a match that
    // runs on to the cursor is not before it, one that ends before it is.
    const std::string longline = "XY" + std::string(76, 'a') + "XY" + std::string(20, 'b');
    for (int c : {1, 2}) {
        loadlines({longline, "end"}, 20);
        at(22, c);
        const int here = lncount;
        refreshh(0);
        row = here - lncount;
        lncount = here;
        ASSERT_EQ(row, 0);
        ASSERT_TRUE(cutlead(0));
        EXPECT_EQ(find("XY", SEARCH_BACKWARD), std::make_pair(21, c == 1 ? 0 : 78)) << "from column " << c;
    }
}

}  // namespace
