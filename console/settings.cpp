// The settings globals and the table that names them in rc files.
#include "console/settings.h"

#include <climits>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// These initialisers repeat the defaults held in setupkeys, so a changed default has to be changed
// in both places; otherwise defaultsettings would put back a different value from the one the
// program starts with.
int KEYMODE = 0, INDENAUTO = 1, HangingIndent = 1, WRDWRP = 0, margin = 72, BITSTRIP = 0,
    DETABBER = 1, FOLDCASE = 1, INSMD = 1, BACKUPS = 1, DOSTATUS = 1, TSTOPS = 8, STOPS = 8,
    drawstyle = 1, intexttype = 3, outtexttype = 3, ReportExportImport = 1, MAXMB = 256,
    maxinfo = 500, MACNUM = 100, SYSATT = 7, titlattr = 128, windattr = 7, bordattr = 112,
    boxcharset = 0, MAXLN = 2048, MAXROWS = 40, ROWMAX = 22, COLMAX = 79, EMACSMODE = 0,
    _egavga = 1, abortkey = 21, PRTlpp = 55, PRTleft = 5, PRTtop = 5, PRTbot = 6, PRTff = 1,
    TABINSERT = 0, zero = -128, MAXKILLER = 400, MAXXMS = 1024, SIZEKBLOCK = 16,
    ACTIONSTART = 1, BLANKSTRIP = 0, mouseswitch = 0, ansimode = 1, textfgcolor = 30,
    textbgcolor = 106, menufgcolor = 37, menubgcolor = 44, SUSPENDexit = 0,
    keymapcomplaint = 1;

// Counts and sizes are bounded so that every buffer size computed from
// them fits an int; the rest take the values their users understand.
constexpr int BIG = 1 << 20;

// A row with INT_MIN and INT_MAX accepts any int. The array has a fixed size, so a row removed
// without lowering NSETTINGS leaves a null key and a null value pointer, which the loops below
// would follow. Keys must differ, since the first match wins.
const SetupKey setupkeys[NSETTINGS] = {
    {"sel", &KEYMODE, 0, 0, 5, false},
    {"aut", &INDENAUTO, 1, INT_MIN, INT_MAX, false},
    {"han", &HangingIndent, 1, INT_MIN, INT_MAX, false},
    {"wor", &WRDWRP, 0, INT_MIN, INT_MAX, false},
    {"rig", &margin, 72, 1, BIG, false},
    {"bit", &BITSTRIP, 0, INT_MIN, INT_MAX, false},
    {"det", &DETABBER, 1, INT_MIN, INT_MAX, false},
    {"fol", &FOLDCASE, 1, INT_MIN, INT_MAX, false},
    {"ins", &INSMD, 1, INT_MIN, INT_MAX, false},
    {"bac", &BACKUPS, 1, 0, 2, false},
    {"sta", &DOSTATUS, 1, 0, 3, false},
    {"scr", &TSTOPS, 8, 1, 256, false},
    {"fil", &STOPS, 8, 1, 256, true},
    {"dra", &drawstyle, 1, 1, 5, false},
    {"imp", &intexttype, 3, 1, 4, false},
    {"exp", &outtexttype, 3, 1, 4, false},
    {"rep", &ReportExportImport, 1, INT_MIN, INT_MAX, false},
    {"max", &MAXMB, 256, 1, BIG, false},
    {"inf", &maxinfo, 500, 2, BIG, false},
    {"ava", &MACNUM, 100, 1, BIG, false},
    {"oth", &SYSATT, 7, INT_MIN, INT_MAX, false},
    {"tit", &titlattr, 128, INT_MIN, INT_MAX, false},
    {"win", &windattr, 7, INT_MIN, INT_MAX, false},
    {"bor", &bordattr, 112, INT_MIN, INT_MAX, false},
    {"box", &boxcharset, 0, 0, 4, false},
    {"lin", &MAXLN, 2048, 80, BIG, false},
    {"mos", &MAXROWS, 40, 3, 4096, false},
    {"row", &ROWMAX, 22, INT_MIN, INT_MAX, false},
    {"col", &COLMAX, 79, INT_MIN, INT_MAX, false},
    {"ret", &EMACSMODE, 0, INT_MIN, INT_MAX, false},
    {"cga", &_egavga, 1, INT_MIN, INT_MAX, false},
    {"abo", &abortkey, 21, INT_MIN, INT_MAX, false},
    {"lpp", &PRTlpp, 55, INT_MIN, INT_MAX, false},
    {"lef", &PRTleft, 5, INT_MIN, INT_MAX, false},
    {"top", &PRTtop, 5, INT_MIN, INT_MAX, false},
    {"bot", &PRTbot, 6, INT_MIN, INT_MAX, false},
    {"for", &PRTff, 1, INT_MIN, INT_MAX, false},
    {"tab", &TABINSERT, 0, INT_MIN, INT_MAX, false},
    {"sea", &zero, -128, -128, 255, false},
    {"kil", &MAXKILLER, 400, 1, BIG, false},
    {"xms", &MAXXMS, 1024, 5, BIG, false},
    {"blo", &SIZEKBLOCK, 16, 1, 65536, false},
    {"act", &ACTIONSTART, 1, INT_MIN, INT_MAX, false},
    {"tra", &BLANKSTRIP, 0, INT_MIN, INT_MAX, false},
    {"xmo", &mouseswitch, 0, INT_MIN, INT_MAX, false},
    {"ans", &ansimode, 1, INT_MIN, INT_MAX, false},
    {"tfg", &textfgcolor, 30, INT_MIN, INT_MAX, false},
    {"tbg", &textbgcolor, 106, INT_MIN, INT_MAX, false},
    {"mfg", &menufgcolor, 37, INT_MIN, INT_MAX, false},
    {"mbg", &menubgcolor, 44, INT_MIN, INT_MAX, false},
    {"sus", &SUSPENDexit, 0, INT_MIN, INT_MAX, false},
    {"kbd", &keymapcomplaint, 1, INT_MIN, INT_MAX, false},
};

