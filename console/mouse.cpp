// xterm mouse reports.
#include "console/mouse.h"

#include "console/keydecoder.h"
#include "console/settings.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void setmouse(int) {}
int mouseexists() { return mouseswitch; }
int mousekeys() { return 0; }

// The report's bytes are read, so they do not arrive as keys.
void pressmouse()
{
    for (int i = 0; i < 3; i++)
        if (getbyte() < 0) return;
}

}  // namespace qx
