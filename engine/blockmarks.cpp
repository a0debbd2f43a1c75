// Block marks.
#include "engine/blockmarks.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int markset, markcol, markline;

}  // namespace qx
