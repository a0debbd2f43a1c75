// Kill lists and the kill history.
#include "engine/killlist.h"

#include <cstring>

#include "console/screen.h"
#include "engine/buffers.h"
#include "engine/linestore.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int getkillercore() { return 1; }
void releasekillercore() {}

// Cuts the cursor line at the cursor; nothing is kept yet.
int killlineToEnd()
{
    char *p = line[row];
    int t = curoff + col;
    if (t < (int)std::strlen(p)) {
        p[t] = 0;
        // From the cursor as the text has it: a caller may have moved it
        // (to column 0, say) without moving the terminal's.
        curses();
        eraseol();
    }
    curses();
    return 1;
}

}  // namespace qx
