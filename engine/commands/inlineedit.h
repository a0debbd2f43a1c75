// In-line editing: characters typed or overwritten, split and join.
#pragma once

#include "engine/base/tail.h"

namespace qx {

extern int insmode;   // typed characters are inserted, not written over
extern int tabstop;
void resetinlineedit();   // the mode before start-up reads the settings: written over

// The character under the cursor; a line shorter than the cursor's text
// column is first padded with blanks up to it.
char *curchar();
// Puts the cursor on a 1-based text column, scrolling sideways so that at
// least spare further columns stay visible. 0 when the column is <= 0.
int curfix(int column, int spare);
// One key on the cursor line: 8 or 127 backspace, 0 delete, any other value
// a character (its low 8 bits; 0 is stored as 0x80).
void editln(int key);
// Types b (its low 8 bits; 0 as 0x80) as a character whatever its value:
// 8, 127 and 0 are typed, not acted on.
void typeliteral(int b);
// Before a byte of a paste or of a program's output goes in at the cursor:
// a row with no room for it is cut as the loader cuts a long line, so the
// line stays one line (its 0x02 shown, joined on save). In insert mode the
// cut is at the cursor and the text after it goes into the piece; written
// over at a row's end, the bytes go on in the piece that continues the row.
// Typing never does this: a typed character past a row's end begins a new
// line. false when the line store had no room (nothing changed).
bool roomforbyte();
// On the bottom row, the cursor line moves to the centring row.
void CenterRefresh();
// Splits the cursor line at the cursor; the indent given to the new line,
// or -1 when there was no room (nothing changed). At column 0 an empty line
// goes in above; on the 0x02 of a joined piece the split is after it, where
// the line was cut.
int divide();
int testindent();
// 1 when join() may append the cursor line to the line above: not on the
// top row, no bookmark line on either side, the result within MAXLN-1.
int canjoin();
// Appends the cursor line to the line above it. 1 done, 0 refused (bell).
int join();

// Commands.
TailCall tabcommand();
TailCall backtabcommand();
TailCall returncommand();
TailCall newlinecommand();
TailCall splitlinecommand();
TailCall delcharcommand();
TailCall backspacecommand();
TailCall insertmodecommand();
TailCall literalcommand();
TailCall highbitcommand();
TailCall clearlinecommand();

}  // namespace qx
