// Terminal, keyboard, configuration and dialogs: the globals this subsystem
// owns and the calls the rest of the editor makes into it.
#pragma once

#include "console/settings.h"
#include "console/terminal.h"
#include "console/signals.h"
#include "console/termcap.h"
#include "console/screen.h"
#include "console/display.h"
#include "console/windows.h"
#include "console/keydecoder.h"
#include "console/keytable.h"
#include "console/rcfile.h"
#include "console/keymaps.h"
#include "console/questions.h"
#include "console/menus.h"
#include "console/keytutor.h"
#include "console/helpboxes.h"
#include "console/mouse.h"
#include "console/fileprompts.h"
#include "console/browser.h"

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

}  // namespace qx
