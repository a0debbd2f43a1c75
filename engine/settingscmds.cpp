// Settings commands and the Internal info screen.
#include "engine/settingscmds.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void setwindowsize(int rowmax, int colmax)
{
    if (PackScreenBuffer(row) != 0) return;
    ROWMAX = MYmin(rowmax, MAXROWS - 1);
    FARSCROLL = ROWMAX + 1;
    COLMAX = colmax;
    setdrawbuff();
    UnPackScreenBuffer(row);
    killstatus();
    drawall();
}
unsigned long farcoreleft() { return 0; }
const char *getusageBSD() { return ""; }

}  // namespace qx
