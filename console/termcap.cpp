// The terminal description: termcap entries and the capabilities the screen uses.
#include "console/termcap.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int HASINSERTLINE = 1, HASDELETELINE = 1, HASSCROLL = 1;

void loadtcap(int, char **)
{
    int r = 0, c = 0;
    resetWinSize(r, c);
    ROWMAX = r;
    COLMAX = c;
}

}  // namespace qx
