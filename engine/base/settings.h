// The numeric settings: their globals, their three-letter rc keys, their
// compiled-in defaults and the ranges the buffers sized from them can live with.
#pragma once

#include <string>

namespace qx {

// The settings, each named by its rc key in the table below.
extern int KEYMODE, INDENAUTO, HangingIndent, WRDWRP, margin, BITSTRIP, DETABBER,
    FOLDCASE, INSMD, BACKUPS, DOSTATUS, TSTOPS, STOPS, drawstyle, intexttype,
    outtexttype, ReportExportImport, MAXMB, maxinfo, MACNUM, SYSATT, titlattr,
    windattr, bordattr, boxcharset, MAXLN, MAXROWS, ROWMAX, COLMAX, EMACSMODE,
    _egavga, abortkey, PRTlpp, PRTleft, PRTtop, PRTbot, PRTff, TABINSERT, boundarybyte,
    MAXKILLER, MAXXMS, SIZEKBLOCK, ACTIONSTART, BLANKSTRIP, mouseswitch, ansimode,
    textfgcolor, textbgcolor, menufgcolor, menubgcolor, SUSPENDexit,
    keymapcomplaint;

// A rule a setting's value must meet besides its range.
enum class Also {
    nothing,
    pow2,      // a power of two (tab widths)
    notzero,   // anything but 0 (the boundary byte: a NUL would end the line it is typed into)
};

struct SetupKey {
    const char *key;   // three characters, compared with the first three bytes of an rc line
    int *value;        // the setting
    int def;           // compiled-in default
    int lo, hi;        // accepted range; a value outside it keeps the current value
    Also also;
};

constexpr int NSETTINGS = 52;
extern const SetupKey setupkeys[NSETTINGS];

// Sets the setting whose key is the first three bytes of key to value when
// value lies in its range; returns 1 when set, 0 when the key is unknown or
// the value was refused. A refusal is noted for the status row.
int setsetting(const char *key, int value);

// Holds every setting to its range once all are read (a refused one gets
// its default back, noted); start-up then fits the settings that depend on
// each other.
void checksettings();

// Whether a value typed while the editor runs may become the setting: ""
// when it may (or the setting has no row in the table), else the same
// "Setting key=value refused: why" that start-up notes.
std::string settingrefusal(const int *setting, int value);

// Puts the setting back to its default and notes "Setting key=value
// refused: why".
void refusesetting(int *setting, const char *why);

// Notes a change start-up made to the settings (one sentence). Start-up
// shows the first note, with the count of the others, once on the status row.
void notesetting(const char *text);
const char *settingsnotice();   // that text; "" when nothing was noted
void clearsettingsnotes();

// Sets every setting to its compiled-in default, with no notes. The table
// is the only place that holds the defaults: start-up calls this before
// anything reads a setting.
void defaultsettings();

}  // namespace qx
