// The search dialog and query-replace: the window shrinks by two rows for a
// box with the pattern and the replacement, the pattern is asked for, and in
// search and replace a key loop steps from match to match, replacing one or
// all of them.
#pragma once

#include "engine/base/tail.h"

namespace qx {

extern int queryreplaceSEARCHONLY;   // the dialog asks for the search string only, not the replacement
extern int firstpassQueryReplace;    // a replacement has been confirmed this run (an empty one then deletes)

void resetsearchdialog();            // the mode and the first-pass flag as a run begins
// The dialog; the window has its size back on every way out. A replacement
// takes the match as far as the pattern reaches and goes in in either mode
// once the line has room; the next search starts after it (before it going
// backward). Replace-all paints once; a miss stops a replayed macro. 1 when
// at least one match was replaced, else 0 (always 0 when only searching).
int queryreplace();
void getquerySearch();   // the dialog asking for the search string only

TailCall replacecommand();           // KC_REPLACE

}  // namespace qx
