// The key decoder: bytes from the type-ahead buffer or a macro become keycodes; keyboard macros are recorded, replayed and nested.
#include "console/keydecoder.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int repeats = 1, repkey;
int macrun;
char **macrobuf;
int *macromax;
char *macbuf;
int macmax;
int getkeynchars;

// Printable bytes are characters; ESC x quits; everything else is nothing.
int getkey()
{
    if (repeats > 1) {
        repeats--;
        return repkey;
    }
    int c = ccBIOS(3);
    if (c == 0x1b) return ccBIOS(3) == 'x' ? KC_QUIT : KC_NOOP;
    return c >= 32 && c <= 126 ? c : KC_NOOP;
}

void macabort() {}
void sorttable() {}
void testdraw()
{
    if (!macrun && (halfdone || nodisp)) {
        nodisp = 0;
        drawall();
    }
}
void macrokey(int) {}

}  // namespace qx
