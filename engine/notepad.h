// NotePad records and block transfers.
#pragma once

namespace qx {

// Appends lines to the end of the NotePad as a record: the strings given, or
// with strings NULL that many lines of the edited file from the cursor line
// down (a slice of width columns from column start when width > 0). A count
// of 0 means 1; a negative count erases the NotePad first. Returns the number
// of lines appended.
int pushlines(int start, int width, char **strings, int count);

}  // namespace qx
