// Kill lists through the terminal with the default keys: kills of lines
// and line parts that a paste puts back as they were, and the history of
// ten offered by the recover dialog.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string KILLEND = "\x0f\x0b";     // ^O^K
const std::string KILLSTART = "\x0f\x05";   // ^O^E
const std::string CLEAR = "\x11\x19";       // ^Q^Y
const std::string COPY = "\x1b[20~";        // F9
const std::string PASTE = "\x1b[21~";       // F10
const std::string RECOVER = "\x0f&";        // ^O&
const std::string PURGE = "\x0fX";          // ^OX
const std::string ERASE = "\x0f\x19";       // ^O^Y

const std::string start = "one\nabc\n\ndef\ntwo words\nlast\n";

TEST(Kills, APasteRebuildsWhatTheKillsTook)
{
    const struct {
        const char *what;
        std::string keys;   // from line 1, column 1
        std::string file;   // as saved afterwards
    } cases[] = {
        {"three lines", DOWN + DELLINE + DELLINE + DELLINE + PASTE, start},
        {"the end of a line", DOWN + RIGHT + KILLEND + PASTE, start},
        {"on across two line ends", DOWN + RIGHT + KILLEND + KILLEND + KILLEND + PASTE, start},
        {"and into the next line", DOWN + RIGHT + KILLEND + KILLEND + KILLEND + KILLEND + PASTE, start},
        {"line ends first", DOWN + END + KILLEND + KILLEND + KILLEND + PASTE, start},
        {"a cleared line and the line ends after it", DOWN + RIGHT + CLEAR + KILLEND + KILLEND + PASTE, start},
        {"lines and then the text of one", DOWN + DELLINE + DELLINE + KILLEND + KILLEND + PASTE, start},
        {"the text before the cursor, pasted at the end of the line before", DOWN + DOWN + DOWN + DOWN +
         RIGHT + RIGHT + RIGHT + RIGHT + KILLSTART + UP + END + PASTE, "one\nabc\n\ndeftwo \nwords\nlast\n"},
        {"copies, pasted elsewhere", COPY + COPY + DOWN + DOWN + DOWN + PASTE,
         "one\nabc\n\ndef\ntwo words\none\nabc\nlast\n"},
        {"a move between kills: only the second list comes back", DOWN + DELLINE + DOWN + DELLINE + PASTE,
         "one\n\ndef\ntwo words\nlast\n"},
        {"erased lines go nowhere", DOWN + ERASE + "2" + RET + PASTE, "one\ndef\ntwo words\nlast\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(start, {c.keys})), e2e::visible(c.file));
    }
}

TEST(Kills, TheHistoryOfTen)
{
    std::string text;
    for (int i = 1; i <= 12; i++) text += "l" + std::to_string(i) + "\n";
    Qx q(withfile(text + "rest\n"));
    ASSERT_TRUE(q.waitIdle());
    // Twelve separate kills: a move between each. The last is the current
    // list, the eleven before it the history, of which the first fell off.
    for (int i = 0; i < 12; i++) q.send(DELLINE + HOME);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "rest");
    // Each list in turn is put in above the cursor line and offered; N
    // takes it away again.
    q.send(RECOVER);
    std::vector<std::string> offered;
    for (int i = 0; i < 10; i++) {
        ASSERT_TRUE(q.waitFor("Recover? [YNQ]:"));
        ASSERT_TRUE(q.waitIdle());
        offered.push_back(q.row(1));
        EXPECT_EQ(q.row(2), "rest");
        q.send("n");
    }
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(offered, (std::vector<std::string>{"l11", "l10", "l9", "l8", "l7", "l6", "l5", "l4", "l3", "l2"}));
    EXPECT_EQ(q.row(1), "rest");
    // Y keeps one, the next goes in above it, Q takes that away and ends.
    q.send(RECOVER + "n");
    ASSERT_TRUE(q.waitIdle());
    q.send("y");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "l9");
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "l10\nrest\n");
}

TEST(Kills, ThePurgeKeepsOnlyTheCurrentList)
{
    Qx q(withfile("a\nb\nc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(DELLINE + HOME + DELLINE + PURGE + RECOVER);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("Recover"), std::string::npos) << "nothing to offer: " << q.row(0);
    q.send(PASTE);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "b\nc\n");
}

// With lin=100 a line of 130 characters is shown as 99 and a piece of 31
// after the 0x02 its row shows for the cut. That byte only shows where the
// line was cut: what a kill or a copy takes of the piece holds its text
// alone, so a paste never puts a 0x02 into the file. A piece deleted whole
// keeps its place in the long line: put back where it was, the line is one
// again; put anywhere else, it is a line of its own.
TEST(Kills, APieceOfALongLineGivesItsTextWithoutTheCutMark)
{
    const std::string first(99, 'a'), rest(31, 'b');
    const std::string text = "head\n" + first + rest + "\ntail\n";
    const struct {
        const char *what;
        std::string keys;   // from line 1, column 1
        std::string file;   // as saved afterwards
    } cases[] = {
        {"the piece copied, pasted before the last line", DOWN + DOWN + COPY + PASTE,
         "head\n" + first + rest + "\n" + rest + "\ntail\n"},
        {"the piece deleted, pasted back", DOWN + DOWN + DELLINE + PASTE, text},
        {"the piece deleted, pasted at the top", DOWN + DOWN + DELLINE + FILETOP + PASTE,
         rest + "\nhead\n" + first + "\ntail\n"},
        {"the text before the cursor, pasted on the last line", DOWN + DOWN + RIGHT + RIGHT + RIGHT + KILLSTART + DOWN +
         PASTE, "head\n" + first + rest.substr(2) + "\nbb\ntail\n"},
        {"the words after the mark erased, pasted on the last line", DOWN + DOWN + "\x1b[3;5~" + DOWN + HOME + PASTE,
         "head\n" + first + "\n" + rest + "\ntail\n"},
        {"the end killed from the mark and pasted back in its place", DOWN + DOWN + KILLEND + PASTE, text},
        {"the end killed after the mark and pasted back", DOWN + DOWN + RIGHT + KILLEND + PASTE, text},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(text, {c.keys}, "lin=100\n")), e2e::visible(c.file));
    }
}

}  // namespace
