// Questions and prompt wrappers: yes/no, numeric and text prompts.
#include "console/questions.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int getyesno(const char *) { return 0; }
int getyesnoReturn(const char *) { return 0; }
int getnumquery(const char *, int &, int, int) { return KC_NOOP; }
int getqueryEnterkey(const char *) { return KC_NOOP; }
int getqueryNumeric(const char *) { return KC_NOOP; }

}  // namespace qx
