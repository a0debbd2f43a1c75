// Pull-down menus and the Tools list.
#include "console/dialogs/menus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/config/keymaps.h"
#include "console/config/rcfile.h"
#include "console/dialogs/listwindow.h"
#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

namespace {

const MenuItem FileItems[] = {
    {"Open", KC_OPEN},
    {"New file", KC_NEWFILE},
    {"Create folder", KC_CREATEFOLDER},
    {"Reload", KC_RELOAD},
    {"Edit File Name", KC_RENAME},
    {"Save to disk", KC_SAVE},
    {"Save a Copy as", KC_SAVECOPY},
    {"Save & suspend", KC_SAVESUSPEND},
    {"Save and close", KC_SAVECLOSE},
    {"Close, optional save", KC_CLOSE},
    {"Inject a file", KC_INJECT},
    {"Directory list inject", KC_DIRINJECT},
    {"Print file", KC_PRINT},
    {"Find window", KC_FINDWINDOW},
    {"Export-import", KC_EXPORTIMPORT},
    {"Quit editor", KC_QUIT},
    {nullptr, 0},
};

const MenuItem KeysItems[] = {
    {"Start/stop recording keys", KC_MACRORECORD},
    {"Execute recorded keys (macro)", KC_MACRORUN},
    {"Run macro n times", KC_MACROREPEAT},
    {"Save macro in ~/.qxrc", KC_MACROSAVE},
    {"Key tutor and editor", KC_KEYTUTOR},
    {"Macro tools", KC_MACROTOOLS},
    {"Key conflict test", KC_KEYCONFLICT},
    {"Show keypress", KC_SHOWKEY},
    {nullptr, 0},
};

// The built-in tools; the user's follow them in the list the Tools title shows.
const MenuItem ToolsItems[] = {
    {"Execute program, inform", KC_EXECINFORM},
    {"Execute program, quiet", KC_EXECQUIET},
    {"Command shell", KC_SHELL},
    {"Inject command pipe", KC_PIPEINJECT},
    {"Suspend editor", KC_SUSPEND},
    {nullptr, 0},
};

const MenuItem SearchItems[] = {
    {"Define a string and search", KC_FIND},
    {"Search & Replace", KC_REPLACE},
    {"==Search again for a defined string==", MENU_HEADING},
    {" Forward search", KC_SEARCHFWD},
    {" ... restrict to the cursor line", KC_SEARCHFWDLINE},
    {" Backward search", KC_SEARCHREV},
    {" ... restrict to the cursor line", KC_SEARCHREVLINE},
    {"Fold case on-off", KC_FOLDCASE},
    {nullptr, 0},
};

const MenuItem EditItems[] = {
    {"Goto line # ", KC_GOTOLINE},
    {"Focus at cursor", KC_FOCUS},
    {"Goto bookmark", KC_GOTOBOOKMARK},
    {"Set Bookmark", KC_SETBOOKMARK},
    {"Center line", KC_CENTER},
    {"Justify line", KC_JUSTIFY},
    {"Split line", KC_SPLITLINE},
    {"Insert line", KC_INSERTLINE},
    {"Delete line", KC_DELETELINE},
    {"Kill to end", KC_KILLTOEND},
    {"Erase # lines", KC_ERASELINES},
    {"Copy line", KC_COPYLINE},
    {"Paste line", KC_PASTELINE},
    {"Scroll forward", KC_SCROLLFWD},
    {"Scroll back", KC_SCROLLBACK},
    {"Recover lines", KC_RECOVERLINES},
    {"Memory purge", KC_MEMORYPURGE},
    {nullptr, 0},
};

const MenuItem WordItems[] = {
    {"Bookmarks", KC_BOOKMARKS},
    {"Next word", KC_NEXTWORD},
    {"Previous word", KC_PREVWORD},
    {"Delete word", KC_WORDERASE},
    {"Capitalize word", KC_CAPITALIZE},
    {"Lowercase word", KC_LOWERWORD},
    {"Uppercase word", KC_UPPERWORD},
    {"Fill work register X", KC_FILLREGX},
    {"  Paste register X at cursor", KC_PASTEREGX},
    {"  Kill register X match at cursor", KC_KILLREGX},
    {"  Append register X to notepad", KC_APPENDREGX},
    {"Help on math operations during string input", KC_MATHHELP},
    {nullptr, 0},
};

const MenuItem BlockItems[] = {
    {"Begin block set mark", KC_MARKBLOCK},
    {"Swap mark with cursor", KC_SWAPMARK},
    {"Reveal block setup", KC_REVEALBLOCK},
    {"Copy block to notepad", KC_COPYBLOCK},
    {"Move block to notepad", KC_MOVEBLOCK},
    {"Paste block from notepad", KC_PASTEBLOCK},
    {"Erase the notepad", KC_ERASENOTEPAD},
    {"Dup line onto notepad", KC_DUPTONOTEPAD},
    {"Kill line, add to notepad", KC_KILLTONOTEPAD},
    {nullptr, 0},
};

const MenuItem ValuesItems[] = {
    {"Word wrap", KC_WORDWRAP},
    {"Auto-indent", KC_AUTOINDENT},
    {"Hanging indent", KC_HANGINGINDENT},
    {"Trailing space", KC_TRAILINGSPACE},
    {"Insert mode", KC_INSERTMODE},
    {"Highbit strip", KC_HIGHSTRIP},
    {"Tab, detab, margin", KC_TABSETUP},
    {"Backup modes", KC_BACKUPMODES},
    {"Status line", KC_STATUSLINE},
    {"Show ascii code", KC_ASCIISTATUS},
    {"Printer", KC_PRINTER},
    {"Mouse enable", KC_MOUSEON},
    {"Mouse disable", KC_MOUSEOFF},
    {"xterm bracketed paste on/off", KC_PASTEMODE},
    {"Define SciCalc printf format", KC_MATHFORMAT},
    {nullptr, 0},
};

const MenuItem OtherItems[] = {
    {"Window resize", KC_WINDOWRESIZE},
    {"Menu box setup", KC_MENUBOXSET},
    {"Color & menu setup", KC_COLORSETUP},
    {"Box and line draw", KC_BOXDRAW},
    {"Console cleared banner +/-", KC_BANNERERRORS},
    {"Write qx-macro.key", KC_WRITEMACROKEY},
    {"Write qx-dump.key", KC_WRITEDUMPKEY},
    {"Read a keymap file", KC_READKEYMAP},
    {" Emacs keys", KC_EMACSKEYS},
    {" NE editor keys", KC_NEKEYS},
    {" Wordstar keys", KC_WORDSTARKEYS},
    {" QX keys (default)", KC_QXKEYS},
    {nullptr, 0},
};

const MenuItem HelpItems[] = {
    {"Internal info", KC_INFO},
    {"Brief manual", KC_BRIEFMANUAL},
    {"HTML manual", KC_HTMLMANUAL},
    {"Set browser", KC_SETBROWSER},
    {"Text manual", KC_TEXTMANUAL},
    {"Quit editor", KC_QUIT},
    {nullptr, 0},
};

// The bar as a run begins: the first open shows File on its first entry.
const MenuInfo initialinfo[MENUTITLES] = {
    {"File", 3, FileItems, "File Menu", 0, 1},
    {"Keys", 9, KeysItems, "Keyboard", 0, 1},
    {"Tools", 15, ToolsItems, "Custom Tools", 0, 1},
    {"Search", 22, SearchItems, "Search", 0, 1},
    {"Edit", 30, EditItems, "Edit Line", 0, 1},
    {"Word", 36, WordItems, "Word Operations", 0, 1},
    {"Block", 42, BlockItems, "Block Operations", 0, 1},
    {"Values", 49, ValuesItems, "Set Values", 0, 1},
    {"Other", 57, OtherItems, "Other", 0, 1},
    {"Help", 64, HelpItems, "Help", 0, 1},
};

// The bar window spans columns 1 .. BARRIGHT; a pull-down that would reach
// past it is moved left to end there. A text wider than the widest a
// pull-down can show there is cut.
constexpr int BARRIGHT = 71;
constexpr int BARBOTTOM = 4;
constexpr int PULLDOWNTOP = 5;
constexpr int PULLDOWNWIDEST = BARRIGHT - 3;

int last;   // 0-based bar title the menu opens on: the one used last

// For title i, [2i] is the offset in the bar text where its name starts,
// [2i+1] the offset just after it.
int maininfoOffset[2 * MENUTITLES];
int maininfoOffsetMAX;

}  // namespace

