// The terminal description: termcap entries and the capabilities the screen uses.
#pragma once

namespace qx {

extern int HASINSERTLINE, HASDELETELINE, HASSCROLL;
void loadtcap(int argc, char **argv);

}  // namespace qx
