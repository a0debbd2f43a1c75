// The settings globals and the table that names them in rc files.
#include "engine/base/settings.h"

#include <climits>
#include <cstdio>
#include <string>

namespace qx {

// Zero until start-up fills them from the table below (defaultsettings).
int KEYMODE, INDENAUTO, HangingIndent, WRDWRP, margin, BITSTRIP, DETABBER, FOLDCASE, INSMD, BACKUPS,
    DOSTATUS, TSTOPS, STOPS, drawstyle, intexttype, outtexttype, ReportExportImport, MAXMB, maxinfo,
    MACNUM, SYSATT, titlattr, windattr, bordattr, boxcharset, MAXLN, MAXROWS, ROWMAX, COLMAX,
    EMACSMODE, _egavga, abortkey, PRTlpp, PRTleft, PRTtop, PRTbot, PRTff, TABINSERT, boundarybyte,
    MAXKILLER, MAXXMS, SIZEKBLOCK, ACTIONSTART, BLANKSTRIP, mouseswitch, ansimode, textfgcolor,
    textbgcolor, menufgcolor, menubgcolor, SUSPENDexit, keymapcomplaint;

// Counts and sizes are bounded so that every buffer size computed from
// them fits an int; the rest take the values their users understand.
constexpr int BIG = 1 << 20;

// Each row gives key, destination, default, lowest and highest value, and extra rule. Rows
// spanning INT_MIN to INT_MAX can't fail the range test, so any int is taken there. The lookup by
// key stops at the first match, so no two rows may share their three characters. NSETTINGS has to
// equal the number of rows: a surplus row doesn't compile, while a missing one leaves a row of
// null pointers that the loops below would follow.
const SetupKey setupkeys[NSETTINGS] = {
    {"sel", &KEYMODE, 0, 0, 5, Also::nothing},
    {"aut", &INDENAUTO, 1, INT_MIN, INT_MAX, Also::nothing},
    {"han", &HangingIndent, 1, INT_MIN, INT_MAX, Also::nothing},
    {"wor", &WRDWRP, 0, INT_MIN, INT_MAX, Also::nothing},
    {"rig", &margin, 72, 0, BIG, Also::nothing},
    {"bit", &BITSTRIP, 0, INT_MIN, INT_MAX, Also::nothing},
    {"det", &DETABBER, 1, INT_MIN, INT_MAX, Also::nothing},
    {"fol", &FOLDCASE, 1, INT_MIN, INT_MAX, Also::nothing},
    {"ins", &INSMD, 1, INT_MIN, INT_MAX, Also::nothing},
    {"bac", &BACKUPS, 1, 0, 2, Also::nothing},
    {"sta", &DOSTATUS, 1, 0, 3, Also::nothing},
    {"scr", &TSTOPS, 8, 1, BIG, Also::nothing},
    {"fil", &STOPS, 8, 1, 256, Also::pow2},
    {"dra", &drawstyle, 1, 1, 5, Also::nothing},
    {"imp", &intexttype, 3, 1, 4, Also::nothing},
    {"exp", &outtexttype, 3, 1, 4, Also::nothing},
    {"rep", &ReportExportImport, 1, INT_MIN, INT_MAX, Also::nothing},
    {"max", &MAXMB, 256, 1, BIG, Also::nothing},
    {"inf", &maxinfo, 500, 2, BIG, Also::nothing},
    {"ava", &MACNUM, 100, 1, BIG, Also::nothing},
    {"oth", &SYSATT, 7, INT_MIN, INT_MAX, Also::nothing},
    {"tit", &titlattr, 128, INT_MIN, INT_MAX, Also::nothing},
    {"win", &windattr, 7, INT_MIN, INT_MAX, Also::nothing},
    {"bor", &bordattr, 112, INT_MIN, INT_MAX, Also::nothing},
    {"box", &boxcharset, 0, 0, 4, Also::nothing},
    {"lin", &MAXLN, 2048, 80, BIG, Also::nothing},
    {"mos", &MAXROWS, 40, 3, 4096, Also::nothing},
    {"row", &ROWMAX, 22, INT_MIN, INT_MAX, Also::nothing},
    {"col", &COLMAX, 79, INT_MIN, INT_MAX, Also::nothing},
    {"ret", &EMACSMODE, 0, INT_MIN, INT_MAX, Also::nothing},
    {"cga", &_egavga, 1, INT_MIN, INT_MAX, Also::nothing},
    {"abo", &abortkey, 21, INT_MIN, INT_MAX, Also::nothing},
    {"lpp", &PRTlpp, 55, INT_MIN, INT_MAX, Also::nothing},
    {"lef", &PRTleft, 5, INT_MIN, INT_MAX, Also::nothing},
    {"top", &PRTtop, 5, INT_MIN, INT_MAX, Also::nothing},
    {"bot", &PRTbot, 6, INT_MIN, INT_MAX, Also::nothing},
    {"for", &PRTff, 1, INT_MIN, INT_MAX, Also::nothing},
    {"tab", &TABINSERT, 0, INT_MIN, INT_MAX, Also::nothing},
    {"sea", &boundarybyte, -128, -128, 255, Also::notzero},
    {"kil", &MAXKILLER, 400, 1, BIG, Also::nothing},
    {"xms", &MAXXMS, 131072, 1, BIG, Also::nothing},
    {"blo", &SIZEKBLOCK, 16, 1, 65536, Also::nothing},
    {"act", &ACTIONSTART, 1, INT_MIN, INT_MAX, Also::nothing},
    {"tra", &BLANKSTRIP, 0, INT_MIN, INT_MAX, Also::nothing},
    {"xmo", &mouseswitch, 0, INT_MIN, INT_MAX, Also::nothing},
    {"ans", &ansimode, 1, INT_MIN, INT_MAX, Also::nothing},
    {"tfg", &textfgcolor, 30, INT_MIN, INT_MAX, Also::nothing},
    {"tbg", &textbgcolor, 106, INT_MIN, INT_MAX, Also::nothing},
    {"mfg", &menufgcolor, 37, INT_MIN, INT_MAX, Also::nothing},
    {"mbg", &menubgcolor, 44, INT_MIN, INT_MAX, Also::nothing},
    {"sus", &SUSPENDexit, 0, INT_MIN, INT_MAX, Also::nothing},
    {"kbd", &keymapcomplaint, 1, INT_MIN, INT_MAX, Also::nothing},
};

// Why value breaks the setting's rule; nullptr when it does not.
static const char *fault(const SetupKey &k, int value)
{
    if (value < k.lo || value > k.hi) return "out of range";
    // Clearing the lowest set bit leaves nothing of a power of two: 8 & 7 is 0 and passes, 12 & 11
    // is 8 and is refused. Zero would pass too, so a row with this rule needs a lower bound of at
    // least 1.
    if (k.also == Also::pow2 && (value & (value - 1)) != 0) return "not a power of two";
    if (k.also == Also::notzero && value == 0) return "0 is not allowed";
    return nullptr;
}

// The first note in full and how many came after it.
static char firstnote[160];
static int notes;

void notesetting(const char *text)
{
    // Every call counts, but only the first stores its text, cut to 159 bytes if longer.
    if (notes++ == 0) std::snprintf(firstnote, sizeof firstnote, "%s", text);
}

const char *settingsnotice()
{
    // Static, so the returned pointer outlives the call; the next call with several notes rewrites
    // it. The 24 extra bytes hold the suffix even with a ten-digit count. Three notes give the
    // first text followed by "(and 2 more)".
    static char shown[sizeof firstnote + 24];
    if (notes == 0) return "";
    if (notes == 1) return firstnote;
    std::snprintf(shown, sizeof shown, "%s (and %d more)", firstnote, notes - 1);
    return shown;
}

void clearsettingsnotes()
{
    // The count decides what settingsnotice returns and whether the next note is stored, so
    // zeroing it makes room for a new first note.
    notes = 0;
    *firstnote = 0;
}

static std::string refusal(const SetupKey &k, int value, const char *why)
{
    // As large as firstnote, so a refusal that fits here is stored there without a further cut.
    char text[sizeof firstnote];
    std::snprintf(text, sizeof text, "Setting %s=%d refused: %s", k.key, value, why);
    return text;
}

static void noterefusal(const SetupKey &k, int value, const char *why)
{
    notesetting(refusal(k, value, why).c_str());
}

std::string settingrefusal(const int *setting, int value)
{
    // The row is found by the address of the global, not by its key. Nothing is stored or noted
    // here, so a caller can test a value before assigning it.
    for (const SetupKey &k : setupkeys)
        if (k.value == setting)
            if (const char *why = fault(k, value)) return refusal(k, value, why);
    return "";
}

int setsetting(const char *key, int value)
{
    for (const SetupKey &k : setupkeys) {
        // The comparison stops at the first differing byte, so a key shorter than three characters
        // isn't read beyond its NUL. Bytes after the third are ignored.
        if (key[0] == k.key[0] && key[1] == k.key[1] && key[2] == k.key[2]) {
            // The check comes before the store, so a refused value leaves the setting as it was:
            // "fil" with 12 is within 1 to 256 but no power of two, so STOPS keeps its value and
            // the result is 0.
            if (const char *why = fault(k, value)) {
                noterefusal(k, value, why);
                return 0;
            }
            *k.value = value;
            return 1;
        }
    }
    return 0;
}

void refusesetting(int *setting, const char *why)
{
    for (const SetupKey &k : setupkeys) {
        if (k.value == setting) {
            // The note prints the value still held in the setting, so it has to be made before the
            // default overwrites it.
            noterefusal(k, *setting, why);
            *setting = k.def;
            return;
        }
    }
}

// Each default in the table meets its own row's rule, so a setting repaired here passes a second
// run without another note.
void checksettings()
{
    // A setting set directly (not through setsetting) is held to its range too.
    for (const SetupKey &k : setupkeys)
        if (const char *why = fault(k, *k.value)) refusesetting(k.value, why);
}

// Defaults are stored without a check, and notes made earlier are dropped, so this has to run
// before rc values are applied.
void defaultsettings()
{
    for (const SetupKey &k : setupkeys) *k.value = k.def;
    clearsettingsnotes();
}

}  // namespace qx
