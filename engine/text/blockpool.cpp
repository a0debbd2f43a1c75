// The block pool and the block index.
#include "engine/text/blockpool.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/files/loading.h"
#include "engine/text/fileslots.h"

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

// The three tables have room for `room` entries and grow with the blocks
// taken, never past MAXBLOCK: a pool that may hold a great many blocks
// costs nothing until they are used. Entries past `room` stand for blocks
// never allocated and index entries not in use.
static int room;

// Bytes loading may still take before the machine's memory is looked at
// again.
static long long loadbudget;

// Room for at least need entries (need <= MAXBLOCK); false when memory
// ran out, the tables as they were.
static bool makeroom(int need)
{
    if (need <= room) return true;
    const int want = MYmin(MAXBLOCK, MYmax(need, MYmax(64, room * 2)));
    void *marks = std::realloc(memmark, (size_t)want);
    if (marks) memmark = static_cast<unsigned char *>(marks);
    void *info = marks ? std::realloc(meminfo, sizeof(BlockInfo) * (size_t)want) : nullptr;
    if (info) meminfo = static_cast<BlockInfo *>(info);
    void *blocks = info ? std::realloc(memblock, sizeof(char *) * (size_t)want) : nullptr;
    if (!blocks) return false;
    memblock = static_cast<char **>(blocks);
    std::memset(memmark + room, 0, (size_t)(want - room));
    std::memset(static_cast<void *>(meminfo + room), 0, sizeof(BlockInfo) * (size_t)(want - room));
    std::memset(static_cast<void *>(memblock + room), 0, sizeof(char *) * (size_t)(want - room));
    room = want;
    return true;
}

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
    LOADFLOOR = -1;
    loadbudget = 0;
}

void getcorememblock()
{
    // The first few entries at once; a failure ends the program as at any
    // other allocation of the start.
    room = MYmin(MAXBLOCK, 64);
    memmark = reinterpret_cast<unsigned char *>(core(room));
    meminfo = reinterpret_cast<BlockInfo *>(core((int)sizeof(BlockInfo) * room));
    memblock = reinterpret_cast<char **>(core((int)sizeof(char *) * room));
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
    allocated = lowfree = USEDBLOCK = room = 0;
}

int crBLOCK()
{
    int i = lowfree;
    while (i < allocated && memmark[i] != 1) i++;
    if (i == allocated) {
        // The index may need an entry past the last block (addinfo shifts
        // up to it), so the tables keep one more.
        if (i >= MAXBLOCK || !makeroom(MYmin(MAXBLOCK, i + 2))) {
            lowfree = i;
            return -1;
        }
        // Extra bytes past the block let a conversion write its end mark
        // after a block filled to the last byte.
        memblock[i] = static_cast<char *>(std::malloc((size_t)SIZEBLOCK + 2));
        if (!memblock[i]) {
            lowfree = i;
            return -1;
        }
        allocated = i + 1;
    }
    memmark[i] = 2;
    USEDBLOCK++;
    lowfree = i + 1;
    return i;
}

long long LOADFLOOR = -1;

// What /proc/meminfo says of the machine's memory, in bytes; false when it
// cannot be read.
static bool machinememory(long long &total, long long &available)
{
    FILE *f = std::fopen("/proc/meminfo", "r");
    if (!f) return false;
    total = available = -1;
    char name[64];
    long long kb;
    while (std::fscanf(f, "%63s %lld kB", name, &kb) == 2) {
        if (!std::strcmp(name, "MemTotal:")) total = kb * 1024;
        if (!std::strcmp(name, "MemAvailable:")) available = kb * 1024;
    }
    std::fclose(f);
    return total >= 0 && available >= 0;
}

// Whether loading may allocate one more block: the machine keeps its
// floor, looked at again after every 64 MiB taken.
static bool memoryfornewblock()
{
    if (loadbudget < SIZEBLOCK) {
        long long total, available;
        if (!machinememory(total, available)) {
            if (LOADFLOOR < 0) {
                loadbudget = LLONG_MAX;   // nothing known: no guard
                return true;
            }
            total = available = 0;
        }
        const long long floor = LOADFLOOR >= 0 ? LOADFLOOR : std::max(64LL << 20, total / 16);
        loadbudget = std::min(available - floor, 64LL << 20);
        if (loadbudget < SIZEBLOCK) return false;
    }
    loadbudget -= SIZEBLOCK;
    return true;
}

int loadBLOCK()
{
    if (MAXBLOCK - USEDBLOCK <= LOADRESERVE) return -1;
    // Only a block never allocated costs memory: the free ones are reused.
    if (USEDBLOCK >= allocated && !memoryfornewblock()) return -1;
    return crBLOCK();
}

int rlBLOCK(int n)
{
    if ((unsigned)n >= (unsigned)allocated || memmark[n] != 2) return -1;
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
    if (!makeroom(q + 1)) return -1;
    std::memmove(&meminfo[index + 1], &meminfo[index], sizeof(BlockInfo) * (q - index));
    meminfo[index] = BlockInfo{block, lines, bytes, raw, 0, 0, 0};
    return 0;
}

int killinfo(int index)
{
    if (index < 0 || index >= MAXBLOCK) return -1;
    // Past the tables' room there is no entry to take away.
    int q = MYmin(shiftend(index + 1), room - 1);
    if (q > index) std::memmove(&meminfo[index], &meminfo[index + 1], sizeof(BlockInfo) * (q - index));
    return 0;
}

}  // namespace qx
