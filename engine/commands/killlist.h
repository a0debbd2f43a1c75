// Kill lists: what the kill commands delete collects in the current list,
// kills that follow one another into the same list; the paste puts the list
// back at the cursor, and the ten lists before it wait in the kill history
// for the recover dialog. When memory runs out everything kept goes to the
// NotePad.
//
// A list is strings, one per line, each kept as a stored line (a whole
// bookmark line keeps its mark, `keptline`; text gets `plainstored`), so what
// a paste puts back is what was taken: the first is text from where the kill
// began, each later one stands for a following line, so a list of k strings
// holds k-1 line ends. A kill of a line end adds nothing itself: the next
// kill's string, appended as a new string, stands for the line it joined;
// the line end's own bytes go with the string before it, as a whole line's
// go with it.
//
// How a kill calls it: `addtolist`(text, `secondkill`(), crlf) for each
// piece of text it deletes, and deletes only when that returned 1. A kill
// that collects into the last string (the word erase) starts its list with
// `addtolist`("", 0, 0) unless `secondkill`(), adds a new string
// (`addtolist`("", 1, 0)) where it crossed a line end (`killedcrlf`), and
// puts the deleted text with `addtolast`.
#pragma once

#include "engine/base/tail.h"

namespace qx {

constexpr int KILLHISTORY = 10;

struct KillList {
    char **strings;   // NULL for an empty entry
    int count;
};

extern char **killerlist;                 // the current list, room for MAXKILLER strings
extern int killerlen;                     // strings in it
extern int killedcrlf;                    // the last kill ended at a line break
extern KillList blocklist[KILLHISTORY];   // the kill history, 0 the newest

// Room for the current list: 1, or 0 after "bad farmalloc in getkillercore "
// (every kill then keeps nothing and deletes nothing).
int getkillercore();
void releasekillercore();   // every list freed, and the room
void resetkilllist();       // every list empty, as a run begins

int secondkill();   // the previous command was a kill: this one continues its list
int secondpush();   // the previous command was KC_COPYLINE

// A copy of a stored line becomes the current list's next string; append 0 first
// moves the list into the history, so text begins a new one (a full list
// moves there too). crlf: the kill ends at a line break. 1; 0 when memory
// ran out: everything kept went to the NotePad, and the caller must not
// delete the text.
int addtolist(const char *text, int append, int crlf);
// Plain text is added to the end of the list's last string (it is the
// first string of an empty list). 1, or 0 as addtolist.
int addtolast(const char *text);
int savelist();                             // the current list into history entry 0; 0 when out of memory
void killblk(char **strings, int count);    // frees the strings and the array
// Empties the kill history, oldest first, each list first appended to the
// NotePad as a record when tonotepad; then empties the prompt history.
// The number of lines that could not go to the NotePad.
int purgelist2notepad(int tonotepad);
// 0: pastes the current list at the cursor; 1: appends it to the NotePad
// as a record and frees its strings. killerlen, 0 when nothing was done.
int poplist(int purge);
// The line end after the cursor line goes: the next line joins it, the
// cursor at the join point, and the next kill's string stands for it
// (`killedcrlf`). append: the kill continues a list (`secondkill`), else it
// starts a fresh one. 1; 0 when there is no next line, the next row is a
// piece joined to this one (no line end), no room or no memory (nothing
// changed).
int killlineend(int append);
int killlineToEnd();     // the kill to the line's end; 1
int killlineToStart();   // the kill to the line's start; 0 when nothing was done
int yanklist();          // the recover dialog; the lines kept
void addfailed();        // memory ran out: every list to the NotePad

// Commands.
TailCall deletelinecommand();
TailCall deletelinesenter();    // ENTER n KC_DELETELINE: n lines to the NotePad
TailCall killtoendcommand();
TailCall killtoendenter();      // ENTER KC_KILLTOEND: the whole line's text
TailCall killtostartcommand();
TailCall copylinecommand();
TailCall pastelinecommand();
TailCall eraselinescommand();
TailCall recoverlinescommand();
TailCall memorypurgecommand();

}  // namespace qx
