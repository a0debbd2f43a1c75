// The mouse through the terminal: the terminal's own reports of clicks and
// the wheel, which it sends only once qx has asked for them.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

e2e::Options withmouse(const std::string &text)
{
    e2e::Options o = withfile(text);
    o.args.push_back("-m");
    return o;
}

TEST(Mouse, AClickMovesTheCursorAndTheWheelScrolls)
{
    Qx q(withmouse(linesupto(60)));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_NE(q.raw().find("\x1b[?9h"), std::string::npos) << "reports asked for";

    // Screen row 5 is text row 4: line 5.
    q.mouse(1, 5, 3);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find(counter(5, 5, 4)), std::string::npos) << q.dump();
    EXPECT_EQ(q.cursor(), (std::pair<int, int>{5, 3}));

    // A click on the status row changes nothing.
    q.mouse(1, 0, 10);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find(counter(5, 5, 4)), std::string::npos) << q.dump();

    // The wheel moves the text a line a notch; the cursor keeps its line.
    q.mouse(5, 10, 10);
    q.mouse(5, 10, 10);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "line 3") << q.dump();
    EXPECT_NE(q.row(0).find(counter(5, 3, 4)), std::string::npos) << q.dump();
    q.mouse(4, 10, 10);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "line 2") << q.dump();
    EXPECT_NE(q.row(0).find(counter(5, 4, 4)), std::string::npos) << q.dump();

    // At the top of the file the wheel up moves nothing.
    q.mouse(4, 10, 10);
    q.mouse(4, 10, 10);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "line 1") << q.dump();
    EXPECT_NE(q.row(0).find(counter(5, 5, 4)), std::string::npos) << q.dump();

    // Nothing was typed into the text.
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(linesupto(60)));
}

TEST(Mouse, WithoutReportsTheTerminalSendsNoClick)
{
    Qx q(withfile(linesupto(10)));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.raw().find("\x1b[?9h"), std::string::npos);
    q.mouse(1, 5, 3);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find(counter(1, 1, 1)), std::string::npos) << q.dump();
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(linesupto(10)));
}

// In the bookmark list a click moves the highlight, and Return goes there.
TEST(Mouse, AClickInTheBookmarkList)
{
    Qx q(withmouse(linesupto(10)));
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + DOWN + "\x11\x02");   // ^Q^B on line 3
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN + DOWN + DOWN + "\x02");   // the list from line 6
    ASSERT_TRUE(q.waitFor("Bookmarks Menu"));
    ASSERT_TRUE(q.waitIdle());
    int at = -1;
    for (int r = 1; r < q.screen().rows(); r++)
        if (q.row(r).find("     3:  Bookmarked") != std::string::npos) at = r;
    ASSERT_GT(at, 0) << q.dump();
    q.mouse(1, at, 10);
    ASSERT_TRUE(q.waitIdle());
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Line 3 ["), std::string::npos) << q.dump();
}

}  // namespace
