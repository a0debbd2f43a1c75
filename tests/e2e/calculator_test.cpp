// The calculator and the numeric conversions in a prompt, as the user
// meets them: an expression typed at the "ENTER:" prompt, a conversion key,
// the prompt's text read off the status row.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

// The conversion keys are ^O and a letter whose case counts. In such a literal a letter from a to
// f would be read as part of the hex escape, so a key ending in one needs the string split in two.
const std::string TOINT = "\x0fi", TODOUBLE = "\x0fj", CALC = "\x0fk", HEX = "\x0fH", OCT = "\x0fO";
const std::string MATHFORMAT = "\x0fM", MATHHELP = "\x11\x01";

// Opens the "ENTER:" prompt, types text and a conversion key; the text the
// prompt shows afterwards.
std::string converted(Qx &q, const std::string &text, const std::string &key)
{
    // The prompt is left open on return, so each call needs a leave() before the next. Failures
    // come back as bracketed text, since gtest's ASSERT macros work only in functions returning
    // void; the caller's comparison then fails and shows what went wrong.
    q.send(ENTER);
    if (!q.waitFor("ENTER:")) return "<no prompt>";
    q.send(text + key);
    if (!q.waitIdle()) return "<busy>";
    std::string shown = q.row(0);
    if (shown.rfind("ENTER:", 0) != 0) return "<status row: " + shown + ">";
    // Drops the six characters of "ENTER:", so "ENTER:7" gives "7" and a prompt left without text
    // gives an empty string.
    return shown.substr(6);
}

// Leaves the prompt; Return there does nothing.
void leave(Qx &q)
{
    // A failed ASSERT here ends only this function: the calling test records the failure and goes
    // on to its next case.
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(q.row(0).rfind("ENTER:", 0), std::string::npos) << q.row(0);
}

TEST(Calculator, ExpressionsInAPrompt)
{
    // The order of the rows matters, as one editor runs them all: "x=5" stores the 5 that "x*2"
    // doubles, and "ans+1" adds to that 10. The minus sign binds before the power, so -3^2 is
    // (-3)^2 = 9, and text after a complete expression is dropped.
    const struct {
        const char *text, *result;
    } cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"2^10", "1024"},
        {"-3^2", "9"},
        {"2^-1", "0.5"},
        {"10-3-2", "5"},
        {"7%3", "1"},
        {"1/3", "0.33333333"},
        {"sin(pi/2)", "1"},
        {"SQRT(16)", "4"},
        {"hypot(3,4)", "5"},
        {"(1+sin(1.2)) abc", "1.9320391"},
        {"x=5", ""},
        {"x*2", "10"},
        {"ans+1", "11"},
        {"x=", ""},
        {"", ""},
    };
    Qx q(withfile("text\n"));
    ASSERT_TRUE(q.waitIdle());
    for (const auto &c : cases) {
        EXPECT_EQ(converted(q, c.text, CALC), c.result) << c.text;
        leave(q);
    }
    // Neither the expressions nor the Returns that closed the prompts reached the file's text.
    EXPECT_EQ(q.row(1), "text");
}

// An error waits for Return, ringing at any other key; the text stays as
// it was typed, upper case included.
TEST(Calculator, ErrorsWaitForReturnAndKeepTheText)
{
    // The messages quote the expression in lower case, while the prompt must come back with the
    // case typed: "Pow(2)" is reported as pow(2). "X+1" relies on this editor never having been
    // given an x.
    const struct {
        const char *text, *message;
    } cases[] = {
        {"1/0", "EvalExpr: Division by zero :  [1/0]"},
        {"(2+3", "EvalExpr: Unbalanced parenthesis :  [(2+3]"},
        {"Pow(2)", "EvalExpr: Wrong number of arguments to function : pow [pow(2)]"},
        {"Foo(1)", "EvalExpr: Unrecognized function : foo [foo(1)]"},
        {"X+1", "EvalExpr: Unknown variable : x [x+1]"},
        {"2*#", "EvalExpr: Syntax error : # [2*#]"},
    };
    Qx q(withfile("text\n"));
    ASSERT_TRUE(q.waitIdle());
    for (const auto &c : cases) {
        q.send(ENTER);
        ASSERT_TRUE(q.waitFor("ENTER:"));
        q.send(c.text + CALC);
        ASSERT_TRUE(q.waitFor(c.message));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(0), c.message);
        // The length of the output so far, not a count of bells: the search below starts there, so
        // a bell rung by the error itself cannot pass for the key's.
        size_t bells = q.raw().size();
        q.send("a");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_NE(q.raw().find('\a', bells), std::string::npos) << "a key other than Return rings";
        EXPECT_EQ(q.row(0), c.message) << "and the message stays";
        q.send(RET);
        ASSERT_TRUE(q.waitFor(std::string("ENTER:") + c.text));
        leave(q);
    }
}

// The wait for Return ends with the terminal: the editor keeps the
// changed text and ends.
TEST(Calculator, TheWaitForReturnEndsWithTheTerminal)
{
    Qx q(withfile("text\n"));
    ASSERT_TRUE(q.waitIdle());
    // The x goes into the text before the prompt opens, so there is a change to be kept when the
    // terminal goes.
    q.send("x" + ENTER);
    ASSERT_TRUE(q.waitFor("ENTER:"));
    q.send("1/0" + CALC);
    ASSERT_TRUE(q.waitFor("EvalExpr: Division by zero"));
    q.hangup();
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(readfile(q.workdir() + "/a.txt.qxsave"), "xtext\n");
}

