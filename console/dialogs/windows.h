// Boxed windows drawn over the text, the message box and the borderless
// box at the foot of the screen. Window coordinates are 1-based terminal
// coordinates: row 1 is the status row (text row r is window row r+2),
// column 1 is terminal column 0.
#pragma once

namespace qx {

struct WindowBox {
    const char *title = "";    // centred in the top border; not owned
    int toprow = 0, topcol = 0, botrow = 0, botcol = 0;   // the border itself, set before winopen
    int saved[4] = {};         // the current window when it opened: left, top, right, bottom
    const char *footer = "";   // centred in the bottom border; not owned
};

// The current window: positions of mygotoxy and mycputs count from its
// top-left corner (1, 1).
extern int topcol, toprow, botcol, botrow;
extern WindowBox mainwind, tmpwin, DirListWin, HelpList, helpsheet;   // helpsheet: the message box
extern int ishelpsheetopen;   // the message box is on the screen

void resetwindows();          // no box open, the instances' titles as a run begins
void setwindow(int left, int top, int right, int bottom);
void mygotoxy(int x, int y);
void mycputs(int x, int y, const char *s);   // nothing while a macro replays
void aputc(int c, int count);                // c count times, also while a macro replays
void setattribute(int attribute);            // 0 text, 7 menu colours, 112 reverse, 128 bold; others nothing
constexpr int ATTR_REVERSE = 112;
void draw_box(const WindowBox &w);           // the border in the boxcharset's characters
// Draws the box and makes its interior the current window; false, with
// nothing drawn, when it does not fit the screen or has no interior.
bool winopen(WindowBox &w);
bool winfits(const WindowBox &w);            // within the text window, with an interior
void winredraw(const WindowBox &w);          // an open box drawn again, its interior the current window
void winclose(WindowBox &w);                 // the text under it back, the window before it current
void wintextreplace(const WindowBox &w);
void winrestorewindow(const WindowBox &w);
// Repaints that area of window coordinates, and one column to its right,
// from the screen lines; a status row inside it is repainted whole.
void textreplace(int left, int top, int right, int bottom);
// Shows n lines in the message box at the bottom right of the text and
// leaves it open until closehelpsheet. Lines are messages: text from
// outside goes into them through outsidetext. Nothing is shown when they
// do not fit. A box already open waits for a key first and goes. The box
// keeps its lines: painted again after a resize it stands at the new
// bottom right, and is gone when it no longer fits.
void WarningMessage(const char *const *lines, int n);
bool loadInfoText(WindowBox &w, const char *const *lines, int n);   // sizes w for the lines; false when they do not fit
void closehelpsheet();        // removes the message box, if open, and puts the cursor back
// At most two lines at the foot of the screen from text row r on (rows below
// a shrunk window too, down to the terminal's last), each row filled to the
// editor's last column. Lines are messages.
void bottomlineBox(int r, const char *const *lines, int n);

}  // namespace qx
