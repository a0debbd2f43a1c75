// Loading files and their text types.
#include "engine/loading.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int getfile(char *) { return -2; }
void convertall(int) {}
void reportfilekind() {}

}  // namespace qx
