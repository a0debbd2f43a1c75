// The calculator.
#include "engine/commands/calculator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

// An arithmetic expression goes in as text and its value comes back in the same buffer, printed
// with a format the user can change. calculator calls evalexpr, which readies the variables and
// calls Evaluate; that runs a recursive-descent parser over a lower-cased copy, one level per
// precedence, computing as it reads. formatresult then prints the value and putresult stores it.
// The variables and the format outlive a call, so an expression can use what an earlier one
// assigned. resetcalculator belongs at the start of a run, since it makes the first format.
char *MATHFMT;
int mathinteger;
CalcVariable Vars[MAXVARS];
int varsready;

// Eight significant digits, so 2/3 prints as 0.66666667. It also serves formatresult as the
// fallback for doubles.
static const char DEFAULTFORMAT[] = "%.08g";

// Vars itself is left alone: varsready at 0 makes the next evalexpr empty it. setmathformat builds
// a string from MATHFMT when its question is answered with nothing, so this must have run before
// then.
void resetcalculator()
{
    freeup(MATHFMT);
    newcore(&MATHFMT, DEFAULTFORMAT);
    mathinteger = 0;
    varsready = 0;
}

const char *calcmessage(CalcError e)
{
    // Indexed by the value of a CalcError, so the order here and in the enum must agree; a new
    // error needs its text at the same position.
    static const char *const ErrMsgs[] = {
        "",
        "Syntax error",
        "Unbalanced parenthesis",
        "Division by zero",
        "Unknown variable",
        "Maximum variables exceeded",
        "Unrecognized function",
        "Wrong number of arguments to function",
        "Missing an argument",
        "Empty expression",
    };
    return ErrMsgs[(int)e];
}

// ---- Variables and constants ----

struct CalcConstant {
    const char *name;
    double value;
};
// Searched after Vars, so a variable of the same name hides the constant: after "e=2" e is 2, and
// "e=" brings the constant back.
static const CalcConstant Consts[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
};

static void ClearAllVars()
{
    for (CalcVariable &v : Vars) {
        v.name[0] = 0;
        v.value = 0;
    }
}

// SetValue keeps a name in one slot at most, so the search may stop at the first match. Clearing a
// name that has no slot changes nothing.
static int ClearVar(const char *name)
{
    for (CalcVariable &v : Vars) {
        if (v.name[0] && std::strcmp(v.name, name) == 0) {
            v.name[0] = 0;
            v.value = 0;
            return 1;
        }
    }
    return 0;
}

// An environment variable's value; its name is what follows the "_".
static int GetSymbol(const char *name, double &value)
{
    const char *s = std::getenv(name);
    if (!s) return 0;
    value = std::atof(s);
    return 1;
}

// A name with a leading "_" is looked up in the environment alone. 0 makes Level6 report an
// unknown variable.
static int GetValue(const char *name, double &value)
{
    if (*name == '_') return GetSymbol(name + 1, value);
    for (const CalcVariable &v : Vars) {
        if (v.name[0] && std::strcmp(v.name, name) == 0) {
            value = v.value;
            return 1;
        }
    }
    for (const CalcConstant &c : Consts) {
        if (std::strcmp(c.name, name) == 0) {
            value = c.value;
            return 1;
        }
    }
    return 0;
}

static int SetValue(const char *name, double value)
{
    // The old slot is freed first, so a name never stands in two slots, and a known name can take
    // a new value even when all slots are in use.
    ClearVar(name);
    for (CalcVariable &v : Vars) {
        if (!v.name[0]) {
            std::snprintf(v.name, sizeof v.name, "%s", name);
            v.value = value;
            return 1;
        }
    }
    return 0;
}

// ---- Functions ----

// Set when oct or bin meets a digit its base does not have.
static bool baddigit;

// The decimal digits of x read in base b, the sign kept.
static double cvbase(int base, double x)
{
    bool negative = x < 0;
    // The largest double has 309 digits before the point.
    char digits[400];
    // The value is rounded to a whole number here, so oct(17.2) reads the digits 1 and 7 and gives
    // 1*8+7 = 15.
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(x));
    double value = 0;
    for (const char *p = digits; *p; p++) {
        int d = *p - '0';
        // inf and nan have no digits either.
        if (d < 0 || d >= base) {
            baddigit = true;
            return 0;
        }
        value = value * base + d;
    }
    return negative ? -value : value;
}

