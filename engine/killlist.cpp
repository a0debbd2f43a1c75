// Kill lists and the kill history.
#include "engine/killlist.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int getkillercore() { return 1; }
void releasekillercore() {}

}  // namespace qx
