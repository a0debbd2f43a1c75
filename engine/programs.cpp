// External programs and the command pipe.
#include "engine/programs.h"

#include "engine/keycodes.h"

namespace qx {

static const char DEFAULTBROWSER[] = "xdg-open";

std::string BROWSER = DEFAULTBROWSER;

void resetprograms() { BROWSER = DEFAULTBROWSER; }

// Stand-in: the least that lets the editor build and run until this part
// is built.

int PIPEopen;
int getpipe() { return PIPEEND; }
void getSHELL() {}

}  // namespace qx
