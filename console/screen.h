// Screen primitives: cursor addressing, clearing, line insert and delete, scrolling, and the banner messages of the status row.
#pragma once

namespace qx {

constexpr int ROWMIN = 0;            // first text row; ROWMIN-1 is the status row
constexpr char ERACHR[] = "\b \b";   // rub out the character left of the cursor

void putcursor(int r, int c);   // text row r (-1: the status row), column c
void home();                    // the status row, column 0
void curses();                  // the cursor back to row, col
void eraseol();
void erachar();                // erases the character left of the cursor
void bell();
void crlf();
void clearlines(int from);      // from text row from (0, or -1 for the status row) to the bottom
void cleardisplay();            // the text rows
void clearscreen();             // the whole screen
void setscroll(int termrow);    // scroll region from that terminal row down; 0 for the whole screen
void lineinsert();
void linedelete();
void revindex();
void fwdindex();

void killstatus();
void banner(const char *s);
void bannerRed(const char *s);
void bbanner(const char *s1, const char *s2);
void bbannerRow(const char *s1, const char *s2, int r);
int noroom();                   // "Out of room" with a bell, kept on the status row until the next key; 0
extern const char *heldbanner;  // the message kept on the status row, NULL when none
void releasebanner();           // a key came: the status row shows the status again
int pressany(const char *s = "");
int bellpressany(const char *s);

}  // namespace qx
