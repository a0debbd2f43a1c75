// The key table: bindings and their prefix rules, adding, killing and
// capturing keys, keys bound to the recorded macro, and the key-conflict
// report.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

constexpr int MAXKEYS = 282;     // the key table's slots
constexpr int LONGESTKEY = 19;   // the longest sequence the key decoder can match

// One slot of the key table: the bytes a key sends and the keycode they run.
// A free slot has keycode -1 and an empty sequence. A NUL typed inside a key
// is stored as the byte 0x80. The compiled-in sequences are constants; a
// sequence bound by bindkey is a heap copy the slot owns.
struct KeyBinding {
    int keycode;
    const char *sequence;
};

extern KeyBinding ourkeys[];   // MAXKEYS slots, then one record that is never a slot
extern int iSort[];            // the MAXKEYS slot numbers in byte order of their sequences
extern char *LeadinSTR;        // the distinct first bytes of all bound sequences
extern int lastidentifykey;    // the highest slot the last identifykey found, -1 for none

// Every slot back to the compiled-in bindings; the heap copies go back.
void loaddefaultkeys();
const char *keysequence(int slot);   // the slot's sequence, "" for none

// How two sequences overlap.
enum Overlap : int {
    OVERLAP_NONE = 0,
    OVERLAP_PREFIX = 1,   // one is a proper prefix of the other
    OVERLAP_EQUAL = 2,    // equal (two empty sequences too)
};
int isinside(const char *a, const char *b);

// The check every change of the table passes: the first used slot, in slot
// order, that overlaps the sequence decides.
enum KeyConflict : int {
    KEY_FREE = 0,        // no overlap; slot = the first free slot
    KEY_FULL = -1,       // no overlap and no free slot; slot = -1
    KEY_OVERLAP = -2,    // a proper prefix either way; keycode and slot of that slot
    KEY_ONEKEY = -3,     // an equal sequence whose keycode has this one key
    KEY_MANYKEYS = -4,   // an equal sequence whose keycode has more keys
};
// msg: the report's text for the flag (at most 255 characters).
int keyconflict(const char *seq, int &keycode, int &slot, std::string &msg);

int getkeyslot();   // the first free slot, -1 when none
int firstslot(const char *seq);   // the first slot bound to seq, whose keycode seq runs; -1 when none
// A macro slot for the recording (macbuf, macmax): n of an equal saved
// macro (MACRO_SAME), else of the first empty one (MACRO_EMPTY).
enum MacroSlot : int { MACRO_SAME = 0, MACRO_EMPTY = 1, MACRO_NONE = -1 };
int getmacroslot(int &n);
bool ismacrokeycode(int keycode);   // 15001 .. 15000 + MACNUM
void nulloutkey(int slot);          // keycode -1, empty sequence; a heap copy goes back
// The free slot gets keycode and a heap copy of seq; false when the copy
// could not be had (the slot stays as it was).
bool bindkey(int slot, int keycode, const char *seq);

// The number of slots bound to keycode; text "Keymap=" and the names of its
// keys, or "Zero keymaps".
int identifykey(int keycode, std::string &text);
std::string identifytutorkey(int keycode);   // the name of the keycode's first key, "" when none

// Changes of the table from the keyboard; each says why it refuses, with a
// bell and a wait for a key, and records what it changed in the rc file.
enum KeyInsertMode : int {
    KEYS_ADD = 0,     // add the key to keycode
    KEYS_MACRO = 1,   // bind the key to the recorded macro
    KEYS_KILL = 2,    // remove the key (keycode: the one the caller meant to take it from)
};
enum KeyResult : int { KEY_DONE = 0, KEY_REFUSED = -1 };
int keyinsert(const char *seq, int mode, int keycode);
int addkey(int keycode);        // a key captured and added to keycode
int killkey(const char *seq);   // a key of the tutor's keycode removed
void copymacro();               // a key captured and bound to the recorded macro

// Bytes captured from the keyboard, each Return showing the keys they
// make: ^X (the literal key) quotes the next byte, ^H starts again, DEL
// takes the last byte back, ^C or two Returns end. The bytes, "" for none.
std::string capturekeys(const char *prompt);
// A key captured from the keyboard as raw bytes. ^X (the literal key) quotes
// the next byte, ^H starts again, DEL takes the last byte back, ^C or two
// Returns end. 1 with seq when a key of 1 .. LONGESTKEY bytes was captured;
// 0 after saying why otherwise.
int getkeyseq(const char *prompt, std::string &seq);

// Writes the key-conflict report into a new file of /tmp: 1 and its path,
// or 0 when it could only go to standard output.
int testKeymapsONLY(std::string &name);

TailCall keyconflictcommand();   // KC_KEYCONFLICT: the report, opened as a file

}   // namespace qx
