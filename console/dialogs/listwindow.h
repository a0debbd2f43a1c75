// The list window: a list shown page by page in a box, a highlighted
// current entry moved by the cursor keys, first letters and the mouse, and
// how the user left it. Each caller has a key set of its own.
#pragma once

#include "console/dialogs/menus.h"
#include "console/dialogs/windows.h"

namespace qx {

enum ListKeys : int {
    KEYSET_BROWSER = 0,   // the folders-and-files browser: entries are names, Return picks
    KEYSET_MENU = 1,      // a pull-down: Return chooses, Left and Right go to the next title
    KEYSET_TUTOR = 2,     // the key tutor and macro library editor: keys look up entries, letters act
    KEYSET_BOOKMARKS = 3, // the bookmark list: Return goes to an entry, Delete deletes it
};

// How the list was left.
enum ListResult : int {
    LIST_CANCELLED = -1,   // Space, ENTER, the suspend or menu key, a click on the bar; or the window did not open
    LIST_ACTED = -2,       // key set 2: ".", "+", "-" or a changed title
    LIST_PICKED = 1,       // key set 0: Return, an entry other than the first current
    LIST_CHOSEN = 2,       // key set 1: Return on an entry that is no heading
    LIST_LEFT = 3,         // key set 1: Left
    LIST_RIGHT = 4,        // key set 1: Right
    LIST_PICKEDFIRST = 5,  // key set 0: Return with the first entry current
    LIST_DELETE = 6,       // key set 3: Delete or ^D
};

// Shows count (at least 1) entries in win, which the caller has opened and
// closes afterwards; width is the text width of a row, rows the rows of a
// page. index: in, the entry to start on; out, the current entry at the
// end (left as it was after "." in key set 2).
//   names   key set 0: the entries, each a StatusName (name, NUL, status
//           byte ' ' or 'D'); statcol 1 shows the status byte beside each
//           row, and ^D / ^N set and clear the 'D'
//   items   key sets 1, 2 and 3: the entries (with their keycodes in key
//           sets 1 and 2)
//   result  at least MAXLN+1 bytes, and MAXFN for key set 0; written only
//           by key set 0's Return (the browser's listedfolder, "/" and the
//           entry; "" when that is no path a file could have), key set
//           2's "." (the keycode in decimal)
//           and an unmapped key in key set 2 (its bytes)
// Returns a ListResult. While it runs, key sets 1 and 2 show on the status
// row which keys run the current entry. A resize meanwhile cuts the box to
// the new window (shorter pages, narrower rows); one that cannot be cut to
// fit is hidden, and the next key leaves the list (LIST_CANCELLED).
int scrollWind(char **names, WindowBox *win, const MenuItem *items, int count, int width, int rows, int *index,
               char *result, int keyset, int statcol);

// One row of the current window: text cut or padded to statwidth, then its
// status byte (the byte after its NUL, so text must be a StatusName) when
// statflag is set, else a blank.
void scrollcputs(int row, const char *text);

extern int statflag;    // rows show a status byte
extern int statwidth;   // text width of a row
extern int verbMode;    // key set 2 shows and searches the entries' hidden texts; kept between calls

void resetlistwindow();   // no hidden texts shown

}  // namespace qx
