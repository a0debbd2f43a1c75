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
extern char *saveoutput;      // the save's output, HEADROOM bytes
extern char *optbuf, *lineOneBottom, *lineTwoBottom;            // a line each
// A line or a file name each, scratchsize() bytes:
extern char *promptanswer;    // the answer to the last prompt, which commands read after it: the ENTER text or number, the name to load, the line to go to
extern char *matchshown;      // the text of the last match, shown highlighted at the cursor until the next key
extern char *transitline;     // a line on its way between the stacks, or taken from one and dropped
extern char *workline;        // a line built or taken from the screen by a command (filled, deleted, put into the kill list)
extern char *newrow;          // the text of a row the cursor line is split into
extern char *srcharg, *lastarg, *replarg, *replsave;            // search and replace texts, a line each
extern char *reportBuf;       // two lines
extern char *sysfile;         // the name of the file being edited, MAXFN bytes
extern char *cd;              // the current folder, MAXFN bytes; "" until asked for

int scratchsize();        // bytes of promptanswer and the other lines above: a stored line or a file name, the larger
char *rowbuffer(int k);   // row buffer k of scrbuf, 0 <= k < MAXROWS
void derivesizes();       // the sizes that follow from the settings, the settings fitted to each other
void allocbuffers();      // every buffer above, empty
void releasebuffers();    // gives them back (only tests make them twice)

}  // namespace qx
