// The block pool and the block index.
#include "engine/blockpool.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void XMSinit() {}
void getcorememblock() {}

}  // namespace qx
