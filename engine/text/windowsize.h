// The text window's size: a resize with the rows packed into the line
// store, the terminal's size applied while a key is awaited, and rows lent
// from the window's foot to a dialog below it.
#pragma once

namespace qx {

// Resizes the text window: the rows are packed into the line store, the
// new size set (at most MAXROWS rows and MAXLN-1 columns), the rows
// refilled, the screen redrawn. A cursor outside the new window either
// comes to its last row or column, the top row keeping its line and the
// view its sideways offset (Keep::top), or keeps its place in the text, the
// window scrolling down or sideways until it shows it (Keep::cursor).
enum class Resize {
    done,
    noroom,    // the rows could not be packed: nothing changed
    refused,   // a negative size (a window too small to shrink): nothing changed
};
enum class Keep { top, cursor };
Resize setwindowsize(int rowmax, int colmax, Keep keep = Keep::top);
// The terminal's size read again and applied, less the rows lent to a
// dialog; the cursor keeps its line and column, so what is typed next goes
// where it would have gone.
void resizetoterminal();
// A resize noted while a key is awaited, applied then unless the rows stand
// in the line store (a command is moving them); false when left for later.
bool resizewaiting();

// Rows lent from the foot of the text window to a dialog below it, for as
// long as it lives: a resize meanwhile keeps them lent, and they come back
// to whatever size the window has then.
class LentRows {
public:
    explicit LentRows(int rows);
    ~LentRows() { giveback(); }
    LentRows(const LentRows &) = delete;
    LentRows &operator=(const LentRows &) = delete;
    bool lent() const { return rows_ > 0; }   // false when the window could not spare them
    bool giveback();   // false when there were none, or no room to take them back: the window stays short

private:
    int rows_;
};

}  // namespace qx
