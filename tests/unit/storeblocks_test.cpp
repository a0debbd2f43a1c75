// Moving text between the line store and the blocks: spills and fetches
// keep whole lines in file order, and the moves to the top and the end of
// a file neither add nor drop a line.
#include <gtest/gtest.h>

#include <random>

#include "tempfolder.h"

#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace {

using namespace qx;
using qxtest::gettext;

std::vector<std::string> numbered(int n, int width = 12)
{
    std::vector<std::string> v;
    for (int i = 1; i <= n; i++) {
        std::string l = std::to_string(i) + ":";
        l.resize(width, (char)('a' + i % 26));
        v.push_back(l);
    }
    return v;
}

std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (auto &l : v) s += l + "\n";
    return s;
}

class StoreBlocks : public testing::Test {
protected:
    qxtest::TempFolder tmp;

    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    void reset(int rowmax)
    {
        qxtest::teardown();
        qxtest::Sizes s;
        s.rowmax = rowmax;
        qxtest::headless(s);
    }

    // Loads the lines from a file into a new current slot.
    void load(const std::vector<std::string> &text, const std::string &name = "t")
    {
        std::string path = tmp / name;
        qxtest::writebytes(path, joined(text));
        qxtest::openfile(path);
        ASSERT_EQ(lastline, (int)text.size());
    }

    void check(const std::vector<std::string> &text, const std::string &what)
    {
        ASSERT_EQ(gettext(), text) << what << "\n" << qxtest::dumpwindow();
        for (int r = 0; r <= ROWMAX; r++) {
            int n = rowline(r);
            std::string want = n >= 1 && n <= (int)text.size() ? text[n - 1] : "";
            ASSERT_EQ(std::string(line[r]), want) << what << " row " << r;
        }
    }
};

TEST_F(StoreBlocks, SpillsKeepWholeLines)
{
    // 100 lines of 11 bytes on the low stack: the first 93 fill the block.
    std::vector<std::string> text = numbered(100, 10);
    for (auto &l : text) loPushRaw(l.c_str());
    ASSERT_EQ(putLOWblock(), 0);
    FileInfo &f = finfo[curfile];
    EXPECT_EQ(f.lowblocks, 1);
    EXPECT_EQ(f.blocks, 1);
    int p = getmeminfoindex(curfile, 0);
    EXPECT_EQ(meminfo[p].lines, 93);
    EXPECT_EQ(meminfo[p].bytes, 93 * 11);
    EXPECT_EQ(std::string(bufbase), text[93]) << "the rest begins at the base";
    EXPECT_EQ(qxtest::splitlines(bufbase, lbuf + 1).size(), 7u);

    // A high stack of exactly one block goes whole.
    emptylinestore();
    std::vector<std::string> high = numbered(64, 15);
    for (auto it = high.rbegin(); it != high.rend(); ++it) hiPushRaw(it->c_str());
    ASSERT_EQ(ebuf - hbuf, SIZEBLOCK);
    ASSERT_EQ(putHIblock(), 0);
    EXPECT_EQ(hbuf, ebuf);
    EXPECT_EQ(qxtest::blocklines(f.lowblocks), high);
    EXPECT_EQ(putHIblock(), -1);
    EXPECT_EQ(getHIblock(), 0);
    EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), high);
}

TEST_F(StoreBlocks, PackPutsTheRowsOnTheRightStack)
{
    std::vector<std::string> text = numbered(ROWMAX + 1);
    qxtest::puttext(text);
    ASSERT_EQ(PackScreenBuffer(0), 0);
    EXPECT_EQ(qxtest::splitlines(hbuf, ebuf), text);
    EXPECT_EQ(lbuf, bufbase - 1);
    emptylinestore();
    ASSERT_EQ(PackScreenBuffer(ROWMAX + 1), 0);
    EXPECT_EQ(qxtest::splitlines(bufbase, lbuf + 1), text);
    EXPECT_EQ(hbuf, ebuf);
}

