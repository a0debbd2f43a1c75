// The handler table: which function runs each command code and its ENTER
// form. Codes without an entry are ignored by the key loop.
#include "engine/loop/commands.h"

#include "console/config/keymaps.h"
#include "console/config/keytutor.h"
#include "console/config/rcrewrite.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/manual.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/keys/mouse.h"
#include "console/terminal/statusrow.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/commands/blockmarks.h"
#include "engine/commands/bookmarks.h"
#include "engine/commands/calculator.h"
#include "engine/commands/conversions.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/commands/linedraw.h"
#include "engine/commands/notepad.h"
#include "engine/commands/programs.h"
#include "engine/commands/reform.h"
#include "engine/commands/search.h"
#include "engine/commands/searchdialog.h"
#include "engine/commands/settingscmds.h"
#include "engine/commands/words.h"
#include "engine/files/filecommands.h"
#include "engine/files/loading.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/loop/startup.h"

namespace qx {

// Maps command codes to the functions that run them, from a compile-time list of rows to a flat
// array of handlers indexed by slot. Checks made while compiling compare the rows with the key
// code list and with each other, so a misfit or repeated row stops the build. The array is filled
// from the rows at the first lookup that finds a slot; after that a lookup is one index
// calculation. The key loop calls the handler it gets from commandhandler() and passes the
// returned tail to runtail(), so handlers here end by naming a tail. Macro keys share one handler,
// which takes the macro number from loop.keycode.
static TailCall macrokeycommand() { return macrokey(loop.keycode - MACROKEY); }

// The row gives this function for the ENTER form too. The help sheet is closed here because
// Tail::cursor ends the command with curses() and runs no drawall().
static TailCall findcommand()
{
    getquerySearch();
    closehelpsheet();
    return Tail::cursor;
}

// The list is built again after every change; "." ends it and runs the
// macro picked, once the user confirms.
static TailCall macrotoolscommand()
{
    int r;
    do {
        // Set again on every round, because the editor comes back with 0 here after a change. The
        // key tutor in predispatch() calls the same editor with KC_KEYTUTOR instead.
        keysflag = KC_MACROTOOLS;
        r = edit_Keys_and_Macros();
    } while (r == -2 && keysflag == 0);
    // The next pass copies loop.keycode into lastkeycode, so it sees a no-op there and not this
    // command.
    loop.keycode = KC_NOOP;
    // A result other than -2 ends the loop as well, but picks nothing to run.
    if (r == -2) {
        int k = confirmtutorkey(keysflag);
        // The picked key goes through a pass of its own instead of being run from inside this
        // handler. A refused confirmation comes back as KC_NOOP and pushes nothing.
        if (k != KC_NOOP) pushbackkey(k);
    }
    return Tail::none;
}

// The prompt only collects the number; the move is made by gototail(), which runtail() calls for
// Tail::gotoline. That tail ignores a number of 0 or less and the line the cursor is already on.
static TailCall gotolinecommand()
{
    *promptanswer = 0;
    getqueryNumeric("GOTO line number: ");
    return Tail::gotoline;
}

static TailCall gotolinetext() { return Tail::gotoline; }

// A command and what runs it; enter runs its ENTER form, NULL when ENTER
// before the command does nothing. (The compiler cannot compare a handler
// with NULL while it checks the rows, so each row says whether it has one.)
struct Entry {
    // The plain command code, never its ENTER form; handlers() adds ENTERFORM itself to find the
    // second slot.
    int code;
    Handler run;
    Handler enter = nullptr;
    // Set only by the three-argument constructor, so it cannot disagree with enter as long as rows
    // are built through the constructors.
    bool hasenter = false;
    constexpr Entry(int c, Handler r) : code(c), run(r) {}
    constexpr Entry(int c, Handler r, Handler e) : code(c), run(r), enter(e), hasenter(true) {}
};

// By command family.
static constexpr Entry table[] = {
    // Key loop
    {KC_QUIT, quitcommand},
    {KC_SUSPEND, suspendcommand},
    {KC_REPEATCOUNT, repeatcount},
    {KC_MACROTOOLS, macrotoolscommand},
    {KC_FIND, findcommand, findcommand},
    {KC_GOTOLINE, gotolinecommand, gotolinetext},

    // File slots
    {KC_NEXTFILE, nextargcommand, nextargcommand},
    {KC_PREVFILE, prevfilecommand, prevfilecommand},
    {KC_OPEN, opencommand, opencommand},
    {KC_FINDWINDOW, findwindowcommand},
    {KC_NEWFILE, newfilecommand},
    {KC_CLOSE, closecommand},
    {KC_SAVECLOSE, saveclosecommand, writeunderenter},
    {KC_RELOAD, reloadcommand},
    {KC_RENAME, renamecommand},
    {KC_CREATEFOLDER, createfoldercommand},

    // Cursor motion
    {KC_UP, upcommand},
    {KC_DOWN, downcommand},
    {KC_LEFT, leftcommand},
    {KC_RIGHT, rightcommand},
    {KC_SCREENTOP, screentopcommand},
    {KC_SCREENBOTTOM, screenbottomcommand},
    {KC_INSERTLINE, insertlinecommand},
    {KC_PAGEDOWN, pagedowncommand, pagedowncommand},
    {KC_PAGEUP, pageupcommand, pageupcommand},
    {KC_SCROLLFWD, scrollfwdcommand, scrollfwdcommand},
    {KC_SCROLLBACK, scrollbackcommand, scrollbackcommand},
    {KC_FILETOP, filetopcommand, fileendcommand},
    {KC_FILEEND, fileendcommand},
    {KC_END, endcommand},
    {KC_HOME, homecommand},
    {KC_FOCUS, focuscommand},

    // In-line editing
    {KC_TAB, tabcommand, backtabcommand},
    {KC_BACKTAB, backtabcommand},
    {KC_RETURN, returncommand},
    {KC_NEWLINE, newlinecommand},
    {KC_SPLITLINE, splitlinecommand},
    {KC_DELCHAR, delcharcommand},
    {KC_BACKSPACE, backspacecommand},
    {KC_INSERTMODE, insertmodecommand},
    {KC_LITERAL, literalcommand},
    {KC_HIGHBIT, highbitcommand},
    {KC_CLEARLINE, clearlinecommand},

    // Kill lists (the ENTER forms of copy and paste reach NotePad records)
    {KC_DELETELINE, deletelinecommand, deletelinesenter},
    {KC_KILLTOEND, killtoendcommand, killtoendenter},
    {KC_KILLTOSTART, killtostartcommand},
    {KC_COPYLINE, copylinecommand, duptonotepadenter},
    {KC_PASTELINE, pastelinecommand, pasterecordenter},
    {KC_ERASELINES, eraselinescommand},
    {KC_RECOVERLINES, recoverlinescommand},
    {KC_MEMORYPURGE, memorypurgecommand},

    // Words, case, transposes and accents
    {KC_NEXTWORD, nextwordcommand},
    {KC_PREVWORD, prevwordcommand},
    {KC_WORDERASE, worderasecommand},
    {KC_LOWERCHAR, casecommand},
    {KC_UPPERCHAR, casecommand},
    {KC_LOWERWORD, casecommand},
    {KC_UPPERWORD, casecommand},
    {KC_CAPITALIZE, casecommand},
    {KC_CHARTRANSPOSE, chartransposecommand},
    {KC_LINETRANSPOSE, linetransposecommand},
    {KC_ACCENT, accentcommand},

    // Reform and centring
    {KC_JUSTIFY, justifycommand},
    {KC_CENTER, centercommand},

    // Search
    {KC_SEARCHFWD, searchfwdcommand, searchfwdcommand},
    {KC_SEARCHREV, searchrevcommand, searchrevcommand},
    {KC_SEARCHFWDLINE, searchfwdlinecommand, searchfwdlinecommand},
    {KC_SEARCHREVLINE, searchrevlinecommand, searchrevlinecommand},
    {KC_ZEROCHAR, zerocharcommand},
    {KC_FOLDCASE, foldcasecommand},
    {KC_REPLACE, replacecommand},

    // Block marks
    {KC_MARKBLOCK, markblockcommand},
    {KC_REVEALBLOCK, revealblockcommand},
    {KC_SWAPMARK, swapmarkcommand},

    // NotePad records and the work register
    {KC_MOVEBLOCK, moveblockcommand},
    {KC_COPYBLOCK, copyblockcommand},
    {KC_PASTEBLOCK, pasteblockcommand},
    {KC_DUPTONOTEPAD, duptonotepadcommand, duptonotepadenter},
    {KC_KILLTONOTEPAD, killtonotepadcommand, killtonotepadenter},
    {KC_ERASENOTEPAD, erasenotepadcommand},
    {KC_FILLREGX, fillregxcommand},
    {KC_PASTEREGX, pasteregxcommand},
    {KC_APPENDREGX, appendregxcommand},
    {KC_KILLREGX, killregxcommand},

    // Keyboard macros
    {KC_MACRORUN, macrorun},
    {KC_MACRORECORD, macrorecord},
    {KC_MACROREPEAT, macrorepeat},
    {KC_MACROSAVE, macrosave},

    // Key table and key maps
    {KC_KEYCONFLICT, keyconflictcommand},
    {KC_READKEYMAP, readkeymapcommand},
    {KC_EMACSKEYS, emacskeyscommand},
    {KC_WORDSTARKEYS, wordstarkeyscommand},
    {KC_NEKEYS, nekeyscommand},
    {KC_WORDPERFECTKEYS, wordperfectkeyscommand},
    {KC_QXKEYS, qxkeyscommand},

    // rc rewriting and dumps
    {KC_WRITEDUMPKEY, writedumpkeycommand},
    {KC_WRITEMACROKEY, writemacrokeycommand},

    // External programs
    {KC_SHELL, shellcommand, shellenter},
    {KC_EXECINFORM, execinformcommand, execinformenter},
    {KC_EXECQUIET, execquietcommand, execquietenter},
    {KC_PIPEINJECT, pipeinjectcommand},
    {KC_TEXTMANUAL, textmanualcommand},
    {KC_BRIEFMANUAL, briefmanualcommand},
    {KC_HTMLMANUAL, htmlmanualcommand},
    {KC_SETBROWSER, setbrowsercommand},
    {KC_PRINT, printfilecommand},

    // Loading
    {KC_INJECT, injectcommand, injectcommand},
    {KC_DIRINJECT, dirinjectcommand},

    // Saving
    {KC_SAVE, savecommand, writeunderenter},
    {KC_SAVECOPY, savecopycommand, writeunderenter},
    {KC_SAVESUSPEND, savesuspendcommand},
    {KC_BACKUPMODES, backupmodescommand},

    // Status row
    {KC_STATUSLINE, statuslinecommand},
    {KC_ASCIISTATUS, asciistatuscommand},

    // Settings
    {KC_SETTABS, settabscommand},
    {KC_AUTOINDENT, autoindentcommand},
    {KC_WORDWRAP, wordwrapcommand},
    {KC_SETDETAB, setdetabcommand},
    {KC_HIGHSTRIP, highstripcommand},
    {KC_INFO, infocommand},
    {KC_EXPORTIMPORT, exportimportcommand},
    {KC_WINDOWRESIZE, windowresizecommand},
    {KC_COLORSETUP, colorsetupcommand},
    {KC_PRINTER, printercommand},
    {KC_RESIZE, resizecommand},
    {KC_HANGINGINDENT, hangingindentcommand},
    {KC_MENUBOXSET, menuboxsetcommand},
    {KC_TRAILINGSPACE, trailingspacecommand},
    {KC_TABSETUP, tabsetupcommand},
    {KC_BANNERERRORS, bannererrorscommand},

    // Calculator and numeric conversions
    {KC_CALCULATE, calculatecommand},
    {KC_MATHFORMAT, mathformatcommand},
    {KC_TOINT, tointcommand},
    {KC_TODOUBLE, todoublecommand},
    {KC_HEXTODEC, hextodeccommand},
    {KC_OCTTODEC, octtodeccommand},

    // Bookmarks
    {KC_SETBOOKMARK, setbookmarkcommand},
    {KC_GOTOBOOKMARK, bookmarkscommand},
    {KC_BOOKMARKS, bookmarkscommand},

    // Line drawing
    {KC_BOXDRAW, boxdrawcommand},

    // Mouse
    {KC_MOUSE, mousecommand},
    {KC_MOUSEREPLY_t, mousereplycommand},
    {KC_MOUSEREPLY_T, mousereplycommand},
    {KC_MOUSEON, mouseoncommand},
    {KC_MOUSEOFF, mouseoffcommand},
    {KC_MOUSEHILITE, mousehilitecommand},

    // Bracketed paste
    {KC_PASTEMODE, pastemodecommand},
    {KC_PASTESTART, pastestartcommand},
    {KC_PASTEEND, pasteendcommand},
};

// A handler is reached only through a stage, and an ENTER handler only
// where the command's row gives its ENTER form a stage; a command whose
// ENTER form has a stage needs one.
static constexpr bool everyrowdispatched()
{
    // Runs while compiling, over the rows and the keycodes table, so a new command needs its entry
    // there as well as its row here.
    for (const Entry &e : table) {
        int i = keycodeindex(e.code);
        // The index is tested first because a code missing from keycodes gives a negative one,
        // which must not reach the array access beside it.
        if (i < 0 || !isdispatchstage(keycodes[i].stage)) return false;
        // Works in both directions: an ENTER handler whose command has no ENTER stage fails, and
        // so does an ENTER stage whose row has no handler.
        if (e.hasenter != isdispatchstage(keycodes[i].enter)) return false;
    }
    return true;
}

static constexpr bool eachcodeonce()
{
    // Compares every pair of rows, and by address, so that a row is not taken for a duplicate of
    // itself. Two rows may share a handler, as the case commands do, but not a code.
    for (const Entry &a : table)
        for (const Entry &b : table)
            if (&a != &b && a.code == b.code) return false;
    return true;
}

static_assert(everyrowdispatched(), "a handler row does not fit its command's stages");
// Without this check the later of two rows with the same code would silently overwrite the earlier
// one in handlers().
static_assert(eachcodeonce(), "a command has two handler rows");

// The slots run in blocks: plain commands, their ENTER forms in the same order, then one slot for
// MACROKEY itself and one for all macro keys. If there were 200 commands, the plain ones would
// take 0 to 199, the ENTER forms 200 to 399, then 400 and 401, making NSLOTS 402.
constexpr int NCOMMANDS = LASTCOMMAND - FIRSTCOMMAND + 1;
constexpr int MACROSLOT = 2 * NCOMMANDS;  // KC_MACROSAVE
constexpr int KEYSLOT = MACROSLOT + 1;    // every macro key
constexpr int NSLOTS = KEYSLOT + 1;

// Turns a code into its index in the handler array, or -1 when it has no place there. The code of
// every row must fall in one of these ranges, since handlers() uses the result as an index
// directly.
static int slotof(int code)
{
    if (code >= FIRSTCOMMAND && code <= LASTCOMMAND) return code - FIRSTCOMMAND;
    // Takes off both offsets and skips the plain block. With 200 commands, FIRSTCOMMAND + 2 has
    // slot 2 and its ENTER form has slot 202.
    if (isenterform(code)) return NCOMMANDS + code - ENTERFORM - FIRSTCOMMAND;
    if (code == MACROKEY) return MACROSLOT;
    // Macro numbers start at 1, because MACROKEY with nothing added is a command of its own.
    // MACROKEY + 3 lands in the shared slot, and macrokeycommand() then runs macro 3.
    if (code > MACROKEY && code <= MACROKEY + MACNUM) return KEYSLOT;
    return -1;
}

static Handler *handlers()
{
    // Static storage starts out zeroed, so a slot that no row fills stays NULL and reads as a code
    // without a handler.
    static Handler all[NSLOTS];
    static bool built = false;
    // The rows are spread out once, on the first call; later calls return the same array.
    if (!built) {
        for (const Entry &e : table) {
            all[slotof(e.code)] = e.run;
            // Skipped for rows without an ENTER form, whose slot in the second block keeps its
            // NULL.
            if (e.hasenter) all[slotof(e.code + ENTERFORM)] = e.enter;
        }
        // No row covers the macro keys, so their shared slot is filled by hand.
        all[KEYSLOT] = macrokeycommand;
        built = true;
    }
    return all;
}

// NULL can mean a code outside all the ranges or a slot that no row filled. run() in the key loop
// treats both alike: it calls nothing and runs no tail.
Handler commandhandler(int code)
{
    int s = slotof(code);
    return s < 0 ? nullptr : handlers()[s];
}

}  // namespace qx
