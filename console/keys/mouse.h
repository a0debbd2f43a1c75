// xterm mouse reports: a click with the first button moves the cursor, the
// wheel scrolls the text a line a notch. The terminal is asked for X10
// reports (ESC [ M and three bytes: button, column and row, each + 32),
// and the key table binds ESC [ M to KC_MOUSE.
#pragma once

#include "engine/base/tail.h"

namespace qx {

// Button bytes of a report.
constexpr int MOUSE_BUTTON1 = 32, MOUSE_WHEELUP = 96, MOUSE_WHEELDOWN = 97;
constexpr int MOUSE_OFFSET = 32;   // every report byte is its value + 32

void setmouse(int on);   // asks the terminal for reports, or no longer, and says "ON" or "OFF"; mouseswitch unchanged
int mouseexists();       // mouse reports are wanted
int mousekeys();         // 1 when a key is bound to the mouse report
// Reads a report's three bytes from the key byte source (a macro replays
// them) and acts on them; any other button, or a click outside the text
// rows, does nothing.
void pressmouse();

// Commands.
TailCall mousecommand();         // KC_MOUSE
TailCall mousereplycommand();    // KC_MOUSEREPLY_t and KC_MOUSEREPLY_T: swallowed
TailCall mouseoncommand();       // KC_MOUSEON
TailCall mouseoffcommand();      // KC_MOUSEOFF
TailCall mousehilitecommand();   // KC_MOUSEHILITE

}  // namespace qx