MenuInfo Maininfo[MENUTITLES];
int selectionopen;
int menuhidden;
MenuItem *UserTools;
int UserToolsSize;

void resetmenus()
{
    killUserTools();
    std::copy(std::begin(initialinfo), std::end(initialinfo), Maininfo);
    last = 0;
    selectionopen = 0;
    menuhidden = 0;
    maininfoOffsetMAX = 0;
}

// ---- The Tools list ----

void releaseMenu(MenuItem *list, int n)
{
    if (!list) return;
    // Every text of a heap list is its own copy, an empty one too.
    for (int i = 0; i < n; i++) {
        std::free(const_cast<char *>(list[i].text));
        std::free(const_cast<char *>(list[i].hidden));
    }
    std::free(list);
}

void killUserTools()
{
    if (UserTools) releaseMenu(UserTools, UserToolsSize);
    UserTools = nullptr;
    UserToolsSize = 0;
    Maininfo[TOOLSTITLE - 1].items = ToolsItems;
}

bool HeapMenu::grow()
{
    if (n + 1 < room) return true;
    int more = room ? room * 2 : 16;
    auto *p = static_cast<MenuItem *>(std::realloc(items, sizeof(MenuItem) * (size_t)more));
    if (!p) return false;
    items = p;
    room = more;
    return true;
}

