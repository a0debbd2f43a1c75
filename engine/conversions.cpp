// Numeric conversions of a prompt's text or of the work register X.
#include "engine/conversions.h"

#include "engine/utilities.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built. The integer conversion reads only the leading number; the
// others leave the text as it is.

void convert2int(char *text) { lltoa(atoiLL(text), text); }
int convert2double(char *) { return 0; }
void hexstrToBase10str(char *) {}
void octstrToBase10str(char *) {}

}  // namespace qx
