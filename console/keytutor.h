// The key tutor, the macro library editor and key display.
#pragma once

namespace qx {

extern int keysflag;
int edit_Keys_and_Macros();
void showkeypress();

// The status row shows prefix and then bytes in key notation; a text that
// would take COLMAX columns or more is not shown, a notice instead.
void DisplayKeySeq(const char *prefix, const char *bytes);
void keytutorMessage();   // the key tutor's help box

}  // namespace qx
