// Screen primitives: cursor addressing, clearing, line insert and delete, scrolling, and the banner messages of the status row.
#pragma once

namespace qx {

void putcursor(int r, int c);   // text row r (-1: the status row), column c
void curses();                  // the cursor back to row, col
void eraseol();
void erachar();                // erases the character left of the cursor
void bell();
void crlf();
void banner(const char *s);
void bannerRed(const char *s);
int noroom();                   // "Out of room" with a bell; 0
int pressany();
int bellpressany(const char *s);
void revindex();
void fwdindex();
void lineinsert();
void linedelete();
void clearlines(int from);

}  // namespace qx
