// Settings commands and the Internal info screen.
#pragma once

namespace qx {

void setwindowsize(int rowmax, int colmax);   // resizes the text window; nothing changes when the rows cannot be packed
void settoggle(const char *label, int *flag);   // flips a 0/1 setting and shows its state
unsigned long farcoreleft();
const char *getusageBSD();

}  // namespace qx
