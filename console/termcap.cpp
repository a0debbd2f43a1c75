// The terminal description: termcap entries and the capabilities the screen uses.
#include "console/termcap.h"

#include <cstdio>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built. The capabilities are those of a vt100.

static char vt_cm[] = "\x1b[%i%d;%dH", vt_al[] = "\x1b[L", vt_dl[] = "\x1b[M", vt_ce[] = "\x1b[K",
            vt_cd[] = "\x1b[J", vt_empty[] = "", vt_sf[] = "\n", vt_sr[] = "\x1bM", vt_ks[] = "\x1b[?1h\x1b=",
            vt_ke[] = "\x1b[?1l\x1b>", vt_so[] = "\x1b[7m", vt_me[] = "\x1b[m", vt_md[] = "\x1b[1m", vt_bl[] = "\a",
            vt_vt[] = "vt100internal";

char *cm_termcap = vt_cm, *al_termcap = vt_al, *dl_termcap = vt_dl, *ce_termcap = vt_ce, *cd_termcap = vt_cd,
     *cs_termcap = vt_empty, *sf_termcap = vt_sf, *sr_termcap = vt_sr, *rs_termcap = vt_empty,
     *ks_termcap = vt_ks, *ke_termcap = vt_ke, *bl_termcap = vt_bl;
char *REVVIDEO = vt_so, *NORMVIDEO = vt_me, *BOLDF = vt_md, *termtype = vt_vt;
int HASINSERTLINE = 1, HASDELETELINE = 1, HASSCROLL = 0;

void loadtcap(int, char **)
{
    ROWMAX = 22;
    COLMAX = 78;
    int r = ROWMAX, c = COLMAX;
    resetWinSize(r, c);
    ROWMAX = r;
    COLMAX = c;
}

int tgetent(char *, const char *) { return -1; }
void decodetermcap(int, const char *) {}
char *tgetstr(const char *, char **) { return nullptr; }
int egetstr(const char *, char **) { return 0; }
int tgetnum(const char *) { return -1; }
char *findName(char *, const char *, int) { return nullptr; }
int getEntry(FILE *, char *, const char *) { return 0; }

// Only what the vt100 cursor motion uses: %i and %d.
const char *tgoto(const char *cap, int col, int row)
{
    static char out[88];
    int v[2] = {row, col}, k = 0, n = 0;
    for (const char *p = cap; *p && n < 80; p++) {
        if (*p != '%') {
            out[n++] = *p;
            continue;
        }
        ++p;
        if (*p == 'i') {
            v[0]++;
            v[1]++;
        } else if (*p == 'd') {
            n += std::snprintf(out + n, sizeof out - n, "%d", v[k & 1]);
            k++;
        } else if (!*p) {
            break;
        }
    }
    out[n] = 0;
    return out;
}

void etputs(const char *cap, int) { etype(skipdelay(cap)); }

const char *skipdelay(const char *s) { return s; }

const char *edigits(int value, int width)
{
    static char buf[11];
    std::snprintf(buf, sizeof buf, "%0*d", width > 10 ? 10 : width, value);
    return buf;
}

}  // namespace qx