static double oct(double x) { return cvbase(8, x); }
static double bin(double x) { return cvbase(2, x); }
static double deg(double x) { return 180 * x / 3.141592653589793; }
static double rad(double x) { return 3.141592653589793 * x / 180; }

struct CalcFunction {
    const char *name;
    int nargs;
    double (*fn)(double, double, double);
};

// Angles are in radians; ln and log are both the natural logarithm. All entries take three doubles
// so that one pointer type serves them, and call passes 0 for the arguments not given. Names must
// be lower case and at most 15 characters long, because that is how a name token arrives.
static const CalcFunction Funcs[] = {
    {"sin", 1, [](double x, double, double) { return std::sin(x); }},
    {"cos", 1, [](double x, double, double) { return std::cos(x); }},
    {"tan", 1, [](double x, double, double) { return std::tan(x); }},
    {"asin", 1, [](double x, double, double) { return std::asin(x); }},
    {"acos", 1, [](double x, double, double) { return std::acos(x); }},
    {"atan", 1, [](double x, double, double) { return std::atan(x); }},
    {"sinh", 1, [](double x, double, double) { return std::sinh(x); }},
    {"cosh", 1, [](double x, double, double) { return std::cosh(x); }},
    {"tanh", 1, [](double x, double, double) { return std::tanh(x); }},
    {"exp", 1, [](double x, double, double) { return std::exp(x); }},
    {"ln", 1, [](double x, double, double) { return std::log(x); }},
    {"log", 1, [](double x, double, double) { return std::log(x); }},
    {"log10", 1, [](double x, double, double) { return std::log10(x); }},
    {"sqrt", 1, [](double x, double, double) { return std::sqrt(x); }},
    {"floor", 1, [](double x, double, double) { return std::floor(x); }},
    {"ceil", 1, [](double x, double, double) { return std::ceil(x); }},
    {"hypot", 2, [](double x, double y, double) { return std::hypot(x, y); }},
    {"abs", 1, [](double x, double, double) { return std::fabs(x); }},
    {"fmod", 2, [](double x, double y, double) { return std::fmod(x, y); }},
    {"pow", 2, [](double x, double y, double) { return std::pow(x, y); }},
    {"deg", 1, [](double x, double, double) { return deg(x); }},
    {"rad", 1, [](double x, double, double) { return rad(x); }},
    {"oct", 1, [](double x, double, double) { return oct(x); }},
    {"bin", 1, [](double x, double, double) { return bin(x); }},
};

// ---- The evaluator ----

static bool iswhite(int c) { return c == ' ' || c == '\t'; }
static bool isnumer(int c) { return (c >= '0' && c <= '9') || c == '.'; }
static bool MYisnamechar(int c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }
// c is tested first because strchr also finds the NUL that ends its string.
static bool isdelim(int c) { return c && std::strchr("+-*/%^(),=", c); }

static void cvlower(std::string &s)
{
    for (char &c : s) c = (char)MYtoasciilower((unsigned char)c);
}

namespace {

enum class Type { none, name, delimiter, number };

constexpr size_t TOKENMAX = 30;   // characters of a token kept for the error message
constexpr size_t NAMEMAX = VARNAME - 1;
// Parentheses and function calls nested deeper than this are refused: each
// level costs the evaluator stack, and a line may be very long.
constexpr int MAXDEPTH = 200;

// One evaluation. A failure is recorded once and every level returns false
// from then on, so the evaluation ends at once with nothing more done.
class Evaluator {
public:
    // The text is not copied, so it must outlive the evaluator. It must be in lower case already,
    // as Parse refuses a capital letter.
    explicit Evaluator(const char *text) : expression(text) {}

