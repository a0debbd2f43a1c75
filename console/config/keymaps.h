// Key maps: key-map files and the key lines of the rc and macro files, the
// start-up order of the key maps, and the key sets.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/tail.h"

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

// Where the key-map reader puts what it reads: the editor's own table and
// stores, or a copy an rc text is tried on.
class KeyMapTarget {
public:
    virtual ~KeyMapTarget() = default;
    virtual int keycode(int slot) const = 0;            // -1 for a free slot
    virtual const char *sequence(int slot) const = 0;   // "" for a free slot
    virtual bool bind(int slot, int keycode, const char *seq) = 0;   // false: no memory
    virtual void empty(int slot) = 0;
    virtual void refused(const std::string &key) = 0;   // "Bad key ignored: "
    virtual void full() = 0;                            // "Key table full"
    virtual void macro(int n, const std::string &text) = 0;
    virtual void accents(const char *value) = 0;
    virtual void browser(const char *command) = 0;
};
// Reads the lines of an open key-map file into target; the keycode of the
// block the file ends in, NOBLOCK when none.
int readkeylines(FILE *f, KeyMapTarget &target);

// What the next start makes of an rc text: the key table this run read the
// rc file on (the compiled-in one when it read none) after the text's key
// lines, the macro texts they set and the keys they refused.
struct RcOutcome {
    bool read = false;   // the text could be tried
    std::vector<std::pair<int, std::string>> slots;   // keycode and sequence of each slot
    std::map<int, std::string> macros;
    std::vector<std::string> refused;
    int full = 0;                  // lines refused for want of a slot
    int endkeycode = NOBLOCK;      // the block the text ends in
    bool same(const RcOutcome &o) const
    {
        return read && o.read && slots == o.slots && macros == o.macros && refused == o.refused && full == o.full;
    }
};
RcOutcome rcoutcome(const std::string &text);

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
TailCall emacskeyscommand();        // KC_EMACSKEYS
TailCall wordstarkeyscommand();     // KC_WORDSTARKEYS
TailCall nekeyscommand();           // KC_NEKEYS
TailCall wordperfectkeyscommand();  // KC_WORDPERFECTKEYS
TailCall qxkeyscommand();           // KC_QXKEYS

int readkeymap();               // a key-map file named at a prompt; 1 when a name was chosen
TailCall readkeymapcommand();       // KC_READKEYMAP

// The first position in text whose byte is one of chars, or the text's
// terminating NUL when there is none.
const char *skipto(const char *chars, const char *text);
char *skipto(const char *chars, char *text);

}   // namespace qx
