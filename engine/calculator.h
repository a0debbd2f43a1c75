// The calculator.
#pragma once

namespace qx {

extern char *MATHFMT;      // the printf format of a result

void resetcalculator();   // the format a run starts with
void MathOpsMessage();
int calculator(char *text);   // evaluates the text and replaces it by the result; 0

}  // namespace qx
