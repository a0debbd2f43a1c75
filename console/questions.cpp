// Questions and prompt wrappers: yes/no, numeric and text prompts.
#include "console/questions.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

// A question takes a byte that is already waiting as its answer and is
// otherwise answered no.
int getyesno(const char *)
{
    if (ccBIOS(2) <= 0) return 0;
    int c = ccBIOS(3);
    return c == 'y' || c == 'Y';
}
int getnumquery(const char *, int &, int, int) { return KC_NOOP; }
int getqueryEnterkey(const char *) { return KC_NOOP; }
int getqueryNumeric(const char *) { return KC_NOOP; }
int getReturn2lines(const char *, const char *) { return '\r'; }
int getyesnoReturn(const char *) { return 1; }
void getqueryFiles(const char *) { *sysv = 0; }

}  // namespace qx
