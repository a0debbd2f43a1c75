// Numeric conversions of a prompt's text or of the work register X.
#include "engine/commands/conversions.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/utilities.h"
#include "engine/commands/calculator.h"

namespace qx {

// Reads arithmetic or a hexadecimal or octal number from the start of a text and writes the
// decimal result over it. intarith and convert2double share one scheme: they take the first
// number, then repeatedly skip the number just read, take an operator and apply the next number at
// once, without precedence. Hexadecimal and octal go through basetodecimal, which a digit function
// steers. The commands at the end apply all this to optbuf.
static char *skipblanks(char *p)
{
    while (*p == ' ') p++;
    return p;
}

char *skipdigits(char *p)
{
    while (MYisdigit((unsigned char)*p)) p++;
    return p;
}

char *skipdecimal(char *p)
{
    p = skipblanks(p);
    if (*p == '.') {
        p = skipdigits(p + 1);
    } else {
        p = skipdigits(p);
        if (*p == '.') p = skipdigits(p + 1);
    }
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
        p++;
        // The exponent's sign is passed here, so in "1e-3+2" the next operator found is the "+"
        // and not the "-".
        if (*p == '-' || *p == '+') p++;
        p = skipdigits(p);
    }
    return p;
}

// Small letters are refused, so basetodecimal turns the text to upper case before it asks.
int hexdigit(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int octdigit(int c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// Sums, differences and products wrap around at 32 bits: computed unsigned,
// where wrapping is defined, and read back as an int.
IntArith intarith(const char *text, int &value)
{
    std::string copy(text);
    char *p = skipblanks(copy.data());
    unsigned g = (unsigned)atoiwrapped(p);
    while (*p) {
        // This sign belongs to a number already read: in "2--3" the first "-" is the operator and
        // the second makes -3, giving 5.
        if ((*p == '-' || *p == '+') && MYisdigit((unsigned char)p[1])) p++;
        p = skipblanks(skipdigits(p));
        const char op = *p;
        if (!op) break;
        p++;
        const int v = atoiwrapped(p);
        if (op == '+') {
            g += (unsigned)v;
        } else if (op == '-') {
            g -= (unsigned)v;
        } else if (op == '*') {
            g *= (unsigned)v;
        } else if (op == '/') {
            if (v == 0) return IntArith::divzero;
            // The one quotient that does not fit an int; the division would be undefined.
            if ((int)g == INT_MIN && v == -1) return IntArith::overflow;
            g = (unsigned)((int)g / v);
        } else {
            // "2+3==5" gives 1. Another character ends the arithmetic with what was reached, so
            // "1+2 TEXT" gives 3.
            if (op == '=' && *p == '=') g = (int)g == atoiwrapped(p + 1);
            break;
        }
        p = skipblanks(p);
    }
    value = (int)g;
    return IntArith::done;
}

void convert2int(char *text)
{
    int value = 0;
    switch (intarith(text, value)) {
    // The text is written in this case alone; the other two leave it as typed.
    case IntArith::done:
        lltoa(value, text);
        break;
    case IntArith::divzero:
        bellpressany("Division by zero, text kept");
        break;
    case IntArith::overflow:
        bellpressany("Division out of the int range, text kept");
        break;
    }
}

int convert2double(char *text)
{
    std::string copy(text);
    char *p = skipblanks(copy.data());
    double v = std::atof(p);
    while (*p) {
        // Unlike in intarith, a point may follow the sign, as in "-.5".
        if ((*p == '-' || *p == '+') && (MYisdigit((unsigned char)p[1]) || p[1] == '.')) p++;
        p = skipblanks(skipdecimal(p));
        const char op = *p;
        if (!op) break;
        const double w = std::atof(p + 1);
        if (op == '+') {
            v += w;
        } else if (op == '-') {
            v -= w;
        } else if (op == '*') {
            v *= w;
        } else if (op == '/') {
            v /= w;   // by 0 an infinity, as the format prints it
        } else {
            if (op == '=' && p[1] == '=') v = v == std::atof(p + 2) ? 1 : 0;
            break;
        }
        p = skipblanks(p + 1);
    }
    std::string out;
    // Happens with integer output alone, for example for 0/0.
    if (formatresult(v, out) == Formatted::formatnan) {
        bellpressany("Not a number, text kept");
        return 0;
    }
    putresult(text, out);
    return 0;
}

// Digits of a base accumulated in 32 bits, wrapping; the text becomes the
// int they make.
static void basetodecimal(char *text, int (*digit)(int))
{
    // After this "0x1f" reads "0X1F", so the prefix test and hexdigit need to know capitals only.
    cvupper(text);
    char *p = skipblanks(text);
    if (digit == hexdigit && p[0] == '0' && p[1] == 'X') p += 2;
    if (digit == octdigit && *p == '\\') p++;
    const unsigned base = digit == hexdigit ? 16 : 8;
    unsigned v = 0;
    // Stops at the first character that is no digit of the base; without any digit the result is
    // 0. "ffffffff" fills all 32 bits and is read back as -1.
    for (int d; (d = digit((unsigned char)*p)) >= 0; p++) v = v * base + (unsigned)d;
    lltoa((int)v, text);
}

void hexstrToBase10str(char *text) { basetodecimal(text, hexdigit); }
void octstrToBase10str(char *text) { basetodecimal(text, octdigit); }

TailCall tointcommand()
{
    convert2int(optbuf);
    return Tail::status;
}

TailCall todoublecommand()
{
    // The returned 0 carries no news: convert2double itself reports a text it kept.
    convert2double(optbuf);
    return Tail::status;
}

TailCall hextodeccommand()
{
    hexstrToBase10str(optbuf);
    return Tail::status;
}

TailCall octtodeccommand()
{
    octstrToBase10str(optbuf);
    return Tail::status;
}

}  // namespace qx
