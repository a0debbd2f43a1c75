// Block marks: the mark at one corner of a block, the cursor at the other,
// and the question asked about the region between them.
#pragma once

namespace qx {

extern int markset, markcol, markline;   // the mark is set; its text column (0-based) and line
extern int regdef;                       // the region is shown as whole lines (0) or columns (1)

void markblock(int column);   // the mark at the cursor line, that text column
int getoffset();              // lines from the cursor to the mark, positive when it is below
// Asks question about the region, offering the answer keys (upper case);
// a blank switches the view. The key accepted: one of keys, CR, LF or Tab.
int regionbanner(const char *question, const char *keys);

}  // namespace qx
