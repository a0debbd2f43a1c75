// Line drawing.
#include "engine/commands/linedraw.h"

#include <cstring>

#include "console/dialogs/questions.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace qx {

namespace {

// Pieces 0..11 and the cells they join: 0 none; 1 N S; 2 E W; 3 N E S W;
// 4 N E W; 5 E S W; 6 N E S; 7 N S W; 8 N E; 9 N W; 10 E S; 11 S W.
const char style[STYLESIZE][13] = {
    " |-+--||++++",
    " |=+==||++++",
    " |-+--||****",
    " |=+==||****",
    "            ",
};

// For each side of the cursor's cell, the pieces that join it from there:
// above, those that reach down; below, those that reach up; and so on.
const unsigned char joins[4][7] = {
    {1, 3, 5, 6, 7, 10, 11},   // above
    {1, 3, 4, 6, 7, 8, 9},     // below
    {2, 3, 4, 5, 6, 8, 10},    // left
    {2, 3, 4, 5, 7, 9, 11},    // right
};

// A mask of the joining neighbours (8 above, 4 right, 2 below, 1 left),
// then the piece to draw for a move right, left, up and down.
const unsigned char transtable[16][5] = {
    {15, 3, 3, 3, 3}, {14, 6, 3, 6, 6},   {12, 8, 4, 8, 6},   {13, 4, 4, 4, 3},
    {11, 3, 7, 7, 7}, {10, 6, 7, 1, 1},   {8, 8, 9, 1, 1},    {9, 4, 9, 9, 7},
    {7, 5, 5, 3, 5},  {6, 10, 5, 6, 10},  {4, 2, 2, 8, 10},   {5, 2, 2, 4, 5},
    {3, 5, 11, 7, 11}, {2, 10, 11, 1, 1}, {0, 2, 2, 1, 1},    {1, 2, 2, 9, 11},
};

int currentstyle() { return drawstyle >= 1 && drawstyle <= STYLESIZE ? drawstyle : 1; }

// The character at text column t of screen row r; 0 past the end of its
// line or of the text.
int cellat(int r, int t)
{
    if (r < 0 || r > ROWMAX || !rowreal(r) || t < 0) return 0;
    const char *p = line[r];
    return t < (int)std::strlen(p) ? (unsigned char)p[t] : 0;
}

}  // namespace

int drawline;
const char *boxpiece = style[0];

void resetlinedraw()
{
    drawline = 0;
    boxpiece = style[0];
}

void stylechange(int n)
{
    if (n == 0) {
        drawline = !drawline;
        if (drawline) {
            int s = currentstyle();
            getnumquery("1=Ascii(+|-),2=Ascii(+|=),3=Ascii(+|-*),4=Ascii(+|=*),5=Erase", s, 1, STYLESIZE);
            drawstyle = s;
            killstatus();
        }
    } else if (n >= 1 && n <= STYLESIZE) {
        drawstyle = n;
    }
    // A style outside the table (only a setting could give one) draws as style 1.
    boxpiece = style[currentstyle() - 1];
}

int boxmatch(int c, Side side)
{
    if (c == 0) return 0;
    for (unsigned char piece : joins[side])
        if ((unsigned char)boxpiece[piece] == c) return 1;
    return 0;
}

int findnewchar(int mask, int direction)
{
    if (direction < 1 || direction > 4) return 0;
    for (const auto &r : transtable)
        if (r[0] == mask) return (unsigned char)boxpiece[r[direction]];
    return 0;
}

int boxdraw(int keycode)
{
    int direction = keycode == KC_RIGHT ? 1 : keycode == KC_LEFT ? 2 : keycode == KC_UP ? 3 : keycode == KC_DOWN ? 4 : 0;
    if (!direction) return 0;
    const int t = curoff + col;
    int mask = 0;
    if (row > 0 && boxmatch(cellat(row - 1, t), NORTHSIDE)) mask += 8;
    if (boxmatch(cellat(row, t + 1), EASTSIDE)) mask += 4;
    if (row < ROWMAX && boxmatch(cellat(row + 1, t), SOUTHSIDE)) mask += 2;
    if (t > 0 && boxmatch(cellat(row, t - 1), WESTSIDE)) mask += 1;
    return findnewchar(mask, direction);
}

TailCall boxdrawcommand()
{
    stylechange(0);
    return Tail::status;
}

}  // namespace qx
