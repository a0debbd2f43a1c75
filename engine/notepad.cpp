// NotePad records and block transfers.
#include "engine/notepad.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built. Nothing is appended, so nothing that was to be kept there is
// ever deleted.

int pushlines(int, int, char **, int) { return 0; }

TailCall duptonotepadenter() { return Tail::status; }

TailCall pasterecordenter() { return Tail::status; }

}  // namespace qx
