// The status row.
#include "engine/statusrow.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int statblank;
void lcount() { statblank = 0; }

}  // namespace qx
