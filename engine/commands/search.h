// Search: the current pattern and how it matches a line, the searches
// through the text where it is held (screen rows, line store, blocks), the
// highlight and banners of a match, the search commands, and the ring of
// the last 50 patterns, which is also the history of every text prompt.
//
// A pattern is bytes compared with the text, no wildcards. The boundary
// byte (`zero`, 0x80 by default) first in it anchors a match to a line's
// start, last in it (two bytes or more) to a line's end; inside it matches
// a typed NUL (0x80) or the end of the line. With FOLDCASE the text's a-z
// match the pattern's letters of either case. A line too long for a row is
// matched as the file holds it: a match may span the cuts between its
// pieces, a cut is no line end and a piece's start no line start.
#pragma once

#include "engine/base/tail.h"

namespace qx {

constexpr int SRCHLISTSIZE = 50;
extern char *srchlist[SRCHLISTSIZE];   // heap copies; NULL = an empty slot
extern int firstone;                   // the slot the next new pattern goes to (the oldest once all are used)
extern int lastoneGlobal;              // the slot the prompts' history stepping last stood on
extern int zeroleft, zeroright;        // the current pattern begins / ends (two bytes or more) with the boundary byte
extern int taberr;                     // lines are matched with their tabs expanded, as the screen will show them

// What the history stepping gives besides a slot number.
constexpr int HISTORY_EMPTY = -1;      // no entry at all: dst = ""
constexpr int HISTORY_END = -2;        // already at the last (newer) or first (older) entry, which dst gets again

// The kinds of search.
enum SearchKind : int {
    SEARCH_FORWARD = 1,    // through the file from after the cursor
    SEARCH_BACKWARD = 2,   // through the file, ending before the cursor
    SEARCH_LINEFWD = 3,    // in the cursor line from the cursor on
    SEARCH_LINEBACK = 4,   // in the cursor line before the cursor
    SEARCH_FORWARDAT = 5,  // as SEARCH_FORWARD, a match at the cursor itself included
};

void resetsearch();                    // an empty ring and pattern state, as a run begins
void clearsrchlist();                  // every entry freed; the next pattern goes to slot 0
// p becomes the current pattern (cut to what srcharg holds) and, when not
// empty, the newest entry of the ring: an equal entry moves to the newest
// slot, else p replaces the oldest. Sets the anchor flags; returns srcharg.
char *copysrcharg(const char *p);
// p, when not empty, becomes the newest entry of the ring as copysrcharg
// puts it there; the current pattern stays as it was.
void addhistory(const char *p);
int circularlist(int slot, int dir);   // dir < 0: the next slot, else the one before (wrapping)
int srchlistSize();                    // used slots, 0 .. 50
// The entry one slot above (newer) or below (older) lastoneGlobal into dst,
// which holds at least size bytes (cut to fit); the slot, HISTORY_END or
// HISTORY_EMPTY. lastoneGlobal does not move.
int getsrchargNewer(char *dst, int size);
int getsrchargOlder(char *dst, int size);

// ---- Matching ----
// Makes srcharg the pattern the matchers use (search does it first): the
// anchors and taberr follow from it, and with FOLDCASE a folded copy is
// matched, so srcharg itself stays as typed.
void preparesearch();
int strd(const char *s, int *off);     // 1 when the pattern occurs in the line s; *off its first offset, else strlen(s)
// The bytes that the match beginning at offset `at` of screen row r takes,
// on into the pieces that continue its line (0 for the lone boundary byte
// at a line's start); -1 when none begins there.
int rowmatchat(int r, int at);
int findlastmatch(const char *s);      // 1-based column of the last match in the line s, 0 when none
int hasZeros(const char *s);           // the boundary bytes in s
int srchcount();                       // the columns a match takes on the screen, at least 1

// ---- Searches ----
// Searches for srcharg, reading the lines where they lie, nothing moved
// until a match is found; a hit moves the cursor onto the match and shows it
// highlighted. Reports on the status row either way. 1 found, else 0 (the
// cursor where it was). Any other kind finds nothing.
int search(int kind);
int showmatch(int column);             // the cursor to the 1-based column, the match highlighted; 0 for column 0
void unshowmatch();                    // the highlighted text (sysx) at the cursor again, plainly
void reshowmatch();                    // highlighted again, when the text at the cursor still reads so
const char *srchText(int kind);        // the banner of a search, in reportBuf

// ---- Commands ----
TailCall searchfwdcommand();           // KC_SEARCHFWD and its ENTER form
TailCall searchrevcommand();           // KC_SEARCHREV
TailCall searchfwdlinecommand();       // KC_SEARCHFWDLINE
TailCall searchrevlinecommand();       // KC_SEARCHREVLINE
TailCall zerocharcommand();            // KC_ZEROCHAR: the boundary byte typed into the text
TailCall foldcasecommand();            // KC_FOLDCASE

}  // namespace qx
