// Calls into parts of the engine that are not built yet. Each is the least
// that lets the editor build and run; the part that owns it replaces it.
#pragma once

#include "engine/keyloop.h"

namespace qx {

// Status row
extern int statblank;
void lcount();
void killstatus();
// Block marks
extern int markset, markcol, markline;
// External programs and the command pipe
extern int PIPEopen;
int getpipe();
void getSHELL();
// Line drawing
extern int drawline;
int boxdraw(int keycode);
void stylechange(int n);
// In-line editing
void editln(int c);
// Calculator
void MathOpsMessage();
// Settings commands
void setwindowsize(int rowmax, int colmax);
unsigned long farcoreleft();
const char *getusageBSD();
// Block pool
void XMSinit();
void getcorememblock();
// Kill lists
int getkillercore();
void releasekillercore();
// Loading
int getfile(char *name);
void convertall(int slot);
void reportfilekind();
// File slots
int newedit(int slot);
void scrapfile(int slot);
// Moving text between the line store and the blocks
void startup();
// Words and file names
void copydefaultfile();
// Search dialog
int getquerySearch(const char *prompt);
// Prompts
int getqueryNumeric(const char *prompt);

}  // namespace qx
