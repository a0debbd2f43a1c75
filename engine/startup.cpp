// Start-up, the command-line walk and the usage text.
#include "engine/startup.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

const char QxVersion[] = "Linux QX 25-June-2023 Static Library Version";

const char *const helpTEXT[41] = {
    "Documentation is located in the editor, rightmost menu.",
    "Command line syntax:",
    "",
    " qx --h -dir:D -set:X -term:Y -key:Z -x -m FILE -gN",
    "",
    " where each switch is described below.",
    "",
    " --h       Print this help message on the terminal.",
    "",
    " -dir:D    Use directory D for support files",
    "           Example: qx  -dir:/usr/local/lib/qxe/",
    "",
    " -set:X    Use setup file X",
    "           Example: qx  -set:/home/jane/.qxrc",
    "",
    " -term:Y   Select terminal type Y",
    "           Example: qx  -term:vt100",
    "           Example: qx  -term:vt100internal",
    "",
    " -key:Z    Use key map file Z",
    "           Example: qx  -key:$HOME/qx-dump.key",
    "",
    " -x        Special setup for QX running in an xterm window",
    "           Example: xterm -fn vga -geometry 80x25 -e qx -x &",
    "           Switch -x changes 'exit' to 'suspend'. 'Quit' unchanged.",
    "   ",
    " -m        Setup for unix workstation mouse in an xterm window. A",
    "           mouse button 1 click sets the cursor. Mouse copy: click",
    "           button 1 then push SHIFT and drag the mouse. Mouse Paste:",
    "           click button middle to paste at the cursor location.",
    "",
    " FILE      A wildcard file list separated by spaces",
    "           Example: qx  paper.tex  p*.bib  intro.???",
    "",
    " -gN       Go to line number N after file load",
    "           Example: qx paper.tex -g4872",
    "           The -g switch applies to the file name immediately",
    "           preceding. One -g switch can be given for each file.",
    "            ",
    " Abbreviations are possible, e.g., 'qx -s:X -t:Y -k:Z FILES'.",
    " More than one -set: and -key: may be supplied.",
};

int SIZEBLOCK, HEADROOM, LINESIZE, SCRSIZE, FARSCROLL;
char **line;
char *scrbuf, *optbuf, *lineOneBottom, *lineTwoBottom, *savebuf;
char *sysv, *sysx, *sysvv;
char *srcharg, *lastarg, *replarg, *replsave, *reportBuf;
char *sysfile, *cd;
char *MATHFMT;
int insmode, tabstop;

static char *linestore;   // the line store's buffer, 3 x HEADROOM bytes

void showHelpTEXT(int argc, char **argv)
{
    for (int i = 0; i < argc; i++) {
        if (std::strncmp(argv[i], "--h", 3) == 0) {
            std::printf("%s\n", QxVersion);
            for (const char *l : helpTEXT) std::printf("%s\n", l);
            std::fflush(stdout);
            std::exit(0);
        }
    }
}

void derivesizes()
{
    checksettings();
    // However the terminal describes itself, the rows and lines stay sizes
    // that the buffers below can be made for.
    ROWMAX = MYmax(1, MYmin(ROWMAX, 1000));
    COLMAX = MYmax(1, MYmin(COLMAX, 8192));
    if (MAXLN <= COLMAX) MAXLN = COLMAX + 10;

    char note[128];
    // The row buffers live in one allocation. Too many rows for lines this
    // long: the rows give way, for the line length is what the text needs.
    if ((long long)MAXROWS * (MAXLN + 1) > INT_MAX / 2) {
        std::snprintf(note, sizeof note, "too many for lin=%d", MAXLN);
        refusesetting(&MAXROWS, note);
    }
    if (MAXROWS <= ROWMAX) MAXROWS = ROWMAX + 1;
    // The Tab key's stops must leave room on a line, as the tab question asks.
    if (TSTOPS > MAXLN - 2) {
        std::snprintf(note, sizeof note, "more than lin=%d allows", MAXLN);
        refusesetting(&TSTOPS, note);
    }
    // A block must hold two whole lines with room to spare: a block size
    // too small for the lines is raised, and the user told.
    if ((long long)SIZEKBLOCK * 1024 <= 2LL * (MAXLN + 1)) {
        const int raised = 2 * (MAXLN + 1) / 1024 + 1;
        std::snprintf(note, sizeof note, "Setting blo=%d raised to %d to hold two lines of lin=%d", SIZEKBLOCK,
                      raised, MAXLN);
        notesetting(note);
        SIZEKBLOCK = raised;
    }
    SIZEBLOCK = SIZEKBLOCK * 1024;
    HEADROOM = SIZEBLOCK + 2 * (MAXLN + 1);
    LINESIZE = MAXROWS;
    long long rows = (long long)MAXROWS * (MAXLN + 1);
    SCRSIZE = rows > INT_MAX ? -1 : MYmax((int)rows, HEADROOM);   // -1: "Out of memory"

    FARSCROLL = ROWMAX + 1;
}

