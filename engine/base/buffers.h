// The sizes derived from the settings at start-up and the buffers made from
// them once: the screen rows, the save's output and the scratch strings
// that every part borrows for a moment. Base layer: it uses only the
// settings and the utilities.
#pragma once

namespace qx {

constexpr int MAXFN = 4096;   // file-name buffers
// Bytes a line's marks may add to its stored form in the line store and the
// blocks (a line's text never holds them).
constexpr int MARKROOM = 12;

// ---- Sizes derived at start-up ----
extern int SIZEBLOCK;   // bytes of a block of the pool
extern int HEADROOM;    // a block and two lines: the room a push into the line store needs
extern int LINESIZE;    // row buffers in `line`
extern int STOREDLEN;   // bytes of a stored line at most, its marks and NUL included: a row buffer's size
extern int SCRSIZE;     // bytes of `scrbuf`; -1 when the rows cannot be had ("Out of memory")
extern int FARSCROLL;   // a move of this many lines redraws instead of scrolling

// ---- Buffers allocated at start-up ----
extern char **line;           // screen rows 0 .. ROWMAX, each STOREDLEN bytes inside scrbuf
extern char *scrbuf;          // every row buffer, MAXROWS of them
extern char *savebuf;         // the save's output, HEADROOM bytes
extern char *optbuf, *lineOneBottom, *lineTwoBottom;            // a line each
extern char *sysv, *sysx, *sysvv;                               // scratch strings, a line or a file name: scratchsize() bytes
extern char *srcharg, *lastarg, *replarg, *replsave;            // search and replace texts, a line each
extern char *reportBuf;       // two lines
extern char *sysfile;         // the name of the file being edited, MAXFN bytes
extern char *cd;              // the current folder, MAXFN bytes; "" until asked for

int scratchsize();        // bytes of sysv, sysx and sysvv: a stored line or a file name, the larger
char *rowbuffer(int k);   // row buffer k of scrbuf, 0 <= k < MAXROWS
void derivesizes();       // the sizes that follow from the settings, the settings fitted to each other
void allocbuffers();      // every buffer above, empty
void releasebuffers();    // gives them back (only tests make them twice)

}  // namespace qx