    CalcError run(double &result, int &assigned)
    {
        result = 0;
        assigned = 0;
        // The first token is loaded before any level runs: a level starts with its token already
        // current and, on success, leaves the first token it did not use.
        if (!Parse()) return error;
        if (type == Type::none) {
            fail(CalcError::empty);
            return error;
        }
        // A token that Level1 leaves over is ignored: "1+2 text" gives 3, since a name cannot
        // continue the sum.
        Level1(result, assigned);
        return error;
    }

    std::string ERTOK;   // the token where it failed

private:
    const char *expression;   // the next character
    std::string token;        // the current token (a name cut to 15 characters)
    std::string number;       // a number token in full, "d" read as "e"
    Type type = Type::none;
    CalcError error = CalcError::none;
    int depth = 0;   // parentheses and calls open

    // The first failure is the one kept, with the token current at that moment; call puts the
    // function's name there beforehand.
    bool fail(CalcError e)
    {
        if (error == CalcError::none) {
            error = e;
            ERTOK = token.substr(0, TOKENMAX);
        }
        return false;
    }

    bool is(char c) const { return type == Type::delimiter && token[0] == c; }

    // Moves the next token out of the text. Blanks are skipped on both sides of it, so *expression
    // is then the first character of the token to follow; Level1 and Level6 look at it to tell "a
    // =" and "sin (" from a plain name. The end of the text is no failure: type stays none.
    bool Parse()
    {
        type = Type::none;
        token.clear();
        while (iswhite(*expression)) expression++;
        const unsigned char c = (unsigned char)*expression;
        if (c == 0) return true;
        if (isdelim(c)) {
            type = Type::delimiter;
            token = (char)c;
            expression++;
        } else if (isnumer(c)) {
            type = Type::number;
            number.clear();
            while (isnumer(*expression)) number += *expression++;
            // atof does not know "d", so "1.5d3" is stored as "1.5e3" and gives 1500.
            if (*expression == 'e' || *expression == 'd') {
                number += 'e';
                expression++;
                // Directly behind the letter a sign belongs to the exponent: 1e-3 is one number,
                // while 1-3 is a difference.
                if (isnumer(*expression) || *expression == '-' || *expression == '+') number += *expression++;
                while (isnumer(*expression)) number += *expression++;
            }
            token = number.substr(0, TOKENMAX);
        } else if ((c >= 'a' && c <= 'z') || c == '_') {
            type = Type::name;
            while (MYisnamechar(*expression)) {
                // Further characters are passed but not kept. Names that share their first 15
                // characters are therefore one variable, and the rest of a long name is not read
                // as another token.
                if (token.size() < NAMEMAX) token += *expression;
                expression++;
            }
        } else {
            token = (char)c;
            return fail(CalcError::syntax);
        }
        while (iswhite(*expression)) expression++;
        return true;
    }

    // An assignment, or a sum.
    bool Level1(double &r, int &assigned)
    {
        assigned = 0;
        // Decided before the name is looked up, so an unknown name may stand on the left.
        if (type == Type::name && *expression == '=') {
            const std::string name = token;
            // The first call moves to the "=", the second to the token behind it.
            if (!Parse() || !Parse()) return false;
            assigned = 1;
            // "x=" with nothing behind it removes x, and r keeps the 0 it was given.
            if (type == Type::none) {
                ClearVar(name.c_str());
                return true;
            }
            if (!Level2(r)) return false;
            if (!SetValue(name.c_str(), r)) return fail(CalcError::toomanyvars);
            return true;
        }
        return Level2(r);
    }

    // Works from left to right: 10-4-3 is first 6, then 3. Products are finished inside Level3
    // before they are added, so 2+3*4 is 14.
    bool Level2(double &r)
    {
        if (!Level3(r)) return false;
        while (is('+') || is('-')) {
            const char op = token[0];
            double hold = 0;
            if (!Parse() || !Level3(hold)) return false;
            r = op == '+' ? r + hold : r - hold;
        }
        return true;
    }

