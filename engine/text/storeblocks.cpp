// Moving text between the line store and the blocks.
#include "engine/text/storeblocks.h"

#include <cstring>

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

// Moves the current file's text as whole zero-terminated lines between the two stacks at the ends
// of one buffer and pool blocks listed in `meminfo`. The first `lowblocks` entries of the file
// precede the stacks and the rest follow them, so an entry's position is its place in the text.
// Each block move copies bytes, then adjusts the stack pointer, index and counts together.
// Whole-file jumps first pack the screen rows, then shift all text to one side and refill the rows
// from there.
static FileInfo &current() { return finfo[curfile]; }

// Index position of the current file's first high block.
static int highindex() { return startindex(curfile) + current().lowblocks; }

BlockMove putLOWblock()
{
    if (lbuf < bufbase) return MOVE_NOTHING;
    int blk = crBLOCK();
    if (blk < 0) return MOVE_NOROOM;
    long s = lbuf + 1 - bufbase, r = 0;
    if (s > SIZEBLOCK) {
        r = s - SIZEBLOCK;
        s = SIZEBLOCK;
        // Backs up to a line end so that no line is split between block and stack. With SIZEBLOCK
        // 10 and three lines of 4 bytes, s goes from 10 to 8 and r from 2 to 4. A line too long
        // for a block brings s to 0, and the move is refused.
        while (s > 0 && bufbase[s - 1] != 0) {
            s--;
            r++;
        }
    }
    if (s == 0 || addinfo(blk, 0, (int)s, 0, highindex()) != 0) {
        rlBLOCK(blk);
        return MOVE_NOROOM;
    }
    // The new entry sits at `highindex()` only until `lowblocks` grows, so the line count is
    // stored first.
    meminfo[highindex()].lines = CPtoBLOCK(blk, bufbase, (int)s);
    current().lowblocks++;
    current().blocks++;
    std::memmove(bufbase, bufbase + s, r);
    lbuf -= s;
    *lbuf = 0;
    return MOVE_DONE;
}

BlockMove putHIblock()
{
    if (hbuf >= ebuf) return MOVE_NOTHING;
    int blk = crBLOCK();
    if (blk < 0) return MOVE_NOROOM;
    long s = ebuf - hbuf, r = 0;
    if (s > SIZEBLOCK) {
        r = s - SIZEBLOCK;
        s = SIZEBLOCK;
        // The cut moves towards the far end until the byte before it ends a line; the r bytes
        // nearest the screen stay.
        while (s > 0 && hbuf[r - 1] != 0) {
            r++;
            s--;
        }
    }
    int at = highindex();
    if (s == 0 || addinfo(blk, 0, (int)s, 0, at) != 0) {
        rlBLOCK(blk);
        return MOVE_NOROOM;
    }
    // `lowblocks` stays unchanged, which makes the inserted entry the first high block.
    meminfo[at].lines = CPtoBLOCK(blk, hbuf + r, (int)s);
    current().blocks++;
    std::memmove(ebuf - r, hbuf, r);
    hbuf = ebuf - r;
    *ebuf = 0;
    return MOVE_DONE;
}

BlockMove putallLOW()
{
    BlockMove r;
    while ((r = putLOWblock()) == MOVE_DONE) {}
    return r;
}

BlockMove putallHI()
{
    BlockMove r;
    while ((r = putHIblock()) == MOVE_DONE) {}
    return r;
}

// Takes the current file's n-th block out of the index and the pool after
// its text was copied.
static void dropblock(int n, bool low)
{
    int p = startindex(curfile) + n;
    // The block number is read from the entry, so the block is released before the entry is
    // removed.
    rlBLOCK(meminfo[p].block);
    killinfo(p);
    current().blocks--;
    if (low) current().lowblocks--;
}

BlockMove getLOWblock()
{
    FileInfo &f = current();
    if (f.lowblocks <= 0) return MOVE_NOTHING;
    int p = getmeminfoindex(curfile, f.lowblocks - 1);
    int b = meminfo[p].bytes;
    long n = lbuf + 1 - bufbase;
    if (bufbase + b + n >= hbuf) return MOVE_NOROOM;
    // The stack shifts up by b bytes first, since the block holds earlier lines and must lie in
    // front of it.
    std::memmove(bufbase + b, bufbase, n);
    CPfromBLOCK(meminfo[p].block, bufbase, b);
    lbuf += b;
    *lbuf = 0;
    dropblock(f.lowblocks - 1, true);
    return MOVE_DONE;
}

BlockMove getHIblock()
{
    FileInfo &f = current();
    if (f.lowblocks >= f.blocks) return MOVE_NOTHING;
    int p = getmeminfoindex(curfile, f.lowblocks);
    int b = meminfo[p].bytes;
    long n = ebuf - hbuf;
    if (hbuf - b <= lbuf + 1) return MOVE_NOROOM;
    std::memmove(hbuf - b, hbuf, n);
    hbuf -= b;
    CPfromBLOCK(meminfo[p].block, ebuf - b, b);
    // The room check left at least one gap byte below the new `hbuf`, so this zero cannot hit the
    // low stack.
    hbuf[-1] = 0;
    *ebuf = 0;
    dropblock(f.lowblocks, false);
    return MOVE_DONE;
}

