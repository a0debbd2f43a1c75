// The search dialog and query-replace through the terminal: hit and miss,
// one, skip, back and all, empty replacements, both directions, a key that
// stops replace-all, and the window given back on every way out.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string FIND = "\x06", REPLACE = "\x08", ALL = "\x0b\x01", F5 = "\x1b[15~", F6 = "\x1b[17~";

// Thirty numbered lines after the given ones, so the window's last rows
// hold text and a box left on them would show.
std::string withtail(const std::string &head)
{
    return head + linesupto(30);
}

// The window has all its rows again: the last two show text, not the box.
void fullwindow(Qx &q, const std::string &what)
{
    EXPECT_FALSE(q.screen().contains("Search Fwd for:")) << what << "\n" << q.dump();
    EXPECT_FALSE(q.screen().contains("Search Rev for:")) << what;
    EXPECT_NE(q.row(23), "") << what << ": the last row shows a line\n" << q.dump();
    EXPECT_NE(q.row(0).find("File 1: a.txt"), std::string::npos) << what << ": " << q.row(0);
}

// Starts search and replace: the pattern, the replacement, then the first
// match is highlighted and the key line waits.
testing::AssertionResult startreplace(Qx &q, const std::string &pattern, const std::string &by)
{
    q.send(REPLACE);
    if (auto r = q.waitFor("Search for:"); !r) return r;
    q.send(pattern + RET);
    if (auto r = q.waitFor("Replace by:"); !r) return r;
    // The previous replacement is offered: it goes first.
    q.send(std::string(40, '\x7f') + by + RET);
    return q.waitFor("Replace All=");
}

// Replace all, its count read and the dialog left with Q.
testing::AssertionResult replaceall(Qx &q, int count)
{
    q.send(ALL);
    if (auto r = q.waitFor("Replaced " + std::to_string(count) + " strings - Press a key:"); !r) return r;
    q.send(" ");
    if (auto r = q.waitFor("Replace All="); !r) return r;
    q.send("q");
    return q.waitIdle();
}

