// Settings commands and the Internal info screen.
#include "engine/commands/settingscmds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "console/config/keymaps.h"
#include "console/config/rcfile.h"
#include "console/dialogs/promptinput.h"
#include "console/dialogs/questions.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/base/version.h"
#include "engine/files/loading.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/windowsize.h"

namespace qx {

// The most rows and columns the window may have: what the terminal shows
// below its status row, and lines of at most MAXLN-11 columns after the
// first.
static int mostrows() { return MYmax(1, MYmin(MAXROWS, terminalrows() - 1)); }
static int mostcolumns() { return MYmax(1, MYmin(terminalcols() - 1, MAXLN - 10)); }

void shrinkwindow()
{
    int rows = ROWMAX + 1, columns = COLMAX + 1;
    getnumquery("New ROWS", rows, 1, mostrows());
    getnumquery("New COLUMNS", columns, 1, mostcolumns());
    const int oldrows = ROWMAX;
    if (setwindowsize(rows - 1, columns - 1) != Resize::done) return;
    // The rows given up no longer show the text they showed.
    for (int r = ROWMAX + 1; r <= oldrows; r++) {
        putcursor(r, 0);
        eraseol();
    }
    curses();
}

// ---- Toggles and questions ----

void settoggle(const char *label, int *flag)
{
    *flag = !*flag;
    bbanner(label, *flag ? " ON" : " OFF");
    unshowFileCursor();
}

// Whether a value typed for a setting may become it: the rule the rc file
// is held to holds here too. A refusal is told, and waits for a key, for
// the next question would cover it.
static bool allowed(const int *setting, int value)
{
    const std::string why = settingrefusal(setting, value);
    if (why.empty()) return true;
    bellpressany(why.c_str());
    return false;
}

// A question for a setting: a number typed within lo..hi that the
// setting's rule allows becomes its value.
static void asksetting(const char *question, int *setting, int lo, int hi)
{
    int value = *setting;
    getnumquery(question, value, lo, hi);
    if (value != *setting && allowed(setting, value)) *setting = value;
}

void setdetab()
{
    char question[80];
    std::snprintf(question, sizeof question, "Detab %s. Toggle 1=ON, 0=OFF", DETABBER ? " ON" : " OFF");
    int on = DETABBER;
    getnumquery(question, on, 0, 1);
    DETABBER = on != 0;
    std::snprintf(question, sizeof question, "Current detab stop=%d. Set new detab stop", STOPS);
    int stops = STOPS;
    getnumquery(question, stops, 0, 256);
    // 0 keeps the stop.
    if (stops != 0 && stops != STOPS && allowed(&STOPS, stops)) STOPS = stops;
}

void settabs()
{
    asksetting("Tab stop for keyboard input", &TSTOPS, 1, MAXLN - 2);
    // A margin of 0 cannot be set here: 0 keeps it.
    int m = margin;
    getnumquery("Right margin", m, 0, MAXLN - 2);
    if (m != 0 && m != margin && allowed(&margin, m)) margin = m;
}

void setTabsDetab()
{
    setdetab();
    settabs();
}

int setinputoutput()
{
    asksetting("(1=DOS,2=MAC,3=UNIX,4=BINARY) Input", &intexttype, 1, 4);
    // A type chosen, the one the file has included, is every line's: a
    // file of mixed line ends is made one type.
    int out = outtexttype;
    getnumquery("(1=DOS,2=MAC,3=UNIX,4=BINARY) Output", out, 1, 4);
    if (*sysv && atoiLL(sysv) == out && allowed(&outtexttype, out)) {
        outtexttype = out;
        if (uniformends() > 0) fiddle = 1;
    }
    asksetting("(0=OFF,1=ON) Report import type", &ReportExportImport, 0, 1);
    getnumquery("(0=OFF,1=prompts ON) Block read", blockflag, 0, 1);
    // The current file's pair; the NotePad's is the one new slots start with.
    finfo[curfile].intexttype = intexttype;
    finfo[curfile].outtexttype = outtexttype;
    return outtexttype;
}

void setupcolors()
{
    asksetting("Screen attribute (0=std,7=mono,128=bold,112=rev video) ", &SYSATT, 0, 128);
    asksetting("Window title attribute (0,7,128,112) ", &titlattr, 0, 128);
    asksetting("Window border attribute (0,7,128,112) ", &bordattr, 0, 128);
    asksetting("Text foreground color (0,30-37) ", &textfgcolor, 0, 37);
    asksetting("Text background color (0,40-47) ", &textbgcolor, 0, 47);
    asksetting("Menu foreground color (0,30-37) ", &menufgcolor, 0, 37);
    asksetting("Menu background color (0,40-47) ", &menubgcolor, 0, 47);
    setansicolors();
    clearscreen();
}

// ---- Internal info ----

unsigned long farcoreleft() { return (unsigned long)MAXBLOCK * (unsigned long)SIZEBLOCK; }

// The number after the first word of a status line: "VmExe:   120 kB".
static long fieldvalue(const char *at)
{
    while (*at && *at != ' ') at++;
    while (*at == ' ') at++;
    return std::strtol(at, nullptr, 10);
}

int my_getrusage(int, MemoryUsage &usage)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", (int)getpid());
    FILE *f = std::fopen(path, "r");
    if (!f) return USAGE_NOFILE;
    char buf[512];
    while (fgetLN(buf, f) != -1) {
        if (const char *at = std::strstr(buf, "VmExe")) usage.sharedtext = fieldvalue(at);
        if (const char *at = std::strstr(buf, "VmData")) usage.privatedata = fieldvalue(at);
        if (const char *at = std::strstr(buf, "VmStk")) usage.stack = fieldvalue(at);
    }
    std::fclose(f);
    return USAGE_READ;
}

