// Screen primitives: cursor addressing, clearing, line insert and delete, scrolling, and the banner messages of the status row.
#pragma once

#include <string>

namespace qx {

constexpr int ROWMIN = 0;            // first text row; ROWMIN-1 is the status row
constexpr char ERACHR[] = "\b \b";   // rub out the character left of the cursor

void resetscreen();             // nothing written yet, no message held
void putcursor(int r, int c);   // text row r (-1: the status row), column c; nothing sent when the cursor stands there
void forgetcursor();            // the terminal's cursor may have moved behind the editor's back
void home();                    // the status row, column 0
void curses();                  // the cursor back to row, col
void eraseol();                 // to the end of the row; the cursor stays
void followoutput(const char *s);   // notes where output leaves the terminal's cursor
// 1 with the cursor's text row and column when nothing sent since its last
// motion leaves a doubt where it stands; 0 otherwise.
int cursorat(int &r, int &c);
void erachar();                // erases the character left of the cursor
void bell();
void crlf();
void clearlines(int from);      // from text row from (0, or -1 for the status row) to the bottom
void cleardisplay();            // the text rows
void clearscreen();             // the whole screen
void setscroll(int termrow);    // scroll region from that terminal row to the last text row; 0: the whole terminal
void lineinsert();
void linedelete();
void revindex();
void fwdindex();

// Messages (banners, questions, message boxes) may hold the editor's own
// attribute sequences, which reach the terminal as they are; every other
// control byte shows as a reverse-video letter, as on the rows. Text from
// outside (names, paths, typed answers, error strings) goes into a message
// only through outsidetext, so none of it can act on the terminal.
std::string outsidetext(const char *s);   // s with a mark before each control byte: shown, never obeyed
void messageat(const char *s, int column);   // a message at the cursor, which stands at that column
void messagein(const char *s, int width);    // a message at the cursor, on at most width columns
int messagecolumns(const char *s);           // the columns a message takes
void killstatus();
void banner(const char *s);
void bannerRed(const char *s);
std::string redtext(const std::string &s);   // s between the bright-red on and off sequences
void bbanner(const char *s1, const char *s2);
void bbannerRow(const char *s1, const char *s2, int r);
int noroom();                   // "Out of room" with a bell, kept on the status row until the next key; 0
extern const char *heldbanner;  // the message kept on the status row, NULL when none
void releasebanner();           // a key came: the status row shows the status again
int wholekey();                 // the first byte of the next key; the rest of it, or the paste it begins, is dropped
int pressany(const char *s = "");
int bellpressany(const char *s);

}  // namespace qx
