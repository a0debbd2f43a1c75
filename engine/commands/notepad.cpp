// NotePad records and block transfers, and the work register X.
#include "engine/commands/notepad.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/blockmarks.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace qx {

namespace {

const char RECLINE[2] = {RECMARK, 0};

// Only the line stored as the bare byte closes a record: a line of the same
// byte brought in as text is stored with its mark.
bool isrecmark(const char *stored) { return std::strcmp(stored, RECLINE) == 0; }

// A stored line as the NotePad takes it in: text that holds only the
// record's closing byte is marked, so it is never taken for a record's end
// (nor once its line end is the NotePad's own).
const char *astext(const char *stored)
{
    static std::string marked;
    LineMarks m = storedmarks(stored);
    if (std::strcmp(storedtext(stored), RECLINE) != 0 || (m.bits & MARK_NOTRECORD)) return stored;
    m.bits |= MARK_NOTRECORD;
    marked = storedwith(RECLINE, m);
    return marked.c_str();
}

// The NotePad erased while it is the edited file: its line store and rows
// hold text too, and go with it.
void erasecurrentnotepad()
{
    scrapfile(0);
    setfile(0);
    emptylinestore();
    UnPackScreenBuffer(row);
    getfinfo(&fiddle);
}

// The stored lines of a slot's blocks, in text order, from block `first` on.
// Calls take(line) until it returns false; false when it stopped early.
template <class Take>
bool eachblockline(int slot, int first, Take take)
{
    std::vector<char> copy;
    for (int k = first;; k++) {
        int i = getmeminfoindex(slot, k);
        if (i < 0) return true;
        // The index moves when blocks are taken for other slots: the block
        // is read from a copy.
        const char *b = getmemblock(meminfo[i].block);
        const size_t bytes = (size_t)meminfo[i].bytes;
        copy.assign(b, b + bytes);
        copy.push_back(0);
        // The copy's own size: meminfo[i] may be another block's by now.
        for (size_t p = 0; p < bytes;) {
            const char *l = copy.data() + p;
            if (!take(l)) return false;
            p += std::strlen(l) + 1;
        }
    }
}

// The slice of a line as the screen shows it: from column s, padded with
// blanks to exactly w columns.
std::string slice(const char *shown, int s, int w)
{
    const int n = (int)std::strlen(shown);
    std::string out = s < n ? std::string(shown + s, (size_t)MYmin(w, n - s)) : std::string();
    out.resize((size_t)w, ' ');
    return out;
}

// What the last paste changed, for its undo: the line it began at, the
// last line before it (lines past the end that it made text come after),
// and for a matrix paste each line it put columns into, as it was.
struct PasteUndo {
    int firstline = 0;
    int oldlast = 0;
    std::vector<std::string> before;
} lastpaste;

// The cursor to line n of the text, or to the row past the end it stood on.
void backtoline(int n)
{
    Crefreshh(MYmin(n, MYmax(lastline, 1)) - lncount);
    while (lncount < n && row < ROWMAX) incrROW();
}

// Takes back the last paste of `pasted` lines: the lines it put in go (or
// get back the text they had), and so do the lines past the end of the
// text that it made text.
void undopaste(int matrix, int pasted)
{
    const PasteUndo &u = lastpaste;
    backtoline(u.firstline);
    if (matrix) {
        for (int j = 0; j < pasted && u.firstline + j <= u.oldlast && j < (int)u.before.size(); j++) {
            if (j > 0 && !movedown()) break;
            putrow(line[row], u.before[(size_t)j].c_str());
            printrow(row);
        }
        backtoline(u.firstline);
    } else {
        massdelete(0, pasted);
    }
    if (lastline > u.oldlast) {
        backtoline(u.oldlast + 1);
        if (lncount == u.oldlast + 1) massdelete(0, lastline - u.oldlast);
        backtoline(u.firstline);
    }
    curses();
}

// The window moved so that the cursor stands on screen row r (or as near
// as the lines above it allow), without scrolling through the text.
void placewindow(int r)
{
    const int want = MYmax(0, MYmin(r, MYmin(lncount - 1, ROWMAX)));
    if (want == row || PackScreenBuffer(row) != 0) return;
    row = want;
    UnPackScreenBuffer(row);
}

// The pasted text becomes a block between the cursor (its first line) and
// the mark (its last), as the paste left them.
void markpasted(int pasted, int width, int t, int startrow)
{
    if (pasted > 0) edup();
    curfix(width + t + 1, 0);
    if (width != 0) edleft();
    setcorner();
    placewindow(startrow);
}

// One push onto the NotePad, made on its low stack while it is the file
// being edited, and what it added there so far: a push the blocks cannot
// hold comes off again, last line first.
struct NotepadPush {
    std::vector<char> scratch = std::vector<char>((size_t)STOREDLEN);
    bool tookmark = false;   // the closing line of the last record came off, to join it
    bool opened = false;     // a closing line went in before a new record
    int pushed = 0;          // the lines pushed
    bool closed = false;     // the closing line of this record went in

