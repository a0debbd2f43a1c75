// The screen rows and the line store: the lines just above the screen (low
// stack) and just below it (high stack), in one buffer with a free gap
// between them, and the moves of the window over the text.
//
// Rows whose line number lies beyond `lastline` are not text: they show as
// empty lines and are never pushed onto a stack, so moving, packing or
// saving never turns them into lines. An edit on such a row makes the
// lines up to it real (the editing commands raise `lastline`).
#pragma once

#include <string>

namespace qx {

// Marks the editor keeps on a line. A file may hold any byte at the start
// of a line, so a mark never rides in the text itself: beside each screen
// row it is kept in `rowmarks`, and in the line store and the blocks a
// marked line is kept with a leading CR, which no line read from a file
// can hold (a CR always ends a line on reading). A line whose own text
// begins with a CR gets the same leading CR, so the form stays exact.
enum class LineMark : unsigned char {
    none,
    cut,        // the loader cut it from the line before, which it continues (text begins with 0x02)
    bookmark,   // the editor's own bookmark (text begins with 0x11): never written
    notrecord,  // a line holding only 0x01 that is text, not the end of a NotePad record
};
constexpr unsigned char STOREDMARK = '\r';

extern unsigned char *rowmarks;   // per row buffer of `scrbuf`: its mark, and whether `roworig` holds its line
extern char *roworig;             // per row buffer: the line as it came, before its tabs were expanded

LineMark rowmark(const char *rowbuf);           // the mark of the line in a screen row buffer
void setrowmark(char *rowbuf, LineMark m);
void freshrow(char *rowbuf);                    // a new line in the row: no mark, nothing kept
const char *storedtext(const char *stored);     // the text of a stored line, without its mark byte
LineMark storedmark(const char *stored);        // the mark a stored line carries
const char *storedform(const char *s);          // the stored form of a row's line (or of any text), in a scratch buffer
std::string plainstored(const char *text);      // a text as a stored line without a mark (a leading CR gets one more)
// Row r's whole line as a kill or a push to the NotePad keeps it, stored:
// as shown, a piece of a long line without its 0x02, any other mark kept.
std::string keptline(int r);
// The text a stored line of that slot's file shows on the screen (tabs
// expanded, bits stripped as the settings say), in a scratch buffer.
const char *screentext(const char *stored, int slot);

// ---- The cursor and the text around it ----
extern char *bufbase, *lbuf, *hbuf, *ebuf;   // the store's first byte, the low stack's last, the high stack's first, its end
extern int row, col, curoff, lncount;        // cursor row and column, horizontal scroll, line number of the cursor row
extern int lastline;          // number of the last line of the text; rows below it are not text

void getlinestorecore();          // the store, empty, and the rows' marks, for the sizes derived
void releaselinestorecore();      // gives them back (only tests make them twice)
void emptylinestore();            // both stacks empty
int stillroom();                  // 1 when a push may proceed, 0 after "Out of room"
char *loPush(char *s);            // a row's line (or a text) in its stored form; s, or NULL when there is no room
char *hiPush(char *s);
int loPushStored(const char *s);  // a stored line as it is: 1, or 0 when there is no room
int hiPushStored(const char *s);
int loPull(char *dst);            // 1 when the line above was moved into the row buffer dst, 0 at the top
int hiPull(char *dst);            // 1; dst = "" past the end of the text
int lotake(char *dst);            // as loPull and hiPull, for lines that move between the stacks:
int hitake(char *dst);            // the stored form as it is, no tab expansion, no bit stripping
void loPushRaw(const char *s);    // push back a line just taken: no room check
void hiPushRaw(const char *s);
int loempty();                    // 1 when no line lies above the low stack's end in memory or blocks
int hiempty();                    // 1 when no line lies below the screen
int rowline(int r);               // line number shown on screen row r
int rowreal(int r);               // 1 when screen row r holds a line of the text
const char *rowtext(int r);       // the line on screen row r; "" for a row past the end
int rowcut(int r);                // 1 when screen row r holds a piece cut from the line before
// The editor's bookmark line: bookmarkKey, bookmarkhead, the time,
// bookmarktail and the line number it was made on.
extern const char bookmarkKey[];    // the two bytes a bookmark line begins with
extern const char bookmarkhead[];
extern const char bookmarktail[];
int rowbookmark(int r);           // 1 when screen row r holds the editor's own bookmark line (never saved)
int cutlead(int r);               // 1 when row r's text begins with its cut mark: the byte a copy of the text leaves out
void uncut(int r);                // row r, a piece whose line was taken away, becomes a line of its own (shown again)
void decrROW();
void incrROW();
int lineup();                     // 1 when the window moved up one line
int linedn();                     // new lncount, 0 when nothing moved
int refreshh(int k);              // 1 when row 0 shows line lncount+k; 0 when stopped short (lncount = top line)
int Crefreshh(int n);             // 1 when the cursor reached line lncount+n; 0 when no room stopped it
void Prefreshh(int dir);
int middle(int n);                // centring row for a move of n lines
void printrow(int r);             // shows screen row r from column 0
int PackScreenBuffer(int n);      // rows above n onto the low stack, the rest onto the high; -1 no room
extern int rowsinstore;           // 1 from a packing until the rows are filled again: their lines are in the stacks
int UnPackScreenBuffer(int n);    // the reverse, for the window at lncount and row; 0

}  // namespace qx
