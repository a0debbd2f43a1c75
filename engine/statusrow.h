// The status row.
#pragma once

namespace qx {

extern int statblank;   // the status row must be rebuilt
void lcount();

}  // namespace qx
