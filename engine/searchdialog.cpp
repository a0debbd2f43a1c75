// The search dialog and query-replace.
#include "engine/searchdialog.h"

#include "engine/keycodes.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int getquerySearch(const char *) { return KC_NOOP; }

}  // namespace qx
