// Start-up: the usage text, the editor's memory and every module's state
// as a run begins, the slot table with the NotePad, and the walk over the
// command line.
#pragma once

#include "engine/base/tail.h"

namespace qx {

extern const char *const helpTEXT[41];

constexpr int GOTOTEXT = 64;

// The walk over the command line: its file arguments load one by one, the
// first at start-up and each next one with the next-file key.
struct CommandLine {
    int argc = 0;
    char **argv = nullptr;
    int argpos = 1;                // next argument to walk
    int moreargs = 0;              // file arguments remain for KC_NEXTFILE
    char gototext[GOTOTEXT] = "";  // "-gN" text for the file being loaded
    int xswitch = 0;               // "-x": suspend commands only redraw
};
extern CommandLine cmdline;

void showHelpTEXT(int argc, char **argv);   // prints the usage and exits when asked for
// Every module's state as a run begins: no key typed, no macro, no file
// read or saved, the compiled-in keys and terminal description. Start-up
// and the tests' headless editor both begin here.
void resetall();
// The editor's memory from the settings: the sizes derived, the block
// pool, every buffer, the line store empty, and the slot table with the
// NotePad current. Start-up and the tests' headless editor both make it here.
void allocall();
void releaseall();                          // gives all of it back (only tests make it twice)
void initslots();                           // the slot table with the NotePad current, unchanged
[[noreturn]] void qxmain(int argc, char **argv);
void scanswitches();                        // "-x" and "-m", wherever they stand
void walkargs();                            // loads the next file argument, or ends the walk

// KC_NEXTFILE: while file names from the command line remain, the next one
// loads instead of switching to the next slot.
TailCall nextargcommand();

}  // namespace qx
