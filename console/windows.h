// Boxed windows and message boxes.
#pragma once

namespace qx {

void WarningMessage(const char *const *lines, int n);
void closehelpsheet();

}  // namespace qx
