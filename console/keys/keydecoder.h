// The key decoder: bytes from the type-ahead buffer or a macro become keycodes; keyboard macros are recorded, replayed and nested.
#pragma once

#include "engine/base/tail.h"

namespace qx {

// Repetition: while repeats > 1 getkey hands out repkey again.
extern int repeats, repkey;

// The sequence being decoded.
extern char *getkeybuf;      // points to safekeybuf; after getkey, the bytes of the key it read
extern int getkeynchars;     // bytes collected so far

// The macro store: slot 0 is the recording buffer (MAXMB bytes and a NUL),
// slots 1 .. MACNUM the saved macros; a length of 0 is an empty slot.
extern char **macrobuf;
extern int *macromax;

// The macro in progress.
extern char *macbuf;         // the text recorded or replayed
extern int macmax;           // its length; while recording, the bytes recorded so far
extern int macind;           // replay position
extern int macrun;           // 1 while replaying
extern int record;           // 1 while recording
extern int macrep;           // replays still to run, at least 1
extern int recordfull;       // the recording is full and keeps no byte more: 1 until told, then 2; 0 otherwise

constexpr int MAXLEVEL = 10;   // macros started from macros, at most this deep
extern int macrodepth;         // macros put aside under the one replaying, 0 .. MAXLEVEL

void getmacrocore();         // the macro store for MACNUM macros of MAXMB bytes, every slot empty
void releasemacrocore();     // gives it back with every macro in it (only tests make it twice)
void resetkeydecoder();      // no repetition, no macro recorded, replayed or put aside

int getbyte();               // 0 .. 255 (a typed NUL is 128), -1 when a replay ended
int typedahead();            // as getbyte, but only a byte already typed ahead, never a macro's; -1 when none
// The next keycode: bytes are collected while they begin some binding and
// looked up by bisection in the sorted key table; a byte that begins none
// is a character (istextbyte) or KC_NOOP.
int getkey();
void dropkeytail(int b);     // after a single-byte answer b: the rest of the key it began, when typed ahead, is read and dropped
int istextbyte(int b);       // 1 for a byte typed as a character when it begins no key: printable ASCII, 0x81..0xFE
int MYstrcmp(const char *a, const char *b);
// Ends every change of the key table: its order (a sequence bound to more
// than one slot runs the first) and first bytes again; 0.
int sorttable();
void makeLeadinCharString();
void macabort();
void testdraw();
// Before a dialogue waits for a key: when none is typed ahead and no macro
// runs, an owed redraw is paid, with the box and the dialogs that wait
// already, so the wait never happens on a screen held back.
void paybeforewait();
void tellrecordfull();       // once a recording is full: a bell and "Recording full", also while output is held back
void setlevel(int lvl, int save);

// The macro commands.
TailCall macrokey(int n);    // 15000 + n
TailCall macrorun();         // KC_MACRORUN
TailCall macrorecord();      // KC_MACRORECORD
TailCall macrorepeat();      // KC_MACROREPEAT
TailCall macrosave();        // KC_MACROSAVE

}  // namespace qx
