// The file commands: the next and previous file, a new file, open, the
// list of open files, close, save and close, reload and rename.
#pragma once

#include "engine/base/tail.h"

namespace qx {

// On leaving with changed texts: their names and "Quit Editor"; 0 when
// nothing is changed or the user quits anyway, 1 when the user stays.
int showdirty();

// Commands
TailCall nextfilecommand();   // the next used slot; its ENTER form counts slots (backward when negative)
TailCall prevfilecommand();
TailCall newfilecommand();
TailCall opencommand();
TailCall findwindowcommand();
TailCall closecommand();
TailCall saveclosecommand();
TailCall reloadcommand();
TailCall renamecommand();

}  // namespace qx
