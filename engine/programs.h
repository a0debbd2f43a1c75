// External programs and the command pipe.
#pragma once

namespace qx {

extern int PIPEopen;
int getpipe();
void getSHELL();

}  // namespace qx
