// Words, case, transposes and accents. A word is a run of ASCII letters and
// digits; blanks, punctuation and bytes from 0x80 up separate words.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

// The accent pairs, two bytes each (a letter and its partner, either way
// round), from the "foreign=" lines of the key maps; none are built in.
extern std::string accentchars;
extern int NUMACCENT;   // the number of pairs
void resetaccents();    // no pairs

int MYisalnum(int c);       // 1 for a-z, A-Z, 0-9 (ASCII letters and digits, in every locale)
char *sobl(char *s);        // the first word character at or after s, or the NUL
int makeupper(char *p);     // a-z at p made upper case: 1, else 0
int makelower(char *p);     // A-Z at p made lower case: 1, else 0
int foreign(int c);         // the accent partner of byte c; 0 when it has none

// Word motion (kill 0) or the word erase into the kill list (kill 1): 1 when
// something was deleted or a line end removed.
int nextword(int kill);
void prevword();            // to the start of this word or the one before
// Changes the case of the character or the word at the cursor for one of
// the five case keycodes: 1 when a letter changed.
int casechange(int keycode);
int chartranspose();        // the two characters before the cursor exchanged: 1; 0 below text column 2
int linetranspose();        // the cursor line exchanged with the one above: 1; 0 when nothing changed

void sysfilefromslot();   // sysfile from the current slot's name

// Commands.
TailCall nextwordcommand();
TailCall prevwordcommand();
TailCall worderasecommand();
TailCall casecommand();         // the five case keycodes, told by the keycode of the pass
TailCall chartransposecommand();
TailCall linetransposecommand();
TailCall accentcommand();

}  // namespace qx
