// The command table: which function runs each command code. Codes without
// an entry are ignored by the key loop.
#include "engine/commands.h"

#include "console/keydecoder.h"
#include "console/keytutor.h"
#include "console/questions.h"
#include "console/settings.h"
#include "console/windows.h"
#include "engine/buffers.h"
#include "engine/cursor.h"
#include "engine/fileslots.h"
#include "engine/inlineedit.h"
#include "engine/keycodes.h"
#include "engine/keyloop.h"
#include "engine/loading.h"
#include "engine/saving.h"
#include "engine/searchdialog.h"
#include "engine/statusrow.h"

namespace qx {

// Finds the function that runs a command code. The pairs in table are spread once, at the first
// lookup, into an array that slotof indexes, so later lookups need no search. commandhandler
// copies a pointer out of that array, while handlerslot hands out the slot itself, which a caller
// can overwrite to change what later lookups return. All macro keys share one slot, so
// macrokeycommand works out which key it was by taking MACROKEY off loop.keycode.
static TailCall macrokeycommand() { return macrokey(loop.keycode - MACROKEY); }

static TailCall findcommand()
{
    getquerySearch("Search for:");
    closehelpsheet();
    return Tail::cursor;
}

// The tool is entered again for as long as it returns -2, and keysflag is set afresh before each
// round. The code left in loop.keycode at the end is KC_NOOP, not the one that led here.
static TailCall macrotoolscommand()
{
    do keysflag = KC_MACROTOOLS;
    while (edit_Keys_and_Macros() == -2);
    loop.keycode = KC_NOOP;
    return Tail::none;
}

// Empties sysv before asking, so no earlier text is there when the question comes up. The ENTER
// form, gotolinetext, neither clears nor asks and goes straight to the same tail.
static TailCall gotolinecommand()
{
    *sysv = 0;
    getqueryNumeric("GOTO line number: ");
    return Tail::gotoline;
}

static TailCall gotolinetext() { return Tail::gotoline; }

struct Entry {
    int code;
    Handler run;
};

// The order of entries does not matter, but if two share a slot the later one wins. Each code must
// be one slotof accepts, because handlers() uses the result as an index without checking for -1.
static const Entry table[] = {
    // Key loop
    {KC_QUIT, quitcommand},
    {KC_SUSPEND, suspendcommand},
    {KC_REPEATCOUNT, repeatcount},
    {KC_MACROTOOLS, macrotoolscommand},
    {KC_FIND, findcommand},
    {KC_FIND + ENTERFORM, findcommand},
    {KC_GOTOLINE, gotolinecommand},
    {KC_GOTOLINE + ENTERFORM, gotolinetext},

    // File slots
    {KC_NEXTFILE, nextfilecommand},
    {KC_NEXTFILE + ENTERFORM, nextfilecommand},
    {KC_PREVFILE, prevfilecommand},
    {KC_PREVFILE + ENTERFORM, prevfilecommand},
    {KC_OPEN, opencommand},
    {KC_OPEN + ENTERFORM, opencommand},
    {KC_FINDWINDOW, findwindowcommand},
    {KC_NEWFILE, newfilecommand},
    {KC_CLOSE, closecommand},
    {KC_SAVECLOSE, saveclosecommand},
    {KC_SAVECLOSE + ENTERFORM, saveclosecommand},
    {KC_RELOAD, reloadcommand},
    {KC_RENAME, renamecommand},

    // Cursor motion
    {KC_UP, upcommand},
    {KC_DOWN, downcommand},
    {KC_LEFT, leftcommand},
    {KC_RIGHT, rightcommand},
    {KC_SCREENTOP, screentopcommand},
    {KC_SCREENBOTTOM, screenbottomcommand},
    {KC_INSERTLINE, insertlinecommand},
    {KC_PAGEDOWN, pagedowncommand},
    {KC_PAGEDOWN + ENTERFORM, pagedowncommand},
    {KC_PAGEUP, pageupcommand},
    {KC_PAGEUP + ENTERFORM, pageupcommand},
    {KC_SCROLLFWD, scrollfwdcommand},
    {KC_SCROLLFWD + ENTERFORM, scrollfwdcommand},
    {KC_SCROLLBACK, scrollbackcommand},
    {KC_SCROLLBACK + ENTERFORM, scrollbackcommand},
    {KC_FILETOP, filetopcommand},
    {KC_FILETOP + ENTERFORM, filetopcommand},
    {KC_FILEEND, fileendcommand},
    {KC_END, endcommand},
    {KC_HOME, homecommand},
    {KC_FOCUS, focuscommand},

    // In-line editing
    {KC_TAB, tabcommand},
    {KC_TAB + ENTERFORM, tabcommand},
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

    // Keyboard macros
    {KC_MACRORUN, macrorun},
    {KC_MACRORECORD, macrorecord},
    {KC_MACROREPEAT, macrorepeat},
    {KC_MACROSAVE, macrosave},

    // Loading
    {KC_INJECT, injectcommand},
    {KC_INJECT + ENTERFORM, injectcommand},
    {KC_DIRINJECT, dirinjectcommand},

    // Saving
    {KC_SAVE, savecommand},
    {KC_SAVE + ENTERFORM, savecommand},
    {KC_SAVECOPY, savecopycommand},
    {KC_SAVECOPY + ENTERFORM, savecopycommand},
    {KC_SAVESUSPEND, savesuspendcommand},
    {KC_BACKUPMODES, backupmodescommand},

    // Status row
    {KC_STATUSLINE, statuslinecommand},
    {KC_ASCIISTATUS, asciistatuscommand},

};

// Raise this when a command code above 1196 is added. The plain codes take slots 0 to 195, the
// ENTER forms 196 to 391, and the slots after them move along.
constexpr int NCOMMANDS = 196;           // 1001 .. 1196
constexpr int MACROSLOT = 2 * NCOMMANDS;  // KC_MACROSAVE
constexpr int KEYSLOT = MACROSLOT + 1;    // every macro key
constexpr int NSLOTS = KEYSLOT + 2;       // and one that holds nothing

static int slotof(int code)
{
    if (code > 1000 && code <= 1000 + NCOMMANDS) return code - 1001;
    // The ENTER forms follow the plain codes in the same order: 1003 gets slot 2, and 1003 +
    // ENTERFORM gets 196 + 2 = 198.
    if (code > 1000 + ENTERFORM && code <= 1000 + ENTERFORM + NCOMMANDS)
        return NCOMMANDS + code - ENTERFORM - 1001;
    if (code == MACROKEY) return MACROSLOT;
    if (code > MACROKEY && code <= MACROKEY + MACNUM) return KEYSLOT;
    return -1;
}

static Handler *handlers()
{
    // Being static, the array starts out all null, which is how a code without an entry comes to
    // have no handler.
    static Handler all[NSLOTS];
    static bool built = false;
    if (!built) {
        for (const Entry &e : table) all[slotof(e.code)] = e.run;
        all[KEYSLOT] = macrokeycommand;
        built = true;
    }
    return all;
}

Handler &handlerslot(int code)
{
    int s = slotof(code);
    Handler *all = handlers();
    if (s < 0) {
        // The spare slot is cleared at each such call, since an earlier caller may have stored a
        // handler through the reference it got.
        all[NSLOTS - 1] = nullptr;
        return all[NSLOTS - 1];
    }
    return all[s];
}

Handler commandhandler(int code) { return handlerslot(code); }

}  // namespace qx
