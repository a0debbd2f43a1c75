// Kill lists and the kill history.
#pragma once

namespace qx {

int getkillercore();
void releasekillercore();
int killlineToEnd();

}  // namespace qx
