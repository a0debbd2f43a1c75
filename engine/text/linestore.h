// The screen rows and the line store: the lines just above the screen (low
// stack) and just below it (high stack), in one buffer with a free gap
// between them, and the moves of the window over the text.
//
// Rows whose line number lies beyond `lastline` are not text: they show as
// empty lines and are never pushed onto a stack, so moving, packing or
// saving never turns them into lines. An edit on such a row makes the
// lines up to it real (the editing commands raise `lastline`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// What the editor knows about a line never rides in its text: a file may
// hold any byte anywhere. Beside each screen row the marks are kept with
// the row's buffer, so they travel with it when rows rotate; in the line
// store and the blocks a marked line is stored as a CR, a byte of mark bits
// and the cut numbers they need, then the text. No line read from a file
// holds a CR (it ends a line), and a line whose own text begins with one is
// stored the same way with no bits, so the stored form is always exact.
//
// A line too long for a row is cut into pieces (by the loader, and where a
// paste or a program's output fills a row), and each cut
// gets a number: the part before it ends at the cut (MARK_CUTEND, `eid`),
// the part after it continues there (MARK_PIECE, `pid`). A piece is joined
// to the line directly before it, by the save and on the screen (where its
// row shows a leading 0x02, "^B"), exactly when that line ends at the same
// cut and the piece leaves room for the 0x02 in a row: a line put in
// between leaves two lines, and taking it away again makes one line again,
// whatever moved them. A split (^J) gives the part after it the line's end
// mark; a join gives the joined line the end mark of the line it took in.
//
// Each line keeps the line end it was read with the same way, so an
// unedited line is saved byte for byte: END_FILE, the file's own type, for
// a line that ended as the file's type says (most lines, at no cost) and
// for a line made in the editor; the others name theirs. Only the last
// piece of a long line has one: joined pieces are one line with one end.
// A split leaves the line's end on the part after it, the part before
// taking the file's type; a join keeps the end of the line it took in. A
// line leaving its file (to the NotePad, a kill list, another file) takes
// its end along named (`keptline`), whatever type the file it goes to has.
enum : unsigned char {
    MARK_PIECE = 1,       // continues a line that ends at cut `pid`
    MARK_CUTEND = 2,      // ends at cut `eid`, where a piece may continue it
    MARK_BOOKMARK = 4,    // the editor's own bookmark line: never written (holds while as the editor made it)
    MARK_NOTRECORD = 8,   // a line holding only 0x01 that is text, not the end of a NotePad record
};
enum LineEnd : unsigned char { END_FILE, END_LF, END_CRLF, END_CR, END_CRNUL, END_NUL };
struct LineMarks {
    unsigned char bits = 0;
    uint32_t pid = 0, eid = 0;
    unsigned char end = END_FILE;   // a LineEnd
};
LineEnd endoftype(int type);      // the line end a text type writes: 1 CR LF, 2 CR, 3 LF, 4 NUL
// A stored line that leaves a file of that type: END_FILE becomes that
// type's end, so the line keeps it wherever it goes.
std::string carriedline(const char *stored, int type);
constexpr unsigned char STOREDMARK = '\r';
constexpr unsigned char CUTMARK = 0x02;   // what a joined piece's row shows first

uint32_t newcutid();                            // a number for a cut no other cut has

