// Reform on the headless editor: how words are joined, and that a reform
// without room for its carried words loses none of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless.h"

#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/reform.h"
#include "engine/text/blockpool.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::gettext;
using qxtest::puttext;

class Reform : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }
};

TEST_F(Reform, JuJoinsWordsWithinTheLimit)
{
    const struct {
        const char *what, *dst, *src;
        int limit;
        const char *want, *rest;
    } cases[] = {
        {"words with single blanks", "", "  aa   bb cc", 20, "aa bb cc", ""},
        {"after a word", "xx", " aa bb", 20, "xx aa bb", ""},
        {"after blanks: no separator", "   ", "aa bb", 20, "   aa bb", ""},
        {"stops at the limit", "", "aa bb cc", 5, "aa bb", "cc"},
        {"a word exactly to the limit", "ab", " cd", 5, "ab cd", ""},
        {"a word that does not fit", "abc", " defg", 5, "abc", "defg"},
        {"two blanks after a sentence stay", "", "one.  two", 20, "one.  two", ""},
        {"one blank after a sentence: one", "", "one. two", 20, "one. two", ""},
        {"question and exclamation marks too", "", "a?  b!  c", 20, "a?  b!  c", ""},
        {"a sentence ending the line, the next starting with two blanks", "end.", "  next", 20, "end.  next", ""},
        {"a sentence ending the line, the next with none", "end.", "next", 20, "end. next", ""},
        {"the sentence's blank stays when the word does not fit", "", "aaa.  bbbbb", 6, "aaa. ", "bbbbb"},
        {"a tab is part of a word", "", "a\tb c", 20, "a\tb c", ""},
        {"nothing", "ab", "   ", 20, "ab", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> dst(100);
        std::strcpy(dst.data(), c.dst);
        const char *rest = ju(dst.data(), c.src, c.limit);
        EXPECT_STREQ(dst.data(), c.want);
        EXPECT_STREQ(rest, c.rest);
    }
}

// The carried words go in as a new line before the cursor line is cut: with
// no room for that line the text stays whole.
TEST_F(Reform, NoRoomForTheCarriedLineLosesNothing)
{
    std::vector<std::string> text;
    for (int i = 1; i <= 12; i++) text.push_back("line " + std::to_string(i));
    text[3] = "aaa bbb ccc ddd eee fff ggg hhh iii";
    puttext(text);
    row = 3;
    lncount = 4;
    margin = 20;
    // No block to spill into, and no room left in the line store.
    while (crBLOCK() >= 0) {}
    for (int i = 0; hbuf - lbuf > HEADROOM; i++) {
        hiPushRaw("x");
        text.insert(text.begin() + 10, "x");
    }
    reform();
    EXPECT_EQ(gettext(), text) << qxtest::dumpwindow();
    EXPECT_EQ(lncount, 4);
    EXPECT_EQ(row, 3);
}

// The same reform with room: the filled part stays, the rest comes below.
TEST_F(Reform, TheCarriedLineFollowsTheFilledOne)
{
    puttext({"aaa bbb ccc ddd eee fff ggg hhh iii", "next"});
    margin = 20;
    reform();
    EXPECT_EQ(gettext(), (std::vector<std::string>{"aaa bbb ccc ddd eee", "fff ggg hhh iii", "next"}));
    EXPECT_EQ(lncount, 2);
    EXPECT_EQ(col, 0);
}

// A bookmark line is never saved: reform neither takes words into it or
// out of it, nor centres it into a line of the file. A file's own line of
// the same bytes is reformed like any other.
TEST_F(Reform, BookmarkLinesStayAsTheyAre)
{
    const std::string stamp = "\x11\x11 Bookmarked at 10:15 AM at line 2";
    const std::vector<std::string> text = {"one two", stamp, "three four"};
    const struct {
        const char *what;
        int line;   // the cursor line
        bool center, mark;
        std::vector<std::string> want;
    } cases[] = {
        {"reform above it", 1, false, true, text},
        {"reform from it", 2, false, true, text},
        {"centre it", 2, true, true, text},
        {"reform above a file's own line", 1, false, false, {"one two " + stamp, "three four"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        puttext(text);
        if (c.mark) qxtest::markbookmark(1);
        margin = 70;
        row = c.line - 1;
        lncount = c.line;
        col = curoff = 0;
        if (c.center) textcenter();
        else reform();
        EXPECT_EQ(gettext(), c.want);
    }
}

}  // namespace
