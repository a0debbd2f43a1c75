// The search state: the current pattern's anchors and the ring of the last
// 50 patterns, which is also the history of every text prompt.
#pragma once

namespace qx {

constexpr int SRCHLISTSIZE = 50;
extern char *srchlist[SRCHLISTSIZE];   // heap copies; NULL = an empty slot
extern int firstone;                   // the slot the next new pattern goes to (the oldest once all are used)
extern int lastoneGlobal;              // the slot the prompts' history stepping last stood on
extern int zeroleft, zeroright;        // the current pattern begins / ends (two bytes or more) with the boundary byte

// What the history stepping gives besides a slot number.
constexpr int HISTORY_EMPTY = -1;      // no entry at all: dst = ""
constexpr int HISTORY_END = -2;        // already at the last (newer) or first (older) entry, which dst gets again

void resetsearch();                    // an empty ring and pattern state, as a run begins
void clearsrchlist();                  // every entry freed; the next pattern goes to slot 0
// p becomes the current pattern (cut to what srcharg holds) and, when not
// empty, the newest entry of the ring: an equal entry moves to the newest
// slot, else p replaces the oldest. Sets the anchor flags; returns srcharg.
char *copysrcharg(const char *p);
int circularlist(int slot, int dir);   // dir < 0: the next slot, else the one before (wrapping)
int srchlistSize();                    // used slots, 0 .. 50
// The entry one slot above (newer) or below (older) lastoneGlobal into dst,
// which holds at least size bytes (cut to fit); the slot, HISTORY_END or
// HISTORY_EMPTY. lastoneGlobal does not move.
int getsrchargNewer(char *dst, int size);
int getsrchargOlder(char *dst, int size);

}  // namespace qx