    bool Level3(double &r)
    {
        if (!Level4(r)) return false;
        while (is('*') || is('/') || is('%')) {
            const char op = token[0];
            double hold = 0;
            if (!Parse() || !Level4(hold)) return false;
            if (op == '*') {
                r *= hold;
            } else {
                // This covers "%" as well, where fmod by zero would give NaN instead of an error.
                // Operators of this level also go left to right: 7%4*2 is 3*2 = 6.
                if (hold == 0) return fail(CalcError::divzero);
                r = op == '/' ? r / hold : std::fmod(r, hold);
            }
        }
        return true;
    }

    // One power only: 2^3^2 is 8.
    bool Level4(double &r)
    {
        if (!Level5(r)) return false;
        if (is('^')) {
            double hold = 0;
            // The exponent is read by Level5 and may carry its own sign: 2^-1 is 0.5.
            if (!Parse() || !Level5(hold)) return false;
            r = std::pow(r, hold);
        }
        return true;
    }

    // One sign; it binds tighter than the power, so -2^2 is 4.
    bool Level5(double &r)
    {
        char sign = 0;
        // A second sign reaches Level6, which refuses it, so "--2" is a syntax error; "3--2" is 5,
        // because Level2 takes the first "-" as its operator.
        if (is('+') || is('-')) {
            sign = token[0];
            if (!Parse()) return false;
        }
        if (!Level6(r)) return false;
        if (sign == '-') r = -r;
        return true;
    }

    bool Level6(double &r)
    {
        if (is('(')) {
            // Counted before going deeper, together with the calls: 200 open levels pass and the
            // next one fails. A failure leaves depth as it is, since the evaluation is over then.
            if (++depth > MAXDEPTH) return fail(CalcError::syntax);
            if (!Parse()) return false;
            if (is(')')) return fail(CalcError::missingarg);
            // The inner flag is dropped, so "(a=3)+1" sets a and still counts as a value: 4, which
            // goes into ans.
            int assigned = 0;
            if (!Level1(r, assigned)) return false;
            if (!is(')')) return fail(CalcError::parenthesis);
            depth--;
            return Parse();
        }
        if (type == Type::number) {
            // Converted from number, because token may have been cut for the message.
            r = std::atof(number.c_str());
            return Parse();
        }
        if (type == Type::name) {
            // The "(" decides before any lookup, so a variable may share a function's name: after
            // "sin=2", sin is 2 and sin(0) is still 0.
            if (*expression == '(') return call(r);
            if (!GetValue(token.c_str(), r)) return fail(CalcError::unknownvar);
            return Parse();
        }
        return fail(CalcError::syntax);
    }

    // Entered with the function's name as the current token and the "(" next. The name is checked
    // before the arguments are evaluated, so an unknown function is reported by its name and no
    // assignment inside the parentheses is carried out.
    bool call(double &r)
    {
        const CalcFunction *f = nullptr;
        for (const CalcFunction &g : Funcs)
            if (token == g.name) f = &g;
        if (!f) return fail(CalcError::unknownfunc);
        if (!Parse()) return false;   // the "("
        if (++depth > MAXDEPTH) return fail(CalcError::syntax);
        double a[3] = {0, 0, 0};
        int n = 0;
        // The Parse at the top passes the "(" the first time and a "," after that. The limit of 3
        // keeps n inside a: with a fourth argument the loop stops on its comma, and more turns
        // that into a wrong argument count.
        do {
            if (!Parse()) return false;
            if (is(')') || is(',')) return fail(CalcError::missingarg);
            int assigned = 0;
            if (!Level1(a[n], assigned)) return false;
            n++;
        } while (n < 3 && is(','));
        depth--;
        // The closing parenthesis, or whatever stands there.
        const bool more = is(',');
        if (!Parse()) return false;
        if (more || n != f->nargs) {
            // By now the current token lies behind the call, so the name is put back for the
            // message: "hypot(3)" reports hypot.
            token = f->name;
            return fail(CalcError::wrongargs);
        }
        // The flag is shared and stays set after a failure, so it is cleared right before the
        // call. The arguments are evaluated by then, so an oct or bin among them cannot disturb
        // it. bin(12) fails here because of the digit 2.
        baddigit = false;
        r = f->fn(a[0], a[1], a[2]);
        if (baddigit) {
            token = f->name;
            return fail(CalcError::syntax);
        }
        return true;
    }
};

}  // namespace

