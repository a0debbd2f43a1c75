// The calculator.
#pragma once

namespace qx {

extern char *MATHFMT;      // the printf format of a result

void resetcalculator();   // the format a run starts with
void MathOpsMessage();

}  // namespace qx
