// Settings commands and the Internal info screen.
#include "engine/settingscmds.h"

#include <string>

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
void settoggle(const char *label, int *flag)
{
    *flag = !*flag;
    std::string s = std::string(label) + (*flag ? " ON" : " OFF");
    banner(s.c_str());
}
unsigned long farcoreleft() { return 0; }
const char *getusageBSD() { return ""; }

}  // namespace qx