CalcError Evaluate(const char *expression, double &result, int &assigned, std::string &errtoken)
{
    std::string text(expression);
    cvlower(text);
    Evaluator e(text.c_str());
    CalcError err = e.run(result, assigned);
    errtoken = e.ERTOK;
    return err;
}

EvalResult evalexpr(const char *expression, std::string &message, double &result)
{
    if (!varsready) {
        ClearAllVars();
        // With this "ans+1" works as the very first expression and gives 1.
        SetValue("ans", 0);
        varsready = 1;
    }
    int assigned = 0;
    std::string errtoken;
    CalcError err = Evaluate(expression, result, assigned, errtoken);
    message.clear();
    // An empty expression is let through and ends below as nothing, without a message.
    if (err != CalcError::none && err != CalcError::empty) {
        std::string lower(expression);
        cvlower(lower);
        // As long as the message buffer the calculator was made with.
        char buf[520];
        // For "2*foo" this gives "EvalExpr: Unknown variable : foo [2*foo]"; a longer message is
        // cut to fit.
        std::snprintf(buf, sizeof buf, "EvalExpr: %s : %s [%s]", calcmessage(err), errtoken.c_str(), lower.c_str());
        message = buf;
        // result may hold a partial value now, 1 after "1+foo", so a caller must look at the
        // outcome first.
        return EvalResult::error;
    }
    if (err == CalcError::none && !assigned) {
        SetValue("ans", result);
        return EvalResult::value;
    }
    result = 0;
    return EvalResult::nothing;
}

// ---- The output format ----

const char *mathformatfault(const char *format, int integer)
{
    // For "%.08g" the walk finds no flags and no width, a precision of two digits and then "g":
    // one conversion, accepted. "%%" prints a percent sign and is not counted.
    int conversions = 0;
    for (const char *p = format; *p; p++) {
        if (*p != '%') continue;
        if (*++p == '%') continue;
        conversions++;
        while (*p && std::strchr("-+ #0", *p)) p++;
        int digits = 0;
        while (MYisdigit((unsigned char)*p)) p++, digits++;
        if (digits > 2) return "width over two digits";
        if (*p == '.') {
            p++;
            digits = 0;
            while (MYisdigit((unsigned char)*p)) p++, digits++;
            if (digits > 2) return "precision over two digits";
        }
        // "l" changes nothing for a double, but an integer conversion would then expect a long
        // where formatresult passes an int.
        if (!integer && *p == 'l') p++;
        // The end of the text must be caught before the test below, as strchr would find the NUL
        // in the set.
        if (!*p) return "conversion not complete";
        // This also turns away "*" and "%n", which would make snprintf look for arguments of
        // another kind than the one passed.
        if (!std::strchr(integer ? "diouxX" : "fFeEgGaA", *p))
            return integer ? "needs one of %d %i %o %u %x %X" : "needs one of %e %f %g %a";
        if (conversions > 1) break;
    }
    if (conversions != 1) return "needs exactly one conversion";
    return nullptr;
}

// An int from a double: truncated toward zero and held to the int range,
// infinities included.
static int toint(double v)
{
    // The comparisons come before the cast, because converting a double outside the int range is
    // undefined. -3.9 becomes -3. NaN passes both tests, which is why formatresult turns it away
    // earlier.
    if (v >= (double)INT_MAX) return INT_MAX;
    if (v <= (double)INT_MIN) return INT_MIN;
    return (int)v;
}

Formatted formatresult(double value, std::string &out)
{
    if (mathinteger && std::isnan(value)) return Formatted::formatnan;
    // A format that got in some other way is never trusted.
    const char *format = MATHFMT;
    if (!format || mathformatfault(format, mathinteger)) format = mathinteger ? "%d" : DEFAULTFORMAT;
    // The first pass measures and the second one prints, so the length of the output needs no
    // guess. A failed measurement gives an empty text.
    int n = mathinteger ? std::snprintf(nullptr, 0, format, toint(value)) : std::snprintf(nullptr, 0, format, value);
    if (n < 0) n = 0;
    std::vector<char> buf((size_t)n + 1);
    if (mathinteger)
        std::snprintf(buf.data(), buf.size(), format, toint(value));
    else
        std::snprintf(buf.data(), buf.size(), format, value);
    out.assign(buf.data());
    return Formatted::done;
}

