// In-line editing: characters typed or overwritten, split and join.
#pragma once

namespace qx {

void editln(int c);
char *curchar();   // the character under the cursor; a short line is padded with blanks up to it

}  // namespace qx
