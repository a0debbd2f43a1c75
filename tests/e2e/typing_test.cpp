// Typing and the editing keys, driven through the terminal by the bytes the
// default key table binds.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

TEST(Typing, Explore)
{
    Qx q(withfile("one\ntwo\nthree\n"));
    ASSERT_TRUE(q.waitIdle());
    std::fprintf(stderr, "%s", q.dump().c_str());
    q.send("abc" + SAVE);
    ASSERT_TRUE(q.waitIdle());
    std::fprintf(stderr, "%s", q.dump().c_str());
    std::fprintf(stderr, "[%s]\n", e2e::visible(readfile(q.workdir() + "/a.txt")).c_str());
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());
    std::fprintf(stderr, "%s", q.dump().c_str());
    std::fprintf(stderr, "[%s]\n", e2e::visible(readfile(q.workdir() + "/a.txt")).c_str());
    system(("ls -laR " + q.workdir() + " " + q.home()).c_str());
}

}  // namespace