// ---- The calculator and its commands ----

void putresult(char *text, const std::string &result)
{
    const size_t n = std::min(result.size(), (size_t)MAXLN - 1);
    std::memcpy(text, result.data(), n);
    text[n] = 0;
}

void calcnotice(const std::string &message)
{
    banner(outsidetext(message.c_str()).c_str());
    // Keys from the keyboard, never from a macro; a Return typed ahead
    // counts. A closed terminal ends the editor inside the read, so this
    // wait ends too.
    while ((bufget() & 0xFF) != '\r') bell();
    killstatus();
}

// The return value is 0 in all cases; what happened shows in text, which is not written before the
// evaluation has ended.
int calculator(char *text)
{
    std::string message;
    double value = 0;
    switch (evalexpr(text, message, value)) {
    case EvalResult::error:
        calcnotice(message);
        return 0;
    case EvalResult::nothing:
        *text = 0;
        return 0;
    case EvalResult::value:
        break;
    }
    std::string out;
    if (formatresult(value, out) == Formatted::formatnan) {
        // sqrt(-1) comes here when integer output is chosen; with a double format the NaN is
        // printed.
        calcnotice("EvalExpr: Not a number, no integer result [" + std::string(text) + "]");
        return 0;
    }
    putresult(text, out);
    return 0;
}

void MathOpsMessage()
{
    static const char *const lines[] = {
        "Math operations during string input",
        "Key sequences convert numeric input, trailing text ignored.",
        "The string input is replaced by the converted input",
        "Example 1: input=1+2 TEXT ^Oi changes '1+2 TEXT' into '3'",
        "Example 2: input=(1+sin(1.2)) abc ^Ok converts to '1.9320391'",
        "Key sequences only work on string input prompt",
        "",
        "  ^O i  4-Funtion (+-*/) Integer Math on input",
        "  ^O k  SciCalc Float Math /w trig and exponential",
        "  ^O j  SciCalc using printf format",
        "  ^O H  Hex To Base 10",
        "  ^O O  Octal To Base 10",
        "",
        "^O M   Define the printf format (omit quotes \")",
        "^Q^A   Show this message",
        "RETURN Close this message",
    };
    closehelpsheet();
    WarningMessage(lines, (int)(sizeof lines / sizeof *lines));
    int k = getkey();
    // Return closes the box; another key is used up here without closing it.
    if (k == KC_RETURN) {
        closehelpsheet();
    } else if (k == KC_MOUSE) {
        // A mouse report carries three more bytes, read here so that they do not arrive as typed
        // keys.
        for (int i = 0; i < 3; i++) getbyte();
    }
}

void setmathformat()
{
    getquery("Printf Math format:");
    // Copied before the second question is asked. An empty answer keeps the format but still lets
    // the data type change.
    std::string format = *promptanswer ? promptanswer : MATHFMT;
    int integer = mathinteger;
    getnumquery("Double (0) or integer (1) data?", integer, 0, 1);
    // The format is checked against the new type, so keeping "%.08g" while choosing integer data
    // is refused. Format and type change together below or not at all, and so they keep matching.
    if (const char *why = mathformatfault(format.c_str(), integer)) {
        std::string s = "Format " + format + " refused: " + why;
        bellpressany(outsidetext(s.c_str()).c_str());
        return;
    }
    char *old = MATHFMT;
    newcore(&MATHFMT, format.c_str());
    freeup(old);
    mathinteger = integer;
}

TailCall calculatecommand()
{
    // The result is dropped, since calculator shows its own messages and leaves its outcome in the
    // buffer.
    calculator(optbuf);
    return Tail::status;
}

TailCall mathformatcommand()
{
    setmathformat();
    return Tail::status;
}

}  // namespace qx