BlockMove HIBLtoLOW()
{
    FileInfo &f = current();
    if (f.lowblocks >= f.blocks) return MOVE_NOTHING;
    if (hbuf < ebuf) return MOVE_NOROOM;   // the block follows the high stack, not the low one
    int p = getmeminfoindex(curfile, f.lowblocks);
    int b = meminfo[p].bytes;
    if (lbuf + b + 1 >= hbuf) return MOVE_NOROOM;
    CPfromBLOCK(meminfo[p].block, lbuf + 1, b);
    lbuf += b;
    // The text changes sides without a change to `lowblocks`: the entry leaves the high part and
    // its lines are now in the low stack.
    dropblock(f.lowblocks, false);
    return MOVE_DONE;
}

BlockMove LOBLtoHI()
{
    FileInfo &f = current();
    if (f.lowblocks <= 0) return MOVE_NOTHING;
    if (lbuf >= bufbase) return MOVE_NOROOM;   // the block lies before the low stack
    int p = getmeminfoindex(curfile, f.lowblocks - 1);
    int b = meminfo[p].bytes;
    if (hbuf - b <= lbuf + 1) return MOVE_NOROOM;
    hbuf -= b;
    CPfromBLOCK(meminfo[p].block, hbuf, b);
    dropblock(f.lowblocks - 1, true);
    return MOVE_DONE;
}

void hiloPACK()
{
    long n = ebuf - hbuf;
    // The areas may overlap when the gap is smaller than the stack, hence memmove. No room check
    // is needed, as the total stays the same.
    if (n > 0) std::memmove(lbuf + 1, hbuf, n);
    hbuf = ebuf;
    *ebuf = 0;
    lbuf += n;
    *lbuf = 0;
}

void lohiPACK()
{
    long n = lbuf + 1 - bufbase;
    if (n > 0) {
        hbuf -= n;
        std::memmove(hbuf, bufbase, n);
    }
    lbuf = bufbase - 1;
    *lbuf = 0;
    *ebuf = 0;
}

bool roomafter(bool low)
{
    // Each pass frees buffer space by filling a block, so a full pool ends the loop with false
    // too.
    while (hbuf - lbuf <= HEADROOM)
        if ((low ? putHIblock() : putLOWblock()) != MOVE_DONE) return false;
    return true;
}

void deFRAG()
{
    if (lbuf < bufbase && getLOWblock() == MOVE_DONE) roomafter(true);
    if (hbuf >= ebuf && getHIblock() == MOVE_DONE) roomafter(false);
}

// Whole-file moves change no line: empty lines at the end of the text are
// text like any other and stay.
void HiToLowBlockMove(int fast)
{
    hiloPACK();
    bool slow = !fast;
    if (fast) {
        // With both stacks empty all text is in blocks already in order, so moving the boundary
        // moves the whole file without copying.
        if (putallLOW() == MOVE_NOTHING) current().lowblocks = current().blocks;
        else slow = true;
    }
    if (slow) {
        // Each fetched block is released to the pool, which lets `putLOWblock` find one again even
        // if the pool was full before.
        while (HIBLtoLOW() == MOVE_DONE)
            if (lbuf + 1 - bufbase >= SIZEBLOCK) putLOWblock();
    }
    if (!roomafter(false)) noroom();
}

void LowToHighBlockMove(int fast)
{
    lohiPACK();
    bool slow = !fast;
    if (fast) {
        if (putallHI() == MOVE_NOTHING) current().lowblocks = 0;
        else slow = true;
    }
    if (slow) {
        while (LOBLtoHI() == MOVE_DONE)
            if (ebuf - hbuf >= SIZEBLOCK) putHIblock();
    }
    if (!roomafter(true)) noroom();
}

void startup()
{
    row = col = curoff = 0;
    lncount = 1;
    UnPackScreenBuffer(0);
    statblank = 1;
    dirsplit(sysfile, cd);
    drawall();
}

// Lines of the current file before the line store's high side.
static int lowlines()
{
    long long n = 0;
    for (int i = 0; i < current().lowblocks; i++) n += meminfo[getmeminfoindex(curfile, i)].lines;
    // Every stored line ends in one zero byte, so counting zeros counts lines.
    for (const char *p = bufbase; p <= lbuf; p++)
        if (!*p) n++;
    return (int)n;
}

// A whole-file move that stopped half way (pool and line store both full)
// leaves the window on the first line of the high side.
static void showhighside()
{
    row = 0;
    lncount = lowlines() + 1;
    UnPackScreenBuffer(0);
    drawall();
}

void topfile()
{
    if (PackScreenBuffer(0) != 0) {
        noroom();
        return;
    }
    LowToHighBlockMove(1);
    if (!loempty()) {
        showhighside();
        return;
    }
    startup();
}

void eofile()
{
    // A count past the last row puts every row on the low stack, so the high side holds only text
    // below the window.
    if (PackScreenBuffer(ROWMAX + 1) != 0) {
        noroom();
        return;
    }
    HiToLowBlockMove(1);
    if (!hiempty()) {
        showhighside();
        return;
    }
    lncount = MYmax(1, lastline);
    col = 0;
    row = middle(0);
    // Rows 0 to `row` are refilled from the low stack, which puts the last line on the cursor row.
    UnPackScreenBuffer(row + 1);
    drawall();
}

}  // namespace qx
