// Search: the current pattern, its matching, the searches through the text
// where it is held, the highlight and banners, the search commands and the
// history ring.
#include "engine/commands/search.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/dialogs/questions.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/settingscmds.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

char *srchlist[SRCHLISTSIZE];
int firstone, lastoneGlobal;
int zeroleft, zeroright;
int taberr;

// ---- The pattern as matched ----

namespace {

// The boundary byte. The setting may be given as a signed or an unsigned
// byte value; either way it is the byte that KC_ZEROCHAR types.
unsigned char boundary() { return (unsigned char)zero; }

std::vector<unsigned char> work;   // srcharg as matched: letters folded to upper case when FOLDCASE
bool folding;
unsigned char first, firstlower;   // the byte a match must begin with, and its lower case when folding
std::vector<char> tabwork;         // a line with its tabs expanded

void anchorsof(const char *p)
{
    const size_t n = std::strlen(p);
    const unsigned char b = boundary();
    zeroleft = n > 0 && (unsigned char)p[0] == b;
    zeroright = n >= 2 && (unsigned char)p[n - 1] == b;
}

// Where the pattern, tried at offset at of the line s, ends: the offset
// after the last text byte it used (a boundary byte that meets the end of
// the line uses none), or -1 when it does not match there. A pattern that
// begins with the boundary byte matches only at the line's start.
int matchend(const unsigned char *s, int at)
{
    const unsigned char b = boundary();
    const unsigned char *c = work.data();
    const unsigned char *t = s + at;
    if (*c && *c == b) {
        if (at != 0) return -1;
        if (!*++c) return 0;
        if (*c == b && !*t) return 0;
    }
    for (;; c++, t++) {
        if (!*c) break;
        if (!*t) {
            if (*c == b) break;   // the end of the line: the rest of the pattern is not looked at
            return -1;
        }
        if (*c == b) {
            if (*t != b) return -1;
            continue;
        }
        unsigned char x = *t;
        if (folding && x >= 'a' && x <= 'z') x -= 32;
        if (x != *c) return -1;
    }
    return (int)(t - s);
}

// The first offset from `from` on (below n, the line's length) where a
// match may begin: its byte is the pattern's first, in either case when
// folding; n when there is none.
int candidate(const unsigned char *s, int from, int n)
{
    if (from >= n) return n;
    const void *a = std::memchr(s + from, first, n - from);
    int at = a ? (int)(static_cast<const unsigned char *>(a) - s) : n;
    if (firstlower != first) {
        const void *l = std::memchr(s + from, firstlower, at - from);
        if (l) at = (int)(static_cast<const unsigned char *>(l) - s);
    }
    return at;
}

// A line as the search reads it: its own text as its row shows it (a
// joined piece's 0x02 first, which no match uses and which begins no
// line), then the text of the pieces that continue it, as far as a match
// that begins in the line can reach. So a match may span a cut, and the
// end of the text is the line's real end.
struct Reading {
    const char *s = "";     // NUL-terminated
    int own = 0;            // the bytes of the line itself; matches begin among them
    int lead = 0;           // 1: a joined piece
    int cursor = INT_MAX;   // where the cursor stands in s, when it stands in a piece that continues the line
};

Reading plainreading(const char *line, int n, int lead) { return Reading{line, n, lead}; }

// The offset of the first match in r that begins at `from` or later; -1
// when none. Only offset 0 can hold an anchored match.
int firstmatch(const Reading &r, int from)
{
    const auto *s = reinterpret_cast<const unsigned char *>(r.s);
    if (zeroleft) return !r.lead && from == 0 && matchend(s, 0) >= 0 ? 0 : -1;
    if (!first) return -1;
    for (int i = candidate(s, MYmax(from, r.lead), r.own); i < r.own; i = candidate(s, i + 1, r.own))
        if (matchend(s, i) >= 0) return i;
    return -1;
}

// The offset of the last match in r that lies wholly before offset cut: it
// begins before cut and uses no byte from cut on. A match whose end is the
// text's own end counts only when the line ends there, so a text cut short
// never passes for a line end. -1 when none.
int lastmatch(const Reading &r, int cut)
{
    const auto *s = reinterpret_cast<const unsigned char *>(r.s);
    if (zeroleft) {
        if (r.lead) return -1;
        int e = matchend(s, 0);
        return cut > 0 && e >= 0 && e <= cut ? 0 : -1;
    }
    if (!first) return -1;
    int last = -1;
    const int stop = MYmin(r.own, cut);
    for (int i = candidate(s, r.lead, stop); i < stop; i = candidate(s, i + 1, stop)) {
        int e = matchend(s, i);
        if (e >= 0 && e <= cut) last = i;
    }
    return last;
}

// The matches of r that begin before offset at.
int matchesbefore(const Reading &r, int at)
{
    int n = 0;
    for (int i = firstmatch(r, 0); i >= 0 && i < at; i = zeroleft ? -1 : firstmatch(r, i + 1)) n++;
    return n;
}

// The offset of match number nth (from 0) of r; -1 when it has fewer.
int nthmatch(const Reading &r, int nth)
{
    int i = firstmatch(r, 0);
    for (; i >= 0 && nth > 0; nth--) i = zeroleft ? -1 : firstmatch(r, i + 1);
    return i;
}

// A line of the line store or a block (its stored form) as it will show on
// the screen: tabs expanded when the screen expands them and the pattern
// could tell, and the 0x02 of a piece joined to the line before (lead). n
// gets its length.
const char *shownform(const char *stored, int &n, int lead)
{
    const char *t = storedtext(stored);
    n = (int)std::strlen(t);
    if (!lead && (!taberr || !std::memchr(t, '\t', n))) return t;
    char *out = tabwork.data();
    if (lead) *out++ = (char)CUTMARK;
    // The screen keeps a line whose expansion does not fit as it is.
    if (!taberr || !std::memchr(t, '\t', n) || detab(const_cast<char *>(t), out) != t + n + 1)
        std::memcpy(out, t, (size_t)n + 1);
    n = (int)std::strlen(tabwork.data());
    return tabwork.data();
}

// ---- The lines one after another, wherever they lie ----

// A line of the current file where the search reads it.
struct Place {
    enum Where : unsigned char { LOWBLOCK, LOWSTACK, ROW, HIGHSTACK, HIGHBLOCK, NOWHERE } where = NOWHERE;
    int k = 0;      // the file's block, or the screen row
    long off = 0;   // the line's offset in its block, or from bufbase in the line store
};

// The text of the file's block k (converted), and its bytes; nullptr when
// there is no such block.
const char *blocktext(int k, int &bytes)
{
    const int i = getmeminfoindex(curfile, k);
    if (i < 0) return nullptr;
    bytes = meminfo[i].bytes;
    return getmemblock(meminfo[i].block);
}

// The line at p: its stored form, or a row's buffer.
const char *placeline(const Place &p)
{
    int n;
    const char *b;
    switch (p.where) {
    case Place::ROW: return line[p.k];
    case Place::LOWSTACK:
    case Place::HIGHSTACK: return bufbase + p.off;
    case Place::LOWBLOCK:
    case Place::HIGHBLOCK: return (b = blocktext(p.k, n)) ? b + p.off : "";
    default: return "";
    }
}

// The first line of the blocks k .. end-1 that holds one.
Place firstinblocks(int k, int end, Place::Where where)
{
    for (int n; k < end; k++)
        if (blocktext(k, n) && n > 0) return Place{where, k, 0};
    return Place{};
}

Place afterrows()
{
    if (!rowreal(ROWMAX)) return Place{};
    if (hbuf < ebuf) return Place{Place::HIGHSTACK, 0, hbuf - bufbase};
    return firstinblocks(finfo[curfile].lowblocks, finfo[curfile].blocks, Place::HIGHBLOCK);
}

// The line after p in the text; NOWHERE after the last.
Place nextplace(const Place &p)
{
    const FileInfo &f = finfo[curfile];
    const long next = p.off + (long)std::strlen(placeline(p)) + 1;
    int n = 0;
    switch (p.where) {
    case Place::LOWBLOCK:
        if (blocktext(p.k, n) && next < n) return Place{p.where, p.k, next};
        if (Place q = firstinblocks(p.k + 1, f.lowblocks, p.where); q.where != Place::NOWHERE) return q;
        if (lbuf >= bufbase) return Place{Place::LOWSTACK, 0, 0};
        return rowreal(0) ? Place{Place::ROW, 0, 0} : Place{};
    case Place::LOWSTACK:
        if (bufbase + next <= lbuf) return Place{p.where, 0, next};
        return rowreal(0) ? Place{Place::ROW, 0, 0} : Place{};
    case Place::ROW:
        if (p.k < ROWMAX) return rowreal(p.k + 1) ? Place{Place::ROW, p.k + 1, 0} : Place{};
        return afterrows();
    case Place::HIGHSTACK:
        if (bufbase + next < ebuf) return Place{p.where, 0, next};
        return firstinblocks(f.lowblocks, f.blocks, Place::HIGHBLOCK);
    case Place::HIGHBLOCK:
        if (blocktext(p.k, n) && next < n) return Place{p.where, p.k, next};
        return firstinblocks(p.k + 1, f.blocks, p.where);
    default: return Place{};
    }
}

std::string readwork;   // a line with the text of the pieces that continue it

// The line at p, shown as text (n bytes, lead as it shows), read with the
// pieces that continue it; m: its marks.
Reading readat(const Place &p, const char *text, int n, int lead, LineMarks m)
{
    Reading r{text, n, lead};
    const size_t want = work.size();   // more than any match can take
    bool copied = false;
    readwork.clear();
    for (Place at = p; readwork.size() < (size_t)n + want && (m.bits & MARK_CUTEND);) {
        const Place q = nextplace(at);
        if (q.where == Place::NOWHERE) break;
        const char *stored = q.where == Place::ROW ? nullptr : placeline(q);
        if (q.where == Place::ROW ? !cutlead(q.k) : !storedjoins(m, stored)) break;
        // Before the piece's text is made: it may take the work buffer the
        // line's own text lies in.
        if (!copied) readwork.assign(text, (size_t)n);
        copied = true;
        int bn;
        const char *body = q.where == Place::ROW ? rowbody(q.k) : shownform(stored, bn, 0);
        if (q.where == Place::ROW) bn = (int)std::strlen(body);
        if (q.where == Place::ROW && q.k == row)
            r.cursor = (int)readwork.size() + MYmin(MYmax(curoff + col - 1, 0), bn);
        readwork.append(body, (size_t)bn);
        m = q.where == Place::ROW ? rowmarksof(line[q.k]) : storedmarks(stored);
        at = q;
    }
    if (copied) r.s = readwork.c_str();
    return r;
}

// Screen row r as the search reads it; nothing for a row past the end.
Reading rowreading(int r)
{
    if (!rowreal(r)) return Reading{};
    return readat(Place{Place::ROW, r, 0}, line[r], (int)std::strlen(line[r]), cutlead(r), rowmarksof(line[r]));
}

}  // namespace

