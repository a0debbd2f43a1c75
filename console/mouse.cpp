// xterm mouse reports.
#include "console/mouse.h"

#include "console/settings.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void setmouse(int) {}
int mouseexists() { return mouseswitch; }
int mousekeys() { return 0; }

}  // namespace qx
