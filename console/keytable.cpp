// The key table: bindings, their prefix rules, and key names.
#include "console/keytable.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

const char *identifykey(int) { return ""; }
void identifytutorkey(int, char *text) { *text = 0; }

}  // namespace qx
