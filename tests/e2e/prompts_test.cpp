// Prompts, questions and message boxes as the user meets them: typed
// through the terminal with the default keys, read off the screen.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string GOTO = "\x0f\x07";   // ^O^G

// Lines "Line1 bbbb...", "Line2 cccc...", each of width characters.
std::string lettered(int lines, int width)
{
    std::string text;
    for (int i = 1; i <= lines; i++) {
        std::string l = "Line" + std::to_string(i) + " ";
        l += std::string((size_t)(width - (int)l.size()), (char)('a' + i % 26));
        text += l + "\n";
    }
    return text;
}

// What a text row shows: its characters and which of them are reverse.
struct Row {
    std::string text, reverse;
    bool operator==(const Row &) const = default;
};

std::vector<Row> textrows(const Qx &q)
{
    std::vector<Row> rows;
    for (int r = 1; r < q.screen().rows(); r++) {
        Row row;
        for (int c = 0; c < q.screen().cols(); c++) {
            e2e::Cell cell = q.cell(r, c);
            row.text += cell.ch;
            row.reverse += cell.reverse ? 'R' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// The umask the test's files (and qx) are made under, while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }

private:
    mode_t old_;
};

TEST(Prompts, ANumberPromptAnsweredAndCancelled)
{
    Qx q(withfile(lettered(40, 20)));
    ASSERT_TRUE(q.waitIdle());
    q.send(GOTO);
    ASSERT_TRUE(q.waitFor("GOTO line number:"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "GOTO line number:");
    EXPECT_EQ(q.cursor(), std::make_pair(0, 18));
    q.send("30" + RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Line 30 ["), std::string::npos) << q.row(0);

    // Esc Esc with nothing typed goes nowhere, and the status row is back.
    q.send(GOTO + ENTER);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_NE(q.row(0).find("Line 30 ["), std::string::npos) << q.row(0);

    // A repeat count cancelled with Esc Esc repeats nothing.
    q.send(REPEAT + "3" + ENTER + "x");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(q.cursor().first).substr(0, 7), "xLine30") << q.dump();
}

TEST(Prompts, TheHistoryRingStepsThroughEarlierAnswers)
{
    Qx q(withfile(lettered(40, 20)));
    ASSERT_TRUE(q.waitIdle());
    // An empty answer leaves the ring alone; a repeated one is kept once,
    // as the newest: the ring holds 3, 7, 5.
    for (const char *answer : {"3", "5", "7", "", "5"}) {
        q.send(GOTO + answer + RET);
        ASSERT_TRUE(q.waitIdle());
    }
    q.send(ENTER);
    ASSERT_TRUE(q.waitFor("ENTER:"));
    // Each press shows the next entry or takes the one shown away; at the
    // end of the ring the last entry stays.
    const struct {
        std::string key, shown;
    } steps[] = {
        {UP, "ENTER:7"},   {UP, "ENTER:"},   {UP, "ENTER:5"},   {UP, "ENTER:5"},   {DOWN, "ENTER:"},
        {DOWN, "ENTER:7"}, {DOWN, "ENTER:"}, {DOWN, "ENTER:3"}, {DOWN, "ENTER:3"},
        // Any other key keeps it as text; the cursor stood before it.
        {"x", "ENTER:x3"},
    };
    for (const auto &s : steps) {
        q.send(s.key);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(0), s.shown) << "after " << e2e::visible(s.key);
    }
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
}

TEST(Prompts, ALiteralControlByteIsTextShownInReverse)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(ENTER + "a" + LITERAL + "\x01" + "b" + LITERAL + "\x1b");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "ENTER:aAb[");
    for (int c = 6; c <= 9; c++) EXPECT_EQ(q.cell(0, c).reverse, c == 7 || c == 9) << c;
    EXPECT_EQ(q.cursor(), std::make_pair(0, 10));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_EQ(q.row(1), "abc");
}

// With lin=100 an answer holds 99 characters: typing at its end stops one
// before that, inserting inside it takes the last one. What was typed is
// the name ENTER hands to the save.
TEST(Prompts, ALongAnswerStopsAtTheCapacity)
{
    Umask mask(022);
    e2e::Options o = withfile("abc\n");
    o.files.push_back({".qxrc", "lin=100\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(ENTER + std::string(120, 'a'));
    ASSERT_TRUE(q.waitFor("Exceeded string length"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor().first, 0);
    EXPECT_LE(q.cursor().second, 78) << "the cursor stays on the answer";
    q.send(SAVE);
    ASSERT_TRUE(q.waitFor("File saved"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    struct stat st;
    EXPECT_EQ(stat((q.workdir() + "/" + std::string(98, 'a')).c_str(), &st), 0);

    q.send(ENTER + std::string(120, 'b') + HOME + "c" + "d");
    ASSERT_TRUE(q.waitIdle());
    q.send(SAVE);
    ASSERT_TRUE(q.waitFor("File saved"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(stat((q.workdir() + "/c" + std::string(98, 'b')).c_str(), &st), 0);
}

TEST(Prompts, TheFirstPromptHintsThenPageDownTogglesTheHelpBox)
{
    Qx q(withfile(lettered(40, 79)));
    ASSERT_TRUE(q.waitIdle());
    const std::vector<Row> before = textrows(q);

    q.send(GOTO);
    ASSERT_TRUE(q.waitFor("Help Toggle: Page Down"));
    ASSERT_TRUE(q.waitIdle());
    // The one-line box at the bottom right, the last row and column free.
    // The border of the text set: '=' above and below, blanks beside.
    EXPECT_EQ(q.row(20).substr(54, 24), " " + std::string(22, '=') + " ");
    EXPECT_EQ(q.row(21).substr(54, 24), " Help Toggle: Page Down ");
    EXPECT_EQ(q.row(22).substr(54, 24), " " + std::string(22, '=') + " ");
    EXPECT_EQ(q.row(21).substr(78), "v");
    EXPECT_EQ(q.row(23), before[22].text.substr(0, 79));

    q.send(PGDN);
    ASSERT_TRUE(q.waitFor("Numeric Input Edit Keys"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Page Down"));
    // As wide as its longest line, "Up/Dn: Arrow keys insert history text".
    auto boxed = [](std::string s) { return " " + s.append(37 - s.size(), ' ') + " "; };
    EXPECT_EQ(q.row(11).substr(38, 41), "l " + std::string(37, '=') + " l");
    EXPECT_EQ(q.row(12).substr(39, 39), boxed("Numeric Input Edit Keys"));
    EXPECT_EQ(q.row(13).substr(39, 39), boxed(""));
    EXPECT_EQ(q.row(18).substr(39, 39), boxed("Up/Dn: Arrow keys insert history text"));
    EXPECT_EQ(q.row(21).substr(39, 39), boxed("PgDn: Help Toggle"));
    EXPECT_EQ(q.row(22).substr(38, 41), "w " + std::string(37, '=') + " w");
    q.send(PGDN);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();
    EXPECT_EQ(q.row(0), "GOTO line number:");
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());

    // The hint came once; the box is off as last chosen.
    q.send(GOTO);
    ASSERT_TRUE(q.waitFor("GOTO line number:"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();
    // Switched on, it closes with the prompt and is on at the next one.
    q.send(PGDN);
    ASSERT_TRUE(q.waitFor("Numeric Input Edit Keys"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();
    q.send(GOTO);
    ASSERT_TRUE(q.waitFor("Numeric Input Edit Keys"));
    q.send(ENTER);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();

    // Another kind of prompt has its own hint and its own toggle.
    q.send(ENTER);
    ASSERT_TRUE(q.waitFor("Help Toggle: Page Down"));
    EXPECT_FALSE(q.screen().contains("Numeric Input Edit Keys"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();
}

// On a small terminal the go-to-line prompt's help box covers only its own
// columns of the rows it crosses: the text stays beside it, also once the
// screen is painted again after a stop, and every row is whole once it goes.
TEST(Prompts, TheHelpBoxOnASmallTerminalLeavesTheRowsBesideIt)
{
    e2e::Options o = withfile(lettered(40, 79));
    o.rows = 20;
    o.cols = 60;
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    const std::vector<Row> before = textrows(q);
    q.send(GOTO);
    ASSERT_TRUE(q.waitFor("Help Toggle: Page Down"));
    q.send(PGDN);
    ASSERT_TRUE(q.waitFor("Numeric Input Edit Keys"));
    ASSERT_TRUE(q.waitIdle());
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "after a stop" : "opened");
        if (stopped) {
            q.signal(SIGTSTP);
            ASSERT_TRUE(q.waitIdle());
        }
        // The box takes columns 19 to 57 of rows 7 to 18.
        for (int r = 1; r < 20; r++) {
            const std::string shown = q.row(r), text = before[(size_t)r - 1].text.substr(0, 59);
            if (r < 7 || r > 18) {
                EXPECT_EQ(shown, text) << "row " << r << q.dump();
                continue;
            }
            EXPECT_EQ(shown.substr(0, 19), text.substr(0, 19)) << "row " << r << q.dump();
            EXPECT_EQ(shown.substr(58), text.substr(58)) << "row " << r << q.dump();
        }
    }
    q.send(PGDN);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();
}

// Lines with control bytes under where the boxes stand; the boxes come and
// go and every cell is as it was, also with the view scrolled sideways.
TEST(Prompts, TheTextUnderABoxComesBackExactly)
{
    std::string text;
    for (int i = 1; i <= 30; i++) {
        std::string l = "Line" + std::to_string(i) + " ";
        for (int c = (int)l.size(); c < 160; c++) l += c % 17 == 0 ? '\x01' : (char)('a' + (c + i) % 26);
        text += l + "\n";
    }
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    for (const char *view : {"unscrolled", "scrolled sideways"}) {
        SCOPED_TRACE(view);
        const std::vector<Row> before = textrows(q);
        q.send(ENTER);
        ASSERT_TRUE(q.waitFor("ENTER:"));
        q.send(PGDN);
        ASSERT_TRUE(q.waitFor("Text input for search, convert, macro"));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_NE(textrows(q), before);
        q.send(PGDN);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(textrows(q), before) << q.dump();
        q.send(RET);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(textrows(q), before) << q.dump();
        q.send(DOWN + END);   // the view moves right
        ASSERT_TRUE(q.waitIdle());
    }
}

TEST(Prompts, QuitEditorAnsweredNoThenYes)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("x");
    ASSERT_TRUE(q.waitIdle());
    q.send(QUIT);
    ASSERT_TRUE(q.waitFor("Quit Editor [y/n]? [N]:"));
    EXPECT_TRUE(q.screen().contains("[Changes exist]"));
    q.send("n");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "xabc");
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_FALSE(q.screen().contains("[Changes exist]"));
    q.send(QUIT);
    ASSERT_TRUE(q.waitFor("Quit Editor [y/n]? [N]:"));
    q.send("y");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
    EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "abc\n");
}

TEST(Prompts, AKeyTypedAheadDuringAQuestionIsDropped)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("x" + QUIT);
    ASSERT_TRUE(q.waitFor("Quit Editor [y/n]? [N]:"));
    ASSERT_TRUE(q.waitIdle());
    q.send("nz");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "xabc");
    EXPECT_EQ(saved(q), "xabc\n");
}

TEST(Prompts, APromptOnATenRowTerminal)
{
    e2e::Options o = withfile(lettered(20, 30));
    o.rows = 10;
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    const std::vector<Row> before = textrows(q);
    q.send(GOTO);
    ASSERT_TRUE(q.waitFor("Help Toggle: Page Down"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(7).substr(54), " Help Toggle: Page Down");
    // The full box does not fit eight text rows: the prompt goes on without it.
    q.send(PGDN);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(textrows(q), before) << q.dump();
    EXPECT_EQ(q.row(0), "GOTO line number:");
    q.send("15" + RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Line 15 ["), std::string::npos) << q.row(0);
}

}  // namespace