    bool open(bool joins);
    bool add(const char *stored);
    void close();
    bool takeback();
    bool stow();
};

// The record the lines go into: for a single whole line the last one,
// whose closing line comes off until the push closes it again; else a new
// one after it. false when the store is full.
bool NotepadPush::open(bool joins)
{
    const bool wasempty = !lotake(scratch.data());
    if (!wasempty) {
        lastline--;
        tookmark = isrecmark(scratch.data());
        if (!tookmark) {
            loPushRaw(scratch.data());
            lastline++;
        }
    }
    if (wasempty || joins) return true;
    opened = loPushStored(RECLINE) != 0;
    if (opened) lastline++;
    return opened;
}

// One stored line pushed as text (as the pieces of a long line when it is
// too long for one): false when the store is full.
bool NotepadPush::add(const char *stored)
{
    for (const std::string &piece : storedpieces(stored)) {
        if (!loPushStored(astext(piece.c_str()))) return false;
        lastline++;
        pushed++;
    }
    return true;
}

// The record closed. A full store leaves it open; "Out of room" has been said.
void NotepadPush::close()
{
    if (!loPushStored(RECLINE)) return;
    lastline++;
    closed = true;
}

// The last change of this push undone: false when none is left.
bool NotepadPush::takeback()
{
    if (closed || pushed > 0 || opened) {
        lotake(scratch.data());
        lastline--;
        if (closed) closed = false;
        else if (pushed > 0) pushed--;
        else opened = false;
        return true;
    }
    if (!tookmark) return false;
    loPushRaw(RECLINE);
    lastline++;
    tookmark = false;
    return true;
}

// The NotePad into blocks; without blocks for all of it, what this push
// added comes off again until it fits where it was. false when even that
// does not fit.
bool NotepadPush::stow()
{
    bool stowed = stowaway() == 0;
    while (!stowed && takeback()) stowed = stowaway() == 0;
    return stowed;
}

// The strings, n stored lines, pushed: false when the store is full.
bool pushstrings(NotepadPush &p, char **strings, long long n)
{
    for (long long k = 0; k < n; k++)
        if (!p.add(strings[k])) return false;
    return true;
}

// n lines of slot from, from its cursor line down, pushed whole, or when
// width > 0 as the slice of width columns from column start that the
// screen shows; firstlead is 1 when the first is a joined piece. false when
// the store is full.
bool pushfilelines(NotepadPush &p, int from, int start, int width, int firstlead, long long n)
{
    // The file was packed at its cursor row as it was left: its first
    // block after the low ones begins with the cursor line.
    LineMarks before;
    return eachblockline(from, finfo[from].lowblocks, [&](const char *l) {
        if (p.pushed >= n) return false;
        std::string cut;
        if (width == 0) {
            // A whole line keeps its line end in the NotePad.
            cut = carriedline(l, finfo[from].outtexttype);
        } else {
            const LineMarks m = storedmarks(l);
            const int lead = p.pushed == 0 ? firstlead : storedjoins(before, l);
            before = m;
            // The 0x02 of a joined piece is no text: its column is
            // empty, as past the line's end; so is an editor's
            // bookmark line, whose stamp is never text.
            const std::string shown = m.bits & MARK_BOOKMARK ? "" : std::string(lead ? " " : "") + screentext(l, from);
            cut = plainstored(slice(shown.c_str(), start, width).c_str());
        }
        if (!p.add(cut.c_str())) return false;
        return p.pushed < n;
    }) || p.pushed >= n;
}

// Nothing of the NotePad may be dropped when its blocks cannot hold it:
// it stays the file being edited, as it was, and the user is told.
void keepnotepad()
{
    lncount = lastline + 1;
    row = MYmin(lastline, ROWMAX / 2);
    col = curoff = 0;
    UnPackScreenBuffer(row);
    getfinfo(&fiddle);
    nodisp = 0;
    killstatus();
    drawall();
    bellpressany("No more blocks");
}

// The NotePad, stowed, left with its cursor at its start, and the file
// from edited again.
void leavenotepad(int from, int pushed)
{
    const int lines = lastline;
    emptylinestore();
    FileInfo &np = finfo[0];
    // Set before the NotePad's rows are refilled, when it is the file
    // being edited, so its cursor and its text agree.
    np.col = np.curoff = 0;
    np.lncount = MYmax(1, lines + 1);
    np.row = MYmin(lines, ROWMAX / 2);
    if (pushed > 0) np.dirty = 1;
    setfile(from);
    UnPackScreenBuffer(row);
    getfinfo(&fiddle);
}

// The NotePad's stored lines, in text order.
std::vector<std::string> notepadlines()
{
    std::vector<std::string> all;
    eachblockline(0, 0, [&](const char *l) {
        all.emplace_back(l);
        return true;
    });
    return all;
}

// Record k (1 the newest) of the NotePad's stored lines: its lines are
// all[first, stop). false when there is no such record or it is empty.
bool findrecord(const std::vector<std::string> &all, int k, size_t &first, size_t &stop)
{
    size_t end = all.size();
    if (end > 0 && isrecmark(all[end - 1].c_str())) end--;
    long long found = 0;
    first = 0;
    bool have = false;
    for (size_t j = end; j-- > 0;) {
        if (!isrecmark(all[j].c_str())) continue;
        if (++found == k) {
            first = j + 1;
            have = true;
            break;
        }
    }
    if (!have) {
        if (found != k - 1) return false;
        first = 0;
    }
    stop = first;
    while (stop < end && !isrecmark(all[stop].c_str())) stop++;
    return stop != first;
}

// text (len bytes) put into the next line of the text at column t while
// the rows are packed, inserted or painted over; past the end of the text
// it makes a new line. The line as it was is kept for the paste's undo.
// false when the line cannot hold it: the line stays as it was.
bool pasteintoline(const char *text, int len, int t, int insert, std::vector<char> &taken)
{
    const bool past = !hitake(taken.data());
    const std::string was = past ? std::string() : std::string(taken.data());
    // An editor's bookmark line takes no columns: it would become text,
    // its stamp saved.
    if (storedmarks(was.c_str()).bits & MARK_BOOKMARK) {
        if (!loPushStored(was.c_str())) {
            hiPushRaw(was.c_str());
            return false;
        }
        lastpaste.before.push_back(was);
        return true;
    }
    // A row buffer is free while the rows are packed; through it the
    // line keeps its marks and its tabs.
    char *buf = line[0];
    putrow(buf, was.c_str());
    // The columns are those the screen shows: on a piece joined to
    // the line above, its 0x02 stands first and is no text.
    const int lead = !past && joinsafter(marksabove(), rowmarksof(buf), (int)std::strlen(buf));
    const int at = lead ? MYmax(t - 1, 0) : t;
    std::string l = buf;
    if ((int)l.size() < at) l.resize((size_t)at, ' ');
    if (insert) l.insert((size_t)at, text);
    else l.replace((size_t)at, MYmin((size_t)len, l.size() - at), text);
    // A joined piece keeps room for its 0x02, or it would stop being one.
    bool fits = (int)l.size() + lead < MAXLN - 1;
    if (!fits) getyesnoReturn("addstring failed");
    if (fits) {
        std::strcpy(buf, l.c_str());
        if (loPush(buf)) {
            if (past) lastline++;
        } else {
            fits = false;
        }
    }
    if (!fits) {
        if (!past) hiPushRaw(was.c_str());
        return false;
    }
    lastpaste.before.push_back(was);
    return true;
}

}  // namespace

