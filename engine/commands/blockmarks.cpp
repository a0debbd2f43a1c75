// Block marks.
#include "engine/commands/blockmarks.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/dialogs/questions.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/inlineedit.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

// Keeps a block's mark against the cursor, draws the region between them and asks questions about
// it. The commands test markset first, then bring cursor and mark to the corners they want, and
// regionbanner draws the region through showregion, waits for a key and takes the highlight off
// again. Text columns count from 0 and are curoff + col for the cursor. regdef holds the view last
// in use when a question was answered, and the next question opens with it.
int regdef;

void resetblockmarks()
{
    markset = markcol = markline = 0;
    regdef = 0;
}

void markblock(int column)
{
    markset = 1;
    markcol = column;
    markline = lncount;
}

int getoffset() { return markline - lncount; }

void swapmarker()
{
    const int d = getoffset(), c = markcol;
    markblock(curoff + col);
    curfix(c + 1, 0);
    if (row + d >= 0 && row + d <= ROWMAX) {
        row += d;
        lncount += d;
    } else {
        movecursorlines(d);
    }
    curses();
}

void setcorner()
{
    const int c = curoff + col, m = markcol;
    if (markline > lncount) {
        if (c > m) {
            curfix(m + 1, 0);
            markcol = c;
            curses();
        }
    } else if (c < m) {
        curfix(m + 1, 0);
        swapmarker();
        curfix(c + 1, 0);
        curses();
    } else {
        swapmarker();
    }
}

// The left edge is the upper corner's column, or the cursor's when both are on one line, so
// callers settle the corners first. Rows of the region beyond the screen are left out.
void showregion(int matrix, int highlight)
{
    const int d = getoffset();
    int first, last, left;
    if (d >= 0) {
        first = row;
        last = MYmin(row + d, ROWMAX);
        left = col;
    } else {
        first = MYmax(row + d, 0);
        last = row;
        left = MYmax(0, markcol - curoff);
    }
    if (!matrix) left = 0;
    const int right = MYmax(markcol, curoff + col);
    for (int r = first; r <= last; r++) {
        if (!highlight) {
            printrow(r);
            continue;
        }
        std::string s = rowreal(r) ? line[r] : "";
        // Short rows are padded and long ones cut, so the block has a straight right edge that
        // includes the column at right.
        if (matrix) s.resize((size_t)right + 1, ' ');
        // Never past the screen's right edge.
        if ((int)s.size() > curoff + COLMAX + 1) s.resize((size_t)curoff + COLMAX + 1);
        const int from = curoff + left;
        if (from >= (int)s.size() || nodisp) continue;
        showrowpart(r, left, (int)s.size() - from, true);
    }
    curses();
}

void badregion()
{
    std::string s = std::string("Block not marked. On menu use: ") + REVVIDEO + "Begin block set mark" + restorecolours();
    banner(s.c_str());
    curses();
}

int regionbanner(const char *question, const char *keys)
{
    int view = regdef;
    for (;;) {
        showregion(view, 1);
        std::string s = "Region: " + std::to_string(std::abs(getoffset()) + 1) + (view ? " by " : " lines. ");
        // The width in text columns, whatever the view's sideways scroll.
        if (view) s += std::to_string(std::abs(markcol - (curoff + col)) + 1) + ". ";
        s += std::string("SPACE toggles view. ") + question + (*keys ? "? [" + std::string(keys) + "]: " : ": ");
        banner(s.c_str());
        int k;
        {
            Waiting shown([&] {
                showregion(view, 1);
                banner(s.c_str());
            });
            for (;;) {
                k = getupper();
                // A macro that ends here answers as Return does.
                if (k < 0) k = '\r';
                // The test of k comes first because strchr would find a 0 key in the string's
                // closing NUL.
                if ((k && std::strchr(keys, k)) || k == '\r' || k == '\n' || k == '\t' || k == ' ') break;
                bell();
            }
        }
        // Done before view changes, and after the braces have ended shown, whose callback would
        // draw the highlight again.
        showregion(view, 0);
        if (k != ' ') {
            regdef = view;
            return k;
        }
        view = !view;
    }
}

// ---- Commands ----

TailCall markblockcommand()
{
    markblock(curoff + col);
    std::string s = std::string("Block start. ") + REVVIDEO + "Move cursor to end of block." + restorecolours();
    banner(s.c_str());
    curses();
    return Tail::none;
}

TailCall revealblockcommand()
{
    if (!markset) {
        badregion();
        return Tail::none;
    }
    setcorner();
    regionbanner("RETURN to exit", "");
    return Tail::status;
}

TailCall swapmarkcommand()
{
    if (!markset) {
        badregion();
        return Tail::none;
    }
    swapmarker();
    if (lastkeycode != KC_SWAPMARK) return Tail::moved;
    // The cursor stays put if it is now at the bottom-right corner, so repeated swaps take it back
    // and forth between the two ends.
    if (curoff + col < markcol || lncount < markline) setcorner();
    regionbanner("RETURN to exit", "");
    return Tail::status;
}

}  // namespace qx
