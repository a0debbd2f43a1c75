// Numeric conversions of a prompt's text or of the work register X: the
// numeric beginning of the text is read, what follows ignored, and the
// whole text (a buffer of at least MAXLN bytes) replaced in place by a
// decimal result.
#pragma once

#include "engine/base/tail.h"

namespace qx {

// Four-function integer arithmetic strictly left to right, in 32-bit ints
// that wrap. A division by zero, or of the smallest int by -1, leaves the
// text as it was and says so.
enum class IntArith { done, divzero, overflow };
IntArith intarith(const char *text, int &value);   // the arithmetic alone: nothing changed, nothing shown
void convert2int(char *text);

// The same with doubles, printed with the calculator's format; 0.
int convert2double(char *text);

void hexstrToBase10str(char *text);   // "0x1f" or "1F" to 31
void octstrToBase10str(char *text);   // "777" or "\777" to 511

char *skipdecimal(char *p);   // past blanks and a decimal number with its exponent ("e" or "d")
char *skipdigits(char *p);    // past the decimal digits
int hexdigit(int c);          // 0..15 for 0-9 and A-F, else -1
int octdigit(int c);          // 0..7 for 0-7, else -1

// Commands: the work register X converted.
TailCall tointcommand();
TailCall todoublecommand();
TailCall hextodeccommand();
TailCall octtodeccommand();

}  // namespace qx
