// Screen output: text with control bytes shown in reverse video, and the full redraw in one write, deferred while keys wait.
#pragma once

namespace qx {

extern int nodisp;     // all output suppressed
extern int halfdone;   // a full redraw is owed
void xPrint(const char *s);
void drawall();
void setdrawbuff();

}  // namespace qx
