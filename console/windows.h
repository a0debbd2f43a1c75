// Boxed windows and message boxes.
#pragma once

namespace qx {

void WarningMessage(const char *const *lines, int n);   // lines are messages: outside text in them through outsidetext
void closehelpsheet();

}  // namespace qx
