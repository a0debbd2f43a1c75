// Key maps: key-map files and the key lines of the rc and macro files.
#include "console/keymaps.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void loadkeys(int, char **) {}

}  // namespace qx
