// rc rewriting: key changes, macros and titles recorded in the user's rc file.
#pragma once

#include <string>
#include <vector>

namespace qx {

// What happened to a key, as recorded.
enum RcChange : int {
    RC_REMOVED = 1,   // the key was taken from the keycode
    RC_BOUND = 2,     // the key was bound to the keycode (with a macro's text for a macro keycode)
};

// Records one key change in the rc file; returns USERFILE. A removal is
// recorded before the slot is emptied.
const char *macroSaveinQXSET(int keycode, const char *bytes, int mode);

// The changes asked for so far in this run, oldest first.
struct RcRecord {
    int keycode;
    std::string bytes;
    int mode;
};
extern std::vector<RcRecord> rcrecords;
void resetrcrewrite();   // nothing asked for yet

// A new title asked for at a prompt: a macro's (keycodes above MACROKEY) or
// a tool's (any keycode above 0). 1 when the rc file got it, else 0.
int newmacrotitle(int keycode);
int newtooltitle(int keycode);

}   // namespace qx
