// The status row seen on a terminal: the line counter at its right end and
// the file name with bytes that must not act on the terminal.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;

// A long counter on an 80-column terminal stops before the last column:
// nothing wraps onto the first text row.
TEST(StatusRow, LongCounterStaysInsideTheRow)
{
    std::string text;
    for (int i = 1; i < 1100; i++) text += std::string(200, 'y') + "\n";
    text += std::string(160, 'x') + "\n";
    Qx q(keys::withfile(text));
    ASSERT_TRUE(q.waitIdle());
    const std::string file = "File 1: a.txt [Menu=four ESC]";
    q.send(keys::FILEEND);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), file + std::string(29, ' ') + keys::counter(1100, 12, 161));
    for (int r = 1; r < 12; r++) EXPECT_EQ(q.row(r), std::string(79, 'y')) << "nothing wrapped onto row " << r;
    q.send(keys::QUIT);
    ASSERT_TRUE(q.waitExit());
}

}  // namespace
