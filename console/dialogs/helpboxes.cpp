// The help box of each kind of prompt.
#include "console/dialogs/helpboxes.h"

#include <cstddef>

#include "console/dialogs/windows.h"

namespace qx {

// Shows, replaces or removes the help box that goes with a prompt, with a one-line hint standing
// in the first time. A prompt's callback reads its kind's toggle and passes it to a box routine,
// which holds the text and leaves the drawing to two shared templates. Flipping a toggle draws
// nothing: the change shows when the callback is next called. The toggles and the hint flags start
// at zero, so no hint appears until resethelpboxes has run.
int ggetstrNumericToggle, ggetstrQueryToggle, ggetstrEnterKeyToggle, ggetstrSearchToggle, keyTutorFindToggle,
    getfnameToggle, getfnameFolderToggle, getfnameCreateFolderToggle, getfnameRenameToggle,
    getfnameWildcardFilesToggle, searchReplaceToggle;

namespace {

// Each kind with a hint shows it once per run, before its first box.
struct FirstTime {
    // 1 while the hint is still owed, 0 once it has been shown. The key tutor's find prompt has no
    // member here because its routine never gives a hint.
    int numeric, query, enterkey, search, getfname, folder, createfolder, rename, wildcard, replace;
};
FirstTime firsttime;

// Ties a callback, which serves as the identity of a kind, to the toggle it reads. Both must
// belong to the same kind, or a key press would switch another prompt's box.
struct Kind {
    HelpCallback callback;
    // Points at the global itself, so the toggle can be written through the table although its
    // rows are const.
    int *toggle;
};

// The kinds PgDn and PgUp switch.
const Kind kinds[] = {
    {keyTutorFindMsg, &keyTutorFindToggle},
    {ggetstrSearchMsg, &ggetstrSearchToggle},
    {searchReplaceMsg, &searchReplaceToggle},
    {ggetstrEnterKeyMsg, &ggetstrEnterKeyToggle},
    {ggetstrQueryMsg, &ggetstrQueryToggle},
    {ggetstrNumericMsg, &ggetstrNumericToggle},
    {getfnameMsg, &getfnameToggle},
    {getfnameFolderMsg, &getfnameFolderToggle},
    {getfnameCreateFolderMsg, &getfnameCreateFolderToggle},
    {getfnameRenameMsg, &getfnameRenameToggle},
    {getfnameWildcardFilesMsg, &getfnameWildcardFilesToggle},
};

// N is deduced from the array, so rows can be added to a text without keeping a count. This needs
// a real array: a plain pointer would not match the parameter.
template <std::size_t N>
void showbox(int toggle, const char *const (&lines)[N])
{
    // Done before the toggle is looked at, since this is how switching a kind off takes its box
    // away, and how a leftover hint disappears.
    closehelpsheet();
    if (toggle == 1) WarningMessage(lines, (int)N);
}

// first is taken by reference because the call uses it up. After a reset with toggle 0, the first
// call turns first from 1 to 0 and shows the hint, and the second only closes it. Once toggleMsg
// has made the toggle 1, the next call shows the full box.
template <std::size_t N>
void showboxorhint(int &first, int toggle, const char *const (&lines)[N])
{
    if (first) {
        // The hint takes the box's place this once, whatever the toggle.
        first = 0;
        // Closes any open box itself, so returning without showbox leaves none behind.
        shortHelp();
        return;
    }
    showbox(toggle, lines);
}

}  // namespace

// Leaves a box that is already open on the screen, as only the flags change.
void resethelpboxes()
{
    toggleOffAllMsg();
    // One value for each member of FirstTime. A member added without another 1 here would become
    // 0, and its hint would never appear.
    firsttime = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}

// Does not touch the hint flags, so calling it directly uses up no kind's first time.
void shortHelp()
{
    static const char *const lines[] = {"Help Toggle: Page Down"};
    closehelpsheet();
    WarningMessage(lines, 1);
}

// Takes the callback the prompt was given, so the key handling need not know which kind is active.
// The caller has to call help afterwards to make the change visible.
void toggleMsg(HelpCallback help)
{
    // 1 - x swaps 0 and 1 and relies on the toggle holding one of them: a 2 would become -1, which
    // showbox treats as off. The loop runs on after a match, so a callback must stay in one row
    // only; a repeated row would flip the toggle back.
    for (const Kind &k : kinds)
        if (k.callback == help) *k.toggle = 1 - *k.toggle;
}

// Keeps the hint flags as they are, so hints already shown do not return; resethelpboxes is the
// one that brings them back.
void toggleOffAllMsg()
{
    for (const Kind &k : kinds) *k.toggle = 0;
}

// The toggle comes in as an argument, so a caller can ask for the box or its removal without
// changing the stored setting. A hint still owed takes precedence over either value.
void ggetstrNumericMessage(int t)
{
    static const char *const lines[] = {
        "Numeric Input Edit Keys", "", "BACKSP: delete char left", "DEL: delete char right",
        "RET:   save string to history & exit", "", "Up/Dn: Arrow keys insert history text",
        "^Ok:   Convert text with calculator", "", "PgDn: Help Toggle",
    };
    showboxorhint(firsttime.numeric, t, lines);
}

void ggetstrQueryMessage(int t)
{
    static const char *const lines[] = {
        "Editing Keys for Text Input",
        "",
        "BACKSP: delete char left",
        "DEL: delete char right",
        "RET:   save string to history & exit",
        "F12:   save string, exit & open menu",
        "LEFT,RIGHT, END, HOME: move cursor",
        "",
        "Up/Dn: Arrow keys insert history text",
        "TAB:   Find and insert a file/folder name",
        "",
        "Insert text copied from the black cursor",
        "position. Change position with the mouse.",
        "F11:   Insert word",
        "F10:   Insert one character",
        "  ",
        "Help Toggle PgDn",
    };
    showboxorhint(firsttime.query, t, lines);
}

void ggetstrEnterKeyMessage(int t)
{
    static const char *const lines[] = {
        "Text input for search, convert, macro",
        "Keyboard Tools:",
        "",
        "RET:   save string to history & exit",
        "F12:   save string, exit & open menu",
        "F5/F6: Exit, then search forward/back",
        "",
        "Up/Dn: Arrow keys insert history text",
        "TAB:   Find and insert a file/folder name",
        "F7:    If text=n, run F7 macro n times",
        "^Ok:   Convert text with calculator",
        "",
        "Insert text copied from the black cursor",
        "position. The mouse moves the black cursor.",
        "F11:   Insert word",
        "F10:   Insert one character",
        "  ",
        "Help:  Toggle on/off with PgUp, PgDn",
    };
    showboxorhint(firsttime.enterkey, t, lines);
}

void ggetstrSearchMessage(int t)
{
    static const char *const lines[] = {
        "Enter search text, then",
        "press:",
        "",
        " RET,F5  Search forward",
        " F6      Search backward",
        " F12     Save text, exit",
        "",
        "Text history recall",
        " UpArrow: Newest history",
        " DnArrow: Oldest history",
        "",
        "Ctrl-SPACE matches start",
        "or end of line. Two of",
        "them match a blank line.",
        "",
        "Mouse moves black cursor",
        "Toggle help: PgUp, PgDn",
    };
    showboxorhint(firsttime.search, t, lines);
}

// Goes straight to showbox, so the first call already obeys the toggle: 1 gives the 13 rows, 0
// just closes what is open.
void ggetstrKeyTutorFindMessage(int t)
{
    static const char *const lines[] = {
        "Key Tutor Search", "", "Enter text to be", "matched, then:", "", " Return:   Search", " ESC,ESC:  Exit", "",
        "String recall",    " UpArrow: Newest", " DnArrow: Oldest", "", "Help Toggle: PgDn",
    };
    showbox(t, lines);
}

void ggetstrGetfnameMessage(int t)
{
    static const char *const lines[] = {
        "Input path Name", "", "Key in text, or", "", " Tab:  File list", " RET:  Select name", " Esc Esc:  Abort", "",
        "History recall",  " UpArrow: Newest", " DnArrow: Oldest", "", "Help Toggle: PgDn",
    };
    showboxorhint(firsttime.getfname, t, lines);
}

void ggetstrGetfnameFolderMessage(int t)
{
    static const char *const lines[] = {
        "Input Folder Pathname", "Editing Keys", "", " RET:  Open this folder", "       and display list",
        " Esc Esc:  Abort",      "",             "History recall", " UpArrow:  Newest", " DnArrow:  Oldest",
        "",                      "Help Toggle: PgDn",
    };
    showboxorhint(firsttime.folder, t, lines);
}

void ggetstrGetfnameCreateFolderMessage(int t)
{
    static const char *const lines[] = {
        "Input New Folder Pathname",
        "Editing Keys",
        "",
        " RET:  Open this folder",
        "  and display list.",
        " TAB: Edit path (Dirname)",
        " RET on folder ./ to edit",
        "  the path (Dirname)",
        " Esc Esc:  Abort",
        "",
        "History recall",
        " UpArrow:  Newest",
        " DnArrow:  Oldest",
        "",
        "Help Toggle: PgDn",
    };
    showboxorhint(firsttime.createfolder, t, lines);
}

void ggetstrGetfnameRenameMessage(int t)
{
    static const char *const lines[] = {
        "Change File name (Basename)",
        "and Folder name (Dirname)",
        "Key in a New path name",
        "",
        "  RET:  Select name",
        "  Esc Esc:  Abort",
        "  TAB: Edit folder",
        "",
        "History recall",
        "  UpArrow: Newest",
        "  DnArrow: Oldest",
        "",
        "Help Toggle: PgDn",
    };
    showboxorhint(firsttime.rename, t, lines);
}

void ggetstrGetfnameWildcardFilesMessage(int t)
{
    static const char *const lines[] = {
        "Change File List contents",
        "with wildcards",
        "Key in a New path name",
        "using wildcards to restrict",
        "the file list contents",
        "",
        "  RET:  Select filelist",
        "  Esc Esc:  Abort",
        "  TAB: Edit folder",
        "",
        "History recall",
        "  UpArrow: Newest",
        "  DnArrow: Oldest",
        "",
        "Help Toggle: PgDn",
    };
    showboxorhint(firsttime.wildcard, t, lines);
}

void searchReplaceMessage(int t)
{
    static const char *const lines[] = {
        "Search and Replace",
        "",
        " N,Ret,F5      Search Fwd",
        " P,Alt-Ret,F6  Search Rev",
        " Q,F12,Alt-X   Quit",
        " R,Insert      Replace once",
        " ^K^A          Replace all",
        "",
        "History text insert",
        " PgUp: Newest",
        " PgDn: Oldest",
        "",
        "Ctrl-SPACE matches start or",
        "end of line. Two Ctrl-SPACE",
        "match a blank line.",
        "",
        "Help: Toggle with PgDn",
    };
    showboxorhint(firsttime.replace, t, lines);
}

// These wrappers take no argument, as HelpCallback requires, and read the toggle at the moment of
// the call, so a flip made while a prompt is open counts from the next call on.
void ggetstrNumericMsg() { ggetstrNumericMessage(ggetstrNumericToggle); }
void ggetstrQueryMsg() { ggetstrQueryMessage(ggetstrQueryToggle); }
void ggetstrEnterKeyMsg() { ggetstrEnterKeyMessage(ggetstrEnterKeyToggle); }
void ggetstrSearchMsg() { ggetstrSearchMessage(ggetstrSearchToggle); }
void searchReplaceMsg() { searchReplaceMessage(searchReplaceToggle); }
void keyTutorFindMsg() { ggetstrKeyTutorFindMessage(keyTutorFindToggle); }
void getfnameMsg() { ggetstrGetfnameMessage(getfnameToggle); }
void getfnameFolderMsg() { ggetstrGetfnameFolderMessage(getfnameFolderToggle); }
void getfnameCreateFolderMsg() { ggetstrGetfnameCreateFolderMessage(getfnameCreateFolderToggle); }
void getfnameRenameMsg() { ggetstrGetfnameRenameMessage(getfnameRenameToggle); }
void getfnameWildcardFilesMsg() { ggetstrGetfnameWildcardFilesMessage(getfnameWildcardFilesToggle); }

}  // namespace qx
