// Settings commands and the Internal info screen.
#pragma once

namespace qx {

void setwindowsize(int rowmax, int colmax);
unsigned long farcoreleft();
const char *getusageBSD();

}  // namespace qx
