// The calculator: an arithmetic expression in a text is evaluated and the
// text replaced by the result. Serves every prompt (^Ok) and the work
// register X; the numeric conversions share its output format.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

extern char *MATHFMT;      // the printf format of a result
extern int mathinteger;    // 1: a result is printed as an int, truncated toward zero

// Named values that live from the first evaluation to the end of the run;
// `ans` holds one of the slots from then on.
constexpr int MAXVARS = 50;
constexpr int VARNAME = 16;   // a name of at most 15 characters and its NUL
struct CalcVariable {
    char name[VARNAME];   // "" marks a free slot
    double value;
};
extern CalcVariable Vars[MAXVARS];
extern int varsready;      // 0 until the first evaluation of the run empties Vars

// What went wrong; the numbers index the messages.
enum class CalcError {
    none = 0,
    syntax,         // "Syntax error"
    parenthesis,    // "Unbalanced parenthesis"
    divzero,        // "Division by zero"
    unknownvar,     // "Unknown variable"
    toomanyvars,    // "Maximum variables exceeded"
    unknownfunc,    // "Unrecognized function"
    wrongargs,      // "Wrong number of arguments to function"
    missingarg,     // "Missing an argument"
    empty,          // "Empty expression"
};
const char *calcmessage(CalcError e);

void resetcalculator();   // the format a run starts with, no variables yet

// Evaluates a lower-cased copy of expression: the value in result, assigned
// 1 when the expression was an assignment. The token where it failed goes
// into errtoken.
CalcError Evaluate(const char *expression, double &result, int &assigned, std::string &errtoken);

enum class EvalResult {
    value = 0,     // result holds it, and `ans` too
    nothing = 1,   // an assignment or an empty expression: result 0, message ""
    error = 2,     // message says what and where
};
EvalResult evalexpr(const char *expression, std::string &message, double &result);

// Why a printf format cannot print a result of the chosen type (integer 1:
// an int, 0: a double); nullptr when it can. It must hold one conversion of
// that type, with flags, a width and a precision of at most two digits, no
// '*' and no "%n"; a double conversion may carry "l".
const char *mathformatfault(const char *format, int integer);

// A result in MATHFMT, as a double or, with mathinteger, as an int (held to
// the int range). NaN has no int: formatnan then, out untouched.
enum class Formatted { done, formatnan };
Formatted formatresult(double value, std::string &out);

// The text (a buffer of at least MAXLN bytes) becomes result, cut to
// MAXLN-1 characters.
void putresult(char *text, const std::string &result);

// Shows a message about a failed evaluation on the status row and waits
// for Return, ringing the bell at every other byte.
void calcnotice(const std::string &message);

// Evaluates text (a buffer of at least MAXLN bytes) and replaces it by the
// result, cut to MAXLN-1 characters; an assignment or an empty text empties
// it. On an error the text stays as it was and the message waits for
// Return. 0.
int calculator(char *text);

void MathOpsMessage();    // the help box of the calculator and the conversions
void setmathformat();     // asks the format and the data type; a format that cannot serve is refused

// Commands
TailCall calculatecommand();    // the work register X evaluated
TailCall mathformatcommand();

}  // namespace qx
