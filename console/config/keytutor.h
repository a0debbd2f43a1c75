// The key tutor, the macro library editor and key display.
#pragma once

#include "console/dialogs/menus.h"

namespace qx {

// In: KC_KEYTUTOR or KC_MACROTOOLS, the list to show. Out, after the result
// -2: the keycode chosen with "." (0 when a key or title was changed).
extern int keysflag;
constexpr int MAXLISTENTRIES = 1048572;   // entries of the tutor's lists at most

void resetkeytutor();   // both lists open on their first entry

// The key tutor (keysflag KC_KEYTUTOR) or the macro library editor
// (KC_MACROTOOLS) in the list window: -2 when it ended with an action, 0 at
// a normal end, -1 when the window does not fit, 1 when there was nothing
// to show or no memory (said).
int edit_Keys_and_Macros();
int showkeypress();

// The lists' entries, added to list: each entry's code is its keycode, its
// text what is shown, its hidden text the rest (cut at the last "[").
// false when there was no memory or the list was full.
//   buildtutor   one entry per line of keymap.dat that begins with a
//                keycode below 15000: the first key's name in nine
//                columns, then the description; without keymap.dat (said,
//                with a wait) the macro library instead
//   buildmacros  the recording (keycode KC_MACRORUN), then each saved
//                macro: its title, its tool title when it has one, and its
//                keys by name
bool buildtutor(HeapMenu &list);
bool buildmacros(HeapMenu &list);   // keys typed are shown by name until ^C or two Returns; 0

// The status row shows prefix and then bytes in key notation; a text that
// would take COLMAX columns or more is not shown, a notice instead.
void DisplayKeySeq(const char *prefix, const char *bytes);
void keytutorMessage();   // the key tutor's help box
void keyMacroMessage();   // the macro library editor's help box
void keypressMessage();   // the help box of the keypress display

}  // namespace qx
