// NotePad records: what each push leaves in the NotePad, column slices as the
// screen shows them, pastes as lines and as columns and their undo, and the
// NotePad erased or pushed to while it is the file being edited.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "tempfolder.h"
#include "pipedterminal.h"

#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/blockmarks.h"
#include "engine/commands/notepad.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using Lines = std::vector<std::string>;
const std::string R = "\x01";   // a record's closing line

// The cursor to line n (on the screen already), text column c.
void at(int n, int c = 0)
{
    row = n - 1;
    lncount = n;
    col = c;
}

class NotePad : public testing::Test {
protected:
    void SetUp() override
    {
        qxtest::Sizes s;
        s.notepad = true;
        qxtest::headless(s);
    }
    void TearDown() override { qxtest::teardown(); }

    // The NotePad holds np, and the file in slot 1, being edited, text.
    void start(const Lines &np, const Lines &text)
    {
        qxtest::puttext(np);
        savefinfo(0);
        ASSERT_EQ(corefinfo(1, "text"), 1);
        ASSERT_EQ(newedit(1), 0);
        getfinfo(&textchanged);
        qxtest::puttext(text);
    }
    // One free block left: the edited file's lines take it as it is left.
    static void onefreeblock()
    {
        int last = -1;
        for (int b; (b = crBLOCK()) >= 0;) last = b;
        ASSERT_GE(last, 0);
        rlBLOCK(last);
    }
    // The strings are stored lines, as the kill lists keep them.
    static int push(Lines strings, int count)
    {
        std::vector<char *> p;
        for (auto &s : strings) p.push_back(s.data());
        return pushlines(0, 0, p.data(), count);
    }
};

TEST_F(NotePad, EachPushLeavesItsRecords)
{
    const struct {
        const char *what;
        Lines before;
        std::vector<Lines> pushes;   // one line alone is pushed as a single line
        Lines after;
    } cases[] = {
        {"a line into an empty NotePad", {}, {{"a"}}, {"a", R}},
        {"a line joins the closed record", {"r1", R}, {{"a"}}, {"r1", "a", R}},
        {"three lines one by one join it", {"r1", R}, {{"a"}, {"b"}, {"c"}}, {"r1", "a", "b", "c", R}},
        {"two lines open a record", {"r1", R}, {{"a", "b"}}, {"r1", R, "a", "b", R}},
        {"then a line joins that one", {"r1", R}, {{"a", "b"}, {"c"}}, {"r1", R, "a", "b", "c", R}},
        {"typed text after the last record becomes one", {"r1", R, "typed"}, {{"a", "b"}},
         {"r1", R, "typed", R, "a", "b", R}},
        {"a line joins typed text", {"typed"}, {{"a"}}, {"typed", "a", R}},
        {"a line that looks like a closing line is text", {"r1", R}, {{qx::plainstored("\r\x01"), "x"}},
         {"r1", R, "\r\x01", "x", R}},
    };
    for (const auto &c : cases) {
        start(c.before, {"text"});
        for (const Lines &p : c.pushes) EXPECT_EQ(push(p, (int)p.size()), (int)p.size()) << c.what;
        EXPECT_EQ(qxtest::notepadtext(), c.after) << c.what;
        EXPECT_EQ(curfile, 1) << c.what;
        EXPECT_EQ(qxtest::gettext(), (Lines{"text"})) << c.what << ": the edited file is not changed";
        EXPECT_EQ(finfo[0].dirty, 1) << c.what;
        TearDown();
        SetUp();
    }
}

TEST_F(NotePad, ANegativeCountErasesItFirst)
{
    start({"old", R}, {"text"});
    EXPECT_EQ(push({"a", "b"}, -2), 2);
    EXPECT_EQ(qxtest::notepadtext(), (Lines{"a", "b", R}));
}

TEST_F(NotePad, LinesOfTheFileFromTheCursorDown)
{
    start({"r1", R}, {"one", "two", "three", "four"});
    at(2);
    EXPECT_EQ(pushlines(0, 0, nullptr, 2), 2);
    EXPECT_EQ(qxtest::notepadtext(), (Lines{"r1", R, "two", "three", R}));
    // Past the end of the file there is nothing more to take.
    EXPECT_EQ(pushlines(0, 0, nullptr, 10), 3);
    EXPECT_EQ(qxtest::gettext(), (Lines{"one", "two", "three", "four"}));
    EXPECT_EQ(lncount, 2);
    EXPECT_EQ(row, 1);
}

