// Numeric conversions of a prompt's text or of the work register X: the
// text is replaced in place by a decimal result.
#pragma once

namespace qx {

void convert2int(char *text);          // integer arithmetic, left to right
int convert2double(char *text);        // double arithmetic in the calculator's format; 0
void hexstrToBase10str(char *text);
void octstrToBase10str(char *text);

}  // namespace qx
