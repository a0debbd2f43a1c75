// The terminal description: termcap entries and the capabilities the screen uses.
#pragma once

#include <cstdio>

namespace qx {

constexpr int TCAPSIZE = 1536;   // an entry holds at most TCAPSIZE-1 bytes
constexpr int TCAPNAME = 256;    // a terminal name holds at most TCAPNAME-1 bytes
constexpr int TCAPVALUE = 512;   // a decoded capability holds at most TCAPVALUE-1 bytes
// Bytes read of a termcap file at most: several times the largest known
// database, and a bound on a file that never ends.
constexpr long TERMCAPMOST = 8L << 20;

extern char mytermcapbuf[TCAPSIZE];   // the terminal's entry, one line of fields
extern char *eebuf;                   // the entry every capability lookup searches

// Capability strings, decoded, without their delay prefix; "" when absent.
extern char *cm_termcap, *al_termcap, *dl_termcap, *ce_termcap, *cd_termcap, *cs_termcap,
    *sf_termcap, *sr_termcap, *rs_termcap, *ks_termcap, *ke_termcap, *bl_termcap;
extern char *REVVIDEO;   // so
extern char *NORMVIDEO;  // me, else se
extern char *BOLDF;      // md
extern char *termtype;   // the terminal name used
extern int HASINSERTLINE, HASDELETELINE, HASSCROLL;

void resettermcap();   // vt100 again, as before any description was read
// Names the terminal and reads its description; after a "Bad TERMCAP" line
// it waits for a key (^C ends the editor).
void loadtcap(int argc, char **argv);
// buf has TCAPSIZE bytes. 1 found, 0 not in the file, -1 no usable source.
// An entry longer than buf keeps the fields the editor's lookups find and
// drops the others.
int tgetent(char *buf, const char *name);
void decodetermcap(int result, const char *name);
// Decodes into *area, which needs TCAPVALUE bytes; a value that does not
// fit counts as absent.
char *tgetstr(const char *id, char **area);
int egetstr(const char *id, char **dst);
int tgetnum(const char *id);
char *findName(char *list, const char *name, int sep);
int getEntry(FILE *f, char *buf, const char *name);   // buf has TCAPSIZE bytes
const char *tgoto(const char *cap, int col, int row);
void etputs(const char *cap, int rows);
const char *skipdelay(const char *s);
const char *edigits(int value, int width);

}  // namespace qx