TEST_F(NotePad, ASliceIsTakenAsTheScreenShowsTheLine)
{
    start({}, {"a\tbcdef", "xy", "0123456789"});
    // The tab shows as blanks up to column 8: columns 7..9 are " bc".
    EXPECT_EQ(pushlines(7, 3, nullptr, 3), 3);
    EXPECT_EQ(qxtest::notepadtext(), (Lines{" bc", "   ", "789", R}));
    // A one-line slice is a record of its own, not a line of the last one.
    EXPECT_EQ(pushlines(0, 2, nullptr, 1), 1);
    EXPECT_EQ(qxtest::notepadtext(), (Lines{" bc", "   ", "789", R, "a ", R}));
}

// A piece the loader cut from a long line shows its 0x02 in column 0, but
// that byte only joins the piece to its line: a column block over it takes a
// blank there and leaves the byte, so the line stays whole. A line of the
// file's own that begins with 0x02 gives that byte like any other.
TEST_F(NotePad, AColumnBlockLeavesTheMarkOfACutPiece)
{
    start({}, {"abc", "def", "\x02" "own", "xyz"});
    qxtest::cutafter(0);
    at(1, 0);
    EXPECT_EQ(pushlines(0, 2, nullptr, 4), 4);
    EXPECT_EQ(qxtest::notepadtext(), (Lines{"ab", " d", "\x02" "o", "xy", R}));
    dozap(4, 2);
    EXPECT_EQ(qxtest::gettext(), (Lines{"c", "\x02" "ef", "wn", "z"}));
    EXPECT_TRUE(cutlead(1)) << "still a piece of the line above";
    EXPECT_EQ(row, 0);
}

TEST_F(NotePad, WithoutABlockToKeepThemThePushedLinesComeOffAgain)
{
    start({}, {"text"});
    onefreeblock();
    EXPECT_EQ(push({"a", "b"}, 2), 0);
    EXPECT_EQ(curfile, 1);
    EXPECT_EQ(qxtest::notepadtext(), Lines{});
    EXPECT_EQ(qxtest::gettext(), (Lines{"text"}));
    EXPECT_EQ(finfo[0].lastline, 0);
}

// Without blocks for a push, what it added comes off again until the
// NotePad fits, down to the closing line it put before its record when the
// last record was left open (as by a full store).
TEST_F(NotePad, APushThatCannotBeStowedComesOffAgain)
{
    // The records fill a block to its last byte, and their last one is open.
    Lines records(14, std::string(70, 'r'));
    records.push_back(std::string(29, 'o'));
    start(records, {"text"});
    onefreeblock();
    EXPECT_EQ(push({"n", "m"}, 2), 0);
    EXPECT_EQ(curfile, 1);
    EXPECT_EQ(qxtest::notepadtext(), records);
    EXPECT_EQ(qxtest::gettext(), (Lines{"text"}));
}

// Register X holds text: appended to the NotePad it is a line of that text
// whatever bytes it begins with, never a line with marks of the editor's.
TEST_F(NotePad, TheRegisterAppendedIsTextWhateverItBeginsWith)
{
    for (const std::string &reg : {std::string("\rabc"), std::string("\r\x02" "xyz"), std::string("\r@\x83" "def")}) {
        start({}, {"text"});
        std::strcpy(optbuf, reg.c_str());
        appendregxcommand();
        EXPECT_EQ(qxtest::notepadtext(), (Lines{reg, R})) << testing::PrintToString(reg);
        qxtest::teardown();
        SetUp();
    }
}

// A column delete that cannot bring the next line onto the screen stops:
// it never takes the columns from the same line twice.
TEST_F(NotePad, AColumnDeleteStopsWhereTheNextLineCannotCome)
{
    Lines text;
    for (int i = 1; i <= 30; i++) text.push_back("line " + std::to_string(i));
    start({}, text);
    at(ROWMAX + 1, 0);
    while (crBLOCK() >= 0) {}
    while (hbuf - lbuf > HEADROOM) hiPushRaw("x");
    const int before = lncount;
    dozap(3, 2);
    EXPECT_EQ(lncount, before);
    EXPECT_STREQ(line[row], ("ne " + std::to_string(before)).c_str()) << "two columns gone, once";
}

