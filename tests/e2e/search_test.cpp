// Search through the terminal with the default keys: the pattern given at
// the ENTER prompt, forward and backward, folding, the anchors, the
// highlight and the key read while it shows, a far match, a miss in a
// macro, and the prompt history.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string F5 = "\x1b[15~", F6 = "\x1b[17~";
const std::string FWDLINE = "\x0f" "F", REVLINE = "\x0f" "B";
const std::string FOLD = "\x0f\x06";    // ^O^F
const std::string ZERO = "\x0f" "z";    // ^Oz, the boundary byte

// The pattern becomes current at the ENTER prompt, and the key that ends it
// searches.
std::string pattern(const std::string &p, const std::string &key) { return ENTER + p + key; }

// Where the cursor stands as the counter says: line and 1-based column.
bool counterSays(Qx &q, int line, int row, int col)
{
    return q.row(0).find(counter(line, row, col)) != std::string::npos;
}

TEST(Search, ForwardBackwardAndFolding)
{
    Qx q(withfile("one two\nTWO\nnothing\nxtwo\n"));
    ASSERT_TRUE(q.waitIdle());
    const struct {
        const char *what;
        std::string keys;
        int line, col;   // 1-based, as the counter shows them
    } steps[] = {
        {"forward: the first after the cursor", pattern("two", F5), 1, 5},
        {"the next, in either case", F5, 2, 1},
        {"on", F5, 4, 2},
        {"nothing further: the cursor stays", F5, 4, 2},
        {"backward", F6, 2, 1},
        {"folding off: exact case only", FOLD + F6, 1, 5},
        {"forward within the line finds the match under the cursor", FWDLINE, 1, 5},
        {"backward within the line has none before it", REVLINE, 1, 5},
        {"folding on again", FOLD + F5, 2, 1},
    };
    for (const auto &s : steps) {
        q.send(s.keys);
        ASSERT_TRUE(q.waitIdle()) << s.what;
        // The middle row is 12; near the top the window does not move.
        EXPECT_TRUE(counterSays(q, s.line, s.line, s.col)) << s.what << ": " << q.row(0);
    }
    // The pattern stays as typed: a search key in an empty prompt puts it in.
    q.send(ENTER + F5);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "ENTER:two");
    q.send(F5);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Forward Search: two"), std::string::npos) << q.row(0);
}

