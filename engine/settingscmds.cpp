// Settings commands and the Internal info screen.
#include "engine/settingscmds.h"

#include <string>

#include "console/display.h"
#include "console/screen.h"
#include "console/settings.h"
#include "console/termcap.h"
#include "engine/buffers.h"
#include "engine/fileslots.h"
#include "engine/linestore.h"
#include "engine/utilities.h"

namespace qx {

// The window changes size with the text packed into the line store, so no
// row is lost whatever the sizes: the top row keeps its line, and a cursor
// outside the new window comes to its last row or column. Packing first
// also means that a failure for lack of room leaves everything as it was.
void setwindowsize(int rowmax, int colmax)
{
    if (PackScreenBuffer(0) != 0) return;
    // There are only MAXROWS row buffers, and a line holds at most MAXLN-1
    // characters.
    ROWMAX = MYmax(0, MYmin(rowmax, MAXROWS - 1));
    FARSCROLL = ROWMAX + 1;
    COLMAX = MYmax(0, MYmin(colmax, MAXLN - 2));
    setdrawbuff();
    // Every row gets back its own buffer: whatever order scrolling left the
    // pointers in, no two rows may ever share one.
    for (int r = 0; r < MAXROWS; r++) line[r] = scrbuf + r * (MAXLN + 1);
    if (row > ROWMAX) {
        lncount -= row - ROWMAX;
        row = ROWMAX;
    }
    // A view scrolled far to the right stays within the line limit on a
    // wider window; the cursor keeps its text column.
    int maxoff = MYmax(0, MAXLN - 1 - COLMAX);
    if (curoff > maxoff) {
        col += curoff - maxoff;
        curoff = maxoff;
        setoffset(curoff);
    }
    col = MYmin(col, COLMAX);
    UnPackScreenBuffer(0);
    if (HASSCROLL) setscroll(0);
    killstatus();
    drawall();
}

// Stand-ins: the least that lets the editor build and run until the
// settings commands are built.

void settoggle(const char *label, int *flag)
{
    *flag = !*flag;
    std::string s = std::string(label) + (*flag ? " ON" : " OFF");
    banner(s.c_str());
}
unsigned long farcoreleft() { return 0; }
const char *getusageBSD() { return ""; }

}  // namespace qx
