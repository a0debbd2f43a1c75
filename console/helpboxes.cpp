// Prompt help boxes.
#include "console/helpboxes.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void toggleOffAllMsg() {}

}  // namespace qx