// A column block of many lines fills blocks of the NotePad while the lines
// are read from the file's blocks, whose index entries move meanwhile:
// every slice is taken from the line it belongs to, and nothing is read
// past a block's copy.
TEST(NotePadBlocks, ASliceOfManyLinesWhileTheNotePadTakesBlocks)
{
    qxtest::TempFolder tmp;
    qxtest::headless();
    std::string text;
    Lines slices;
    for (int i = 0; i < 3000; i++) {
        const std::string l = std::to_string(1000 + i) + std::string(i % 75, (char)('a' + i % 26));
        text += l + "\n";
        slices.push_back((l + "      ").substr(0, 6));
    }
    const std::string path = tmp / "many";
    qxtest::writebytes(path, text);
    ASSERT_GT(qxtest::openfile(path), 0);
    EXPECT_EQ(pushlines(0, 6, nullptr, 3000), 3000);
    slices.push_back(R);
    EXPECT_EQ(qxtest::notepadtext(), slices);
    qxtest::teardown();
}

TEST_F(NotePad, ItsCursorFollowsWhatWasPushed)
{
    start({}, {"text"});
    push({"a", "b", "c"}, 3);
    EXPECT_EQ(finfo[0].lncount, 5) << "the line after its last";
    EXPECT_EQ(finfo[0].row, 4);
    EXPECT_EQ(finfo[0].col, 0);
}

TEST_F(NotePad, PushedToWhileItIsEdited)
{
    qxtest::puttext({"r1", R, "x"});
    at(3);
    // Lines of the file cannot go into itself; strings can.
    EXPECT_EQ(pushlines(0, 0, nullptr, 1), 0);
    std::string line = "new";
    char *one[1] = {line.data()};
    EXPECT_EQ(pushlines(0, 0, one, 1), 1);
    EXPECT_EQ(curfile, 0);
    EXPECT_EQ(qxtest::gettext(), (Lines{"r1", R, "x", "new", R}));
    EXPECT_EQ(lncount, 6) << "the cursor set before the rows were filled";
    EXPECT_EQ(rowline(row), lncount);
    // Erased by a negative count: nothing of it comes back from the rows.
    EXPECT_EQ(pushlines(0, 0, one, -1), 1);
    EXPECT_EQ(qxtest::gettext(), (Lines{"new", R}));
}

TEST_F(NotePad, PastingLinesAndTheRecordsCounted)
{
    start({"old1", "old2", R, "new", R}, {"one", "two"});
    at(2);
    int w = 0, mism = 0;
    EXPECT_EQ(poplines(0, 1, 1, &w, &mism), 1);
    EXPECT_EQ(qxtest::gettext(), (Lines{"one", "new", "two"}));
    EXPECT_EQ(lncount, 2) << "the cursor on the first pasted line";
    EXPECT_EQ(poplines(0, 1, 2, &w, &mism), 2);
    EXPECT_EQ(qxtest::gettext(), (Lines{"one", "old1", "old2", "new", "two"}));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(poplines(0, 1, 3, &w, &mism), 0) << "no third record";
    EXPECT_EQ(qxtest::gettext(), (Lines{"one", "old1", "old2", "new", "two"}));
}

TEST_F(NotePad, AnInsertedMatrixStopsAtALineOfAnotherWidth)
{
    start({"abc", "def", "ghijk", R}, {"1234", "5678", "90"});
    at(1, 2);
    int w = 0, mism = 0;
    EXPECT_EQ(poplines(1, 1, 1, &w, &mism), 2);
    EXPECT_EQ(mism, -1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(qxtest::gettext(), (Lines{"12abc34", "56def78", "90"}));
    EXPECT_EQ(lncount, 1);
    EXPECT_EQ(curoff + col, 2);
    dozap(2, w);
    EXPECT_EQ(qxtest::gettext(), (Lines{"1234", "5678", "90"})) << "no text lost";
}

TEST_F(NotePad, AMatrixPaintedOverAndPastTheEnd)
{
    start({"XY", "XY", "XY", R}, {"abcd", "a"});
    at(1, 1);
    int w = 0, mism = 0;
    EXPECT_EQ(poplines(1, 0, 1, &w, &mism), 3);
    EXPECT_EQ(qxtest::gettext(), (Lines{"aXYd", "aXY", " XY"}));
}

TEST_F(NotePad, ZapDeletesOnlyAMatchAtTheCursor)
{
    start({}, {"abcabc"});
    at(1, 3);
    EXPECT_EQ(zap("abd"), 0);
    EXPECT_EQ(zap("ab"), 1);
    EXPECT_EQ(qxtest::gettext(), (Lines{"abcc"}));
    at(1, 4);
    EXPECT_EQ(zap("c"), 0) << "past the end";
}

}  // namespace

