// xterm mouse reports.
#pragma once

namespace qx {

void setmouse(int on);
int mouseexists();   // mouse reports are wanted
int mousekeys();     // the key table binds the mouse report

}  // namespace qx
