// rc rewriting, key dumps and titles: key changes, macros and titles
// recorded by rewriting the user's rc file, and the key dump and macro
// files.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

// What happened to a key, as recorded.
enum RcChange : int {
    RC_REMOVED = 1,   // the key was taken from the keycode
    RC_BOUND = 2,     // the key was bound to the keycode (with a macro's text for a macro keycode)
};

void resetrcrewrite();   // the local rc file not offered yet in this run

// The longest line the configuration reader takes whole; anything longer
// would come back as two lines of whatever kinds their bytes make them.
constexpr int RCLINEMOST = 511;

// Lines as the configuration readers tell them apart.
int isacommentline(const char *line);                // first byte ";" or "#"
int isaheaderline(const char *line, int *keycode);   // leading integer not 0; *keycode = that integer either way

// The lines the editor writes into a block, each with its line end: prefix
// and the key in key notation, then "#decoded=" and the names of its keys.
std::string putKeyLines(const char *bytes, const char *prefix);
std::string putMacroLines(const char *bytes);   // " macro=" and the macro text, then its names
bool macrofits(const char *bytes);              // its " macro=" line is one the reader takes whole

// Records one key change in the rc file, so that the next start loads what
// the old file followed by the change gives, slot for slot: the change goes
// into the keycode's first block when that reads the same, else at the end
// of the file, and only old lines the next start does not need go. A
// complete new file is written beside it, the old one kept in the backup
// folder. A failure, or a file that would outgrow what the reader takes, is
// said (with a wait) and leaves the old file as it was. Returns USERFILE.
const char *macroSaveinQXSET(int keycode, const char *bytes, int mode);

// The header line of a keycode's block (dst: 512 bytes): a macro's made
// from its title, else the keycode's line of keymap.dat. 1, or 0 when
// there is none.
int getHeaderLine(int keycode, char *dst);
void getMacroTitle(int keycode, char *dst);   // dst (43 bytes): its title in the rc file, "Untitled" when none
void getToolTitle(int keycode, char *dst);    // dst (43 bytes): the first tool title of its block, "" when none

// Titles asked for and written into the rc file.
enum TitleKind : int { TITLE_MACRO = 0, TITLE_TOOL = 1 };
// 0 when the title typed is the old one (nothing written), else 1 (also
// when writing failed, which is said).
int getTitle(int keycode, int kind);
int newmacrotitle(int keycode);   // getTitle for a macro keycode, else 0
int newtooltitle(int keycode);    // getTitle for a keycode above 0, else 0

// The dump files, written whole or not at all: 1 done; 0 when keymap.dat
// cannot be read (the key dump) or the file could not be written (said).
// A key or macro whose line the reader would cut is left out, as a comment.
std::string macrodump();   // the macro dump: every saved macro's block, then the trailer
int qxdumpkey();           // keymap.dat with each keycode's keys, then the macro dump, into DUMPKEY
int qxmacrodump();         // the macro dump into QXMACROS

TailCall writedumpkeycommand();    // KC_WRITEDUMPKEY: the key dump, opened for editing
TailCall writemacrokeycommand();   // KC_WRITEMACROKEY: the macro file, opened for editing

}   // namespace qx
