// rc rewriting: key changes, macros and titles recorded in the user's rc file.
#include "console/rcrewrite.h"

#include "console/rcfile.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built. The changes are kept in order, as the rewrite will get them;
// nothing is written yet.

std::vector<RcRecord> rcrecords;

void resetrcrewrite() { rcrecords.clear(); }

const char *macroSaveinQXSET(int keycode, const char *bytes, int mode)
{
    rcrecords.push_back({keycode, bytes, mode});
    return USERFILE;
}

int newmacrotitle(int) { return 0; }
int newtooltitle(int) { return 0; }

}   // namespace qx
