// The status row.
#pragma once

namespace qx {

extern int statblank;   // the status row must be rebuilt
void lcount();
void killstatus();
void lnumcount();
void recordbanner();    // starts the recording state when it is off

}  // namespace qx
