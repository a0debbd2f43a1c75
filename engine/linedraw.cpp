// Line drawing.
#include "engine/linedraw.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int drawline;
int boxdraw(int) { return 0; }
void stylechange(int) {}

}  // namespace qx