int pushlines(int start, int width, char **strings, int count)
{
    const int from = curfile;
    if (from == 0 && !strings) return 0;
    long long n = count == 0 ? 1 : count;
    if (n < 0) {
        n = -n;
        if (from == 0) erasecurrentnotepad();
        else scrapfile(0);
    }
    if (n > INT_MAX) n = INT_MAX;

    int pushed = 0;
    // A column slice is taken as the screen shows the line, so the first
    // line's 0x02, when it is a joined piece, is seen before it is packed.
    const int firstlead = strings ? 0 : cutlead(row);
    {
        NodispGuard hold(1);
        savefinfo(fiddle);
        if (newedit(0) == -1) {
            noroom();
            return 0;
        }
        HiToLowBlockMove(0);
        NotepadPush p;
        bool room = p.open(width == 0 && n == 1);
        if (room) room = strings ? pushstrings(p, strings, n) : pushfilelines(p, from, start, width, firstlead, n);
        if (room) p.close();
        if (!p.stow()) {
            keepnotepad();
            return 0;
        }
        pushed = p.pushed;
        leavenotepad(from, pushed);
    }
    if (from == 0) {
        killstatus();
        drawall();
    }
    return pushed;
}

int poplines(int matrix, int insert, int k, int *width, int *mismatch)
{
    *width = 0;
    *mismatch = 0;
    // The NotePad's blocks do not hold what its own rows show.
    if (curfile == 0 || k < 1) return 0;

    const std::vector<std::string> all = notepadlines();
    size_t first = 0, stop = 0;
    if (!findrecord(all, k, first, stop)) return 0;

    const int t = curoff + col, startrow = row;
    lastpaste = PasteUndo{rowline(row), lastline, {}};
    if (!rowreal(row)) touchrow(row);
    if (PackScreenBuffer(row) != 0) {
        noroom();
        return 0;
    }
    markblock(matrix ? t : 0);
    int pasted = 0;
    std::vector<char> taken((size_t)STOREDLEN);
    for (size_t j = first; j < stop; j++) {
        // An editor's bookmark line is no text to put into lines: its stamp
        // would be saved with them.
        const bool bookmark = storedmarks(all[j].c_str()).bits & MARK_BOOKMARK;
        const char *text = bookmark && matrix ? "" : storedtext(all[j].c_str());
        const int len = (int)std::strlen(text);
        if (!matrix) {
            // A line keeps the line end it had in the NotePad.
            if (!loPushStored(carriedline(all[j].c_str(), finfo[0].outtexttype).c_str())) break;
            lastline++;
        } else {
            if (insert && *width > 0 && len != *width && !bookmark) {
                *mismatch = -1;
                break;
            }
            if (!pasteintoline(text, len, t, insert, taken)) break;
        }
        pasted++;
        *width = MYmax(*width, len);
    }
    lncount += pasted;
    UnPackScreenBuffer(row);
    if (pasted == 0) {
        // Nothing went in: rows past the end made text for it go again.
        if (lastline > lastpaste.oldlast) undopaste(matrix, 0);
    } else {
        markpasted(pasted, *width, t, startrow);
    }
    killstatus();
    drawall();
    return pasted;
}

