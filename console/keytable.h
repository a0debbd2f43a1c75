// The key table: bindings, their prefix rules, and key names.
#pragma once

namespace qx {

constexpr int MAXKEYS = 282;   // the key table's slots

// One slot of the key table: the bytes a key sends and the keycode they run.
// A free slot has keycode -1 and an empty sequence. A NUL typed inside a key
// is stored as the byte 0x80. The compiled-in sequences are constants; a
// slot whose sequence is not the one ourkeysLINUX holds at the same slot owns
// a heap copy.
struct KeyBinding {
    int keycode;
    const char *sequence;
};

extern KeyBinding ourkeys[];   // MAXKEYS slots, then one record that is never a slot
extern int iSort[];            // the MAXKEYS slot numbers in byte order of their sequences
extern char *LeadinSTR;        // the distinct first bytes of all bound sequences

// Every run starts from the compiled-in bindings, copied in before any key
// map changes a slot. A slot's heap copy is not freed: the table is loaded
// once, before any copy is made.
void loaddefaultkeys();

const char *identifykey(int keycode);
void copymacro();
// Bytes made readable: each control byte (and DEL) as ^ and the byte + 64.
// out needs room for twice the bytes and a NUL.
void basicDecode(const char *bytes, char *out);
void identifytutorkey(int keycode, char *text);   // name of the first key bound to keycode, "" when none

}  // namespace qx
