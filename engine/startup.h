// Start-up: the usage text, buffer sizes and buffers, the slot table with
// the NotePad, and the walk over the command line.
#pragma once

namespace qx {

void showHelpTEXT(int argc, char **argv);   // prints the usage and exits when asked for
void derivesizes();                         // the sizes that follow from the settings
void allocbuffers();                        // every start-up buffer, the line store emptied
void releasebuffers();                      // gives them back (only tests make them twice)
void initslots();                           // the slot table with the NotePad current
[[noreturn]] void qxmain(int argc, char **argv);
void scanswitches();                        // "-x" and "-m", wherever they stand
void walkargs();                            // loads the next file argument, or ends the walk

}  // namespace qx
