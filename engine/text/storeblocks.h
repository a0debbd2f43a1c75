// Moving text between the line store and the current file's blocks.
// The current file's text lies, in this order, in its low blocks, the low
// stack, the screen rows, the high stack and its high blocks.
#pragma once

namespace qx {

// Results of the block moves.
enum BlockMove : int {
    MOVE_DONE = 0,       // a block's worth of text moved
    MOVE_NOTHING = -1,   // nothing to move: the stack or the blocks on that side are empty
    MOVE_NOROOM = -2,    // no block could be taken, or the text does not fit: nothing changed
};

BlockMove putLOWblock();   // oldest lines of the low stack into a new block after the low blocks
BlockMove putHIblock();    // farthest lines of the high stack into a new block before the high blocks
BlockMove putallLOW();     // the whole low stack into blocks: MOVE_NOTHING once it is empty, or MOVE_NOROOM
BlockMove putallHI();      // the whole high stack into blocks: MOVE_NOTHING once it is empty, or MOVE_NOROOM
BlockMove getLOWblock();   // the last low block back in front of the low stack
BlockMove getHIblock();    // the first high block back behind the high stack
BlockMove HIBLtoLOW();     // the first high block onto the end of the low stack; the high stack must be empty
BlockMove LOBLtoHI();      // the last low block in front of the high stack; the low stack must be empty
void hiloPACK();       // the high stack moves down to follow the low stack
void lohiPACK();       // the low stack moves up to lie below the high stack
// A block was fetched into the low stack (low) or the high one: blocks of
// the other stack move out, its far end first, until the gap between the
// stacks exceeds HEADROOM again. false when that stack ran out first.
bool roomafter(bool low);
void deFRAG();         // the nearest line of each stack is in memory
void HiToLowBlockMove(int fast);   // all text to the low side; the screen rows packed by the caller
void LowToHighBlockMove(int fast); // all text to the high side
void startup();        // shows the top of the text
void topfile();        // the cursor to the first line
void eofile();         // the cursor to the last line

}  // namespace qx