void preparesearch()
{
    const unsigned char b = boundary();
    const size_t n = std::strlen(srcharg);
    // From the pattern searched, so a pattern written straight into
    // srcharg is searched with its own anchors.
    anchorsof(srcharg);
    folding = FOLDCASE != 0;
    work.assign(srcharg, srcharg + n + 1);
    if (folding)
        for (unsigned char &c : work)
            if (c != b && c >= 'a' && c <= 'z') c -= 32;
    first = n > (size_t)zeroleft ? work[zeroleft] : 0;
    firstlower = folding && first >= 'A' && first <= 'Z' ? first + 32 : first;
    // Lines that the screen shows with their tabs expanded are matched so:
    // a blank of the pattern may stand where a tab is, and a tab of the
    // pattern can match no tab the screen shows.
    taberr = DETABBER && curfile != 0 && (std::memchr(srcharg, ' ', n) || std::memchr(srcharg, '\t', n));
    tabwork.resize((size_t)MAXLN + 2);
}

int strd(const char *s, int *off)
{
    int n = (int)std::strlen(s);
    int i = firstmatch(plainreading(s, n, bufferlead(s)), 0);
    *off = i >= 0 ? i : n;
    return i >= 0;
}

int rowmatchat(int r, int at)
{
    const Reading rd = rowreading(r);
    // A match must begin in the row: at its end only where the line ends.
    const bool ends = rd.s[rd.own] == 0;
    if (at < rd.lead || at > rd.own || (at == rd.own && !ends) || (zeroleft && at != 0)) return -1;
    if (!zeroleft && !first) return -1;
    const int e = matchend(reinterpret_cast<const unsigned char *>(rd.s), at);
    return e < 0 ? -1 : e - at;
}