namespace {

using namespace qx;
using Lines = std::vector<std::string>;

// An editor with a NotePad and a keyboard to answer its questions.
class NotePadTerminal : public qxtest::PipedTerminal {
protected:
    qxtest::Sizes sizes() const override
    {
        qxtest::Sizes s;
        s.notepad = true;
        return s;
    }

    // The NotePad holding np, and file 1 holding text as the edited file.
    void start(const Lines &np, const Lines &text)
    {
        qxtest::puttext(np);
        savefinfo(0);
        ASSERT_EQ(corefinfo(1, "text"), 1);
        ASSERT_EQ(newedit(1), 0);
        getfinfo(&textchanged);
        qxtest::puttext(text);
    }
};

// The region question and the paste's window.
class Region : public NotePadTerminal {};

TEST_F(Region, TheWidthCountsTextColumnsWhateverTheSideScroll)
{
    qxtest::puttext({std::string(60, 'a'), std::string(60, 'b'), std::string(60, 'c')});
    curoff = 10;
    col = 5;
    markcol = 20;
    markline = 3;
    markset = 1;
    regdef = 1;
    shown();
    type("\r");
    EXPECT_EQ(regionbanner("Copy", "YN"), '\r');
    std::string s = shown();
    EXPECT_NE(s.find("Region: 3 by 6. SPACE toggles view."), std::string::npos) << s;
    // The mark left of the cursor: the same width.
    markcol = 10;
    type("\r");
    regionbanner("Copy", "YN");
    EXPECT_NE(shown().find("Region: 3 by 6."), std::string::npos);
}

TEST_F(Region, APasteLeavesTheCursorOnItsRowWithTheWindowPlaced)
{
    Lines text;
    for (int i = 1; i <= 40; i++) text.push_back("line " + std::to_string(i));
    start({"p1", "p2", "p3", "\x01"}, text);
    // The bottom row: the pasted lines push the cursor's line below it.
    movecursorlines(ROWMAX);
    while (row < ROWMAX) incrROW();
    const int r = row, n = lncount;
    int w = 0, mism = 0;
    ASSERT_EQ(poplines(0, 1, 1, &w, &mism), 3);
    EXPECT_EQ(row, r);
    EXPECT_EQ(lncount, n) << "on the first pasted line";
    EXPECT_STREQ(line[row], "p1");
    EXPECT_STREQ(line[row - 1], ("line " + std::to_string(n - 1)).c_str());
    EXPECT_EQ(markline, n + 2);
    text.insert(text.begin() + (n - 1), {"p1", "p2", "p3"});
    EXPECT_EQ(qxtest::gettext(), text);
}

class PasteOptions : public NotePadTerminal {};

TEST_F(PasteOptions, UndoingAMatrixTakesFromEachLineOnlyWhatWentIn)
{
    // The record's first line is empty: nothing went into the first line.
    start({"", "ab", "\x01"}, {"1234", "5678"});
    col = 1;
    type("2N");
    EXPECT_EQ(pasteblockcommand().tail, Tail::status);
    EXPECT_EQ(qxtest::gettext(), (Lines{"1234", "5678"}));
    EXPECT_EQ(markset, 0);
    textchanged = 0;
    type("2Y");
    EXPECT_EQ(pasteblockcommand().tail, Tail::changed);
    EXPECT_EQ(qxtest::gettext(), (Lines{"1234", "5ab678"}));
}

TEST_F(PasteOptions, PreviousOnTheOldestRecordEndsTheLoop)
{
    start({"old", "\x01", "new", "\x01"}, {"text"});
    type("1PP");
    EXPECT_EQ(pasteblockcommand().tail, Tail::status);
    EXPECT_EQ(qxtest::gettext(), (Lines{"text"}));
    EXPECT_TRUE(nothingtypedahead());
}

}  // namespace

