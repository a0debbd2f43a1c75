// Terminal, keyboard, configuration and dialogs: the globals this subsystem
// owns and the calls the rest of the editor makes into it.
#pragma once

#include "console/settings.h"

namespace qx {

// ---- Settings (rc keys in console/settings.cpp) ----
extern int KEYMODE, INDENAUTO, HangingIndent, WRDWRP, margin, BITSTRIP, DETABBER,
    FOLDCASE, INSMD, BACKUPS, DOSTATUS, TSTOPS, STOPS, drawstyle, intexttype,
    outtexttype, ReportExportImport, MAXMB, maxinfo, MACNUM, SYSATT, titlattr,
    windattr, bordattr, boxcharset, MAXLN, MAXROWS, ROWMAX, COLMAX, EMACSMODE,
    _egavga, abortkey, PRTlpp, PRTleft, PRTtop, PRTbot, PRTff, TABINSERT, zero,
    MAXKILLER, MAXXMS, SIZEKBLOCK, ACTIONSTART, BLANKSTRIP, mouseswitch, ansimode,
    textfgcolor, textbgcolor, menufgcolor, menubgcolor, SUSPENDexit,
    keymapcomplaint;

constexpr int MAXKEYS = 282;

// ---- Terminal (modes, type-ahead, window size) ----
extern int termout;         // descriptor of "/dev/tty" for output, -1 while released
extern int termin;          // descriptor keys are read from
extern volatile int updateWinsize;

void setup();
void termDoExit();
void exitterminal();
void initterminal();
int quit(int code);         // 2 suspends and returns; every other code ends the program
void clrcon();
int testkey();
void etype(const char *s);
void resetWinSize(int &rows, int &cols);

// ---- Terminal description ----
extern int HASINSERTLINE, HASDELETELINE, HASSCROLL;
void loadtcap(int argc, char **argv);

// ---- Screen primitives and output ----
extern int nodisp, halfdone;
void putcursor(int r, int c);
void curses();
void eraseol();
void bell();
void crlf();
void banner(const char *s);
void bannerRed(const char *s);
int noroom();
int pressany();
int bellpressany(const char *s);
void revindex();
void fwdindex();
void lineinsert();
void linedelete();
void clearlines(int from);
void xPrint(const char *s);
void drawall();
void setdrawbuff();
void WarningMessage(const char *const *lines, int n);
void closehelpsheet();

// ---- Keys and macros ----
extern int repeats, repkey, macrun;
extern char **macrobuf;      // macro texts, slot 0 records
extern int *macromax;        // their lengths
extern char *macbuf;         // the recording buffer, MAXMB bytes
extern int macmax;
int getkey();
void macabort();
void sorttable();
void testdraw();
const char *identifykey(int keycode);
void macrokey(int n);

// ---- Configuration, key maps ----
extern char *progname;
void loadinifile(int argc, char **argv);
void loadkeys(int argc, char **argv);

// ---- Dialogs ----
int getyesno(const char *question);
int getnumquery(const char *prompt, int &value, int lo, int hi);
int getqueryEnterkey(const char *prompt);
int menu();
int edit_Keys_and_Macros();
extern int keysflag;
void toggleOffAllMsg();
void showkeypress();
void setmouse(int on);

}  // namespace qx