bool HeapMenu::add(const char *text, int code, const char *hidden)
{
    if (n >= most || !grow()) return false;
    char *copy, *hiddencopy = nullptr;
    if (!safecore(&copy, text)) return false;
    if (hidden && !safecore(&hiddencopy, hidden)) {
        std::free(copy);
        return false;
    }
    items[n++] = {copy, code, hiddencopy};
    items[n] = {nullptr, 0, nullptr};
    return true;
}

namespace {

// The user's tools: a line that begins with "tool=" (after blanks) names a
// tool that runs the keycode of the block it stands in; a header line or a
// macro that merely holds the word names none. A tool line before the
// first header, or in a block the key table cannot hold, has no keycode
// and is passed over.
bool readtools(HeapMenu &list)
{
    FILE *f = fopenregular(USERFILE ? USERFILE : "", RCFILEMOST);
    if (!f) return true;
    char buf[512];
    int keycode = NOBLOCK;
    bool ok = true;
    while (ok && fgetLN(buf, f) != -1) {
        if (*buf == ';' || *buf == '#') continue;
        int k;
        if (headerline(buf, k)) {
            keycode = k;
            continue;
        }
        const char *tool = toolvalue(buf);
        if (tool && keycode != NOBLOCK) ok = list.add(tool, keycode);
    }
    std::fclose(f);
    return ok;
}

}  // namespace

void getUserTools()
{
    killUserTools();
    HeapMenu list{MAXUSERTOOLS};
    bool ok = list.grow();
    for (const MenuItem *t = ToolsItems; ok && t->text; t++) ok = list.add(t->text, t->code);
    if (ok) ok = readtools(list);
    if (!ok) {
        releaseMenu(list.items, list.n);
        bellpressany("Can't malloc, low memory");
        return;
    }
    UserTools = list.items;
    UserToolsSize = list.n + 1;
}

// ---- The bar ----

int tounsignedupper(int c) { return (unsigned)c - 'a' <= 'z' - 'a' ? c - 32 : c; }

int menusearch(int c, int start, int n)
{
    // Only a byte can stand in a title: a command's keycode cut to a byte
    // would open a title by accident.
    if (c < 1 || c > 255) return BAR_NONE;
    for (int j = 0; j < n; j++) {
        int i = (start + j) % n;
        if (std::strchr(Maininfo[i].title, c)) return i + 1;
    }
    return BAR_NONE;
}

int translate(int key, int &cur, int n)
{
    key = tounsignedupper(key);
    switch (key) {
    case 8:
    case 127:
    case KC_LEFT:
        cur = cur - 1 < 0 ? n - 1 : cur - 1;
        return BAR_STAY;
    case KC_TAB:
    case KC_RIGHT:
        cur = cur + 1 >= n ? 0 : cur + 1;
        return BAR_STAY;
    case KC_RETURN:
    case KC_UP:
    case KC_DOWN:
    case KC_NEWLINE:
        return cur + 1;
    case ' ':
    case KC_ENTERARG:
    case KC_SUSPEND:
    case KC_MENU:
        return BAR_LEAVE;
    case KC_MOUSE: {
        // Button, column, row; only the column tells the title.
        int report[3];
        for (int &b : report)
            if ((b = getbyte()) < 0) return BAR_STAY;
        int x = report[1] - 33;
        for (int i = 0; i < maininfoOffsetMAX / 2 && i < n; i++)
            if (maininfoOffset[2 * i] <= x && x <= maininfoOffset[2 * i + 1]) return i + 1;
        return BAR_STAY;   // a click beside the titles opens nothing
    }
    default:
        return menusearch(key, cur, n);
    }
}

void opnmain()
{
    std::string bar = "  ";
    maininfoOffsetMAX = 0;
    for (const MenuInfo &m : Maininfo) {
        maininfoOffset[maininfoOffsetMAX++] = (int)bar.size();
        bar += m.title;
        maininfoOffset[maininfoOffsetMAX++] = (int)bar.size();
        bar += "  ";
    }
    setattribute(windattr);
    mycputs(1, 1, bar.c_str());
    setattribute(0);
}

void hilite(int i, int on)
{
    setattribute(windattr);
    if (on) setattribute(ATTR_REVERSE);
    mycputs(Maininfo[i].column, 1, Maininfo[i].title);
    setattribute(0);
}

// ---- Pull-downs ----

