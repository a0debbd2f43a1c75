// qxhelpbu: pages the compiled-in key chart, three screens of 24 lines,
// waiting for an answer line after each. Arguments are ignored and the exit
// status is always 0; the editor only ever starts it and waits.
#include <cstdio>
#include <cstdlib>

#include "keychart/chart.h"

namespace qx {

static void clrscr()
{
    // The same sequence whatever the terminal claims to be.
    std::fputs("\x1b[H\x1b[2J", stdout);
}

// Reads one answer line and gives its first byte (0 for an empty line).
// The whole line is consumed however long it is, so an overlong answer
// counts once instead of spilling into the next prompt.
static int getch()
{
    int first = std::getc(stdin);
    if (first == EOF)
        std::exit(0);
    for (int c = first; c != '\n' && c != EOF;)
        c = std::getc(stdin);
    if (first == '\n')
        return 0;
    return static_cast<signed char>(static_cast<unsigned char>(first));
}

static bool quits(int answer)
{
    switch (answer) {
    case 3: // ^C arriving as a byte, when the terminal does not signal it
    case 'E': case 'Q': case 'S':
    case 'e': case 'q': case 's':
        return true;
    default:
        return false;
    }
}

static int pager()
{
    for (int screen = 0; screen < screens; ++screen) {
        clrscr();
        for (int i = 0; i < screen_lines; ++i)
            std::printf("%s\n", hlp[screen * screen_lines + i]);
        std::fputs("Press [RETURN] to continue, [Q] to quit: ", stdout);
        // The prompt has no line end, so it must be pushed out by hand.
        std::fflush(stdout);
        if (quits(getch()))
            return 0;
    }
    return 0;
}

} // namespace qx

int main()
{
    return qx::pager();
}