std::string getusageBSD()
{
    MemoryUsage u;
    if (my_getrusage(0, u) != USAGE_READ) return "";
    char buf[128];
    std::snprintf(buf, sizeof buf, "Shared Text=%lu, Private Data=%lu, Stack=%lu", (unsigned long)u.sharedtext,
                  (unsigned long)u.privatedata, (unsigned long)u.stack);
    return buf;
}

static void displaymemoryleft()
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "File size max = %lu bytes", farcoreleft());
    xPrint(buf);
    crlf();
    xPrint(getusageBSD().c_str());
    crlf();
}

int options()
{
    static const int maxfn = MAXFN;
    struct InfoRow {
        const char *label;
        const int *value;
    };
    const InfoRow opt[] = {
        {QxVersion, nullptr},   {"", nullptr},
        {"Max files    ", &maxinfo}, {"Active Files ", &sysarg},
        {"Max file name", &maxfn},   {"Blocks in use", &USEDBLOCK},
        {"Blocks total ", &MAXBLOCK}, {"Block size   ", &SIZEBLOCK},
        {"Max columns  ", &MAXLN},    {"Max rows     ", &MAXROWS},
        {"Columns 0 to ", &COLMAX},   {"Rows 0 to    ", &ROWMAX},
        {"", nullptr},
    };
    sysarg = usedfiles();
    const std::pair<const char *, std::string> names[] = {
        {"TERM=", termtype ? termtype : ""},
        {"Keymap=", INIFILE},
        {"SrcDir=", SRCDIR ? SRCDIR : ""},
        {"SetUp=", USERFILE ? USERFILE : ""},
    };
    // The whole screen, painted again as it is whenever the screen is.
    auto screen = [&] {
        clearscreen();
        int i = 0;
        for (const InfoRow &o : opt) {
            std::string text = o.label;
            if (o.value) text += ": " + std::to_string((unsigned)*o.value);
            xPrint(text.c_str(), i++, 1);
        }
        crlf();
        displaymemoryleft();
        for (const auto &[what, name] : names) {
            xPrint((what + name).c_str());
            crlf();
        }
    };
    screen();
    Waiting shown(screen);
    pressany("");
    return 0;
}

// ---- Commands ----

TailCall settabscommand()
{
    settabs();
    return Tail::status;
}

TailCall autoindentcommand()
{
    settoggle("Indent", &INDENAUTO);
    return Tail::cursor;
}

TailCall wordwrapcommand()
{
    settoggle("Word wrap", &WRDWRP);
    return Tail::cursor;
}

TailCall setdetabcommand()
{
    setdetab();
    return Tail::status;
}

TailCall highstripcommand()
{
    settoggle("High strip", &BITSTRIP);
    return Tail::cursor;
}

TailCall infocommand()
{
    options();
    return Tail::redraw;
}

TailCall exportimportcommand()
{
    setinputoutput();
    return Tail::status;
}

TailCall windowresizecommand()
{
    shrinkwindow();
    return Tail::status;
}

TailCall colorsetupcommand()
{
    setupcolors();
    return Tail::redraw;
}

TailCall printercommand()
{
    pressany("All print setup should be in shell script printfilter");
    return Tail::status;
}

TailCall resizecommand()
{
    resizetoterminal();
    return Tail::status;
}

TailCall hangingindentcommand()
{
    settoggle("Hanging indent", &HangingIndent);
    return Tail::cursor;
}

TailCall menuboxsetcommand()
{
    asksetting("Menu box character set (0=Text,1=vga1,2=vga2,3=iso1,4=iso2) ", &boxcharset, 0, 4);
    return Tail::status;
}

TailCall trailingspacecommand()
{
    settoggle("Stripping", &BLANKSTRIP);
    return Tail::cursor;
}

TailCall tabsetupcommand()
{
    setTabsDetab();
    return Tail::status;
}

TailCall bannererrorscommand()
{
    asksetting("Report keyboard input error (banner) 1=on, 0=off", &keymapcomplaint, 0, 1);
    return Tail::status;
}

}  // namespace qx
