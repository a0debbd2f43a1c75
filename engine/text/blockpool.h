// The block pool and the block index.
//
// All text that is not in the line store lives in blocks of SIZEBLOCK bytes
// taken from one pool shared by every file slot. The index `meminfo` holds
// one entry per block in use: slot 0's entries first, then slot 1's, and so
// on without gaps; within a file in text order, the first `lowblocks` of
// them before the line store, the others after it.
#pragma once

#include <cstdint>

namespace qx {

struct BlockInfo {
    int block;   // block number
    int lines;   // NUL-terminated lines in the block; 0 while it is raw
    int bytes;   // bytes used from the block's start
    int raw;     // 1: the bytes as read from the file, line ends unconverted
    // Raw: the number of the cut the reader made before the first line (it
    // continues the last line of the block before) and after the last one
    // (the next block's first line continues it); 0 for none.
    uint32_t cutin, cutout;
    // Raw: the text type its lines are measured against when they are
    // made: a line that ends as that type says takes its file's type, any
    // other keeps its own line end. Always the type of the file that holds
    // the block.
    int base;
};

// The tables below grow with the blocks taken (never past MAXBLOCK), and
// taking a block or adding an index entry may move them: no pointer into
// them is kept across either.
extern int MAXBLOCK;           // blocks the pool can ever hold
extern int USEDBLOCK;          // blocks in use
extern char **memblock;        // block memory, NULL while never allocated
extern unsigned char *memmark; // 0 never allocated, 1 free, 2 in use, 3 locked
extern BlockInfo *meminfo;     // the block index

// Leaving the edited file puts its line store into blocks, so loading
// stops before the last LOADRESERVE free blocks: with the pool full, every
// file can still be reached, saved and closed.
extern int LOADRESERVE;

// Nor does loading take a block that would leave the machine less memory
// available than LOADFLOOR bytes (-1, as set by XMSinit: a sixteenth of the
// memory, at least 64 MiB): a process killed for want of memory keeps none
// of its texts. Loading then stops as when the pool is full.
extern long long LOADFLOOR;

void XMSinit();                // the pool's size, its reserve and floor, from the sizes derived at start-up
void getcorememblock();
void releasepool();            // gives the pool back (only tests make it twice)

int crBLOCK();                 // takes the lowest free block; -1 when none can be had
int loadBLOCK();               // crBLOCK for loading: -1 also when only the reserve is left or memory runs short
int rlBLOCK(int n);            // 0 done; -1 when n is no block in use
char *getmemblock(int n);
void CPfromBLOCK(int n, char *dst, int len);
int CPtoBLOCK(int n, const char *src, int len);   // the number of NUL bytes copied

int startindex(int slot);                // the slot's first index entry; -1 past the table
int getmeminfoindex(int slot, int n);    // entry of the slot's n-th block, converted; -1 past its end
int addinfo(int block, int lines, int bytes, int raw, int index);   // 0 done, -1 outside the table
int killinfo(int index);                                            // 0 done, -1 outside the table

}  // namespace qx