TEST(Calculator, ConversionsInAPrompt)
{
    // The integer conversion works from left to right without precedence: 2+3*4 is (2+3)*4 = 20,
    // where the calculator puts products first. It truncates toward zero and wraps past the int
    // range. Octal stops at a digit it does not have, so "8" gives 0.
    const struct {
        const char *text;
        const std::string &key;
        const char *result;
    } cases[] = {
        {"1+2 TEXT", TOINT, "3"},
        {"2+3*4", TOINT, "20"},
        {"-7/2", TOINT, "-3"},
        {"5*-2", TOINT, "-10"},
        {"6==6", TOINT, "1"},
        {"2147483647+1", TOINT, "-2147483648"},
        {"abc", TOINT, "0"},
        {"1.5+1.5", TODOUBLE, "3"},
        {"1/3", TODOUBLE, "0.33333333"},
        {"-1.5e3", TODOUBLE, "-1500"},
        {"1/0", TODOUBLE, "inf"},
        {"0x1f", HEX, "31"},
        {"FF", HEX, "255"},
        {"777", OCT, "511"},
        {"\\101", OCT, "65"},
        {"8", OCT, "0"},
    };
    Qx q(withfile("text\n"));
    ASSERT_TRUE(q.waitIdle());
    for (const auto &c : cases) {
        EXPECT_EQ(converted(q, c.text, c.key), c.result) << c.text;
        leave(q);
    }
}

TEST(Calculator, AnIntegerDivisionByZeroKeepsTheText)
{
    Qx q(withfile("text\n"));
    ASSERT_TRUE(q.waitIdle());
    // Both have no int result: the second quotient would be 2147483648, one more than the largest
    // int.
    for (const std::string text : {"5/0", "-2147483648/-1"}) {
        q.send(ENTER);
        ASSERT_TRUE(q.waitFor("ENTER:"));
        q.send(text + TOINT);
        ASSERT_TRUE(q.waitFor("text kept - Press a key:"));
        q.send(" ");
        ASSERT_TRUE(q.waitFor("ENTER:" + text));
        ASSERT_TRUE(q.waitIdle());
        // An exact match, so the blank that answered the message was not added to the kept text.
        EXPECT_EQ(q.row(0), "ENTER:" + text);
        leave(q);
    }
}

TEST(Calculator, TheFormatOfResults)
{
    Qx q(withfile("text\n"));
    ASSERT_TRUE(q.waitIdle());

    // A format that would print something else is refused, and the old
    // one kept.
    for (const std::string bad : {"%s", "%n", "%d", "%g%g", "%.999f"}) {
        q.send(MATHFORMAT);
        ASSERT_TRUE(q.waitFor("Printf Math format:"));
        q.send(bad + RET);
        ASSERT_TRUE(q.waitFor("Double (0) or integer (1) data? [0]:"));
        q.send(RET);
        ASSERT_TRUE(q.waitFor("Format " + bad + " refused: "));
        ASSERT_TRUE(q.waitFor(" - Press a key:"));
        q.send(" ");
        ASSERT_TRUE(q.waitIdle());
        // Eight decimals again show that the earlier format is still in force after the refusal.
        EXPECT_EQ(converted(q, "1/3", CALC), "0.33333333") << bad;
        leave(q);
    }

    q.send(MATHFORMAT);
    ASSERT_TRUE(q.waitFor("Printf Math format:"));
    EXPECT_EQ(q.row(23), "Printf Math format:");
    q.send("%d" + RET);
    ASSERT_TRUE(q.waitFor("Double (0) or integer (1) data? [0]:"));
    q.send("1" + RET);
    ASSERT_TRUE(q.waitIdle());
    // With integer data the calculator still divides as doubles and then cuts the result: 3.5
    // becomes 3, and -3.5 below becomes -3, not -4.
    EXPECT_EQ(converted(q, "7/2", CALC), "3");
    leave(q);
    EXPECT_EQ(converted(q, "-7/2", CALC), "-3");
    leave(q);
    EXPECT_EQ(converted(q, "1e300", CALC), "2147483647") << "held to the int range";
    leave(q);
    // The format is shared: the double conversion key obeys it too, cutting 7.9 to 7.
    EXPECT_EQ(converted(q, "7.9", TODOUBLE), "7");
    leave(q);

    // Back to doubles, with a format of one's own.
    q.send(MATHFORMAT);
    // The default in brackets is now 1, the choice made last, so going back to doubles needs an
    // explicit 0.
    ASSERT_TRUE(q.waitFor("Printf Math format:"));
    q.send("=%.3f" + RET);
    ASSERT_TRUE(q.waitFor("Double (0) or integer (1) data? [1]:"));
    q.send("0" + RET);
    ASSERT_TRUE(q.waitIdle());
    // Plain text around the one conversion is accepted and printed with the result.
    EXPECT_EQ(converted(q, "2/3", CALC), "=0.667");
    leave(q);
}

TEST(Calculator, TheHelpBox)
{
    Qx q(withfile("text\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(MATHHELP);
    ASSERT_TRUE(q.waitFor("Math operations during string input"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("  ^O k  SciCalc Float Math /w trig and exponential"));
    EXPECT_TRUE(q.screen().contains("RETURN Close this message"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Math operations")) << q.dump();
    EXPECT_EQ(q.row(1), "text");

    // Any other key leaves it until the next key, which it does not run.
    q.send(MATHHELP);
    ASSERT_TRUE(q.waitFor("Math operations during string input"));
    q.send("a");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("Math operations during string input"));
    q.send("b");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Math operations")) << q.dump();
    // The "a" was swallowed while the box stayed up; the "b" took the box down and was then typed
    // into the text as usual.
    EXPECT_EQ(q.row(1), "btext");
}

}  // namespace
