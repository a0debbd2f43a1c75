// Boxed windows and message boxes.
#include "console/windows.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void WarningMessage(const char *const *, int) {}
void closehelpsheet() {}

}  // namespace qx
