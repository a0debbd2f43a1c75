// Settings from the working folder's .qxrc as the user sees them: a value
// that takes effect, a value start-up had to raise, and one it refused,
// each told once on the status row.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/config/rcfile.h"
#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using keys::Umask;

e2e::Options withRc(const std::string &rc, std::vector<std::pair<std::string, std::string>> more = {})
{
    e2e::Options o;
    o.files = {{".qxrc", rc}};
    o.files.insert(o.files.end(), more.begin(), more.end());
    return o;
}

TEST(Settings, ABlockTooSmallForTheLinesIsRaisedAndTold)
{
    if (!qx::privategroup(getegid(), geteuid(), qx::systemaccounts))
        GTEST_SKIP() << "the user's primary group is shared here, so a 0664 .qxrc is rightly passed over";
    Umask mask(002);   // the common one: a user's own .qxrc is 0664, in the user's group
    Qx q(withRc("blo=1\n"));
    ASSERT_TRUE(q.waitFor("Setting blo=1 raised to 5 to hold two lines of lin=2048"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("Setting blo=1"), 0u) << q.row(0);

    // Told once: the notice waits for a key, then the menu that opens at
    // start without a file comes, and the status row no longer holds it.
    q.send("a");
    ASSERT_TRUE(q.waitFor("File Menu"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("raised")) << q.dump();
    ASSERT_TRUE(keys::leavemenu(q));
    q.send("a");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("raised")) << q.dump();
    EXPECT_EQ(q.row(1), "a");
}

TEST(Settings, ARefusedValueIsNamedOnTheStatusRow)
{
    Umask mask(022);
    Qx q(withRc("sea=0\nkil=0\nrig=60\n"));
    ASSERT_TRUE(q.waitFor("Setting sea=0 refused: 0 is not allowed (and 1 more)"));
}

TEST(Settings, AFewBlocksAskedForGiveAPoolOfFive)
{
    // Five blocks of 16 KB: a file of about 100 KB does not fit.
    std::string big;
    for (int i = 1; i <= 1000; i++) big += "line " + std::to_string(i) + std::string(90, 'x') + "\n";
    Umask mask(022);
    e2e::Options o = withRc("xms=3\n", {{"big.txt", big}});
    o.args = {"big.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitFor("No blocks. Proceed"));
}

}  // namespace