bool setupwindow(int n)
{
    MenuInfo &m = Maininfo[n - 1];
    if (n == TOOLSTITLE) {
        getUserTools();
        if (!UserTools) {
            m.count = 0;
            return false;
        }
        m.items = UserTools;
    }
    tmpwin.title = m.wintitle;
    int L = (int)std::strlen(m.wintitle), count = 0;
    for (const MenuItem *e = m.items; e->text; e++, count++) L = std::max(L, (int)std::strlen(e->text));
    L = std::min(L, PULLDOWNWIDEST);
    m.count = count;
    tmpwin.topcol = m.column;
    tmpwin.botcol = m.column + L + 2;
    if (tmpwin.botcol > BARRIGHT - 1) {
        tmpwin.topcol = BARRIGHT - 2 - L;
        tmpwin.botcol = BARRIGHT;
    }
    tmpwin.toprow = PULLDOWNTOP;
    tmpwin.botrow = std::min(count, ROWMAX - 5) + PULLDOWNTOP + 1;
    tmpwin.footer = count > ROWMAX - 5 ? " + " : "";
    return count > 0;
}

int opnselection(int n, int &code)
{
    MenuInfo &m = Maininfo[n - 1];
    const int width = tmpwin.botcol - tmpwin.topcol - 2;
    const int rows = std::min(tmpwin.botrow - tmpwin.toprow - 1, ROWMAX - 5);
    // The Tools list may have shrunk since it was last open.
    int index = std::clamp(m.lastpick - 1, 0, std::max(m.count - 1, 0));
    int r = scrollWind(nullptr, &tmpwin, m.items, m.count, width, rows, &index, sysvv, KEYSET_MENU, 0);
    m.lastpick = index + 1;
    if (r == LIST_CHOSEN) code = m.items[index].code;
    return r;
}

// Why the menu cannot be shown, on the status row: the terminal it needs.
// The cursor goes back to the text.
static void toosmall()
{
    const std::string why = "The menu needs " + std::to_string(BARRIGHT + 1) + " columns and " +
                            std::to_string(BARBOTTOM + 1) + " rows";
    bannerRed(why.c_str());
    curses();
}

// The bar and its pull-downs, from the title used last, until an entry is
// chosen or the menu is left: the keycode chosen, KC_NOOP for none.
static int barloop()
{
    int result = KC_NOOP;
    int n = last + 1;
    bool inbar = false;
    for (;;) {
        if (inbar) {
            hilite(last, 1);
            int key = getkey();
            result = KC_NOOP;
            if (key == KC_PASTESTART) {
                droppaste();
                continue;
            }
            if (menuhidden) return result;
            const int lit = last;
            const int t = translate(key, last, MENUTITLES);
            hilite(lit, 0);
            if (t == BAR_STAY || t == BAR_NONE) continue;
            if (t == BAR_LEAVE) return result;
            n = t;
            inbar = false;
            continue;
        }
        if (n < 1) n = MENUTITLES;
        if (n > MENUTITLES) n = 1;
        last = n - 1;
        hilite(last, 1);
        int r = LIST_CANCELLED;
        if (setupwindow(n) && winopen(tmpwin)) {
            selectionopen = 1;
            r = opnselection(n, result);
            winclose(tmpwin);
            selectionopen = 0;
        } else {
            bell();
        }
        killUserTools();
        // Hidden, the menu goes with the key that took its pull-down.
        if (r == LIST_CHOSEN || menuhidden) return result;
        hilite(last, 0);
        if (r == LIST_CANCELLED) inbar = true;
        else if (r == LIST_LEFT) n--;
        else if (r == LIST_RIGHT) n++;
    }
}

int menu()
{
    // A command run from the menu sees no ENTER argument.
    *sysv = 0;
    sysarg = 0;
    menumouse(1);
    int result = KC_NOOP;
    setwindow(1, 1, COLMAX + 1, ROWMAX + 1);
    mainwind.toprow = 2;
    mainwind.topcol = 1;
    mainwind.botrow = BARBOTTOM;
    mainwind.botcol = BARRIGHT;
    menuhidden = 0;
    if (!winopen(mainwind)) {
        // Nothing would show: the user is told why instead, and the status
        // row keeps the word until the next key.
        bell();
        toosmall();
        menumouse(0);
        return result;
    }
    opnmain();
    {
        // Painted again, the bar lights the title in use, in the bar or
        // over its pull-down. A resize that leaves no room for the bar
        // hides the whole menu and says why; the next key leaves it.
        Waiting shown([] {
            menuhidden = !winfits(mainwind);
            if (menuhidden) return toosmall();
            winredraw(mainwind);
            opnmain();
            hilite(last, 1);
        });
        result = barloop();
    }
    winclose(mainwind);
    menuhidden = 0;
    lcount();
    menumouse(0);
    return result;
}

}  // namespace qx
