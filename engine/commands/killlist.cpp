// Kill lists and the kill history.
#include "engine/commands/killlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/dialogs/questions.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/blockmarks.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/notepad.h"
#include "engine/commands/search.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

char **killerlist;
int killerlen, killedcrlf;
KillList blocklist[KILLHISTORY];

// The first string of a list begun by appending to an empty one: a
// constant, never freed.
static char emptyline[1];

static int killercap;   // strings killerlist has room for: MAXKILLER, or 0 when it could not be had
static int dropped;     // lines that should have gone to the NotePad and found no room there

static void freestrings(char **strings, int count)
{
    for (int i = 0; i < count; i++)
        if (strings[i] != emptyline) std::free(strings[i]);
}

void killblk(char **strings, int count)
{
    if (!strings) return;
    freestrings(strings, count);
    std::free(strings);
}

void resetkilllist()
{
    if (killerlist) freestrings(killerlist, killerlen);
    killerlen = killedcrlf = 0;
    for (KillList &h : blocklist) {
        killblk(h.strings, h.count);
        h = KillList{nullptr, 0};
    }
    dropped = 0;
}

int getkillercore()
{
    releasekillercore();
    killerlist = static_cast<char **>(std::malloc(sizeof(char *) * (size_t)MYmax(MAXKILLER, 1)));
    if (!killerlist) {
        bellpressany("bad farmalloc in getkillercore ");
        return 0;
    }
    killercap = MAXKILLER;
    return 1;
}

void releasekillercore()
{
    resetkilllist();
    std::free(killerlist);
    killerlist = nullptr;
    killercap = 0;
}

int secondkill()
{
    switch (lastkeycode) {
    case KC_DELETELINE:
    case KC_KILLTOEND:
    case KC_CLEARLINE:
    case KC_WORDERASE:
    case KC_KILLTOSTART: return 1;
    default: return 0;
    }
}

int secondpush() { return lastkeycode == KC_COPYLINE; }

int savelist()
{
    KillList &oldest = blocklist[KILLHISTORY - 1];
    killblk(oldest.strings, oldest.count);
    std::memmove(&blocklist[1], &blocklist[0], sizeof(KillList) * (KILLHISTORY - 1));
    blocklist[0] = KillList{nullptr, 0};
    if (killerlen == 0) return 1;
    auto **strings = static_cast<char **>(std::malloc(sizeof(char *) * (size_t)killerlen));
    if (!strings) {
        bellpressany("farmalloc failed in savelist");
        return 0;
    }
    // The strings move; the list is empty again.
    std::memcpy(strings, killerlist, sizeof(char *) * (size_t)killerlen);
    blocklist[0] = KillList{strings, killerlen};
    killerlen = 0;
    return 1;
}

int addtolist(const char *text, int append, int crlf)
{
    killedcrlf = crlf;
    // Text appended to an empty list is pasted on a line of its own.
    if (killerlen == 0 && append && killercap > 0) killerlist[killerlen++] = emptyline;
    for (;;) {
        if (!append && !savelist()) {
            addfailed();
            return 0;
        }
        char *copy;
        if (killerlen < killercap && safecore(&copy, text)) {
            killerlist[killerlen++] = copy;
            return 1;
        }
        if (!append) {
            addfailed();
            return 0;
        }
        append = 0;   // a full list goes to the history, text begins the next
    }
}

int addtolast(const char *text)
{
    // A string's first text is kept as a stored line: a leading CR doubled.
    const bool fresh = killerlen == 0 || !*killerlist[killerlen - 1];
    const std::string add = fresh ? plainstored(text) : std::string(text);
    if (killerlen == 0) {
        char *copy;
        if (killercap > 0 && safecore(&copy, add.c_str())) {
            killerlist[killerlen++] = copy;
            return 1;
        }
        addfailed();
        return 0;
    }
    char *&last = killerlist[killerlen - 1];
    const size_t a = std::strlen(last), b = add.size();
    auto *joined = static_cast<char *>(std::malloc(a + b + 1));
    if (!joined) {
        addfailed();
        return 0;
    }
    std::memcpy(joined, last, a);
    std::memcpy(joined + a, add.c_str(), b + 1);
    if (last != emptyline) std::free(last);
    last = joined;
    return 1;
}

// The strings as one NotePad record; those that find no room there are
// counted as dropped.
static void tonotepad(char **strings, int count)
{
    if (count <= 0) return;
    int n = pushlines(0, 0, strings, count);
    if (n < count) dropped += count - MYmax(n, 0);
}

