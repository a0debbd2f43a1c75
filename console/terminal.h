// Terminal modes, unbuffered output, the type-ahead buffer and the window size.
#pragma once

namespace qx {

extern int termout;         // descriptor of "/dev/tty" for output, -1 while released
extern int termin;          // descriptor keys are read from
extern volatile int updateWinsize;
extern int savcount;        // bytes in the type-ahead buffer
extern int syscolor;        // colour mode last selected

void setup();
void termDoExit();
void exitterminal();
void initterminal();
int quit(int code);         // 2 suspends and returns; every other code ends the program
void clrcon();
int testkey();
void etype(const char *s);
void resetWinSize(int &rows, int &cols);
int ccBIOS(int fn);         // 0 blocking byte, 2 bytes waiting, 3 next type-ahead byte (0..255)
int bufget();               // next type-ahead byte, as a signed char value
void bufput(int c);
void setcolorsUNIX(int mode);   // 1 text colours, 3 menu colours, 4 released

}  // namespace qx
