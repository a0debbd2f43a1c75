// Terminal modes, unbuffered output, the type-ahead buffer and the window size.
#pragma once

#include <termios.h>

namespace qx {

// ---- Terminal modes and output ----
extern struct termios tmp1;   // working copy of the settings
extern struct termios tmp2;   // the settings as found, put back on release
extern int termout;           // descriptor of "/dev/tty" for output, -1 while released
extern int termin;            // descriptor keys are read from
// The hook for running with no one at the keyboard (the unit tests and
// fuzz targets): while set, a wait for a key that finds nothing typed ahead
// reads the byte it returns (its low 8 bits) instead of waiting, and a paste
// does not wait for bytes still to come. Unset (NULL) as a run begins.
extern int (*unattendedkey)();
// The hook for a command pipe, set by the program runner while a command's
// output feeds the key loop: the keyboard belongs to the command meanwhile,
// and testkey reports what the hook returns (the bytes of output ready)
// instead of reading the keyboard. Unset (NULL) as a run begins.
extern int (*pipedinput)();
// The hook for a resize noted while a key is awaited, set at start-up to
// the text window's (engine/text/windowsize resizewaiting): true when the
// window took the new size, and what waits is then painted at it; false
// leaves the resize to the key loop.
extern bool (*applyresize)();

void resetterminal();         // as a run begins: no terminal, nothing typed ahead, no colours
void setup();                 // termSetup: used at start-up and to take the terminal back
void termSetup();
void termraw();
void termcanon();
void termDoExit();
void retake();                // the terminal taken again after a stop: raw mode, screen, keypad and paste modes (the screen's once it is made)
// Start-up has made the screen's rows and state: before that there is no
// screen to draw, clear or give back, only the terminal's mode.
bool screenmade();
void leaveterminal();         // given back for good as on leaving, unless hung up or taken by the shell meanwhile
void etype(const char *s);    // the text held back for the next write, nothing while nodisp is set
int outputon();               // 1 while etype sends: output not suppressed and a terminal held
void flushout();              // everything held back, in one write; done before every wait, pause and release
extern int pastemarks;        // 1 while the terminal is asked to mark pasted text
void pastemarkerson();        // the terminal marks pasted text from now on
void pastemarkersoff();       // and no longer

// ---- Type-ahead buffer ----
constexpr int SAVBUFSIZE = 1024;
extern unsigned char savbuf[SAVBUFSIZE];
extern int savcount;          // bytes stored, at most SAVBUFSIZE-1
extern int curchr;            // index of the next byte to hand out
extern int abortkeycount;     // abort bytes that entered the buffer in a row
extern int abortruns;         // times the abort rule has thrown the type-ahead away
// A paste's bytes are text, abort bytes too: inside a paste's stream (from
// the terminal's start marker "\e[200~" entering the buffer to its end
// marker "\e[201~", and while a paste is read) abort bytes are stored and
// never counted. Once the user has been told how to end a paste that stalls
// (pasteheld), abort bytes that come alone in a read from the terminal are
// the user's keys: they are counted and never stored, and a read that brings
// any other byte is the paste going on. Three of them end the paste as the
// abort rule does, and its rest is then owed: until the terminal sends a
// start or an end marker, a read that brings the end marker, or more bytes
// at once than any key (KEYBURST), is the rest of that paste, and goes into
// the buffer behind a start marker of its own, so it is pasted as text and
// never run as keys. Any other read is typing.
extern const char PASTESTARTMARK[], PASTEENDMARK[];   // what the terminal sends around a paste
extern int pasteopen;         // 1 while a paste from the terminal is read (set by the paste)
extern int pasteheld;         // 1 once the paste under way has told how to end it (set by the paste)
extern int pasteowed;         // 1 from an abort that ended a paste until its rest or a marker comes
constexpr int KEYBURST = 32;  // no key sends more bytes

int ccBIOS(int fn);           // 0 blocking byte, 2 bytes waiting, 3 next type-ahead byte (0..255)
int bufget();                 // next type-ahead byte, as a signed char value
int bufnext();                // the next byte already typed ahead (0..255) without reading the terminal; -1 when none
void bufput(int c);           // into the type-ahead; a third abort byte in a row outside a paste stops the macros and empties it
int testkey();                // moves waiting bytes into the buffer; savcount (while a command pipe is read: its output waiting)
int keywithin(int ms);        // 1 when a byte is typed ahead or comes within ms milliseconds; output held back goes out first
int inputwithin(int ms);      // 1 when a byte waits to be read or comes within ms milliseconds (no limit when ms < 0), the type-ahead changed meanwhile, or the terminal hung up; output held back goes out first
void readahead();             // after inputwithin: what the terminal holds goes into the type-ahead; a terminal that hung up ends the editor with its texts kept
long long clockms();          // milliseconds on a clock that never goes back
void clrcon();                // discards all type-ahead, and what the buffer knew of a paste in it

// ---- Window size and signals ----
extern volatile int updateWinsize;
void win_change(int sig);     // the resize signal: notes it and ends the wait for a key under way
// Rows of the terminal below the text window that a dialog has taken from
// it; a resize gives the window the terminal's rows less these.
extern int rowslent;
// While one lives, a resize noted during a wait for a key is left to the
// key loop: the command waiting holds rows or blocks a new window would move.
class WindowHeld {
public:
    WindowHeld();
    ~WindowHeld();
    WindowHeld(const WindowHeld &) = delete;
    WindowHeld &operator=(const WindowHeld &) = delete;
};
int doWinUpdate();
void resetWinSize(int &rows, int &cols);
int terminalrows();           // the terminal's own row count; ROWMAX+2 when it cannot be asked
int terminalcols();           // the terminal's own column count; COLMAX+2 when it cannot be asked

// ---- Screen set-up and release, colours ----
extern char *UNIXtextfgbg;    // text area colours, "" without colours
extern char *UNIXmenufgbg;    // menus and boxes
extern int syscolor;          // colour mode last selected
void setansicolors();
void setcolorsUNIX(int mode); // 1 text colours, 3 menu colours, 4 plain colours for release
void initterminal();
void exitterminal();
int quit(int code);           // 2 suspends and returns; every other code ends the program

}  // namespace qx
