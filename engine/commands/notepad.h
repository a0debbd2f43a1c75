// NotePad records and block transfers, and the work register X.
//
// The NotePad (slot 0) holds records: runs of lines, each closed by a line
// holding only RECMARK. Record 1 is the newest, at the end. A single whole
// line pushed joins the last record; every other push starts a new one.
#pragma once

#include "engine/base/tail.h"

namespace qx {

constexpr char RECMARK = 0x01;

// Appends lines to the end of the NotePad as a record: the strings given
// (stored lines, as `keptline` and the kill lists hold them), or
// with strings NULL that many lines of the edited file from the cursor line
// down (a slice of width columns from text column start, as the screen shows
// them, when width > 0). A count of 0 means 1; a negative count erases the
// NotePad first. The number of lines appended; 0 when nothing was done
// (also for lines of the file while the NotePad itself is edited).
int pushlines(int start, int width, char **strings, int count);
// Pastes NotePad record k (1 the newest) at the cursor: as lines above the
// cursor line (matrix 0), or put into the lines from the cursor line down at
// the cursor's column (matrix 1), inserted or painted over. The number of
// lines pasted; *width the longest pasted; *mismatch -1 when an inserted
// block met lines of another width (pasting stopped there), else 0.
int poplines(int matrix, int insert, int k, int *width, int *mismatch);
// When the cursor is on a character and the text there begins with text,
// deletes it and shows the row: 1, else 0.
int zap(const char *text);
// Deletes w characters at the cursor's text column on n lines from the
// cursor line down; the cursor comes back to the first.
void dozap(int n, int w);

// Commands. The two record pastes only say that they cannot paste while
// the NotePad itself is the edited file.
TailCall moveblockcommand();      // KC_MOVEBLOCK
TailCall copyblockcommand();      // KC_COPYBLOCK
TailCall pasteblockcommand();     // KC_PASTEBLOCK: the paste options
TailCall duptonotepadcommand();   // KC_DUPTONOTEPAD
TailCall duptonotepadenter();     // ENTER n KC_DUPTONOTEPAD and KC_COPYLINE: n lines to the NotePad
TailCall pasterecordenter();      // ENTER n KC_PASTELINE: NotePad record n as lines
TailCall killtonotepadcommand();  // KC_KILLTONOTEPAD and its ENTER form
TailCall killtonotepadenter();
TailCall erasenotepadcommand();   // KC_ERASENOTEPAD
TailCall fillregxcommand();       // KC_FILLREGX
TailCall pasteregxcommand();      // KC_PASTEREGX
TailCall appendregxcommand();     // KC_APPENDREGX
TailCall killregxcommand();       // KC_KILLREGX

}  // namespace qx
