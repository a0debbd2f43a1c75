// The key tutor, the macro library editor and key display.
#pragma once

namespace qx {

extern int keysflag;
int edit_Keys_and_Macros();
void showkeypress();

}  // namespace qx
