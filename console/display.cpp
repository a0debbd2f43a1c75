// Screen output: text with control bytes shown in reverse video, and the full redraw in one write, deferred while keys wait.
#include "console/display.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int nodisp, halfdone;
void xPrint(const char *) {}
void drawall() { halfdone = 0; }
void setdrawbuff() {}

}  // namespace qx
