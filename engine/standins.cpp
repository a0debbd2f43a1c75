// Stand-ins for engine parts not built yet (see standins.h).
#include "engine/standins.h"

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Answers callers with fixed results and keeps the few flags they share, such as statblank, which
// killstatus and startup raise and lcount clears. The block calls report that nothing can move, so
// text stays in the line store. Resizing and startup act on that store and the screen rows
// directly.
int statblank;
void lcount() { statblank = 0; }
void killstatus() { statblank = 1; }

int markset, markcol, markline;

int PIPEopen;
int getpipe() { return PIPEEND; }
void getSHELL() {}

int drawline;
int boxdraw(int) { return 0; }
void stylechange(int) {}

void editln(int) {}

void MathOpsMessage() {}

void setwindowsize(int rowmax, int colmax)
{
    // The rows go into the line store while the old sizes still hold; if that fails, the window
    // stays as it was.
    if (PackScreenBuffer(row) != 0) return;
    // Rows count from 0, so with MAXROWS 50 a request for 60 gives ROWMAX 49 and FARSCROLL 50.
    ROWMAX = MYmin(rowmax, MAXROWS - 1);
    FARSCROLL = ROWMAX + 1;
    COLMAX = colmax;
    UnPackScreenBuffer(row);
}
unsigned long farcoreleft() { return 0; }
const char *getusageBSD() { return ""; }

void XMSinit() {}
void getcorememblock() {}

int getkillercore() { return 1; }
void releasekillercore() {}

int getfile(char *) { return -2; }
void convertall(int) {}
void reportfilekind() {}

int newedit(int) { return -1; }
void scrapfile(int) {}

// No blocks yet: the whole text lives in the line store.
int putLOWblock() { return -2; }
int putHIblock() { return -2; }
int getLOWblock() { return -1; }
int getHIblock() { return -1; }

void startup()
{
    emptylinestore();
    row = col = curoff = 0;
    lncount = 1;
    statblank = 1;
    drawall();
}

void copydefaultfile() { strncpy(sysfile, finfo[curfile].name ? finfo[curfile].name : "", MAXFN - 1); }

int getquerySearch(const char *) { return KC_NOOP; }
int getqueryNumeric(const char *) { return KC_NOOP; }

}  // namespace qx