int findlastmatch(const char *s)
{
    return lastmatch(plainreading(s, (int)std::strlen(s), bufferlead(s)), INT_MAX) + 1;
}

int hasZeros(const char *s)
{
    int n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; p++) n += *p == boundary();
    return n;
}

int srchcount()
{
    int n = (int)std::strlen(srcharg) - zeroleft - zeroright;
    return n > 0 ? n : 1;
}

// ---- Searches ----

namespace {

// A match found: lines from the cursor line to it (negative above), and
// its offset in that line; off the screen the line is looked at again once
// it is there, and its match number nth (from 0) found again.
struct Found {
    int lines = 0;
    int at = -1;
    bool far = false;
    int nth = 0;
};

// The stored lines of [from, to), NUL-terminated, one after another, in
// the block or line store at `at` (whose offsets count from base); each
// counts one line further down. before: the marks of the line before the
// first, and then of the last one looked at. True when one matched.
bool forwardlines(const char *from, const char *to, Place at, const char *base, Found &f, LineMarks &before)
{
    for (const char *p = from; p < to;) {
        f.lines++;
        int n;
        const int lead = storedjoins(before, p);
        before = storedmarks(p);
        const char *shown = shownform(p, n, lead);
        at.off = p - base;
        if (firstmatch(readat(at, shown, n, lead, before), 0) >= 0) return true;
        p += std::strlen(p) + 1;
    }
    return false;
}

// The same backward: from the line whose NUL is at end (inclusive) up to
// the one starting at base (the block's or the line store's start, as at
// says), which follows a line that carries `before`. A match must lie
// wholly before the cursor.
bool backwardlines(const char *base, const char *end, Place at, Found &f, const LineMarks &before)
{
    // The start of the line whose NUL is at nul.
    auto startof = [base](const char *nul) {
        const void *s = nul > base ? memrchr(base, 0, (size_t)(nul - base)) : nullptr;
        return s ? static_cast<const char *>(s) + 1 : base;
    };
    while (end >= base) {
        const char *start = startof(end);
        f.lines--;
        int lead = 0;
        const LineMarks m = storedmarks(start);
        if (m.bits & MARK_PIECE) lead = storedjoins(start > base ? storedmarks(startof(start - 1)) : before, start);
        int n;
        const char *shown = shownform(start, n, lead);
        at.off = start - base;
        const Reading r = readat(at, shown, n, lead, m);
        const int last = lastmatch(r, r.cursor);
        if (last >= 0) {
            f.nth = matchesbefore(r, last);
            return true;
        }
        end = start - 1;
    }
    return false;
}

// The cursor to the match: the centring move, then the highlight.
int gotomatch(const Found &f)
{
    if (!Crefreshh(f.lines)) return 0;
    const int at = f.far ? nthmatch(rowreading(row), f.nth) : f.at;
    return showmatch(at + 1);
}

// From the column after the cursor, or with `at` from the cursor's own.
int ffind(bool at)
{
    const int c = curoff + col;
    const int from = at ? c : c + 1;
    Found f;
    const Reading here = rowreading(row);
    // An anchored pattern is not tried in the rest of the cursor line; a
    // row past the end is no line, and holds no match.
    if (rowreal(row) && from <= here.own && (!zeroleft || from == 0)) f.at = firstmatch(here, from);
    for (int r = row + 1; f.at < 0 && r <= ROWMAX; r++) {
        // Rows past the end are no lines, and none follow them.
        if (!rowreal(r)) return 0;
        f.lines++;
        f.at = firstmatch(rowreading(r), 0);
    }
    if (f.at >= 0) return gotomatch(f);
    if (!rowreal(row)) return 0;
    f.far = true;
    // Lines follow below the screen only when every row is one.
    LineMarks before = rowmarksof(line[ROWMAX]);
    if (!forwardlines(hbuf, ebuf, Place{Place::HIGHSTACK}, bufbase, f, before)) {
        for (int k = finfo[curfile].lowblocks;; k++) {
            int n;
            const char *b = blocktext(k, n);
            if (!b) return 0;
            if (forwardlines(b, b + n, Place{Place::HIGHBLOCK, k}, b, f, before)) break;
        }
    }
    return gotomatch(f);
}

int rfind()
{
    const int c = curoff + col;
    Found f;
    const Reading here = rowreading(row);
    // Only before the cursor; a pattern anchored at the end also needs the
    // cursor on the line's last character or past it.
    if (rowreal(row) && (!zeroright || c >= here.own - 1)) f.at = lastmatch(here, MYmin(c, here.own));
    for (int r = row - 1; f.at < 0 && r >= 0; r--) {
        f.lines--;
        if (!rowreal(r)) continue;
        const Reading above = rowreading(r);
        f.at = lastmatch(above, above.cursor);
    }
    if (f.at >= 0) return gotomatch(f);
    f.far = true;
    const int L = finfo[curfile].lowblocks;
    if (!backwardlines(bufbase, lbuf, Place{Place::LOWSTACK}, f, blockendmarks(L - 1))) {
        for (int k = L - 1;; k--) {
            int i = k >= 0 ? getmeminfoindex(curfile, k) : -1;
            if (i < 0) return 0;
            const LineMarks before = blockendmarks(k - 1);
            // The block before may have been taken in since: look again.
            int n;
            const char *b = blocktext(k, n);
            if (n > 0 && backwardlines(b, b + n - 1, Place{Place::LOWBLOCK, k}, f, before)) break;
        }
    }
    return gotomatch(f);
}

int findlinematch(int kind)
{
    const int c = curoff + col;
    const Reading here = rowreading(row);
    int at = -1;
    if (!rowreal(row)) {
        // A row past the end is no line: nothing to find in it.
    } else if (kind == SEARCH_LINEBACK) {
        if (!zeroright || c >= here.own - 1) at = lastmatch(here, MYmin(c, here.own));
    } else if (c <= here.own && !(zeroleft && c > 0)) {
        at = firstmatch(here, c);   // a match at the cursor is found again
    }
    return showmatch(at + 1);
}

const char *searchlabel(int kind)
{
    switch (kind) {
    case SEARCH_FORWARD:
    case SEARCH_FORWARDAT:
    case SEARCH_LINEFWD: return "Forward Search";
    case SEARCH_BACKWARD:
    case SEARCH_LINEBACK: return "Backward Search";
    default: return "Search Failed";
    }
}

void showsearch(int kind)
{
    if (!nodisp) banner(srchText(kind));
}

void srchReport(int kind, int found)
{
    std::string s = found ? "" : "Failed ";
    if (kind != 0) s += srchText(kind);
    setcolorsUNIX(1);
    banner(s.c_str());
}

}  // namespace