TEST(SearchDialog, AHitEndsItOnTheMatchAndAMissAsksAgain)
{
    Qx q(withfile(withtail("first\nsecond abc\n")));
    ASSERT_TRUE(q.waitIdle());
    q.send(FIND);
    ASSERT_TRUE(q.waitFor("Search for:"));
    EXPECT_TRUE(q.screen().contains(" Quit: F12. Search: Return, F5 and F6. Help: PgDn")) << q.dump();
    q.send("zzz" + RET);
    ASSERT_TRUE(q.waitFor("Forward search failed for 'zzz' - Press a key:"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Search for:"));
    EXPECT_EQ(q.cursor(), std::make_pair(21, 12)) << "the prompt again, on the shrunk window's last row";
    q.send("abc" + RET);
    ASSERT_TRUE(q.waitIdle());
    fullwindow(q, "after a hit");
    EXPECT_EQ(q.cursor(), std::make_pair(2, 7));
    for (int c = 7; c < 10; c++) EXPECT_FALSE(q.cell(2, c).reverse) << "no highlight left";
    // A miss brings the cursor back where the dialog began; an empty answer ends it.
    q.send(FIND);
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send("nowhere" + RET);
    ASSERT_TRUE(q.waitFor("Forward search failed"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    fullwindow(q, "after an empty answer");
    EXPECT_EQ(q.cursor(), std::make_pair(2, 7));
}

// A replayed search that misses in the dialog stops the macro, as a missed
// search key does: the keys meant for after the match would otherwise go
// into the prompt, and the answer of a later prompt into the text; a
// replay without output shows the miss before it waits.
TEST(SearchDialog, AMissInAReplayStopsTheMacro)
{
    Qx q(withfile("alpha beta\nsecond\nend\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(F8);
    ASSERT_TRUE(q.waitFor("End with key="));
    q.send(FIND);
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send("beta" + RET);
    ASSERT_TRUE(q.waitIdle());
    q.send("X\x0f\x07");   // a letter at the match, then GOTO line 3
    ASSERT_TRUE(q.waitFor("GOTO line number:"));
    q.send("3" + RET + HOME + "Y" + F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(q.row(1), "alpha Xbeta");
    ASSERT_EQ(q.row(3), "Yend");

    // Replayed on line 3, below the only match.
    q.send(F7);
    ASSERT_TRUE(q.waitFor("Forward search failed for 'beta' - Press a key:"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Search for:"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(21), "Search for:") << "nothing of the macro typed into the prompt\n" << q.dump();
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    // Replayed without output, the miss and its wait for a key show.
    q.send(ENTER + "-2" + F7);
    ASSERT_TRUE(q.waitFor("Forward search failed for 'beta' - Press a key:"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "alpha Xbeta\nsecond\nYend\n");
}

TEST(SearchDialog, F6AtThePromptEndsSearchAndReplaceOnTheMatchAbove)
{
    Qx q(withfile(withtail("abc here\nx\ny\n")));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + DOWN);
    q.send(REPLACE);
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send("abc" + F6);
    ASSERT_TRUE(q.waitIdle());
    fullwindow(q, "ended by F6");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
    EXPECT_FALSE(q.screen().contains("Replace by:"));
}

TEST(QueryReplace, OneSkipBackAndTheMissThatTurnsBack)
{
    Qx q(withfile(withtail("\naaa\n")));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "a", "b"));
    EXPECT_EQ(q.cursor(), std::make_pair(2, 0));
    EXPECT_TRUE(q.cell(2, 0).reverse) << q.dump();
    for (int i = 0; i < 3; i++) {
        q.send("r");
        if (i < 2) {
            ASSERT_TRUE(q.waitIdle());
        }
    }
    ASSERT_TRUE(q.waitFor("Forward search failed for 'a' - Press a key:"));
    EXPECT_EQ(q.row(2), "bbb");
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Search Rev for:a")) << "the direction turned";
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    fullwindow(q, "after Q");
    EXPECT_EQ(saved(q), withtail("\nbbb\n"));
}

TEST(QueryReplace, NextAndPreviousStepWithoutReplacing)
{
    Qx q(withfile(withtail("\nab ab ab\n")));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "ab", "X"));
    const struct {
        std::string key;
        int col;
    } steps[] = {{"n", 3}, {"n", 6}, {"p", 3}, {"R", 0}, {"q", 0}};
    for (const auto &s : steps) {
        q.send(s.key);
        ASSERT_TRUE(q.waitIdle()) << s.key;
        EXPECT_EQ(q.cursor().second, s.col) << "after " << s.key << "\n" << q.dump();
    }
    // R after P replaced backward and went on to the match before.
    EXPECT_EQ(q.row(2), "ab X ab");
    fullwindow(q, "after Q");
}

TEST(QueryReplace, ReplaceAllCountsWhatItReplaced)
{
    Qx q(withfile(withtail("\none two one\none\nx one one\n")));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "one", "1"));
    ASSERT_TRUE(replaceall(q, 5));
    fullwindow(q, "after replace all");
    EXPECT_EQ(saved(q), withtail("\n1 two 1\n1\nx 1 1\n"));
}

// A bookmark the editor set is passed over: changed, it would no longer be
// one and would be saved. A file's own line of the same form is text.
TEST(QueryReplace, ReplaceAllLeavesTheEditorsBookmarksAlone)
{
    const std::string own = "\x11\x11 Bookmarked at 01:00 PM at line 1";
    Qx q(withfile("one at\n" + own + "\nthree at\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + DOWN + "\x11\x02" + FILETOP);   // ^Q^B above line 3
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "at", "AT"));
    ASSERT_TRUE(replaceall(q, 4));
    EXPECT_NE(q.row(3).find(" Bookmarked at "), std::string::npos) << q.dump();
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible("one AT\n\x11\x11 Bookmarked AT 01:00 PM AT line 1\nthree AT\n"));
}

TEST(QueryReplace, AnEmptyReplacementDeletesEveryMatch)
{
    // Matches at column 0 one after another: none is skipped.
    Qx q(withfile(withtail("\naaa\nxaay\n")));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "a", ""));
    EXPECT_TRUE(q.screen().contains("Replace by:Empty string - matched text will be deleted")) << q.dump();
    ASSERT_TRUE(replaceall(q, 5));
    EXPECT_EQ(saved(q), withtail("\n\nxy\n"));
}

TEST(QueryReplace, BackwardReplaceAllWithTheMatchInsideTheReplacement)
{
    Qx q(withfile(withtail("\nxa ya za\n")));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "a", "aa"));
    // Past the last match the direction turns backward, on the last match.
    for (int i = 0; i < 2; i++) {
        q.send("n");
        ASSERT_TRUE(q.waitIdle());
    }
    q.send("n");
    ASSERT_TRUE(q.waitFor("Forward search failed"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Search Rev for:a"));
    EXPECT_EQ(q.cursor(), std::make_pair(2, 7));
    ASSERT_TRUE(replaceall(q, 3));
    EXPECT_EQ(saved(q), withtail("\nxaa yaa zaa\n"));
}

TEST(QueryReplace, OverwriteModeReplacesOnlyTheMatch)
{
    Qx q(withfile(withtail("\nabcdef\n")));
    ASSERT_TRUE(q.waitIdle());
    q.send(INS);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "abc", "XY"));
    q.send("r");
    ASSERT_TRUE(q.waitFor("Forward search failed"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Replace All="));
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), withtail("\nXYdef\n"));
}

