// Bookmarks through the terminal: set on the first line and on lines next
// to each other, listed, visited and deleted from the list, and never
// saved, while a line of the file's own in the same form is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string SETMARK = "\x11\x02";   // ^Q^B
const std::string LIST = "\x02";          // ^B

const std::string text = "l1\nl2\nl3\nl4\nl5\n";

// A bookmark line as the screen shows it: the two key bytes as reversed
// Qs, then the stamp.
testing::AssertionResult isbookmark(const std::string &row, int lineno)
{
    const std::string tail = " at line " + std::to_string(lineno);
    if (row.rfind("QQ Bookmarked at ", 0) == 0 && row.size() > tail.size() &&
        row.compare(row.size() - tail.size(), tail.size(), tail) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not a bookmark of line " << lineno << ": \"" << row << "\"";
}

// The rows of the list's entries on the screen.
std::vector<std::string> entries(Qx &q)
{
    std::vector<std::string> rows;
    for (int r = 1; r < q.screen().rows(); r++) {
        std::string s = q.row(r);
        if (s.find("     Create a bookmark") != std::string::npos || s.find(":  Bookmarked") != std::string::npos)
            rows.push_back(s);
    }
    return rows;
}

// Opens the list and gives its entry rows (those under the title).
std::vector<std::string> listed(Qx &q)
{
    q.send(LIST);
    EXPECT_TRUE(q.waitFor("Bookmarks Menu"));
    EXPECT_TRUE(q.waitIdle());
    return entries(q);
}

TEST(Bookmarks, SetOnTheFirstLineAndNeighboursListedVisitedAndDeleted)
{
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    // Line 1, then the line right after that bookmark, then two further on.
    q.send(SETMARK);
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + SETMARK);
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + DOWN + DOWN + SETMARK);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(isbookmark(q.row(1), 1)) << q.dump();
    EXPECT_TRUE(isbookmark(q.row(2), 2)) << q.dump();
    EXPECT_EQ(q.row(3), "l1");
    EXPECT_TRUE(isbookmark(q.row(5), 5)) << q.dump();
    EXPECT_EQ(q.row(6), "l3");

    // All three listed, the first line included, from the top down; the
    // list opened from line 5.
    std::vector<std::string> rows = listed(q);
    ASSERT_EQ(rows.size(), 4u) << q.dump();
    EXPECT_NE(rows[0].find("Create a bookmark on line 5"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("     1:  Bookmarked at"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("     2:  Bookmarked at"), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find("     5:  Bookmarked at"), std::string::npos) << rows[3];

    // Return goes to the highlighted one. The list throws away what is
    // typed ahead, so each key goes alone.
    for (int i = 0; i < 2; i++) {
        q.send(DOWN);
        ASSERT_TRUE(q.waitIdle());
    }
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find(counter(2, 2, 1)), std::string::npos) << q.dump();

    // Delete takes the highlighted one away and shows the list again,
    // the numbers current; the cursor's line moved up with it.
    q.send(LIST);
    ASSERT_TRUE(q.waitFor("Bookmarks Menu"));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN);
    ASSERT_TRUE(q.waitIdle());
    q.send(DEL);
    ASSERT_TRUE(q.waitIdle());
    rows = entries(q);
    ASSERT_EQ(rows.size(), 3u) << q.dump();
    EXPECT_NE(rows[0].find("Create a bookmark on line 1"), std::string::npos) << q.dump();
    EXPECT_NE(rows[1].find("     1:  Bookmarked at"), std::string::npos) << q.dump();
    EXPECT_NE(rows[2].find("     4:  Bookmarked at"), std::string::npos) << q.dump();
    // "Create" makes a bookmark on the line the list was opened from, now
    // line 1.
    q.send(UP);
    ASSERT_TRUE(q.waitIdle());
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(isbookmark(q.row(1), 1)) << q.dump();
    EXPECT_TRUE(isbookmark(q.row(2), 2)) << q.dump();
    EXPECT_EQ(q.row(3), "l1");

    // No bookmark is saved.
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(text));
}

