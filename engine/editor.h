// Text engine and editing commands: the globals this subsystem owns and the
// headers of its topics.
#pragma once

#include "engine/keycodes.h"
#include "engine/utilities.h"
#include "engine/linestore.h"
#include "engine/cursor.h"
#include "engine/storeblocks.h"
#include "engine/fileslots.h"
#include "engine/startup.h"
#include "engine/keyloop.h"
#include "engine/commands.h"
#include "engine/statusrow.h"
#include "engine/blockmarks.h"
#include "engine/programs.h"
#include "engine/linedraw.h"
#include "engine/inlineedit.h"
#include "engine/calculator.h"
#include "engine/settingscmds.h"
#include "engine/blockpool.h"
#include "engine/killlist.h"
#include "engine/loading.h"
#include "engine/words.h"
#include "engine/searchdialog.h"
#include "engine/saving.h"
#include "engine/rescue.h"

namespace qx {

constexpr int MAXFN = 4096;   // file-name buffers

// ---- Sizes derived at start-up (startup.cpp) ----
extern int SIZEBLOCK, HEADROOM, LINESIZE, SCRSIZE, FARSCROLL;

// ---- Buffers allocated once at start-up (startup.cpp) ----
extern char **line;           // screen rows 0 .. ROWMAX, each MAXLN+1 bytes inside scrbuf
extern char *scrbuf, *optbuf, *lineOneBottom, *lineTwoBottom;
extern char *savebuf;         // the save's output, HEADROOM bytes
extern char *sysv, *sysx, *sysvv;
extern char *srcharg, *lastarg, *replarg, *replsave, *reportBuf;
extern char *sysfile, *cd;
extern char *MATHFMT;
extern int insmode, tabstop;
extern const char QxVersion[];
extern const char *const helpTEXT[41];

// ---- Line store and cursor (linestore.cpp) ----
extern char *bufbase, *lbuf, *hbuf, *ebuf;
extern int row, col, curoff, lncount;
extern int lastline;          // number of the last line of the text; rows below it are not text

// ---- Key loop (keyloop.cpp) ----
extern int lastkeycode, sysarg;

// ---- File slots (fileslots.cpp) ----
extern int curfile, fiddle;

}  // namespace qx
