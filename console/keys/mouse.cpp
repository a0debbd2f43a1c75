// xterm mouse reports.
#include "console/keys/mouse.h"

#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace qx {

void setmouse(int on)
{
    queueoutput(on ? "\x1b[?9h" : "\x1b[?9l");
    banner(on ? "ON" : "OFF");
}

int mouseexists() { return mouseswitch; }

int mousekeys()
{
    for (int i = 0; i < MAXKEYS; i++)
        if (ourkeys[i].keycode == KC_MOUSE && *keysequence(i)) return 1;
    return 0;
}

void pressmouse()
{
    int b = getbyte(), x = b < 0 ? -1 : getbyte(), y = x < 0 ? -1 : getbyte();
    if (y < 0) return;   // a replayed macro ended inside the report
    const int c = x - MOUSE_OFFSET - 1, r = y - MOUSE_OFFSET - 2;   // terminal row 1 is the status row
    switch (b) {
    case MOUSE_BUTTON1:
        if (r < 0 || r > ROWMAX || c < 0 || c > COLMAX) return;
        while (row > r) decrROW();
        while (row < r) incrROW();
        col = c;
        return;
    case MOUSE_WHEELUP:
        // The cursor keeps its line while the view moves; at the top of the
        // file nothing moves.
        setcolorsUNIX(1);
        if (windowup() && row < ROWMAX) incrROW();
        return;
    case MOUSE_WHEELDOWN:
        setcolorsUNIX(1);
        if (windowdown() && row > 0) decrROW();
        return;
    default:
        return;
    }
}

TailCall mousecommand()
{
    pressmouse();
    return Tail::status;
}

TailCall mousereplycommand() { return Tail::status; }

TailCall mouseoncommand()
{
    // Without a key for the report, every click would arrive as stray
    // bytes typed into the text.
    if (!mousekeys()) {
        bellpressany("No key is bound to the mouse report: mouse stays off");
        return Tail::status;
    }
    mouseswitch = 1;
    setmouse(1);
    return Tail::cursor;
}

TailCall mouseoffcommand()
{
    mouseswitch = 0;
    setmouse(0);
    return Tail::cursor;
}

// Highlight tracking makes xterm wait for the editor's answer to every
// press, which it never gives: it stays off.
TailCall mousehilitecommand()
{
    banner("Highlight tracking is not supported");
    return Tail::cursor;
}

}  // namespace qx
