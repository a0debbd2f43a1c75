// External programs and the command pipe.
#pragma once

#include <string>

namespace qx {

extern std::string BROWSER;   // the browser command, from "browser=" lines of the key maps
void resetprograms();         // the compiled-in browser command

extern int PIPEopen;
int getpipe();
void getSHELL();

}  // namespace qx
