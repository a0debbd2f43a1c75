// A full block pool through the terminal: "Out of room" stays on the
// screen until the next key, saving still works, and after a partial load
// every other file can still be reached, saved and left.
#include <gtest/gtest.h>

#include <string>

#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string kNext = "\x0c";   // ^L

// Blocks of 1 KiB, a pool of `blocks` of them.
std::pair<std::string, std::string> smallPool(int blocks)
{
    return {"small.qxrc", "blo=1\nlin=100\nxms=" + std::to_string(blocks) + "\n"};
}

std::string numbered(int n)
{
    std::string s;
    for (int i = 1; i <= n; i++) s += "L" + std::to_string(i) + " filler text for a block\n";
    return s;
}

TEST(FullPool, OutOfRoomStaysUntilTheNextKeyAndTheSaveStillWorks)
{
    e2e::Options o = withfile("");
    o.files.push_back(smallPool(5));
    o.args.insert(o.args.begin(), "-set:small.qxrc");
    Qx q(o);
    ASSERT_TRUE(q.waitFor("a.txt"));
    ASSERT_TRUE(q.waitIdle());

    // New lines until neither a block nor the line store has room.
    std::string typed;
    int n = 0;
    while (!q.screen().contains("Out of room")) {
        ASSERT_LT(n, 1000) << q.dump();
        std::string batch;
        for (int i = 0; i < 10; i++) batch += "L" + std::to_string(++n) + " " + std::string(24, 'x') + RET;
        q.send(batch);
        ASSERT_TRUE(q.waitIdle());
    }
    EXPECT_EQ(q.row(0).substr(0, 11), "Out of room") << q.dump();

    // The next key takes the message away and does its own work.
    int r = q.cursor().first;
    q.send(UP);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Out of room"));
    EXPECT_EQ(q.row(0).substr(0, 8), "File 1: ");
    EXPECT_EQ(q.cursor().first, r - 1);

    q.send(SAVE);
    ASSERT_TRUE(q.waitFor("File saved"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    std::string text = readfile(q.workdir() + "/a.txt");
    EXPECT_GT(text.size(), 5000u) << "the pool and the line store were full";
    // The lines come in the order typed; those typed after the room ran out
    // went onto one line.
    std::string want;
    for (int i = 1; i <= 100; i++) want += "L" + std::to_string(i) + " " + std::string(24, 'x') + "\n";
    EXPECT_EQ(text.substr(0, want.size()), want);

    q.send(QUIT);
    ASSERT_TRUE(q.waitExit());
}

TEST(FullPool, AfterAPartialLoadEveryFileCanBeReachedAndSaved)
{
    e2e::Options o;
    o.files = {smallPool(40), {"a.txt", "alpha\nbeta\n"}, {"big.txt", numbered(3000)}};
    o.args = {"-set:small.qxrc", "a.txt", "big.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitFor("alpha"));
    q.send("A");
    ASSERT_TRUE(q.waitFor("Aalpha"));

    // ^L loads the big file; only part of it fits.
    q.send(kNext);
    ASSERT_TRUE(q.waitFor("No blocks. Proceed"));
    q.send("y");
    ASSERT_TRUE(q.waitFor("L1 filler"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("UnTitled"), std::string::npos) << q.dump();
    q.send("B");
    ASSERT_TRUE(q.waitFor("BL1 filler"));
    q.send(FILEEND + FILETOP + PGDN);
    ASSERT_TRUE(q.waitIdle());

    // ^L goes on through the NotePad to a.txt, and on to the big one.
    q.send(kNext);
    ASSERT_TRUE(q.waitFor("NotePad"));
    q.send(kNext);
    ASSERT_TRUE(q.waitFor("Aalpha"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("No more blocks"));
    q.send(SAVE);
    ASSERT_TRUE(q.waitFor("File saved"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "Aalpha\nbeta\n");

    q.send(kNext);
    ASSERT_TRUE(q.waitFor("UnTitled"));
    q.send(FILETOP);
    ASSERT_TRUE(q.waitFor("BL1 filler"));
    // The part read, saved under a name of its own (ENTER, the name, ^K^S).
    q.send(ENTER);
    ASSERT_TRUE(q.waitFor("ENTER:"));
    q.send("big.part" + SAVE);
    ASSERT_TRUE(q.waitFor("File saved"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    std::string part = readfile(q.workdir() + "/big.part");
    std::string whole = "B" + numbered(3000);
    EXPECT_GT(part.size(), 10000u);
    EXPECT_LT(part.size(), whole.size());
    EXPECT_EQ(part, whole.substr(0, part.size()));

    // The slot of the part read still counts as changed.
    q.send(QUIT);
    ASSERT_TRUE(q.waitFor("Quit Editor"));
    EXPECT_TRUE(q.screen().contains("[Changes exist]"));
    q.send("y");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

// The part of a big file that fitted, saved under the file's own name:
// the user is told that it is only a part before the file is cut short.
TEST(FullPool, APartReadIsNotSavedOverItsFileUnasked)
{
    e2e::Options o;
    const std::string whole = numbered(3000);
    o.files = {smallPool(40), {"big.txt", whole}};
    o.args = {"-set:small.qxrc", "big.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitFor("No blocks. Proceed"));
    q.send("y");
    ASSERT_TRUE(q.waitFor("L1 filler"));
    ASSERT_TRUE(q.waitIdle());
    q.send(SAVE);
    ASSERT_TRUE(q.waitFor("Enter output file name:"));
    q.send("big.txt" + RET);
    ASSERT_TRUE(q.waitFor("big.txt exists. Overwrite?"));
    q.send("y");
    ASSERT_TRUE(q.waitFor("Only a part of ./big.txt was read. Replace it [y/n]?"));
    q.send("n");
    ASSERT_TRUE(q.waitFor("Disk file ./big.txt is unchanged."));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(readfile(q.workdir() + "/big.txt"), whole);
    q.send(QUIT);
    ASSERT_TRUE(q.waitExit());
}

// Replace-all whose replacement holds the pattern (the search ignores
// case) while the line store runs out of room: the search that cannot
// bring its match to the screen ends the run, and no line is replaced
// twice or anywhere but where a match was.
TEST(FullPool, ReplaceAllStopsWhereTheRoomEnds)
{
    std::string text;
    for (int i = 0; i < 300; i++) text += "L" + std::to_string(i) + " ab ab ab ab filler text\n";
    e2e::Options o = withfile(text);
    o.files.push_back({"small.qxrc", "blo=1\nlin=100\nxms=12\n"});
    o.args.insert(o.args.begin(), "-set:small.qxrc");
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send("\x08");   // ^H, search and replace
    ASSERT_TRUE(q.waitFor("Search for:"));
    q.send("ab" + RET);
    ASSERT_TRUE(q.waitFor("Replace by:"));
    q.send(std::string(40, '\x7f') + "ABCDEFGHIJ" + RET);
    ASSERT_TRUE(q.waitFor("Replace All="));
    q.send("\x0b\x01");   // ^K^A, all
    ASSERT_TRUE(q.waitFor("strings - Press a key:")) << q.dump();
    EXPECT_FALSE(q.screen().contains("addstring failed"));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Replace All="));
    q.send("q");
    ASSERT_TRUE(q.waitIdle());

    std::string s = saved(q);
    int replaced = 0, lines = 0;
    for (size_t p = 0, e; (e = s.find('\n', p)) != std::string::npos; p = e + 1, lines++) {
        const std::string l = s.substr(p, e - p), n = "L" + std::to_string(lines);
        if (l == n + " ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ filler text") replaced++;
        else EXPECT_EQ(l, n + " ab ab ab ab filler text");
    }
    EXPECT_EQ(lines, 300);
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 300) << "the pool is too big to show the run stopping";
}

}  // namespace
