// Start-up, the command-line walk and the usage text.
#include "engine/loop/startup.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/config/keymaps.h"
#include "console/config/keytutor.h"
#include "console/config/rcfile.h"
#include "console/config/rcrewrite.h"
#include "console/dialogs/browser.h"
#include "console/dialogs/helpboxes.h"
#include "console/dialogs/listwindow.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/keys/mouse.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/signals.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/base/version.h"
#include "engine/commands/blockmarks.h"
#include "engine/commands/calculator.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/commands/linedraw.h"
#include "engine/commands/programs.h"
#include "engine/commands/search.h"
#include "engine/commands/searchdialog.h"
#include "engine/commands/words.h"
#include "engine/files/filecommands.h"
#include "engine/files/loading.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/windowsize.h"

namespace qx {

// Brings the editor up in a fixed order and then gives control to the key loop for good. Settings
// are read before memory is allocated, and keys and terminal are ready before the first file
// argument is loaded. The walk over the arguments loads one file per call and keeps its place in
// cmdline, so the next-file command can take it up again later. Loading itself is left to the key
// loop's tails, which also use up the line number given with a file. Asking for the usage text
// ends the program before any of this setup.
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

// Holds the place in the argument walk between calls, as well as the switches. setupslot() takes
// gototext from here and empties it, and leavetail() looks at xswitch.
CommandLine cmdline;

void showHelpTEXT(int argc, char **argv)
{
    for (int i = 0; i < argc; i++) {
        // Only the first three characters are compared, so "--help" works too, at any position
        // among the arguments.
        if (std::strncmp(argv[i], "--h", 3) == 0) {
            std::printf("%s\n", QxVersion);
            // Each entry goes to "%s", so the array size must match the number of strings: a
            // shorter list would leave null pointers at the end.
            for (const char *l : helpTEXT) std::printf("%s\n", l);
            std::fflush(stdout);
            std::exit(0);
        }
    }
}

// Puts the modules back to their starting state, so it has to run before settings, keys or
// arguments are loaded; anything stored earlier in what it resets is lost.
void resetall()
{
    loaddefaultkeys();
    resetkeydecoder();
    resetkeyloop();
    cmdline = CommandLine{};
    resetterminal();
    resettermcap();
    resetsignals();
    resetscreen();
    resetdisplay();
    resetrepaint();
    resetrcfile();
    resetrcrewrite();
    resetkeymaps();
    resetaccents();
    resetprograms();
    clearsettingsnotes();
    resetstatusrow();
    resetloading();
    resetsaving();
    resetcalculator();
    resetwindows();
    resetmenus();
    resetlistwindow();
    resetkeytutor();
    resetbrowser();
    resethelpboxes();
    resetsearch();
    resetkilllist();
    resetsearchdialog();
    resetblockmarks();
    resetpaste();
    resetlinedraw();
    resetinlineedit();
    // The calls back up that the lower layers make through hooks.
    applyresize = resizewaiting;
}

// qxmain() calls this after loadinifile(), when the settings are in place. The slots come last,
// because initslots() already opens one.
void allocall()
{
    derivesizes();
    XMSinit();
    getcorememblock();
    allocbuffers();
    getlinestorecore();
    getmacrocore();
    getkillercore();
    initslots();
}

// Undoes allocall() from the end backwards: slots first, the pool last, since scrapped slots give
// their blocks back to the pool.
void releaseall()
{
    releaseslots();
    releasekillercore();
    releasemacrocore();
    releaselinestorecore();
    releasebuffers();
    releasepool();
}

// Slot 0 is the NotePad and exists before any file is loaded, which is why walkargs() takes a
// count of 1 used slot to mean that no file is open.
void initslots()
{
    initfinfo();
    corefinfo(0, NOTEPAD);
    finfo[0].intexttype = intexttype;
    finfo[0].outtexttype = outtexttype;
    setfile(0);
    finfo[0].state = 1;
    // Comes last, so that the working state is read from the slot after its fields are set.
    getfinfo(&textchanged);
}

// Goes through all the arguments at once, because walkargs() stops at each file: in "qx a.tex -x"
// the switch must count before a.tex is loaded.
void scanswitches()
{
    for (int i = 1; i < cmdline.argc; i++) {
        const char *a = cmdline.argv[i];
        if (a[0] == '-' && a[1] == 'x') cmdline.xswitch = 1;
        if (a[0] == '-' && a[1] == 'm') {
            mouseswitch = 1;
            // Without a key for the report, clicks would arrive as typed bytes.
            if (mousekeys()) setmouse(1);
        }
    }
}

// Loads the next file argument and returns, leaving argpos just behind it. For "qx a.tex -g12
// b.tex" the first call loads a.tex with gototext "12"; the second skips "-g12", loads b.tex with
// gototext empty and sets moreargs to 0.
void walkargs()
{
    const int S = scratchsize();
    while (cmdline.argpos < cmdline.argc) {
        int i = cmdline.argpos++;
        const char *a = cmdline.argv[i];
        copystrn(promptanswer, a, S - 1);
        // An argument that starts with "-" is never taken as a file name, and that includes a "-g"
        // already used with the file before it.
        if (a[0] == '-' || isinfo(a)) continue;
        cmdline.gototext[0] = 0;
        if (i + 1 < cmdline.argc && std::strncmp(cmdline.argv[i + 1], "-g", 2) == 0)
            copystrn(cmdline.gototext, cmdline.argv[i + 1] + 2, GOTOTEXT - 1);
        // Tells only that arguments follow, not that one is a file. If just switches are left, the
        // next call runs through them and ends below the loop.
        cmdline.moreargs = i + 1 < cmdline.argc;
        runtail(Tail::load, KC_NOOP);
        cmdline.gototext[0] = 0;   // a file that did not load takes its "-g" with it
        return;
    }
    sysfilefromslot();
    cmdline.moreargs = 0;
    if (usedfiles() != 1) {
        drawall();
    } else if (ACTIONSTART) {
        drawall();
        repaintstatus();
        // The menu is not opened here: its key is put back for the first pass of the key loop.
        pushbackkey(KC_MENU);
    } else {
        // This call does not come through dispatch, so the tail it returns has to be run here.
        runtail(newfilecommand(), KC_NEWFILE);
    }
}

TailCall nextargcommand()
{
    if (cmdline.moreargs) {
        walkargs();
        // walkargs() has already run the tails for what it did, so nothing is left for the caller
        // to run.
        return Tail::none;
    }
    return nextfilecommand();
}

void qxmain(int argc, char **argv)
{
    // Before anything reads a setting.
    defaultsettings();
    showHelpTEXT(argc, argv);
    resetall();
    setup();
    progname = argv[0];
    loadinifile(argc, argv);
    loadtcap(argc, argv);
    readcharset();
    insmode = INSMD;
    allocall();
    KEYMODE = 0;
    loadkeys(argc, argv);
    pastemarkerson();
    setdrawbuff();
    sorttable();
    getSHELL();
    initterminal();
    droptypeahead();
    macabort();
    toggleOffAllMsg();
    stylechange(drawstyle);
    if (argc > 1) drawall();
    // Stored only now because resetall() clears cmdline. The walk starts at 1 to pass over the
    // program name.
    cmdline.argc = argc;
    cmdline.argv = argv;
    cmdline.argpos = 1;
    scanswitches();
    walkargs();
    // The menu opening at once would cover the notice before anyone saw it.
    showrcnotice(loop.nextkey == KC_MENU);
    // Does not return; the program ends through quit().
    keyloop();
}

}  // namespace qx
