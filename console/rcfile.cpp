// Configuration at start-up: the support directory, default file names and the rc file's settings.
#include "console/rcfile.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

char *progname;
void loadinifile(int, char **) {}

}  // namespace qx
