// Key maps: key-map files and the key lines of the rc and macro files, the
// start-up order of the key maps, and the key sets.
#pragma once

#include <string>

#include "engine/keyloop.h"

namespace qx {

extern std::string INIFILE;   // the key map in use; "Compiled keys" when none was read
void resetkeymaps();          // no key map read

// The kind of a key-map line that is neither a comment nor a header, told by
// the keyword it begins with after blanks and tabs; value: the text after it.
enum class KeyLine { other, key, kill, macro, foreign, browser };
KeyLine keylinekind(const char *line, const char **value);
// The title of a tool line: the text after "tool=" when the line begins
// with that keyword after blanks and tabs, as key lines are told; NULL for
// any other line.
const char *toolvalue(const char *line);

// Whether the line is a header: after blanks an integer that is not 0. Its
// keycode when a block may hold it (a character, a command or its ENTER
// form, the save-macro command, a macro key), else NOBLOCK.
constexpr int NOBLOCK = 0;
bool headerline(const char *line, int &keycode);

// Reads a key-map file into the key table, the macro store, the accent
// pairs and the browser command; 0 when it cannot be read. The caller
// sorts the table.
int loadkeymap(const char *path);

// One key line: what became of the key.
enum KeyLineResult : int {
    KEYLINE_BOUND,   // bound to keycode
    KEYLINE_HELD,    // bound to keycode already
    KEYLINE_BAD,     // empty, or overlapping another binding: "Bad key ignored: "
    KEYLINE_FULL,    // no free slot ("Key table full"), or no memory for the copy
};
int ourkeystblinsert(int keycode, const char *value);
// One kill line: "*all" empties every slot, a value beginning with "*" every
// key of keycode, any other value the first key of keycode equal to it.
void tblkill(int keycode, const char *value);

// At start-up, before the table is sorted: the "-key:" files (else those of
// QXEINIT), the rc file's key lines, then the macro file of the working
// folder when it is the user's own.
void loadkeys(int argc, char **argv);

const char *setkeydefault();   // the key-set file of KEYMODE, "" for none
void setMode();                // that file on top of the current table

// The key-set commands.
TailCall setEmacs();      // KC_EMACSKEYS
TailCall setWdstar();     // KC_WORDSTARKEYS
TailCall setEditNice();   // KC_NEKEYS
TailCall setWdperf();     // KC_WORDPERFECTKEYS
TailCall setQxkeys();     // KC_QXKEYS

int readkeymap();               // a key-map file named at a prompt; 1 when a name was chosen
TailCall readkeymapcommand();   // KC_READKEYMAP

// The first position in text whose byte is one of chars, or the text's
// terminating NUL when there is none.
const char *skipto(const char *chars, const char *text);
char *skipto(const char *chars, char *text);

}   // namespace qx
