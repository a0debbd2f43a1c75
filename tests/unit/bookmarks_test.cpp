// Bookmarks: the line they insert, and finding them by their mark wherever
// the lines lie (blocks, stacks, rows), a file's own line of the same bytes
// left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "keyboard.h"
#include "tempfolder.h"

#include "console/keys/keydecoder.h"
#include "engine/base/buffers.h"
#include "engine/commands/bookmarks.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

class Bookmarks : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    void go(int n) { ASSERT_TRUE(movecursorlines(n - lncount)) << n; }
    std::vector<int> found(int most = MAXBOOKMARKENTRIES - 1)
    {
        std::vector<int> v;
        for (const Bookmark &b : findbookmarks(most)) v.push_back(b.lineno);
        return v;
    }
};

TEST_F(Bookmarks, TheLineSetIsTheExactFormAboveTheCursorLine)
{
    qxtest::puttext({"a", "b", "c"});
    go(2);
    ASSERT_TRUE(setbookmark());
    EXPECT_EQ(lncount, 2);
    std::string l = line[row];
    const std::string head = "\x11\x11 Bookmarked at ", tail = " at line 2";
    ASSERT_GT(l.size(), head.size() + tail.size());
    EXPECT_EQ(l.substr(0, head.size()), head);
    EXPECT_EQ(l.substr(l.size() - tail.size()), tail);
    // "%I:%M %p": two-digit hour and minute, then AM or PM.
    std::string time = l.substr(head.size(), l.size() - head.size() - tail.size());
    ASSERT_EQ(time.size(), 8u) << time;
    EXPECT_TRUE(isdigit(time[0]) && isdigit(time[1]) && time[2] == ':' && isdigit(time[3]) && isdigit(time[4]));
    EXPECT_TRUE(time.substr(5) == " AM" || time.substr(5) == " PM") << time;
    EXPECT_TRUE(rowbookmark(row));
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"a", l, "b", "c"}));
}

TEST_F(Bookmarks, FoundByTheirMarkWhereverTheLinesLie)
{
    std::string text;
    for (int i = 1; i <= 3000; i++)
        text += i == 700 ? "\x11\x11 Bookmarked at 01:00 PM at line 700\n"   // the file's own
                         : "line " + std::to_string(i) + " of the text\n";
    qxtest::TempFolder tmp;
    qxtest::writebytes(tmp / "far", text);
    qxtest::openfile(tmp / "far");
    ASSERT_EQ(lastline, 3000);
    // The first line, a pair next to each other, one far down.
    for (int n : {1, 501, 502, 2500}) {
        go(n);
        ASSERT_TRUE(setbookmark());
    }
    const std::vector<int> all = {1, 501, 502, 2500};
    // Looked for from the middle, the end and the top: low blocks, stacks
    // and rows, high blocks.
    for (int from : {1200, 3004, 2500, 1}) {
        SCOPED_TRACE(from);
        go(from);
        EXPECT_EQ(found(), all);
        EXPECT_EQ(found(3), (std::vector<int>{1, 501, 502}));
    }
    EXPECT_GT(finfo[curfile].blocks, 2) << "the text lies in blocks too";
}

// Deleting a bookmark from the list with no room to bring its line to the
// screen deletes nothing, least of all the line the cursor stayed on.
TEST_F(Bookmarks, ADeleteThatCannotReachItsLineDeletesNothing)
{
    std::vector<std::string> text;
    for (int i = 1; i <= 30; i++) text.push_back("line " + std::to_string(i));
    const std::string stamp = "\x11\x11 Bookmarked at 10:15 AM at line 20";
    text.insert(text.begin() + 19, stamp);
    qxtest::puttext(text);
    // The bookmark, below the screen, in its stored form; then no block to
    // spill into and no room left in the line store.
    char *p = hbuf;
    for (int n = 11; n < 20; n++) p += std::strlen(p) + 1;
    ASSERT_STREQ(p, stamp.c_str());
    // The lines above it move down to make room for its mark.
    LineMarks m;
    m.bits = MARK_BOOKMARK;
    const std::string mark = storedwith("", m);
    std::memmove(hbuf - mark.size(), hbuf, (size_t)(p - hbuf));
    hbuf -= mark.size();
    std::memcpy(p - mark.size(), mark.data(), mark.size());
    ASSERT_EQ(found(), std::vector<int>{20});
    while (crBLOCK() >= 0) {}
    for (int i = 0; hbuf - lbuf > HEADROOM; i++) {
        hiPushRaw("x");
        text.insert(text.begin() + 10, "x");
    }
    sorttable();   // the default keys, looked up by the list
    qxtest::Keyboard kb;
    kb.type({"\x1bOB", "\x1b[3~", " "});   // Down to the bookmark, Delete, leave
    bookmarksMenu();
    EXPECT_EQ(kb.finish(), 3);
    EXPECT_EQ(qxtest::gettext(), text);
    EXPECT_EQ(lncount, 1);
}

}  // namespace
