// The search dialog and query-replace.
#include "engine/searchdialog.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int getquerySearch(const char *) { return KC_NOOP; }

}  // namespace qx