const char *srchText(int kind)
{
    std::string s = std::string(REVVIDEO) + searchlabel(kind) + restorecolours() + ": " +
                    (*srcharg ? outsidetext(srcharg) : std::string("Empty search string"));
    strncpy(reportBuf, s.c_str(), 2L * (MAXLN + 1) - 1);
    return reportBuf;
}

int search(int kind)
{
    int found = 0;
    if (*srcharg) {
        if (hasZeros(srcharg) > 2) getyesnoReturn("Search string has too many ^@ chars (max=2).");
        preparesearch();
        showsearch(kind);
        switch (kind) {
        case SEARCH_FORWARD: found = ffind(false); break;
        case SEARCH_FORWARDAT: found = ffind(true); break;
        case SEARCH_BACKWARD: found = rfind(); break;
        case SEARCH_LINEFWD:
        case SEARCH_LINEBACK: found = findlinematch(kind); break;
        default: break;
        }
    }
    srchReport(kind, found);
    lnumcount();
    curses();
    return found;
}

static void highlightmatch(int k)
{
    if (!nodisp) showrowpart(row, col, k, true);
    curses();
}

int showmatch(int m)
{
    if (m <= 0) return 0;
    const int w = srchcount();
    curfix(m, w);
    const char *p = line[row];
    const int t = curoff + col;
    const int len = (int)std::strlen(p);
    // What the screen shows of the match: a match that ends at the line's
    // end may be shorter than the pattern.
    int k = t < len ? MYmin(MYmin(w, COLMAX - col), len - t) : 0;
    k = MYmax(k, 0);
    std::memcpy(sysx, p + t, k);
    sysx[k] = 0;
    highlightmatch(k);
    return 1;
}

