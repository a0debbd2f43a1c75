// Words, case, transposes and accents.
#include "engine/words.h"

#include "engine/buffers.h"
#include "engine/fileslots.h"
#include "engine/utilities.h"

namespace qx {

std::string accentchars;
int NUMACCENT;

void resetaccents()
{
    accentchars.clear();
    NUMACCENT = 0;
}

// Stand-in: the least that lets the editor build and run until this part
// is built.

void copydefaultfile() { strncpy(sysfile, finfo[curfile].name ? finfo[curfile].name : "", MAXFN - 1); }

}  // namespace qx