TEST_F(StoreBlocks, EndOfFileCentresTheLastLine)
{
    reset(22);
    struct {
        int lines, row;
    } cases[] = {{10, 9}, {1000, 11}, {1, 0}};
    int k = 0;
    for (auto c : cases) {
        std::vector<std::string> text = numbered(c.lines);
        load(text, "f" + std::to_string(k++));
        eofile();
        EXPECT_EQ(lncount, c.lines);
        EXPECT_EQ(row, c.row) << c.lines;
        check(text, "end of " + std::to_string(c.lines));
        topfile();
        EXPECT_EQ(lncount, 1);
        EXPECT_EQ(row, 0);
        check(text, "top of " + std::to_string(c.lines));
    }
    load({}, "empty");
    eofile();
    EXPECT_EQ(lncount, 1);
    EXPECT_EQ(row, 0);
    check({}, "empty file");
}

TEST_F(StoreBlocks, EmptyLinesAtTheEndSurviveTopAndEnd)
{
    // Short enough to have no high blocks, and long enough to have them.
    for (int n : {3, 400}) {
        std::vector<std::string> text = numbered(n);
        text.insert(text.end(), {"", "", ""});
        load(text, "e" + std::to_string(n));
        for (int i = 0; i < 3; i++) {
            eofile();
            check(text, "end");
            topfile();
            check(text, "top");
        }
        Crefreshh(n / 2);
        topfile();
        check(text, "top from the middle");
    }
}

TEST_F(StoreBlocks, WholeFileMovesWithTheLastBlockTaken)
{
    // With no block free the moves go block by block through the line store.
    std::vector<std::string> text = numbered(900, 20);
    load(text);
    for (int n = 0; getmeminfoindex(curfile, n) >= 0; n++) {}
    Crefreshh(450);
    while (crBLOCK() >= 0) {}
    for (int i = 0; i < 3; i++) {
        eofile();
        check(text, "end");
        EXPECT_EQ(lncount, 900);
        topfile();
        check(text, "top");
        EXPECT_EQ(lncount, 1);
    }
}

TEST_F(StoreBlocks, AnyMixOfMovesOverManyBlocks)
{
    std::mt19937 rng(99);
    std::vector<std::string> text = numbered(1500, 25);
    for (int i = 0; i < 40; i++) text[rng() % text.size()].clear();
    text.push_back("");
    load(text);
    for (int step = 0; step < 400; step++) {
        int op = (int)(rng() % 6);
        int amount = (int)(rng() % 3000) - 1500;
        switch (op) {
        case 0: eofile(); break;
        case 1: topfile(); break;
        case 2: Crefreshh(amount); break;
        case 3: Crefreshh(amount / 50); break;
        case 4: linedn(); break;
        case 5: {
            int n = (int)(rng() % (ROWMAX + 2));
            ASSERT_EQ(PackScreenBuffer(n), 0);
            UnPackScreenBuffer(n);
            break;
        }
        }
        check(text, "step " + std::to_string(step) + " op " + std::to_string(op));
    }
}

// Lines near half a block: a spill ends at a whole line and frees far less
// than a block, so room is made block after block. The window walks such a
// text one line at a time both ways, at every row length and block size.
TEST_F(StoreBlocks, WalksLinesNearHalfABlockOneLineAtATime)
{
    const struct {
        int maxln, kblock;
    } sizes[] = {{1000, 1}, {2000, 1}, {2000, 4}, {80, 1}};
    for (const auto &z : sizes) {
        qxtest::teardown();
        qxtest::Sizes s;
        s.maxln = z.maxln;
        s.kblock = z.kblock;
        qxtest::headless(s);
        std::mt19937 rng(37);
        std::vector<std::string> text;
        for (int i = 0; i < 300; i++) {
            const int n = rng() % 10 < 7 ? z.maxln - 40 + (int)(rng() % 40) : (int)(rng() % 60);
            std::string l = std::to_string(i) + ":";
            l.resize((size_t)n, (char)('a' + i % 26));
            text.push_back(l);
        }
        const std::string what = "lin=" + std::to_string(z.maxln) + " blo=" + std::to_string(z.kblock);
        load(text, "half" + std::to_string(z.maxln) + "-" + std::to_string(z.kblock));
        eofile();
        while (lncount > 1) ASSERT_TRUE(moveup()) << what << ", up from line " << lncount;
        while (lncount < (int)text.size()) ASSERT_TRUE(movedown()) << what << ", down from line " << lncount;
        ASSERT_EQ(gettext(), text) << what;
    }
}

}  // namespace
