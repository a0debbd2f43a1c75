// The key tutor, the macro library editor and key display.
#include "console/keytutor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int keysflag;
int edit_Keys_and_Macros() { return 0; }
void showkeypress() {}

}  // namespace qx
