// Pull-down menus and the Tools list.
#include "console/menus.h"

#include "engine/keycodes.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int menu() { return KC_NOOP; }

}  // namespace qx