int purgelist2notepad(int tonotepad_)
{
    const int before = dropped;
    for (int e = KILLHISTORY - 1; e >= 0; e--) {
        KillList &h = blocklist[e];
        if (!h.strings) continue;
        if (tonotepad_) tonotepad(h.strings, h.count);
        killblk(h.strings, h.count);
        h = KillList{nullptr, 0};
    }
    clearsrchlist();
    return dropped - before;
}

void addfailed()
{
    macabort();
    repeats = 1;
    dropped = 0;
    bellpressany("Purging strings to NotePad");
    purgelist2notepad(1);
    poplist(1);
    killerlen = 0;
    // The NotePad may have had no room for all of it: never lost unsaid.
    if (dropped > 0) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "Out of room: %d killed lines lost", dropped);
        bellpressany(msg);
        dropped = 0;
    }
    curses();
}

// Puts the current list in at the cursor: its first string at the cursor,
// each later one as a line below. A string that becomes a whole line goes
// in as it was kept, marks and tabs and all; text put into a line goes in
// as the screen shows it.
static int paste()
{
    const char *first = storedtext(killerlist[0]);
    const LineMarks marks = storedmarks(killerlist[0]);
    // On the 0x02 of a joined piece the cursor stands before the piece's
    // text: what is pasted there goes in as lines before it, as at the
    // start of any line. A piece with no text has its end there: text
    // killed from a line goes in after the 0x02, into the piece; lines
    // killed whole go back before it.
    if (!marks.bits && *first && !*rowbody(row) && !killedcrlf) stepovercutmark();
    // An editor's bookmark line is never put into a line of text, where
    // its stamp would be saved: it goes in before the next line.
    if ((marks.bits & MARK_BOOKMARK) && curoff + col > 0) {
        homeit();
        if (!movedown()) return 0;   // no room to move on: "Out of room" was said
    }
    const int t = MYmin(curoff + col, MAXLN - 1);
    if (t == 0) {
        // At a line's start every string goes in as a whole line before
        // it, the cursor on the first.
        addstoredlines(killerlist, killerlen);
        curses();
        return killerlen;
    }
    // Refused before anything changes, so a failed paste leaves no split.
    // What a kill took from a row always fits back: the row may be as full
    // as the loader makes one, the 0x02 before a piece's text included.
    const std::string text = screentext(killerlist[0], curfile);
    if (t + (int)text.size() > MAXLN - 1) {
        getyesnoReturn("addstring failed");
        return 0;
    }
    if (*curchar() && divide() < 0) return 0;
    if (addstring(text.c_str(), line[row], 1, 0, ROOM_FULL) < 0) return 0;
    if (killerlen > 1) {
        if (!movedown()) return killerlen;   // no room to move on: "Out of room" was said
        addstoredlines(killerlist + 1, killerlen - 1);
        edup();
    }
    return killerlen;
}

int poplist(int purge)
{
    const int k = killerlen;
    if (k == 0) return 0;
    if (purge) {
        tonotepad(killerlist, k);
        freestrings(killerlist, k);
        return k;
    }
    return paste();
}

// The line end a kill removed goes with the list's last string, the text
// before it: a paste that puts that string back as a whole line gives the
// line its end again. Without memory for it the string keeps its own.
static void endlaststring(unsigned char end)
{
    char *copy;
    char *&last = killerlist[killerlen - 1];
    LineMarks m = storedmarks(last);
    m.end = end;
    if (!safecore(&copy, storedwith(storedtext(last), m).c_str())) return;
    if (last != emptyline) std::free(last);
    last = copy;
}

int killlineend(int append)
{
    if (rowline(row) >= lastline) return 0;   // the last line has no line end to remove
    const int t = curoff + col;
    homeit();
    const bool moved = movedown();
    // Nothing is kept and nothing changes unless the lines can be joined:
    // room to move down, and a joined line within the limit. Where the next
    // row is a piece joined to this one there is no line end to kill.
    if (!moved || cutlead(row) || !canjoin()) {
        if (moved) {
            edup();
            bell();
        }
        curfix(t + 1, 0);
        return 0;
    }
    // The list is ready first, so a kill without room for it removes
    // nothing. A line end killed just before this one joined an empty line:
    // that line is the list's next string, or the list would lose it. A
    // kill that begins a sequence starts a fresh list, so the next kill
    // never adds to text killed long before.
    if (append ? killedcrlf && !addtolist("", 1, 1) : !addtolist("", 0, 0)) {
        edup();
        curfix(t + 1, 0);
        return 0;
    }
    const LineMarks above = rowmarksof(line[row - 1]);
    if (killerlen > 0) endlaststring(above.end == END_FILE ? (unsigned char)endoftype(outtexttype) : above.end);
    join();
    killedcrlf = 1;
    return 1;
}

