// xterm mouse reports.
#pragma once

namespace qx {

void setmouse(int on);
int mouseexists();   // mouse reports are wanted
int mousekeys();     // the key table binds the mouse report
void pressmouse();   // reads a report's three bytes and acts on them

}  // namespace qx
