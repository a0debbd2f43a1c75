// The calculator and the numeric conversions on a headless editor: a text
// goes in, the text that comes back is compared; a wait for Return after an
// error is answered at once.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "pipedterminal.h"

#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/commands/calculator.h"
#include "engine/commands/conversions.h"

namespace {

using namespace qx;

std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

// The variables, ans and the output format live in the editor, not in this fixture, so within a
// test each call sees what earlier calls left. The test framework runs SetUp and TearDown around
// every single test.
class Calc : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }

    // The text after f ran on it, in a buffer of MAXLN+1 bytes.
    template <class F> std::string run(F f, const std::string &text)
    {
        std::vector<char> buf((size_t)MAXLN + 1);
        // A text longer than MAXLN characters is cut here before f sees it, so cases with longer
        // input call evalexpr directly through failure().
        std::snprintf(buf.data(), buf.size(), "%s", text.c_str());
        f(buf.data());
        // The return value is built as a string up to the first NUL, which copies the result out
        // before the vector is destroyed.
        return buf.data();
    }
    std::string calc(const std::string &text) { return run(calculator, text); }

    // The format and the integer flag are set together because they must agree: a %d needs an int,
    // a %g a double. Nothing is checked here, so a test can also install a format that the checker
    // would refuse.
    void setformat(const char *format, int integer)
    {
        // The old format is released first, while MATHFMT still points to it.
        freeup(MATHFMT);
        newcore(&MATHFMT, format);
        mathinteger = integer;
    }

    // The message of a failed evaluation, "" when it did not fail.
    std::string failure(const std::string &text)
    {
        // This calls the evaluator itself, not the calculator command, so there is no wait for a
        // key and the bare message can be compared. Both work on the same variables.
        std::string message;
        double value = 0;
        return evalexpr(text.c_str(), message, value) == EvalResult::error ? message : "";
    }
};

// Results show eight significant digits, so 1/3 gives 0.33333333 and rad(180) gives 3.1415927. The
// sign binds before the power: -3^2 is (-3)*(-3) = 9. oct() and bin() read the digits of their
// argument in that base: oct(17) is 1*8+7 = 15.
TEST_F(Calc, ExpressionsAndTheirResults)
{
    const struct {
        const char *text, *result;
    } cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"7%3", "1"},
        {"-7%3", "-1"},
        {"2^10", "1024"},
        {"-3^2", "9"},            // the sign belongs to the number
        {"-2^2", "4"},
        {"2^-1", "0.5"},
        {"2^3^2", "8"},           // one power only, the rest ignored
        {"10-3-2", "5"},          // left to right
        {"2*3/4", "1.5"},
        {"-(2+3)", "-5"},
        {"+4", "4"},
        {"2 3", "2"},             // text after a whole expression is ignored
        {"1+2 TEXT", "3"},
        {"1/3", "0.33333333"},
        {"1d3", "1000"},          // d writes the exponent too
        {"1.5e-1*2", "0.3"},
        {".5+.5", "1"},
        {"sin(pi/2)", "1"},
        {"SQRT(16)", "4"},        // any case
        {"hypot(3,4)", "5"},
        {"pow(2, 0.5)^2", "2"},
        {"fmod(7,3)", "1"},
        {"abs(-2.5)", "2.5"},
        {"log10(1000)", "3"},
        {"ln(e)", "1"},
        {"log(1)", "0"},
        {"exp(0)", "1"},
        {"floor(-1.5)", "-2"},
        {"ceil(1.2)", "2"},
        {"deg(pi)", "180"},
        {"rad(180)", "3.1415927"},
        {"oct(17)", "15"},
        {"oct(-17)", "-15"},
        {"bin(101)", "5"},
        {"(1+sin(1.2)) abc", "1.9320391"},   // the help box's own example
        {"sqrt(-1)", "-nan"},     // no error: printed as the library prints it
        {"1e308*10", "inf"},
        {"  \t4 ", "4"},
    };
    for (const auto &c : cases) EXPECT_EQ(calc(c.text), c.result) << c.text;
}

