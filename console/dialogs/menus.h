// Pull-down menus and the Tools list: a bar of ten titles, each opening a
// list of commands in the list window; the Tools list is built afresh from
// the rc file's "tool=" lines each time it opens.
#pragma once

namespace qx {

// An entry of a list. A list ends with an entry whose text is NULL. In a
// list made on the heap (the Tools list, the key tutor's) both texts are
// heap copies the list owns, released by releaseMenu.
struct MenuItem {
    const char *text;   // as shown
    int code;           // the keycode it stands for; MENU_HEADING for a heading, which runs nothing
    const char *hidden = nullptr;   // a second text the key tutor shows and searches; NULL for none
};
constexpr int MENU_HEADING = 0;

// One title of the bar.
struct MenuInfo {
    const char *title;      // as the bar shows it
    int column;             // 1-based column of the title in the bar; the left border of its pull-down
    const MenuItem *items;  // its list
    const char *wintitle;   // the pull-down's window title
    int count;              // entries, counted each time the pull-down is set up
    int lastpick;           // 1-based entry the pull-down opens on
};
constexpr int MENUTITLES = 10;
constexpr int TOOLSTITLE = 3;              // 1-based: the title whose list is built from the rc file
extern MenuInfo Maininfo[MENUTITLES];
extern int selectionopen;                  // 1 while a pull-down is open (a click on the bar then leaves it)
extern int menuhidden;                     // 1 while a resize leaves no room for the bar: the menu and its pull-down wait hidden
extern MenuItem *UserTools;                // the Tools list while its pull-down is open, else NULL
extern int UserToolsSize;                  // its entries with the terminating one; 0 when none
constexpr int MAXUSERTOOLS = 1048573;      // entries of the Tools list at most, the terminating one not counted

void resetmenus();   // the first open shows File on its first entry; no Tools list

// Runs the menu: the keycode of the entry chosen, KC_NOOP when nothing was
// or the bar does not fit the terminal (at least 72 columns and 5 rows),
// which the status row then says. A resize that leaves no room for the bar
// hides the menu whole and says so; the next key leaves it, and a terminal
// grown back before that shows it again.
int menu();

// Prepares tmpwin for pull-down n (1-based) and counts its entries; for the
// Tools title the list is built first. false when there is no list to show.
bool setupwindow(int n);
void opnmain();   // the bar text in the bar window
// Runs the list window over pull-down n in tmpwin from its lastpick, which
// it then updates; on LIST_CHOSEN code gets the entry's keycode. The list
// window's result.
int opnselection(int n, int &code);
void hilite(int i, int on);   // bar title i (0-based), in reverse video when on
int tounsignedupper(int c);   // a-z as A-Z, any other value as it is

// What a key typed in the bar does (cur: the 0-based current title, n the
// number of titles).
enum BarMove : int {
    BAR_STAY = 0,     // cur moved, or nothing happened
    BAR_NONE = -1,    // no title found for the key
    BAR_LEAVE = -2,   // leave the menu
    // 1 .. n: the 1-based title to open
};
int translate(int key, int &cur, int n);
// The 1-based number of the first title at or after start (0-based), then
// wrapping round, whose text holds the byte c (1 .. 255); BAR_NONE for none
// and for every other c.
int menusearch(int c, int start, int n);

// The Tools list: the five built-in tools, then a tool for each "tool="
// line of the user rc file that stands in a block (after a header line),
// in file order. On no memory it says so and leaves no list.
void getUserTools();
void killUserTools();                     // releases it; none afterwards
void releaseMenu(MenuItem *list, int n);  // the texts of the first n entries, then the list

// A heap list growing as entries come, always ended by an entry whose text
// is NULL; releaseMenu(items, n) gives it back.
struct HeapMenu {
    int most;                  // entries at most, the terminating one not counted
    MenuItem *items = nullptr;
    int n = 0;                 // entries, the terminating one not counted
    int room = 0;              // entries the array holds
    bool grow();               // room for one more entry and the terminating one; false: no memory
    // An entry with heap copies of its texts (hidden may be NULL); false,
    // with the list as it was, when it is full or there is no memory.
    bool add(const char *text, int code, const char *hidden = nullptr);
};

}  // namespace qx