void reshowmatch()
{
    const char *p = line[row];
    const size_t t = (size_t)(curoff + col), k = std::strlen(sysx);
    // Replaced meanwhile, or scrolled off by a narrower window: not shown.
    if (k == 0 || (int)k > COLMAX - col || !rowreal(row) || std::strlen(p) < t + k ||
        std::memcmp(p + t, sysx, k) != 0)
        return;
    highlightmatch((int)k);
}

void unshowmatch()
{
    xPrint(sysx, row, col);
    curses();
}

// ---- Commands ----

// A hit stays highlighted until the next key, which is read here and runs
// next; a miss stops a macro, since what it meant to do next has no place.
static TailCall searchcommand(int kind)
{
    if (search(kind)) {
        {
            Waiting shown(reshowmatch);
            pushbackkey(getkey());
        }
        unshowmatch();
    } else {
        macabort();
        testdraw();
    }
    return Tail::cursor;
}

TailCall searchfwdcommand() { return searchcommand(SEARCH_FORWARD); }

TailCall searchrevcommand() { return searchcommand(SEARCH_BACKWARD); }

TailCall searchfwdlinecommand() { return searchcommand(SEARCH_LINEFWD); }

TailCall searchrevlinecommand() { return searchcommand(SEARCH_LINEBACK); }

