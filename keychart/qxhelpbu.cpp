// qxhelpbu: pages the compiled-in key chart, SCREENS screens of SCREENLINES
// lines, waiting for an answer line after each. Arguments are ignored and
// the exit status is always 0: the editor only ever starts it and waits.
#include <cstdio>
#include <cstdlib>

#include "keychart/chart.h"

namespace qx {

// The same sequence whatever the terminal claims to be: the pager reads no
// terminal description.
static void clearscreen() { std::fputs("\x1b[H\x1b[2J", stdout); }

// Reads one answer line and gives its first byte (0 for an empty line). The
// whole line is consumed however long it is, so an overlong answer counts
// once instead of spilling into the next prompt. The end of the input ends
// the pager.
static int answer()
{
    int first = std::getc(stdin);
    if (first == EOF) std::exit(0);
    for (int c = first; c != '\n' && c != EOF;) c = std::getc(stdin);
    if (first == '\n') return 0;
    return (signed char)first;
}

// An answer that ends the paging: Q, E or S in either case, or ^C arriving
// as a byte when the terminal does not turn it into a signal.
static bool quits(int a) { return a == 3 || a == 'E' || a == 'Q' || a == 'S' || a == 'e' || a == 'q' || a == 's'; }

static void pager()
{
    for (int screen = 0; screen < SCREENS; screen++) {
        clearscreen();
        for (int i = 0; i < SCREENLINES; i++) std::printf("%s\n", hlp[screen * SCREENLINES + i]);
        std::fputs("Press [RETURN] to continue, [Q] to quit: ", stdout);
        // The prompt has no line end to push it out.
        std::fflush(stdout);
        if (quits(answer())) return;
    }
}

}  // namespace qx

int main()
{
    qx::pager();
    return 0;
}