int zap(const char *text)
{
    if (!rowreal(row)) return 0;
    char *l = line[row];
    const int t = curoff + col, len = (int)std::strlen(l), n = (int)std::strlen(text);
    if (t >= len || std::strncmp(l + t, text, (size_t)n) != 0) return 0;
    std::memmove(l + t, l + t + n, (size_t)(len - t - n + 1));
    xPrint(l + t, row, col);
    eraseol();
    curses();
    return 1;
}

// A line that cannot be brought onto the screen ends it.
void dozap(int n, int width)
{
    const int t = curoff + col;
    int done = 0;
    for (int j = 0; j < n; j++) {
        if (j > 0 && !movedown()) break;
        done = j;
        if (!rowreal(row) || rowbookmark(row)) continue;
        char *l = line[row];
        const int len = (int)std::strlen(l);
        // The 0x02 of a joined piece stays: it is no column of text.
        const int from = t == 0 && cutlead(row) ? 1 : t;
        const int w = width - (from - t);
        if (from >= len || w <= 0) continue;
        if (from + w >= len) l[from] = 0;
        else std::memmove(l + from, l + from + w, (size_t)(len - from - w + 1));
        xPrint(l + t, row, col);
        eraseol();
    }
    if (done > 0) {
        if (row - done >= 0) {
            row -= done;
            lncount -= done;
        } else {
            Crefreshh(-done);
        }
    }
    curses();
}

// ---- Commands ----

namespace {

// The width of the marked columns from the cursor (the top-left corner).
int blockwidth()
{
    const int t = curoff + col;
    return MYmin(markcol + 1 - t, MAXLN - t);
}

// The cursor line, or "" past the end, as a stored line to push, with its
// marks and its tabs.
char *cursorline()
{
    std::strcpy(sysvv, keptline(row).c_str());
    return sysvv;
}

// Pastes records from k on, older ones as long as the user asks for them.
TailCall pasteloop(int matrix, int insert, int k, bool cancelled)
{
    TailCall tail = Tail::status;
    for (;; k++) {
        printrow(row);
        curses();
        if (cancelled) break;
        int width = 0, mismatch = 0;
        const int pasted = poplines(matrix, insert, k, &width, &mismatch);
        if (!pasted) break;
        if (matrix && !insert) return Tail::changed;
        regdef = matrix;
        const int answer = mismatch ? 'P' : regionbanner("P=Previous. Save it [N]", "YNP");
        if (answer == 'Y') return Tail::changed;
        // Each line gets back what it was, and lines the paste made go.
        undopaste(matrix, pasted);
        markset = 0;
        killstatus();
        drawall();
        if (answer != 'P') break;
    }
    return tail;
}

TailCall toNotePad(bool move)
{
    if (!markset) {
        badregion();
        return Tail::none;
    }
    setcorner();
    if (regionbanner(move ? "Move to NotePad [N]" : "Copy to NotePad [N]", "YN") != 'Y') return Tail::status;
    const int n = getoffset() + 1;
    if (regdef == 0) {
        if (move) return massdelete(1, n) ? Tail::unmark : Tail::status;
        char *one[1] = {cursorline()};
        pushlines(0, 0, n == 1 ? one : nullptr, n);
        return Tail::status;
    }
    const int t = curoff + col, w = blockwidth();
    if (w < 1) return Tail::status;
    const int m = pushlines(t, w, nullptr, n);
    if (!move) return Tail::status;
    if (m > 0) dozap(m, w);
    return Tail::unmark;
}

}  // namespace