LineMarks rowmarksof(const char *rowbuf);       // the marks of the line in a screen row buffer; none for any other buffer
void setrowmarks(char *rowbuf, const LineMarks &m);
void freshrow(char *rowbuf);                    // a new line in the row: no mark, no 0x02, nothing kept
const char *storedtext(const char *stored);     // the text of a stored line, without its marks
LineMarks storedmarks(const char *stored);      // the marks a stored line carries
// The stored form of a row's line (or of any other text, unmarked), in a
// scratch buffer: without a joined piece's 0x02, with the tabs it came with
// when unchanged, and with the bookmark and record marks only while they hold.
const char *storedform(const char *s);
std::string storedwith(const char *text, const LineMarks &m);   // text and marks as a stored line
std::string plainstored(const char *text);      // a text as a stored line without a mark
// Row r's whole line as it is stored, all its marks kept and its line end
// named (`carriedline`): what a line deleted, moved or copied whole takes
// along. "" for a row past the end.
std::string keptline(int r);
// Row r's text as kept when the line itself stays where it is: without the
// marks of its cuts and its line end, which stay with the line.
std::string keptwithoutcuts(int r);
// A stored line into a row buffer as lines come onto the screen: its marks
// beside it, its tabs expanded (the line as it came kept). Its text holds
// at most MAXLN-1 bytes (see storedpieces).
void putrow(char *rowbuf, const char *stored);
// A stored line as lines that rows can hold: itself, or when its text is
// longer than MAXLN-1 bytes (strings a kill list gathered), the pieces of a
// long line cut as the loader cuts one, keeping the marks of its ends.
std::vector<std::string> storedpieces(const char *stored);
// The text a stored line of that slot's file shows on the screen (tabs
// expanded, bits stripped as the settings say), in a scratch buffer.
const char *screentext(const char *stored, int slot);
// 1 when a line with marks m and a text of n bytes continues the line before
// it, which carries `before`.
int joinsafter(const LineMarks &before, const LineMarks &m, int n);
// The same for a stored line.
int storedjoins(const LineMarks &before, const char *stored);
// The marks of the last line of the current file's block k; none when there
// is no such block.
LineMarks blockendmarks(int k);
// The marks of the line just above the line store's gap (above row 0 while
// the rows are shown, above the high stack's first line while they are
// packed); none at the top of the text.
LineMarks marksabove();
// A split: the part after it (second) takes the line's end mark and its
// line end, and, when it took the whole line, the tabs the line came with;
// the first takes the file's type.
void splitmarks(char *first, char *second);
// A join: the line that took the text of `from` takes its end mark and its
// line end, and, when it was empty, the tabs `from` came with.
void joinmarks(char *into, const char *from);
// A cut as the loader makes one: second continues first as a piece, under
// the number of the line's other cuts (a new one for a line not cut yet),
// and takes first's end mark.
void cutmarks(char *first, char *second);
// Every line of the current file takes the file's type as its line end
// (the user chose one type): the rows, the stacks and the blocks. The
// number of lines that had another.
int uniformends();
// Every row shows its 0x02 exactly when its line is joined to the line
// before it; a row that changes is shown again when show is set. Run after
// every command, and wherever rows are filled. Nothing to do, and nothing
// paid, while no row holds a piece or a 0x02.
void fixleads(int show);
// The same for rows from..to only, for a change that touched no others.
void fixleadrows(int from, int to, int show);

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
// The editor's bookmark line: bookmarkKey, bookmarkhead, the time,
// bookmarktail and the line number it was made on.
extern const char bookmarkKey[];    // the two bytes a bookmark line begins with
extern const char bookmarkhead[];
extern const char bookmarktail[];
int rowbookmark(int r);           // 1 when screen row r holds the editor's own bookmark line (never saved)
int cutlead(int r);               // 1 when row r is joined to the line before it: its text begins with the 0x02 it shows
int bufferlead(const char *s);    // the same for a row buffer; 0 for any other buffer
int rowcutend(int r);             // 1 when row r's line ends at a cut, so a piece may continue it
const char *rowbody(int r);       // row r's text without the 0x02 it may show: the file's text; "" past the end
void decrROW();
void incrROW();
int windowup();               // 1 when the window moved one line towards the top (shows the line above)
int windowdown();             // 1 when the window moved one line towards the end; 0 when nothing moved
int movewindow(int k);        // 1 when row 0 shows line lncount+k; 0 when stopped short (lncount = top line)
int movecursorlines(int n);   // 1 when the cursor reached line lncount+n; 0 when no room stopped it
void pagewindow(long long pages);   // the window moved by pages windows (negative: towards the top), the cursor on its row
int middle(int n);                // centring row for a move of n lines
void printrow(int r);             // shows screen row r from column 0
// Shows, on the k-th row below the window (k from 1: rows lent to a dialog),
// the line that follows the window there, as a row would; the row is left
// empty past the end of the text, and where that line is not in the line
// store, whose lines are not moved to show it.
void printbelow(int k);
int PackScreenBuffer(int n);      // rows above n onto the low stack, the rest onto the high; -1 no room
extern int rowsinstore;           // 1 from a packing until the rows are filled again: their lines are in the stacks
// The reverse, for the window at lncount and row; 0. Filled again for the
// window they were packed from, rows that now show otherwise are drawn (a
// full redraw is owed while output is off).
int UnPackScreenBuffer(int n);

}  // namespace qx