TEST(QueryReplace, AKeyTypedDuringReplaceAllStopsItAndIsDropped)
{
    Qx q(withfile(withtail("\na a a a\n")));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "a", "b"));
    // The key waits before the first replacement: nothing is replaced.
    q.send(ALL + "x");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Replaced")) << q.dump();
    EXPECT_TRUE(q.screen().contains("Replace All=")) << "the dialog waits for a new key";
    EXPECT_EQ(q.row(2), "a a a a");
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    fullwindow(q, "after the stopped replace all");
    EXPECT_EQ(q.row(2), "a a a a") << "the x was not typed";
}

TEST(QueryReplace, EveryWayOutGivesTheWindowBack)
{
    const struct {
        const char *what;
        std::string keys;
    } exits[] = {
        {"empty search answer", REPLACE + RET},
        {"F12 at the search prompt", REPLACE + "one\x1b[24~"},
        {"a miss, then an empty answer", REPLACE + "zzz" + RET + " " + RET},
        {"Escape at the replacement", REPLACE + "one" + RET + "\x1b[24~"},
        {"Q in the key loop", REPLACE + "one" + RET + RET + "q"},
        {"F12 in the key loop", REPLACE + "one" + RET + RET + "\x1b[24~"},
    };
    for (const auto &e : exits) {
        Qx q(withfile(withtail("\nx one\n")));
        ASSERT_TRUE(q.waitIdle());
        for (char c : e.keys) {
            q.send(std::string(1, c));
            ASSERT_TRUE(q.waitIdle()) << e.what;
        }
        fullwindow(q, e.what);
        EXPECT_EQ(q.row(2), "x one") << e.what;
    }
}

TEST(QueryReplace, TheLoneBoundaryByteInsertsAtEachLineStart)
{
    Qx q(withfile("top\na\nb\n"));
    ASSERT_TRUE(q.waitIdle());
    // Ctrl-Space types the boundary byte: alone it matches a line's start.
    ASSERT_TRUE(startreplace(q, std::string(1, '\0'), "> "));
    ASSERT_TRUE(replaceall(q, 2));
    EXPECT_EQ(saved(q), "top\n> a\n> b\n") << "nothing of the text deleted";
}

TEST(QueryReplace, AMatchWiderThanTheScreenGoesWhole)
{
    const std::string wide(100, 'b');
    Qx q(withfile(withtail("\na" + wide + "c\n")));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, wide, "X"));
    q.send("r");
    // The message with the long pattern shows its end.
    ASSERT_TRUE(q.waitFor("' - Press a key:"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Replace All="));
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), withtail("\naXc\n"));
}

TEST(QueryReplace, AReplacementThatDoesNotFitLeavesTheMatch)
{
    e2e::Options o = withfile(std::string(95, 'x') + "\n");
    o.files.push_back({"short.qxrc", "lin=100\n"});
    o.args.insert(o.args.begin(), "-set:short.qxrc");
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "x", "yyyyyyyy"));
    q.send("r");
    ASSERT_TRUE(q.waitFor("addstring failed"));
    q.send(RET);
    ASSERT_TRUE(q.waitFor("Replace All="));
    EXPECT_EQ(q.row(1), std::string(79, 'x')) << "the screen's width of the line";
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    // Nothing changed: leaving asks nothing.
    q.send(QUIT);
    ASSERT_TRUE(q.waitExit());
}

// A line too long for a row (lin=80 cuts it after 79 bytes) is searched
// and replaced as the file holds it: here the cut falls between X and Y.
TEST(QueryReplace, AMatchAcrossALongLinesCut)
{
    const std::string a78(78, 'a'), b20(20, 'b');
    e2e::Options o = withfile("top\n" + a78 + "XY" + b20 + "\nend\n");
    o.files.push_back({"cut.qxrc", "lin=80\n"});
    o.args.insert(o.args.begin(), "-set:cut.qxrc");
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(FIND);
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send("XY" + RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("failed")) << q.dump();
    EXPECT_EQ(q.cursor().first, 2) << q.dump();
    // X at a line's end: the cut is none.
    q.send(FILETOP + FIND);
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send("X" + std::string(1, '\0') + RET);
    ASSERT_TRUE(q.waitFor("Forward search failed")) << q.dump();
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(startreplace(q, "XY", "ZW"));
    ASSERT_TRUE(replaceall(q, 1));
    EXPECT_EQ(saved(q), "top\n" + a78 + "ZW" + b20 + "\nend\n");
}

}  // namespace