void allocbuffers()
{
    const int L = MAXLN + 1;
    const int S = MYmax(L, MAXFN);
    line = reinterpret_cast<char **>(core((int)sizeof(char *) * LINESIZE));
    scrbuf = core(SCRSIZE);
    // The save writes the screen rows as they stand, so its output needs
    // memory of its own: a block and two lines.
    savebuf = core(HEADROOM);
    optbuf = core(L);
    lineOneBottom = core(L);
    lineTwoBottom = core(L);
    getkillercore();
    macrobuf = reinterpret_cast<char **>(core((int)sizeof(char *) * (MACNUM + 1)));
    macromax = reinterpret_cast<int *>(core((int)sizeof(int) * (MACNUM + 1)));
    for (int r = 0; r < MAXROWS; r++) line[r] = scrbuf + r * L;
    rowmarks = reinterpret_cast<unsigned char *>(core(MAXROWS));
    roworig = core(SCRSIZE);
    macbuf = macrobuf[0] = core(MAXMB + 1);
    sysv = core(S);
    sysx = core(S);
    sysvv = core(S);
    srcharg = core(L);
    lastarg = core(L);
    replarg = core(L);
    replsave = core(L);
    reportBuf = core(2 * L);
    sysfile = core(MAXFN);
    cd = core(MAXFN);
    linestore = core(3 * HEADROOM);
    bufbase = linestore + 1;               // the byte before it stays NUL
    ebuf = linestore + 3 * HEADROOM - 1;   // so does the last one
    emptylinestore();
    *cd = 0;
}

void releasebuffers()
{
    char *all[] = {scrbuf, savebuf, optbuf, lineOneBottom, lineTwoBottom, macbuf, sysv, sysx, sysvv,
                   srcharg, lastarg, replarg, replsave, reportBuf, sysfile, cd, linestore, roworig};
    for (char *p : all) std::free(p);
    std::free(rowmarks);
    rowmarks = nullptr;
    roworig = nullptr;
    std::free(line);
    std::free(macrobuf);
    std::free(macromax);
    if (finfo) {
        for (int i = 0; i < maxinfo; i++) std::free(finfo[i].name);
        std::free(finfo);
        finfo = nullptr;
    }
    releasekillercore();
}

void initslots()
{
    initfinfo();
    corefinfo(0, NOTEPAD);
    finfo[0].intexttype = intexttype;
    finfo[0].outtexttype = outtexttype;
    setfile(0);
    finfo[0].state = 1;
}

void scanswitches()
{
    for (int i = 1; i < loop.argc; i++) {
        const char *a = loop.argv[i];
        if (a[0] == '-' && a[1] == 'x') loop.xswitch = 1;
        if (a[0] == '-' && a[1] == 'm') {
            mouseswitch = 1;
            setmouse(1);
        }
    }
}

void walkargs()
{
    const int S = MYmax(MAXLN + 1, MAXFN);
    while (loop.argpos < loop.argc) {
        int i = loop.argpos++;
        const char *a = loop.argv[i];
        strncpy(sysv, a, S - 1);
        if (a[0] == '-' || isinfo(a)) continue;
        loop.gototext[0] = 0;
        if (i + 1 < loop.argc && std::strncmp(loop.argv[i + 1], "-g", 2) == 0)
            strncpy(loop.gototext, loop.argv[i + 1] + 2, GOTOTEXT - 1);
        loop.moreargs = i + 1 < loop.argc;
        runtail(Tail::load, KC_NOOP);
        loop.gototext[0] = 0;   // a file that did not load takes its "-g" with it
        return;
    }
    copydefaultfile();
    loop.moreargs = 0;
    if (usedfiles() != 1) {
        drawall();
    } else if (ACTIONSTART) {
        drawall();
        lcount();
        loop.nextkey = KC_MENU;
    } else {
        runtail(newfilecommand(), KC_NEWFILE);
    }
}

void qxmain(int argc, char **argv)
{
    // Before anything reads a setting.
    defaultsettings();
    showHelpTEXT(argc, argv);
    setup();
    progname = argv[0];
    loadinifile(argc, argv);
    loadtcap(argc, argv);
    insmode = INSMD;
    derivesizes();
    macmax = tabstop = fiddle = 0;
    XMSinit();
    getcorememblock();
    allocbuffers();
    initslots();
    *replarg = *replsave = 0;
    newcore(&MATHFMT, "%.08g");
    KEYMODE = 0;
    loadkeys(argc, argv);
    pastemarkerson();
    setdrawbuff();
    sorttable();
    getSHELL();
    initterminal();
    clrcon();
    macabort();
    toggleOffAllMsg();
    stylechange(drawstyle);
    if (argc > 1) drawall();
    loop.argc = argc;
    loop.argv = argv;
    loop.argpos = 1;
    scanswitches();
    walkargs();
    showrcnotice();
    keyloop();
}

}  // namespace qx
