// The text window's size.
#include "engine/text/windowsize.h"

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

// The window changes size with the text packed into the line store, so no
// row is lost whatever the sizes. Packing first also means that a failure
// for lack of room leaves everything as it was.
Resize setwindowsize(int rowmax, int colmax, Keep keep)
{
    // Two rows less than a window of one: there is nothing to shrink to.
    if (rowmax < 0 || colmax < 0) return Resize::refused;
    if (PackScreenBuffer(0) != 0) return Resize::noroom;
    // There are only MAXROWS row buffers, and a line holds at most MAXLN-1
    // characters.
    ROWMAX = MYmin(rowmax, MAXROWS - 1);
    FARSCROLL = ROWMAX + 1;
    COLMAX = MYmin(colmax, MAXLN - 2);
    setdrawbuff();
    // Every row gets back its own buffer: whatever order scrolling left the
    // pointers in, no two rows may ever share one.
    for (int r = 0; r < MAXROWS; r++) line[r] = rowbuffer(r);
    // The rows come back with the top row keeping its line: a cursor below
    // the last row goes to the line now there.
    const int cursorline = lncount, below = row - ROWMAX;
    if (below > 0) {
        lncount -= below;
        row = ROWMAX;
    }
    if (keep == Keep::cursor && col > COLMAX) {
        curoff += col - COLMAX;
        col = COLMAX;
        setoffset(curoff);
    }
    // A view scrolled far to the right stays within the line limit on a
    // wider window; the cursor keeps its text column.
    int maxoff = MYmax(0, MAXLN - 1 - COLMAX);
    if (curoff > maxoff) {
        col += curoff - maxoff;
        curoff = maxoff;
        setoffset(curoff);
    }
    col = MYmin(col, COLMAX);
    UnPackScreenBuffer(0);
    if (keep == Keep::cursor && below > 0) {
        // Or the window scrolls down until the cursor's line is on the last
        // row (short of that when the text ends first or room runs out).
        NodispGuard quiet(1);
        lncount -= row;
        row = 0;
        movewindow(below);
        row = MYmin(ROWMAX, cursorline - lncount);
        lncount += row;
    }
    if (HASSCROLL) setscroll(0);
    killstatus();
    drawall();
    return Resize::done;
}

void resizetoterminal()
{
    int r = ROWMAX + rowslent, c = COLMAX;
    resetWinSize(r, c);
    setwindowsize(MYmax(0, r - rowslent), c, Keep::cursor);
}

bool resizewaiting()
{
    if (rowsinstore) return false;
    resizetoterminal();
    return true;
}

LentRows::LentRows(int rows) : rows_(0)
{
    if (rows > 0 && setwindowsize(ROWMAX - rows, COLMAX) == Resize::done) {
        rows_ = rows;
        rowslent += rows;
    }
}

bool LentRows::giveback()
{
    if (rows_ <= 0) return false;
    rowslent -= rows_;
    // Packed and refilled with the bound they were filled with; without
    // room to pack, the window stays short rather than lose a row.
    const bool back = setwindowsize(ROWMAX + rows_, COLMAX) == Resize::done;
    rows_ = 0;
    return back;
}

}  // namespace qx