int killlineToEnd()
{
    if (!rowreal(row)) {
        curses();
        return 1;   // a row past the end holds no line
    }
    char *p = line[row];
    const int t = curoff + col;
    const int n = (int)std::strlen(p);
    const int a = secondkill();
    // The 0x02 of a joined piece stays: the piece stays where it was cut.
    const int lead = cutlead(row), from = MYmax(t, lead);
    if (from < n) {
        // From the line's start its whole text goes, a bookmark still
        // marked; the marks of its cuts stay with the line.
        if (addtolist((from == lead ? keptwithoutcuts(row) : plainstored(p + from)).c_str(), a, 0)) {
            p = line[row];
            p[from] = 0;
            if (from > t) {
                printrow(row);
            } else {
                // From the cursor as the text has it: a caller may have
                // moved it (to column 0, say) without moving the terminal's.
                clearrowfrom(row, col);
            }
        }
    } else if (t > 0 || (a && !killedcrlf)) {
        killlineend(a);
    } else if (addtolist(keptline(row).c_str(), a, 1)) {
        // An empty line goes whole, with the marks of its cuts.
        delln(sysvv);
    }
    curses();
    return 1;
}

int killlineToStart()
{
    const int t = curoff + col;
    const int lead = cutlead(row);
    if (t <= lead || !rowreal(row)) return 0;
    const char *p = line[row];
    const int n = (int)std::strlen(p);
    if (t < n) {
        // Kept first: when that fails the line is left as it was.
        if (!addtolist(plainstored(std::string(p + lead, (size_t)(t - lead)).c_str()).c_str(), secondkill(), 0)) return 0;
        p = line[row];
        // With auto-indent in insert mode the rest keeps the line's indent.
        int w = 0;
        if (INDENAUTO && insmode) {
            while (p[lead + w] == ' ') w++;
            w = MYmin(MYmin(w, t - lead), MAXLN - 1 - lead - (n - t));
        }
        // The line keeps its marks, and a joined piece its 0x02.
        std::string rest = std::string(p, (size_t)lead) + std::string((size_t)w, ' ') + (p + t);
        std::strcpy(line[row], rest.c_str());
        homeit();
    } else {
        homeit();
        killlineToEnd();
    }
    drawall();
    curses();
    return 1;
}

int yanklist()
{
    int kept = 0;
    for (KillList &h : blocklist) {
        if (!h.strings || h.count <= 0) continue;
        markblock(0);
        // In list order above the cursor line's text.
        const int n = addstoredlines(h.strings, h.count);
        if (n == 0) break;   // no room for a line
        markline += n - 1;
        regdef = 0;
        int k = regionbanner("Recover", "YNQ");
        if (k == 'Y') {
            kept += n;
            continue;
        }
        massdelete(0, n);
        if (k == 'Q') break;
    }
    statblank = 1;
    lcount();
    return kept;
}

// ---- Commands ----

TailCall deletelinecommand()
{
    if (!rowreal(row)) return Tail::status;   // no line to delete
    if (!addtolist(keptline(row).c_str(), secondkill(), 1)) return Tail::none;
    delln(sysvv);
    return Tail::unmark;
}

TailCall deletelinesenter() { return massdelete(1, sysarg) ? Tail::unmark : Tail::status; }

TailCall killtoendcommand()
{
    killlineToEnd();
    return Tail::unmark;
}

TailCall killtoendenter()
{
    homeit();
    killlineToEnd();
    return Tail::unmark;
}

TailCall killtostartcommand() { return killlineToStart() ? Tail::unmark : Tail::status; }

TailCall copylinecommand()
{
    if (!rowreal(row)) return Tail::status;   // no line to copy
    if (addtolist(keptline(row).c_str(), secondpush(), 1)) eddn();
    return Tail::status;
}

TailCall pastelinecommand() { return poplist(0) ? Tail::unmark : Tail::none; }

TailCall eraselinescommand()
{
    int n = getqueryNumeric("Delete lines. How many? ");
    return massdelete(0, n) ? Tail::unmark : Tail::status;
}

TailCall recoverlinescommand() { return yanklist() ? Tail::unmark : Tail::none; }

TailCall memorypurgecommand()
{
    purgelist2notepad(0);
    return Tail::none;
}

}  // namespace qx
