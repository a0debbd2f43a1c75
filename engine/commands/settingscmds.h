// Settings commands: the toggles and questions that change settings while
// the editor runs (for this run only), the Export-import dialog, colours,
// the window size and the Internal info screen.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

// Resizes the text window: the rows are packed into the line store, the
// new size set (at most MAXROWS rows and MAXLN-1 columns), the rows
// refilled, the screen redrawn. A cursor outside the new window either
// comes to its last row or column, the top row keeping its line and the
// view its sideways offset (Keep::top), or keeps its place in the text, the
// window scrolling down or sideways until it shows it (Keep::cursor).
enum class Resize {
    done,
    noroom,    // the rows could not be packed: nothing changed
    refused,   // a negative size (a window too small to shrink): nothing changed
};
enum class Keep { top, cursor };
Resize setwindowsize(int rowmax, int colmax, Keep keep = Keep::top);
// The terminal's size read again and applied, less the rows lent to a
// dialog; the cursor keeps its line and column, so what is typed next goes
// where it would have gone.
void resizetoterminal();
// A resize noted while a key is awaited, applied then unless the rows stand
// in the line store (a command is moving them); false when left for later.
bool resizewaiting();

// Rows lent from the foot of the text window to a dialog below it, for as
// long as it lives: a resize meanwhile keeps them lent, and they come back
// to whatever size the window has then.
class LentRows {
public:
    explicit LentRows(int rows);
    ~LentRows() { giveback(); }
    LentRows(const LentRows &) = delete;
    LentRows &operator=(const LentRows &) = delete;
    bool lent() const { return rows_ > 0; }   // false when the window could not spare them
    bool giveback();   // false when there were none, or no room to take them back: the window stays short

private:
    int rows_;
};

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
