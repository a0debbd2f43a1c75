// Reform and centring: lines laid out against the right margin. A word here
// is a run of bytes other than the blank (a tab is part of a word).
#pragma once

#include "engine/base/tail.h"

namespace qx {

void textcenter();   // the cursor line centred in the margin, the cursor to the next line
void reform();       // one reform step: the cursor line filled to the margin
// The cursor line becomes workline, shown from text column curoff; col = 0.
void fixline();
int firstnonblank(const char *s);                  // the number of leading blanks of s
void fillfront(char *dst, int n, const char *s);   // dst = n blanks and s
// Appends the words of src to dst, one blank between them (two after a
// sentence's end that had two), while dst holds at most limit characters.
// The first word of src not taken (its NUL when all were).
const char *ju(char *dst, const char *src, int limit);

// Commands.
TailCall justifycommand();
TailCall centercommand();

}  // namespace qx