TEST(Search, AHitIsHighlightedAndAMissSaysSo)
{
    Qx q(withfile("abc\nxx abcd\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(pattern("abc", F5));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(2), "xx abcd");
    for (int c = 3; c < 6; c++) EXPECT_TRUE(q.cell(2, c).reverse) << "column " << c << "\n" << q.dump();
    EXPECT_FALSE(q.cell(2, 6).reverse);
    EXPECT_NE(q.row(0).find("Forward Search: abc"), std::string::npos) << q.row(0);
    EXPECT_EQ(q.cursor(), std::make_pair(2, 3));
    q.send(F5);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Failed Forward Search: abc"), std::string::npos) << q.row(0);
    for (int c = 3; c < 6; c++) EXPECT_FALSE(q.cell(2, c).reverse) << "the next key took the highlight away";
    EXPECT_EQ(q.cursor(), std::make_pair(2, 3));
}

TEST(Search, TheAnchorsAndTheDoubleBoundary)
{
    Qx q(withfile("xabc abc\nabcx\n\nabc\nzabc\n"));
    ASSERT_TRUE(q.waitIdle());
    const struct {
        const char *what;
        std::string keys;
        int line, col;
    } steps[] = {
        {"left anchor: only at a line's start", pattern(ZERO + "abc", F5), 2, 1},
        {"right anchor: only at a line's end", pattern("abc" + ZERO, F5), 4, 1},
        {"and on", F5, 5, 2},
        {"backward, a right anchor", F6, 4, 1},
        {"two boundary bytes: the empty line", pattern(ZERO + ZERO, F6), 3, 1},
    };
    for (const auto &s : steps) {
        q.send(s.keys);
        ASSERT_TRUE(q.waitIdle()) << s.what;
        EXPECT_TRUE(counterSays(q, s.line, s.line, s.col)) << s.what << ": " << q.row(0);
    }
    // More than two is said, and searched all the same.
    q.send(pattern(ZERO + ZERO + ZERO, F5));
    ASSERT_TRUE(q.waitFor("Search string has too many ^@ chars (max=2). Press Return:"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Failed Forward Search"), std::string::npos) << q.row(0);
}

TEST(Search, AFarMatchComesToTheMiddleRow)
{
    std::string text;
    for (int i = 1; i <= 30000; i++) text += "line " + std::to_string(i) + " of the text\n";
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    q.send(pattern("LINE 29999 ", F5));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(counterSays(q, 29999, 12, 1)) << q.row(0);
    EXPECT_EQ(q.row(12), "line 29999 of the text");
    EXPECT_EQ(q.row(11), "line 29998 of the text");
    EXPECT_EQ(q.row(13), "line 30000 of the text");
    q.send(pattern("line 2 ", F6));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(counterSays(q, 2, 2, 1)) << q.row(0);
    EXPECT_EQ(q.row(1), "line 1 of the text");
}

TEST(Search, TheKeyTypedWhileAMatchShowsRuns)
{
    // Typed fast, right behind the search key: every key arrives, also
    // while more keys wait than the type-ahead holds.
    Qx q(withfile("aa\nbb match cc\n"));
    ASSERT_TRUE(q.waitIdle());
    const std::string typed = "x" + std::string(1500, 'y');
    q.send(pattern("match", F5) + typed);
    ASSERT_TRUE(q.waitIdle());
    const std::string text = saved(q);
    EXPECT_TRUE(text == "aa\nbb " + typed + "match cc\n") << "line 2 begins " << e2e::visible(text.substr(3, 8));
}

TEST(Search, ARepeatCountRepeatsTheSearch)
{
    // The count is no pattern: the search repeats the pattern it had.
    Qx q(withfile("aa\nb3 x x x\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(ENTER + "x" + RET);   // the pattern without a search
    ASSERT_TRUE(q.waitIdle());
    q.send(REPEAT + "3" + F5);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(2, 7));
    q.send("-");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(2), "b3 x x -x") << "three hits, then the typed key";
}

TEST(Search, AMissStopsTheMacro)
{
    Qx q(withfile("one\ntarget\ntwo\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(ENTER + "target" + RET);   // the pattern without a search
    ASSERT_TRUE(q.waitIdle());
    q.send(F8);
    ASSERT_TRUE(q.waitFor("End with key="));
    q.send(F5 + "#" + F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(2), "#target");
    // Replayed below the only match: the search fails and the rest of the
    // macro is not typed.
    q.send(F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Failed Forward Search: target"), std::string::npos) << q.row(0);
    EXPECT_EQ(saved(q), "one\n#target\ntwo\n");
}

TEST(Search, EarlierPatternsComeBackInThePrompt)
{
    Qx q(withfile("alpha\nbeta\ngamma\nalpha again\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(pattern("beta", F5));
    ASSERT_TRUE(q.waitIdle());
    q.send(pattern("gamma", F5));
    ASSERT_TRUE(q.waitIdle());
    q.send(pattern("alpha", F6));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(counterSays(q, 1, 1, 1)) << q.row(0);
    // Stepping back through the ring to "gamma", which F5 then searches.
    q.send(ENTER);
    ASSERT_TRUE(q.waitFor("ENTER:"));
    for (int i = 0; i < 6 && q.row(0) != "ENTER:gamma"; i++) {
        q.send(UP);
        ASSERT_TRUE(q.waitIdle());
    }
    ASSERT_EQ(q.row(0), "ENTER:gamma");
    q.send(F5);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(counterSays(q, 3, 3, 1)) << q.row(0);
}

}  // namespace
