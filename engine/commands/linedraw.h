// Line drawing: while the mode is on, an arrow key first lays a line piece
// under the cursor, chosen from the direction of the move and the pieces
// standing in the four neighbouring cells, so corners and crossings join.
#pragma once

#include "engine/base/tail.h"

namespace qx {

constexpr int STYLESIZE = 5;   // styles 1..4 draw, 5 erases
extern int drawline;           // the mode is on
extern const char *boxpiece;   // the characters of pieces 0..11 in the current style

void resetlinedraw();          // the mode off, style 1, as a run begins
// 0 toggles the mode and, when that switched it on, asks for the style;
// 1..STYLESIZE sets the style alone. boxpiece follows drawstyle either way.
void stylechange(int n);
// The character to draw under the cursor before an arrow key moves it; 0
// for any other keycode.
int boxdraw(int keycode);
// The piece a cell must hold to join the cursor's cell from one side: the
// neighbour sets, piece numbers, 7 each.
enum Side : int { NORTHSIDE, SOUTHSIDE, WESTSIDE, EASTSIDE };
int boxmatch(int c, Side side);         // 1 when c is the current style's character of a piece of the side's set
int findnewchar(int mask, int direction);   // the piece's character for a neighbour mask and a move (1 right, 2 left, 3 up, 4 down); 0 for no such mask

TailCall boxdrawcommand();     // KC_BOXDRAW

}  // namespace qx
