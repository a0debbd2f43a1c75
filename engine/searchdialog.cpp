// The search dialog and query-replace.
#include "engine/searchdialog.h"

#include "engine/keycodes.h"

namespace qx {

int queryreplaceSEARCHONLY;

void resetsearchdialog() { queryreplaceSEARCHONLY = 0; }

// Stand-in: the least that lets the editor build and run until this part
// is built.

int queryreplace() { return KC_NOOP; }

}  // namespace qx