// A message holds the reason, the token where evaluation stopped and, in brackets, the whole text
// in lower case. The token is blank when the text had already ended, and a name in it is cut to 15
// characters, as with _qxnosuchvariab.
TEST_F(Calc, ErrorsNameTheTokenAndLeaveTheTextAsItWas)
{
    const struct {
        const char *text, *message;
    } cases[] = {
        {"1/0", "EvalExpr: Division by zero :  [1/0]"},   // the token after it
        {"5%0", "EvalExpr: Division by zero :  [5%0]"},
        {"(2+3", "EvalExpr: Unbalanced parenthesis :  [(2+3]"},
        {"Foo(1)", "EvalExpr: Unrecognized function : foo [foo(1)]"},
        {"pow(2)", "EvalExpr: Wrong number of arguments to function : pow [pow(2)]"},
        {"sin(1,2)", "EvalExpr: Wrong number of arguments to function : sin [sin(1,2)]"},
        {"hypot(1,2,3,4)", "EvalExpr: Wrong number of arguments to function : hypot [hypot(1,2,3,4)]"},
        {"sin()", "EvalExpr: Missing an argument : ) [sin()]"},
        {"hypot(1,)", "EvalExpr: Missing an argument : ) [hypot(1,)]"},
        {"()", "EvalExpr: Missing an argument : ) [()]"},
        {"nothing+1", "EvalExpr: Unknown variable : nothing [nothing+1]"},
        {"2+", "EvalExpr: Syntax error :  [2+]"},
        {"--2", "EvalExpr: Syntax error : - [--2]"},
        {"2*#", "EvalExpr: Syntax error : # [2*#]"},
        {"oct(8)", "EvalExpr: Syntax error : oct [oct(8)]"},
        {"bin(2)", "EvalExpr: Syntax error : bin [bin(2)]"},
        {"oct(1e308*10)", "EvalExpr: Syntax error : oct [oct(1e308*10)]"},
        {"_QXNOSUCHVARIABLE", "EvalExpr: Unknown variable : _qxnosuchvariab [_qxnosuchvariable]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(failure(c.text), c.message) << c.text;
        // The caller's text, a file name prompt's for one, keeps its case.
        std::string upper = c.text;
        // Upper case makes a write-back visible: the evaluator works in lower case, so if its
        // working copy reached the caller, the comparison below would fail. The cast keeps a
        // negative char from being passed on.
        for (char &ch : upper) ch = (char)MYtoasciiupper((unsigned char)ch);
        EXPECT_EQ(calc(upper), upper);
    }
    // Nothing to evaluate is no error: the text is emptied.
    EXPECT_EQ(calc(""), "");
    EXPECT_EQ(calc("   "), "");
}

// The order of these lines matters, since each builds on the variables and the ans left by those
// before. For example x*2 gives 10, which ans+1 turns into 11; then 3 replaces ans, and the next
// ans+1 gives 4.
TEST_F(Calc, VariablesAnsAndTheEnvironment)
{
    EXPECT_EQ(calc("x=5"), "") << "an assignment empties the text";
    EXPECT_EQ(calc("x*2"), "10");
    EXPECT_EQ(calc("ans+1"), "11");
    EXPECT_EQ(calc("3"), "3");
    EXPECT_EQ(calc("ans+1"), "4");
    EXPECT_EQ(calc("(y=4)*2"), "8") << "an assignment inside is a value";
    EXPECT_EQ(calc("y"), "4");
    EXPECT_EQ(calc("x="), "") << "assigning nothing deletes";
    EXPECT_EQ(failure("x"), "EvalExpr: Unknown variable : x [x]");
    // The constant is only hidden, not overwritten: once the variable pi is deleted, pi*2 gives
    // 6.2831853 again.
    EXPECT_EQ(calc("pi=3"), "");
    EXPECT_EQ(calc("pi"), "3") << "a variable hides the constant";
    EXPECT_EQ(calc("pi="), "");
    EXPECT_EQ(calc("pi*2"), "6.2831853");
    // Names are cut to 15 characters.
    EXPECT_EQ(calc("abcdefghijklmnopqrst=7"), "");
    // Both names share the first 15 letters, a to o, so they mean the same variable and the 7
    // comes back.
    EXPECT_EQ(calc("abcdefghijklmnoXYZ"), "7");

    // A leading underscore reads the environment variable named by the rest, here 2.5*2 = 5. It is
    // unset again because the environment outlasts this test.
    setenv("qxcalcvalue", "2.5", 1);
    EXPECT_EQ(calc("_qxcalcvalue*2"), "5");
    unsetenv("qxcalcvalue");

    // A new run starts without variables.
    resetcalculator();
    EXPECT_EQ(failure("y"), "EvalExpr: Unknown variable : y [y]");
    EXPECT_EQ(calc("ans"), "0");
}

TEST_F(Calc, FiftySlotsHoldAnsAndFortyNineVariables)
{
    // ASSERT stops at the first failure, because the lines below mean nothing unless the table is
    // exactly full. ans holds the fiftieth slot.
    for (int i = 1; i <= 49; i++) ASSERT_EQ(calc("v" + std::to_string(i) + "=" + std::to_string(i)), "") << i;
    EXPECT_EQ(failure("w=1"), "EvalExpr: Maximum variables exceeded :  [w=1]");
    EXPECT_EQ(calc("v7=70"), "") << "an existing name takes its own slot again";
    // 70+49 = 119 shows that v7 took its new value and that the refused w=1 damaged no other slot.
    EXPECT_EQ(calc("v7+v49"), "119");
    EXPECT_EQ(calc("v1="), "");
    EXPECT_EQ(calc("w=1"), "") << "a freed slot is taken";
}

// Tokens, names and texts of any length stay within their buffers, and a
// long number keeps its value.
TEST_F(Calc, LongTokensAndTexts)
{
    EXPECT_EQ(calc("1234567890123456789012345678901234567890"), "1.2345679e+39");
    std::string longname(200, 'q');
    EXPECT_EQ(failure(longname), "EvalExpr: Unknown variable : qqqqqqqqqqqqqqq [" + longname + "]");
    // The 101 digits must be taken as one number for the # to be the token reported.
    std::string longnumber = "1" + std::string(100, '0') + "#";
    std::string m = failure(longnumber);
    EXPECT_EQ(m, "EvalExpr: Syntax error : # [" + longnumber + "]");
    std::string message = failure(std::string(1000, '+') + "#");
    EXPECT_EQ(message.size(), 519u) << "the message is cut to its buffer";
    // However deep the nesting of a long line, the evaluator's stack holds.
    double v = 0;
    // 200 open parentheses are the deepest nesting accepted.
    EXPECT_EQ(evalexpr((std::string(200, '(') + "2" + std::string(200, ')')).c_str(), message, v), EvalResult::value);
    EXPECT_EQ(v, 2);
    // A function's parenthesis counts towards the same limit: 100 + 1 + 99 makes 200 again, closed
    // by 200.
    std::string calls = std::string(100, '(') + "abs(" + std::string(99, '(') + "-2" + std::string(200, ')');
    EXPECT_EQ(evalexpr(calls.c_str(), message, v), EvalResult::value);
    EXPECT_EQ(v, 2);
    // The 201st open parenthesis is refused as a syntax error before the missing operand or
    // closing parenthesis is noticed. Only the start of the message is compared, as the long texts
    // are cut in it.
    for (const std::string &deep : {std::string(201, '(') + "2", std::string(200000, '('), repeat("sin(", 100000)})
        EXPECT_EQ(failure(deep).rfind("EvalExpr: Syntax error : ( [", 0), 0u);
    std::string sum;
    // 39 times two characters and the final 1 make 79 characters, and 40 ones to add.
    for (int i = 0; i < 39; i++) sum += "1+";
    EXPECT_EQ(calc(sum + "1"), "40") << "a text of MAXLN-1 characters";
}

// The arithmetic is still done in double and only the result becomes an int: 7/2 is 3.5, cut
// towards zero to 3. Values outside the range go to the nearest limit, since C++ leaves such a
// conversion undefined.
TEST_F(Calc, IntegerResultsAreTruncatedAndHeldToTheIntRange)
{
    setformat("%d", 1);
    const struct {
        const char *text, *result;
    } cases[] = {
        {"7/2", "3"},
        {"-7/2", "-3"},
        {"2147483647.9", "2147483647"},
        {"1e300", "2147483647"},
        {"-1e300", "-2147483648"},
        {"1e308*10", "2147483647"},
        {"-1e308*10", "-2147483648"},
        {"sqrt(-1)", "sqrt(-1)"},   // no int stands for NaN: the text stays
    };
    for (const auto &c : cases) EXPECT_EQ(calc(c.text), c.result) << c.text;
    setformat("%05x", 1);
    EXPECT_EQ(calc("255"), "000ff");
}

// The format is handed to the printf family, where a conversion of the wrong type, a second one or
// a * would read arguments that were not passed. Width and precision may have two digits at most,
// %% does not count as a conversion, and l is accepted before f but not before d. A null result
// means the format is usable.
TEST_F(Calc, AFormatMustHoldOneConversionOfTheChosenType)
{
    const struct {
        const char *format;
        int integer;
        bool ok;
    } cases[] = {
        {"%.08g", 0, true},
        {"x=%+10.3f!", 0, true},
        {"%%%e%%", 0, true},
        {"%lf", 0, true},
        {"%-#99.99A", 0, true},
        {"%d", 1, true},
        {"%05x", 1, true},
        {"% i", 1, true},
        {"%s", 0, false},
        {"%n", 0, false},
        {"%n", 1, false},
        {"%d", 0, false},
        {"%g", 1, false},
        {"%ld", 1, false},
        {"%Lf", 0, false},
        {"%c", 1, false},
        {"%g%g", 0, false},
        {"%g%n", 0, false},
        {"%*d", 1, false},
        {"%.*f", 0, false},
        {"%100f", 0, false},
        {"%.100f", 0, false},
        {"%", 0, false},
        {"abc%", 0, false},
        {"", 0, false},
        {"no conversion", 0, false},
        {"%%", 0, false},
        {"%1$g", 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mathformatfault(c.format, c.integer) == nullptr, c.ok) << c.format << " integer " << c.integer;
}

TEST_F(Calc, AResultLongerThanALineIsCutToIt)
{
    // 1e300 has 301 digits before the point and 99 after it, 401 characters in all, far more than
    // the line's buffer can take.
    setformat("%-99.99f", 0);
    std::string r = calc("1e300");
    EXPECT_EQ((int)r.size(), MAXLN - 1);
    EXPECT_EQ(r.substr(0, 5), "10000");
    // A format that came in unchecked is never used as it is.
    setformat("%s%n", 0);
    // With an unusable format the result is still printed, as a double here and as an int below,
    // where 2.25 becomes 2.
    EXPECT_EQ(calc("1/4"), "0.25");
    setformat("%s", 1);
    EXPECT_EQ(calc("1/4+2"), "2");
}

// Each operator is applied as it is read, so 2+3*4 is (2+3)*4 = 20. Overflow keeps the low 32
// bits: 99999999999 less 23 times 4294967296 is 1215752191. A single = ends the reading.
TEST_F(Calc, IntegerArithmeticLeftToRightIn32Bits)
{
    const struct {
        const char *text, *result;
    } cases[] = {
        {"1+2 TEXT", "3"},
        {"10-3-2", "5"},
        {"2+3*4", "20"},            // no precedence
        {"7/2", "3"},
        {"-7/2", "-3"},
        {"5*-2", "-10"},
        {"6==6", "1"},
        {"3 == 4", "0"},
        {"2+4==6", "1"},
        {"6=6", "6"},
        {" 12 abc", "12"},
        {"abc", "0"},
        {"", "0"},
        {"+5+-5", "0"},
        {"2147483646+1", "2147483647"},
        {"2147483647+1", "-2147483648"},   // wraps
        {"-2147483648-1", "2147483647"},
        {"65536*65536", "0"},
        {"-2147483648*-1", "-2147483648"},
        {"99999999999", "1215752191"},
        {"5/0", "5/0"},                     // not carried out: the text stays
        {"1+2/0", "1+2/0"},
        {"-2147483648/-1", "-2147483648/-1"},
        {"-2147483648/1", "-2147483648"},
    };
    for (const auto &c : cases) EXPECT_EQ(run(convert2int, c.text), c.result) << c.text;
    int v = 0;
    EXPECT_EQ(intarith("8/0", v), IntArith::divzero);
    // The quotient 2147483648 does not fit an int, and this division is refused, whereas the
    // product -2147483648*-1 wraps.
    EXPECT_EQ(intarith("-2147483648/-1", v), IntArith::overflow);
}

// The same left to right reading as for integers, but a division by zero is carried out and gives
// inf, where the calculator reports an error.
TEST_F(Calc, DoubleArithmeticInTheCalculatorsFormat)
{
    const struct {
        const char *text, *result;
    } cases[] = {
        {"1.5+1.5", "3"},
        {"1/3", "0.33333333"},
        {"2+3*4", "20"},
        {"2==2.0", "1"},
        {"2 == 3", "0"},
        {"1.5d3", "1.5"},     // skipped, but not read
        {"1.5e3", "1500"},
        {"1.5E3+1", "1501"},
        {".5*-4", "-2"},
        {"-.5+1", "0.5"},
        {"1/0", "inf"},
        {"-1/0", "-inf"},
        {"abc", "0"},
        {"", "0"},
        {"3 apples", "3"},
    };
    for (const auto &c : cases) EXPECT_EQ(run(convert2double, c.text), c.result) << c.text;
    setformat("%d", 1);
    EXPECT_EQ(run(convert2double, "7.9"), "7");
    // Infinity is held to the largest int, as in the calculator's integer results.
    EXPECT_EQ(run(convert2double, "1/0"), "2147483647");
    EXPECT_EQ(run(convert2double, "0/0"), "0/0") << "NaN has no int: the text stays";
}

// Each text is read both ways, and reading stops at the first character that is no digit of the
// base. So 0x1f is 0 in octal, and 777 is 7*256+7*16+7 = 1911 in hexadecimal but 511 in octal.
TEST_F(Calc, HexadecimalAndOctal)
{
    const struct {
        const char *text, *hex, *oct;
    } cases[] = {
        {"0x1f", "31", "0"},
        {"0X1F", "31", "0"},
        {"ff", "255", "0"},
        {"  1A rest", "26", "1"},
        {"FFFFFFFF", "-1", "0"},
        {"100000000", "0", "16777216"},   // 32 bits, wrapping
        {"777", "1911", "511"},
        {"\\17", "0", "15"},
        {"\\101", "0", "65"},
        {"8", "8", "0"},
        {"zz", "0", "0"},
        {"", "0", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(hexstrToBase10str, c.text), c.hex) << c.text;
        EXPECT_EQ(run(octstrToBase10str, c.text), c.oct) << c.text;
    }
}

// The commands act on the work register X.
TEST_F(Calc, TheCommandsConvertRegisterX)
{
    const struct {
        TailCall (*command)();
        const char *before, *after;
    } cases[] = {
        {tointcommand, "", "0"},
        {tointcommand, "40+2", "42"},
        {todoublecommand, "1/4", "0.25"},
        {calculatecommand, "2^8", "256"},
        {hextodeccommand, "0x10", "16"},
        {octtodeccommand, "10", "8"},
    };
    for (const auto &c : cases) {
        std::strcpy(optbuf, c.before);
        // Each command changes optbuf in place and returns the tail the key loop is to run next,
        // here the status row.
        EXPECT_EQ(c.command().tail, Tail::status);
        EXPECT_STREQ(optbuf, c.after) << c.before;
    }
}

// What the user sees of a failure: the message on the status row, bells
// at each key until Return.
class CalcOnTheTerminal : public qxtest::PipedTerminal {};

TEST_F(CalcOnTheTerminal, AnErrorWaitsForReturn)
{
    // Without the automatic answer the wait reads the typed bytes, so this and the typing must
    // come before the call.
    unattendedkey = nullptr;
    type("ab\r" "after");
    char text[100] = "2*Q";
    calculator(text);
    EXPECT_STREQ(text, "2*Q");
    std::string s = shown();
    EXPECT_NE(s.find("EvalExpr: Unknown variable : q [2*q]"), std::string::npos) << s;
    int bells = 0;
    for (char c : s) bells += c == '\a';
    // a and b ring, the Return that ends the wait does not.
    EXPECT_EQ(bells, 2) << "one for each byte before Return";
    // What was typed after Return is the next key's.
    EXPECT_EQ(bufget(), 'a');
}

// The integer conversion has its own message, without the evaluator's prefix, and leaves the text
// as it was.
TEST_F(CalcOnTheTerminal, ADivisionByZeroSaysSoAndWaits)
{
    char text[100] = "5/0";
    convert2int(text);
    EXPECT_STREQ(text, "5/0");
    std::string s = shown();
    EXPECT_NE(s.find("Division by zero, text kept"), std::string::npos) << s;
}

}  // namespace
