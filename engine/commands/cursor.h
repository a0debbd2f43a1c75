// Cursor motion and line operations: the small verbs every editing command
// is built from, and the movement commands.
#pragma once

#include "engine/base/tail.h"

namespace qx {

void edup();            // one line up, scrolling at the top row
void eddn();            // one line down, scrolling at the bottom row
bool moveup();          // as edup: false when the cursor could not move (the reason was said)
bool movedown();        // as eddn: false when the cursor could not move (the reason was said)
void homeit();          // column 0, the view unscrolled
void endit();           // after the last character of the cursor line
void edright();         // one text column right, scrolling 5 columns at the edge
// On the 0x02 before a piece of a long line, one column right, so what is
// put in goes in after the mark; true when the cursor stepped.
bool stepovercutmark();
void edleft();          // one text column left, scrolling 5 columns at the edge

// Inserts text as the new cursor line; the lines from the cursor row down
// move one row down. 1, or 0 when the line store had no room.
int addln(const char *text, int display);
// The same for a stored line, which keeps its marks and its tabs; a text
// too long for one line goes in as the pieces of a long line. The lines put
// in, 0 when the line store had no room.
int addstoredln(const char *stored, int display);
// The stored lines s[0] .. s[count-1] put in at the cursor row, in that order
// with the cursor on the first; only those that land on the screen are
// shown. The lines put in, fewer when the line store ran out of room.
int addstoredlines(char *const *s, int count);
// line as the new cursor line, shown, and the cursor below it (a folder
// listing goes in so); false when the line store had no room.
bool putlisted(const char *line);
// How long addstring lets a line get.
enum LineRoom : int {
    ROOM_SHORT,   // shorter than MAXLN-1, as typing leaves room for one more byte
    ROOM_FULL,    // MAXLN-1 bytes, a joined piece's 0x02 included: as full as the loader fills a row
};
// Puts text into buffer at the cursor's text column, inserting or
// overwriting. The length of text, or -1 when the line would get too long
// ("addstring failed", nothing changed).
int addstring(const char *text, char *buffer, int display, int insert, LineRoom room = ROOM_SHORT);
// Copies the cursor line into dst (MAXLN+1 bytes) and removes it; the rows
// below move up.
void delln(char *dst);
// Deletes |n| lines from the cursor line on; with copy they first go to the
// NotePad as one record. 1 done, 0 nothing done.
int massdelete(int copy, int n);

// Screen row r is about to be changed: when it lies past the end of the
// text, the lines up to it become text (empty ones between).
void touchrow(int r);

// Commands.
TailCall upcommand();
TailCall downcommand();
TailCall leftcommand();
TailCall rightcommand();
TailCall screentopcommand();
TailCall screenbottomcommand();
TailCall insertlinecommand();
TailCall pagedowncommand();
TailCall pageupcommand();
TailCall scrollfwdcommand();
TailCall scrollbackcommand();
TailCall filetopcommand();
TailCall fileendcommand();
TailCall endcommand();
TailCall homecommand();
TailCall focuscommand();
TailCall dirinjectcommand();   // the names a template matches, as lines at the cursor

}  // namespace qx