TailCall zerocharcommand()
{
    // Typed as a character whatever its value: a boundary byte set to 8 or
    // 127 is no backspace here.
    typeliteral(zero);
    return Tail::changed;
}

TailCall foldcasecommand()
{
    settoggle("Fold case", &FOLDCASE);
    return Tail::cursor;
}

// ---- The history ring ----

void clearsrchlist()
{
    for (char *&p : srchlist) {
        std::free(p);
        p = nullptr;
    }
    // Entries always fill slots from 0 on: the stepping relies on it.
    firstone = lastoneGlobal = 0;
}

void resetsearch()
{
    clearsrchlist();
    zeroleft = zeroright = taberr = 0;
}

int circularlist(int slot, int dir)
{
    if (dir < 0) return slot == SRCHLISTSIZE - 1 ? 0 : slot + 1;
    return slot == 0 ? SRCHLISTSIZE - 1 : slot - 1;
}

int srchlistSize()
{
    int n = 0;
    for (char *p : srchlist) n += p != nullptr;
    return n;
}

void addhistory(const char *p)
{
    if (!*p) return;
    for (int i = 0; i < SRCHLISTSIZE; i++) {
        if (!srchlist[i] || std::strcmp(srchlist[i], p) != 0) continue;
        // Kept once: the entry moves to the newest slot, the ones after it
        // each one slot back.
        const int newest = circularlist(firstone, 0);
        char *found = srchlist[i];
        for (int s = i; s != newest;) {
            int next = circularlist(s, -1);
            srchlist[s] = srchlist[next];
            s = next;
        }
        srchlist[newest] = found;
        return;
    }
    char *copy;
    // Without memory the ring stays as it was rather than gain a hole.
    if (!safecore(&copy, p)) return;
    std::free(srchlist[firstone]);
    srchlist[firstone] = copy;
    firstone = circularlist(firstone, -1);
}

char *copysrcharg(const char *p)
{
    addhistory(p);
    anchorsof(p);
    strncpy(srcharg, p, MAXLN);
    return srcharg;
}

static int fetch(int slot, int result, char *dst, int size)
{
    strncpy(dst, srchlist[slot] ? srchlist[slot] : "", size - 1);
    return result;
}

int getsrchargNewer(char *dst, int size)
{
    const int n = srchlistSize();
    if (n == 0) return fetch(0, HISTORY_EMPTY, dst, 1);
    if (lastoneGlobal >= n - 1) return fetch(n - 1, HISTORY_END, dst, size);
    return fetch(lastoneGlobal + 1, lastoneGlobal + 1, dst, size);
}

int getsrchargOlder(char *dst, int size)
{
    if (srchlistSize() == 0) return fetch(0, HISTORY_EMPTY, dst, 1);
    if (lastoneGlobal <= 0) return fetch(0, HISTORY_END, dst, size);
    return fetch(lastoneGlobal - 1, lastoneGlobal - 1, dst, size);
}

}  // namespace qx
