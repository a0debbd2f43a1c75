// The block pool and the block index.
#include "engine/blockpool.h"

#include <cstdlib>
#include <cstring>

#include "console/settings.h"
#include "engine/buffers.h"
#include "engine/fileslots.h"
#include "engine/loading.h"
#include "engine/utilities.h"

namespace qx {

int MAXBLOCK, USEDBLOCK;
int LOADRESERVE;
char **memblock;
unsigned char *memmark;
BlockInfo *meminfo;

// Blocks 0 .. allocated-1 have memory; none below lowfree is free or
// unallocated, so taking a block starts its scan there instead of at 0
// and still hands out the lowest free number.
static int allocated, lowfree;

void XMSinit()
{
    MAXBLOCK = MYmax(5, MAXXMS);
    // A full line store (3 x HEADROOM bytes) goes into blocks that each
    // take at least SIZEBLOCK - MAXLN bytes of a stack (a block ends at a
    // line end), the last block of each stack less. Loading keeps room for
    // two of them: the file left when the loaded one is shown, and the
    // loaded one when the user moves on. A small pool keeps most of its
    // blocks for text.
    int stow = 3 * HEADROOM / MYmax(1, SIZEBLOCK - MAXLN) + 2;
    LOADRESERVE = MYmin(2 * stow, MAXBLOCK / 4);
}

void getcorememblock()
{
    memmark = reinterpret_cast<unsigned char *>(core(MAXBLOCK));
    meminfo = reinterpret_cast<BlockInfo *>(core((int)sizeof(BlockInfo) * MAXBLOCK));
    memblock = reinterpret_cast<char **>(core((int)sizeof(char *) * MAXBLOCK));
    allocated = lowfree = USEDBLOCK = 0;
}

void releasepool()
{
    if (memblock)
        for (int i = 0; i < allocated; i++) std::free(memblock[i]);
    std::free(memblock);
    std::free(memmark);
    std::free(meminfo);
    memblock = nullptr;
    memmark = nullptr;
    meminfo = nullptr;
    allocated = lowfree = USEDBLOCK = 0;
}

int crBLOCK()
{
    for (int i = lowfree; i < MAXBLOCK; i++) {
        if (memmark[i] == 0) {
            // Extra bytes past the block let a conversion write its end
            // mark after a block filled to the last byte.
            memblock[i] = static_cast<char *>(std::malloc((size_t)SIZEBLOCK + 2));
            if (!memblock[i]) {
                lowfree = i;
                return -1;
            }
            allocated = i + 1;
        } else if (memmark[i] != 1) {
            continue;
        }
        memmark[i] = 2;
        USEDBLOCK++;
        lowfree = i + 1;
        return i;
    }
    lowfree = MAXBLOCK;
    return -1;
}

int loadBLOCK() { return MAXBLOCK - USEDBLOCK > LOADRESERVE ? crBLOCK() : -1; }

int rlBLOCK(int n)
{
    if ((unsigned)n >= (unsigned)MAXBLOCK || memmark[n] != 2) return -1;
    memmark[n] = 1;
    USEDBLOCK--;
    if (n < lowfree) lowfree = n;
    return 0;
}

char *getmemblock(int n) { return memblock[n]; }

void CPfromBLOCK(int n, char *dst, int len) { std::memcpy(dst, memblock[n], len); }

int CPtoBLOCK(int n, const char *src, int len)
{
    std::memcpy(memblock[n], src, len);
    int nuls = 0;
    for (const char *p = src, *e = src + len; (p = static_cast<const char *>(std::memchr(p, 0, e - p))); p++)
        nuls++;
    return nuls;
}

int startindex(int slot)
{
    if (slot < 0 || slot >= maxinfo) return -1;
    int s = 0;
    for (int i = 0; i < slot; i++) s += finfo[i].blocks;
    return s;
}

int getmeminfoindex(int slot, int n)
{
    if (n < 0 || slot < 0 || slot >= maxinfo || n >= finfo[slot].blocks) return -1;
    int p = startindex(slot) + n;
    if (meminfo[p].raw) cvblk(p, n);
    return p;
}

// Entries in use all lie below the first never-allocated block number, so
// shifts stop there.
static int shiftend(int p)
{
    int q = MYmax(p, allocated);
    return q >= MAXBLOCK ? MAXBLOCK - 1 : q;
}

int addinfo(int block, int lines, int bytes, int raw, int index)
{
    if (index < 0 || index >= MAXBLOCK) return -1;
    int q = shiftend(index);
    std::memmove(&meminfo[index + 1], &meminfo[index], sizeof(BlockInfo) * (q - index));
    meminfo[index] = BlockInfo{block, lines, bytes, raw, 0, 0};
    return 0;
}

int killinfo(int index)
{
    if (index < 0 || index >= MAXBLOCK) return -1;
    int q = shiftend(index + 1);
    if (q > index) std::memmove(&meminfo[index], &meminfo[index + 1], sizeof(BlockInfo) * (q - index));
    return 0;
}

}  // namespace qx
