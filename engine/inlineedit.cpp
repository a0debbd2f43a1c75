// In-line editing: characters typed or overwritten, split and join.
#include "engine/inlineedit.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void editln(int) {}

}  // namespace qx
