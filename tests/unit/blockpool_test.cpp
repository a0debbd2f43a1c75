// The block pool hands out the lowest free block number, and the block
// index keeps every slot's entries together and in order.
#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <random>
#include <set>

#include "headless.h"

#include "engine/base/settings.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"

namespace {

using namespace qx;

class BlockPool : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }
};

TEST_F(BlockPool, SizeIsAtLeastFiveBlocks)
{
    for (auto [xms, want] : {std::pair{5, 5}, {1024, 1024}, {40, 40}}) {
        MAXXMS = xms;
        XMSinit();
        EXPECT_EQ(MAXBLOCK, want) << xms;
    }
    MAXXMS = 3;   // fewer than five asked for
    XMSinit();
    EXPECT_EQ(MAXBLOCK, 5);
}

TEST_F(BlockPool, LowestFreeNumberFirst)
{
    for (int i = 0; i < 4; i++) ASSERT_EQ(crBLOCK(), i);
    ASSERT_EQ(rlBLOCK(1), 0);
    EXPECT_EQ(crBLOCK(), 1);
    EXPECT_EQ(crBLOCK(), 4);
    EXPECT_EQ(USEDBLOCK, 5);

    // A long random mix of takes and releases against a model of the free
    // numbers: the remembered scan start never skips a free block.
    std::mt19937 rng(7);
    std::set<int> used = {0, 1, 2, 3, 4};
    for (int step = 0; step < 20000; step++) {
        if (!used.empty() && rng() % 2) {
            auto it = used.begin();
            std::advance(it, rng() % used.size());
            ASSERT_EQ(rlBLOCK(*it), 0);
            used.erase(it);
        } else {
            int want = 0;
            while (used.count(want)) want++;
            if (want >= MAXBLOCK) want = -1;
            ASSERT_EQ(crBLOCK(), want) << "step " << step;
            if (want >= 0) used.insert(want);
        }
        ASSERT_EQ(USEDBLOCK, (int)used.size());
    }
}

TEST_F(BlockPool, ReleasingWhatIsNotInUseChangesNothing)
{
    int b = crBLOCK();
    ASSERT_EQ(rlBLOCK(b), 0);
    int used = USEDBLOCK;
    EXPECT_EQ(rlBLOCK(-1), -1);
    EXPECT_EQ(rlBLOCK(b), -1) << "already free";
    EXPECT_EQ(rlBLOCK(MAXBLOCK), -1);
    EXPECT_EQ(rlBLOCK(MAXBLOCK - 1), -1) << "never allocated";
    EXPECT_EQ(USEDBLOCK, used);
    EXPECT_EQ(crBLOCK(), b);
}

TEST_F(BlockPool, ExhaustedPoolSaysSo)
{
    for (int i = 0; i < MAXBLOCK; i++) ASSERT_EQ(crBLOCK(), i);
    EXPECT_EQ(crBLOCK(), -1);
    ASSERT_EQ(rlBLOCK(17), 0);
    EXPECT_EQ(crBLOCK(), 17);
    EXPECT_EQ(crBLOCK(), -1);
}

TEST_F(BlockPool, IndexInsertAndRemoveKeepSlotsTogether)
{
    // Slots 2, 3 and 4 own two blocks each, lines numbered by slot.
    for (int s = 2; s <= 4; s++) {
        finfo[s].state = 1;
        for (int k = 0; k < 2; k++) {
            int b = crBLOCK();
            ASSERT_EQ(addinfo(b, s * 10 + k, 0, 0, startindex(s) + k), 0);
            finfo[s].blocks++;
        }
    }
    int b = crBLOCK();
    ASSERT_EQ(addinfo(b, 99, 0, 0, startindex(2)), 0);
    finfo[2].blocks++;
    EXPECT_EQ(meminfo[startindex(2)].lines, 99);
    EXPECT_EQ(meminfo[startindex(2) + 1].lines, 20);
    EXPECT_EQ(meminfo[startindex(3)].lines, 30) << "slot 3's first entry moved up with it";
    EXPECT_EQ(meminfo[startindex(4) + 1].lines, 41);

    ASSERT_EQ(killinfo(startindex(3)), 0);
    finfo[3].blocks--;
    EXPECT_EQ(meminfo[startindex(3)].lines, 31);
    EXPECT_EQ(meminfo[startindex(4)].lines, 40);
    EXPECT_EQ(startindex(maxinfo), -1);
    EXPECT_EQ(addinfo(0, 0, 0, 0, MAXBLOCK), -1);
    EXPECT_EQ(killinfo(MAXBLOCK), -1);
}

// A pool that may hold a great many blocks takes memory for its tables in
// proportion to the blocks taken, not to the cap, and the index stays in
// order while they grow.
TEST_F(BlockPool, ALargeCapCostsNothingUntilItsBlocksAreTaken)
{
    qxtest::teardown();
    qxtest::Sizes big;
    big.xms = 1 << 20;
    qxtest::headless(big);
    ASSERT_EQ(MAXBLOCK, 1 << 20);
    auto tables = [] { return malloc_usable_size(memmark) + malloc_usable_size(meminfo) + malloc_usable_size(memblock); };
    EXPECT_LT(tables(), 4096u);

    finfo[2].state = 1;
    const int n = 3000;
    for (int k = 0; k < n; k++) {
        int b = crBLOCK();
        ASSERT_EQ(b, k);
        // Each new block goes first, so every entry moves each time.
        ASSERT_EQ(addinfo(b, k, 0, 0, startindex(2)), 0);
        finfo[2].blocks++;
    }
    EXPECT_LT(tables(), (size_t)n * 4 * (1 + sizeof(BlockInfo) + sizeof(char *)));
    for (int k = 0; k < n; k++) ASSERT_EQ(meminfo[startindex(2) + k].lines, n - 1 - k) << k;
    ASSERT_EQ(rlBLOCK(n - 1), 0);
    ASSERT_EQ(killinfo(startindex(2)), 0);
    finfo[2].blocks--;
    EXPECT_EQ(meminfo[startindex(2)].lines, n - 2);
    EXPECT_EQ(crBLOCK(), n - 1) << "the freed block first";
    EXPECT_EQ(crBLOCK(), n);
    EXPECT_EQ(rlBLOCK(n + 1), -1) << "never allocated, past the tables";
}

TEST_F(BlockPool, CopyCountsTheLinesItCopies)
{
    int b = crBLOCK();
    const char six[] = {'a', 'b', 0, 'c', 'd', 0};
    EXPECT_EQ(CPtoBLOCK(b, six, 6), 2);
    char back[6];
    CPfromBLOCK(b, back, 6);
    EXPECT_EQ(std::string(back, 6), std::string(six, 6));
    EXPECT_EQ(CPtoBLOCK(b, six, 2), 0);
}

TEST_F(BlockPool, IndexPastTheSlotsBlocksConvertsNothing)
{
    int b = crBLOCK();
    std::memcpy(getmemblock(b), "x\ny\n", 4);
    ASSERT_EQ(addinfo(b, 0, 4, 1, startindex(1)), 0);
    finfo[1].blocks = 1;
    EXPECT_EQ(getmeminfoindex(1, 1), -1);
    EXPECT_EQ(meminfo[startindex(1)].raw, 1);
    int p = getmeminfoindex(1, 0);
    ASSERT_GE(p, 0);
    EXPECT_EQ(meminfo[p].raw, 0);
    EXPECT_EQ(meminfo[p].lines, 2);
    EXPECT_EQ(meminfo[p].bytes, 4);
}

}  // namespace
