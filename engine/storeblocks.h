// Moving text between the line store and the current file's blocks.
// Results: 0 done, -1 nothing to move, -2 no block or no room.
#pragma once

namespace qx {

int putLOWblock();
int putHIblock();
int getLOWblock();
int getHIblock();
void hiloPACK();       // the high stack moves down to follow the low stack
void lohiPACK();       // the low stack moves up to lie below the high stack
void deFRAG();         // the nearest line of each stack is in memory
void startup();        // shows the top of the text

}  // namespace qx
