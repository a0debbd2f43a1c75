// NotePad records and block transfers.
#pragma once

#include "engine/keyloop.h"

namespace qx {

// Appends lines to the end of the NotePad as a record: the strings given, or
// with strings NULL that many lines of the edited file from the cursor line
// down (a slice of width columns from column start when width > 0). A count
// of 0 means 1; a negative count erases the NotePad first. Returns the number
// of lines appended.
int pushlines(int start, int width, char **strings, int count);

// When the cursor is on a character and the line there begins with text,
// those characters are deleted and the line reprinted from the cursor: 1;
// else 0.
int zap(const char *text);

// Commands.
TailCall duptonotepadenter();   // ENTER n KC_COPYLINE: n lines to the NotePad
TailCall pasterecordenter();    // ENTER n KC_PASTELINE: NotePad record n as lines

}  // namespace qx
