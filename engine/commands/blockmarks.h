// Block marks: the mark at one corner of a block, the cursor at the other,
// the region between them drawn highlighted, and the question asked about it.
#pragma once

#include "engine/base/tail.h"

namespace qx {

// The mark itself (markset, markcol, markline) is the edited file's, kept
// in engine/text/fileslots with its slot.
extern int regdef;   // the region is shown as whole lines (0) or columns (1)

void resetblockmarks();       // no mark, the region shown as whole lines
void markblock(int column);   // the mark at the cursor line, that text column
int getoffset();              // lines from the cursor to the mark, positive when it is below
void swapmarker();            // the cursor and the mark change places
// The cursor to the region's top-left corner, the mark to its bottom-right.
void setcorner();
// Draws the region between cursor and mark, as columns when matrix, in
// reverse video when highlight, else as the rows show it.
void showregion(int matrix, int highlight);
void badregion();             // tells that no block is marked; the cursor back
// Asks question about the highlighted region, offering the answer keys
// (upper case); a blank switches the view. The key accepted: one of keys,
// CR, LF or Tab.
int regionbanner(const char *question, const char *keys);

// Commands.
TailCall markblockcommand();    // KC_MARKBLOCK
TailCall revealblockcommand();  // KC_REVEALBLOCK
TailCall swapmarkcommand();     // KC_SWAPMARK

}  // namespace qx
