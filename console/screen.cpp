// Screen primitives: cursor addressing, clearing, line insert and delete, scrolling, and the banner messages of the status row.
#include "console/screen.h"


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void putcursor(int, int) {}
void curses() {}
void eraseol() {}
void erachar() {}
void bell() {}
void crlf() {}
void banner(const char *) {}
void bannerRed(const char *) {}
int noroom()
{
    banner("Out of room");
    bell();
    return 0;
}
int pressany() { return 0; }
int bellpressany(const char *) { return 0; }
void revindex() {}
void fwdindex() {}
void lineinsert() {}
void linedelete() {}
void clearlines(int) {}

}  // namespace qx
