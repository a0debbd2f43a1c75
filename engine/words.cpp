// Words, case, transposes and accents.
#include "engine/words.h"

#include "engine/buffers.h"
#include "engine/fileslots.h"
#include "engine/utilities.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void copydefaultfile() { strncpy(sysfile, finfo[curfile].name ? finfo[curfile].name : "", MAXFN - 1); }

}  // namespace qx
