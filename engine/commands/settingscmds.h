// Settings commands: the toggles and questions that change settings while
// the editor runs (for this run only), the Export-import dialog, colours,
// the window size and the Internal info screen.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

void settoggle(const char *label, int *flag);   // flips a 0/1 setting and shows "label ON" or "label OFF"

void setdetab();          // detab on or off and the detab stop
void settabs();           // the Tab key's stop and the right margin
void setTabsDetab();      // both
int setinputoutput();     // the current file's text types and the load reports; the output type
void setupcolors();       // attributes and colours, then the screen cleared
void shrinkwindow();      // asks rows and columns, within the terminal's size
int options();            // the Internal info screen; 0

// The process's memory in kB, from its status file.
struct MemoryUsage {
    long sharedtext = 0, privatedata = 0, stack = 0;
};
constexpr int USAGE_READ = 0, USAGE_NOFILE = -1;
int my_getrusage(int who, MemoryUsage &usage);   // USAGE_READ, or USAGE_NOFILE when the file cannot be opened
std::string getusageBSD();                       // "Shared Text=..., Private Data=..., Stack=..."; "" without the file
unsigned long farcoreleft();                     // bytes of the block pool

// Commands
TailCall settabscommand();
TailCall autoindentcommand();
TailCall wordwrapcommand();
TailCall setdetabcommand();
TailCall highstripcommand();
TailCall infocommand();
TailCall exportimportcommand();
TailCall windowresizecommand();
TailCall colorsetupcommand();
TailCall printercommand();
TailCall resizecommand();
TailCall hangingindentcommand();
TailCall menuboxsetcommand();
TailCall trailingspacecommand();
TailCall tabsetupcommand();
TailCall bannererrorscommand();

}  // namespace qx