TailCall moveblockcommand() { return toNotePad(true); }

TailCall copyblockcommand() { return toNotePad(false); }

// The NotePad's records are read from its blocks, which do not hold what
// its own rows show while it is the edited file: a paste there is refused
// aloud rather than do nothing (the keys meant for its questions would
// then land in a record).
static bool intonotepad()
{
    if (curfile != 0) return false;
    banner("Can't paste into the NotePad itself");
    return true;
}

TailCall pasteblockcommand()
{
    if (intonotepad()) return Tail::none;
    static const char *const options[] = {
        "====== Block Paste Options ======",
        "1=Paste lines.",
        "  Insert new rows above the",
        "  cursor line.",
        "2=Paste matrix.",
        "  Insert new columns left of the",
        "  cursor column. Text moves right.",
        "3=Over-write matrix.",
        "  Paint-over text right of the",
        "  cursor.",
        "",
        "The record separator is ctrl-A.",
        "Methods 1,2 cycle through records.",
    };
    static const char question[] = "Choose paste option [123]: ";
    auto block = [] {
        if (!nodisp) {
            putcursor(row, col);
            etype((std::string(REVVIDEO) + " " + restorecolours()).c_str());
        }
    };
    block();
    WarningMessage(options, 13);
    banner(question);
    int matrix = 0, insert = 1;
    bool cancelled = false;
    const int choice = [&] {
        Waiting shown([&] {
            block();
            banner(question);
        });
        return getupper();
    }();
    switch (choice) {
    case '1': break;
    case '2': matrix = 1; break;
    case '3':
        bell();
        matrix = 1;
        insert = 0;
        cancelled = !getyesno("Confirm paste-over");
        break;
    default: cancelled = true; break;
    }
    closehelpsheet();
    return pasteloop(matrix, insert, 1, cancelled);
}

TailCall duptonotepadcommand()
{
    char *one[1] = {cursorline()};
    pushlines(0, 0, one, 1);
    eddn();
    return Tail::status;
}

TailCall duptonotepadenter()
{
    const int n = sysarg == 0 ? 1 : sysarg;
    char *one[1] = {cursorline()};
    pushlines(0, 0, n == 1 || n == -1 ? one : nullptr, n);
    return Tail::status;
}

TailCall pasterecordenter()
{
    if (intonotepad()) return Tail::none;
    return pasteloop(0, 1, MYmax(sysarg, 1), false);
}

TailCall killtonotepadcommand() { return massdelete(1, 1) ? Tail::unmark : Tail::status; }

TailCall killtonotepadenter() { return massdelete(1, sysarg) ? Tail::unmark : Tail::status; }

TailCall erasenotepadcommand()
{
    if (curfile != 0) {
        scrapfile(0);
        return Tail::status;
    }
    erasecurrentnotepad();
    return Tail::redraw;
}

TailCall fillregxcommand()
{
    if (getqueryEnterkey("Fill work register X: ") != KC_NOOP) {
        std::strncpy(optbuf, sysv, MAXLN);
        optbuf[MAXLN] = 0;
    }
    return Tail::status;
}

TailCall pasteregxcommand()
{
    if (!*optbuf) return Tail::status;
    return addstring(optbuf, line[row], 1, insmode) > 0 ? Tail::changed : Tail::status;
}

TailCall appendregxcommand()
{
    // The register is text: it goes in as a line of text, never with marks.
    std::strcpy(sysvv, plainstored(optbuf).c_str());
    char *one[1] = {sysvv};
    pushlines(0, 0, one, 1);
    return Tail::status;
}

// An empty register matches anywhere and deletes nothing: nothing changed.
TailCall killregxcommand() { return *optbuf && zap(optbuf) ? Tail::changed : Tail::status; }

}  // namespace qx
