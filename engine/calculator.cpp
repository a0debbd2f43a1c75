// The calculator.
#include "engine/calculator.h"

#include "engine/utilities.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

char *MATHFMT;

void resetcalculator()
{
    freeup(MATHFMT);
    newcore(&MATHFMT, "%.08g");
}

void MathOpsMessage() {}
int calculator(char *) { return 0; }

}  // namespace qx