TEST(Bookmarks, AFileLineInTheBookmarkFormIsTheFilesOwn)
{
    const std::string own = "\x11\x11 Bookmarked at 01:00 PM at line 1\nl1\n\x11\x11\nl2\n";
    Qx q(withfile(own));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + SETMARK);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(isbookmark(q.row(2), 2)) << q.dump();
    // Only the editor's own is listed.
    std::vector<std::string> rows = listed(q);
    ASSERT_EQ(rows.size(), 2u) << q.dump();
    EXPECT_NE(rows[1].find("     2:  Bookmarked at"), std::string::npos) << rows[1];
    q.send(ENTER);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(own));
}

// A bookmark line deleted, copied or moved and put back is still the
// editor's: never saved. A line of the file's own in the same form goes the
// same ways and stays the file's.
TEST(Bookmarks, ABookmarkPutBackIsStillABookmark)
{
    const std::string PASTE = "\x1b[21~", COPY = "\x1b[20~";   // F10, F9
    const std::string KILLTONP = "\x0f\r", DUPNP = "\x0f\x01", PASTEBLOCK = "\x0bp";
    const struct {
        const char *what;
        std::vector<std::string> keys;   // on the bookmark line, each alone
        std::string file;                // saved afterwards
    } ways[] = {
        {"deleted and pasted", {DELLINE, PASTE}, text},
        {"deleted, pasted elsewhere", {DELLINE, DOWN, PASTE}, text},
        {"copied and pasted", {COPY, PASTE}, text},
        // The emptied line is text; the paste opens a line above it.
        {"cleared and pasted", {"\x11\x19", PASTE}, "l1\n\nl2\nl3\nl4\nl5\n"},
        {"moved to the NotePad and pasted", {KILLTONP, PASTEBLOCK, "1"}, text},
        {"copied to the NotePad and pasted", {DUPNP, UP, PASTEBLOCK, "1"}, text},
    };
    // Each key once the editor is idle; a question to save the NotePad is answered.
    auto sendall = [](Qx &q, const std::vector<std::string> &keys) -> testing::AssertionResult {
        for (const std::string &k : keys) {
            q.send(k);
            if (auto r = q.waitIdle(); !r) return r;
        }
        if (!q.screen().contains("Save it")) return testing::AssertionSuccess();
        q.send("y");
        return q.waitIdle();
    };
    const std::string own = "\x11\x11 Bookmarked at 01:00 PM at line 1";
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        {
            Qx q(withfile(text));
            ASSERT_TRUE(q.waitIdle());
            q.send(DOWN + SETMARK);
            ASSERT_TRUE(q.waitIdle());
            ASSERT_TRUE(sendall(q, w.keys));
            EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(w.file));
        }
        {
            const std::string file = "l1\n" + own + "\nl2\nl3\n";
            Qx q(withfile(file));
            ASSERT_TRUE(q.waitIdle());
            q.send(DOWN);
            ASSERT_TRUE(q.waitIdle());
            ASSERT_TRUE(sendall(q, w.keys));
            EXPECT_NE(saved(q).find(own + "\n"), std::string::npos) << q.dump();
        }
    }
}

// After the list, a search without a new pattern goes to the next
// bookmark, whatever anchors the pattern before it had.
TEST(Bookmarks, TheNextSearchFindsTheNextBookmark)
{
    const std::string F5 = "\x1b[15~", ZERO = "\x0f" "z";
    Qx q(withfile("l1\nl2\nl3\nl4\nl5\nl6\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + DOWN + SETMARK + DOWN + DOWN + DOWN + SETMARK);
    ASSERT_TRUE(q.waitIdle());
    // A pattern anchored at the line's end: "4" and the boundary byte.
    q.send(FILETOP + ENTER + "4" + ZERO + F5);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_NE(q.row(0).find("Line 5 ["), std::string::npos) << q.dump();
    q.send(FILETOP + LIST);
    ASSERT_TRUE(q.waitFor("Bookmarks Menu"));
    ASSERT_TRUE(q.waitIdle());
    q.send(ENTER);
    ASSERT_TRUE(q.waitIdle());
    q.send(F5);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Line 3 ["), std::string::npos) << q.dump();
    q.send(F5);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Line 6 ["), std::string::npos) << q.dump();
}

}  // namespace
