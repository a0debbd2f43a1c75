// The terminal description: termcap entries and the capabilities the screen uses.
#pragma once

#include <cstdio>

namespace qx {

// Capability strings, decoded, without their delay prefix; "" when absent.
extern char *cm_termcap, *al_termcap, *dl_termcap, *ce_termcap, *cd_termcap, *cs_termcap,
    *sf_termcap, *sr_termcap, *rs_termcap, *ks_termcap, *ke_termcap, *bl_termcap;
extern char *REVVIDEO;   // so
extern char *NORMVIDEO;  // me, else se
extern char *BOLDF;      // md
extern char *termtype;   // the terminal name used
extern int HASINSERTLINE, HASDELETELINE, HASSCROLL;

void loadtcap(int argc, char **argv);
int tgetent(char *buf, const char *name);
void decodetermcap(int result, const char *name);
char *tgetstr(const char *id, char **area);
int egetstr(const char *id, char **dst);
int tgetnum(const char *id);
char *findName(char *list, const char *name, int sep);
int getEntry(FILE *f, char *buf, const char *name);
const char *tgoto(const char *cap, int col, int row);
void etputs(const char *cap, int rows);
const char *skipdelay(const char *s);
const char *edigits(int value, int width);

}  // namespace qx