// The range test comes first, and the power-of-two test relies on it: with a lower bound of 1,
// zero, which the bit test alone would pass, never gets that far.
static bool inrange(const SetupKey &k, int value)
{
    if (value < k.lo || value > k.hi) return false;
    // A power of two has a single bit set, so clearing its lowest bit leaves nothing: 8 & 7 is 0
    // and passes, while 12 & 11 is 8 and is refused.
    return !k.pow2 || (value & (value - 1)) == 0;
}

// The comparison is case-sensitive and stops at the first differing byte, so a key shorter than
// three characters is not read past its NUL.
int setsetting(const char *key, int value)
{
    for (const SetupKey &k : setupkeys) {
        if (key[0] == k.key[0] && key[1] == k.key[1] && key[2] == k.key[2]) {
            if (!inrange(k, value)) return 0;
            *k.value = value;
            return 1;
        }
    }
    return 0;
}

// Finds a row by the address of its global, not by the number stored there. The first row is
// returned for an address the table lacks, only so that there is something to refer to.
static const SetupKey &entry(const int *value)
{
    for (const SetupKey &k : setupkeys)
        if (k.value == value) return k;
    return setupkeys[0];
}

// Taken by reference because the address of the global itself is what identifies its row.
static void restore(int &value) { value = entry(&value).def; }

// Single ranges are settled first, so the pair checks below work on bounded numbers.
void checksettings()
{
    // A setting set directly (not through setsetting) is held to its range too.
    for (const SetupKey &k : setupkeys)
        if (!inrange(k, *k.value)) *k.value = k.def;
    // Two line buffers must fit into one block with room to spare.
    long long line = (long long)MAXLN + 1;
    // With 16 KB blocks, a MAXLN of 8190 passes (16384 against 16382), but 8191 makes both sides
    // 16384 and puts both defaults back.
    if ((long long)SIZEKBLOCK * 1024 <= 2 * line) {
        restore(MAXLN);
        restore(SIZEKBLOCK);
    }
    // The row buffers live in one allocation.
    if ((long long)MAXROWS * ((long long)MAXLN + 1) > INT_MAX / 2) {
        // The product is taken in long long because 4096 rows of the longest line exceed an int.
        // Only a MAXLN of 262143 or more can get here, so going back to 2048 shortens the line and
        // cannot upset the block check above.
        restore(MAXROWS);
        restore(MAXLN);
    }
}

void defaultsettings()
{
    for (const SetupKey &k : setupkeys) *k.value = k.def;
}

}  // namespace qx
