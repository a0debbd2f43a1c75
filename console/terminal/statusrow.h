// The status row: the slot number and file name with a few mode tags, the
// line counter at its right, the macro-recording state and the ASCII view
// of the character under the cursor.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

extern int statblank;   // the status row must be rebuilt
extern const char HELPSTR[], INSERTMODE[], LINEDRAWMODE[];

void resetstatusrow();  // nothing shown on it yet
void repaintstatus();   // repaints the status row as far as needed
void lnumcount();       // the line counter only
void recordbanner();    // the row while a macro is recorded; starts the recording state
int makeasciistatus();  // 1 when the ASCII line was shown
void asciistatustext(unsigned char c, char *text);   // the ASCII line for c, 45 characters
std::string statusfiletext();                        // the file name part with its tags
// Writes value's digits and then term at out; returns the byte after term.
// Base 2 gives 8 digits, 8 gives 3, 16 gives 2; other bases give the digits
// from the hundreds' place on without leading zeros.
char *char2asciiBASE(unsigned char value, char *out, int base, int term);

// Commands
TailCall statuslinecommand();
TailCall asciistatuscommand();

}  // namespace qx
