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

// The offset of the first match in the line s of length n that begins at
// `from` or later; -1 when none. Only offset 0 can hold an anchored match.
// lead 1: s is a piece cut from a long line, whose 0x02 is no text: no
// match uses it, and the piece begins no line.
int firstmatch(const char *line, int n, int from, int lead)
{
    const auto *s = reinterpret_cast<const unsigned char *>(line);
    if (zeroleft) return !lead && from == 0 && matchend(s, 0) >= 0 ? 0 : -1;
    if (!first) return -1;
    for (int i = candidate(s, MYmax(from, lead), n); i < n; i = candidate(s, i + 1, n))
        if (matchend(s, i) >= 0) return i;
    return -1;
}

// The offset of the last match in the line s of length n that lies wholly
// before offset cut: it begins before cut and uses no byte from cut on. A
// match whose end is the line's own end counts only when the line ends
// there, so a text cut short never passes for a line end. -1 when none.
// lead as for firstmatch.
int lastmatch(const char *line, int n, int cut, int lead)
{
    const auto *s = reinterpret_cast<const unsigned char *>(line);
    if (zeroleft) {
        if (lead) return -1;
        int e = matchend(s, 0);
        return cut > 0 && e >= 0 && e <= cut ? 0 : -1;
    }
    if (!first) return -1;
    int last = -1;
    const int stop = MYmin(n, cut);
    for (int i = candidate(s, lead, stop); i < stop; i = candidate(s, i + 1, stop)) {
        int e = matchend(s, i);
        if (e >= 0 && e <= cut) last = i;
    }
    return last;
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
    int i = firstmatch(s, n, 0, bufferlead(s));
    *off = i >= 0 ? i : n;
    return i >= 0;
}

int matchat(const char *s, int at)
{
    const int n = (int)std::strlen(s);
    if (at < bufferlead(s) || at > n || (zeroleft && at != 0)) return -1;
    if (!zeroleft && !first) return -1;
    const int e = matchend(reinterpret_cast<const unsigned char *>(s), at);
    return e < 0 ? -1 : e - at;
}

int findlastmatch(const char *s) { return lastmatch(s, (int)std::strlen(s), INT_MAX, bufferlead(s)) + 1; }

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
// it is there.
struct Found {
    int lines = 0;
    int at = -1;
    bool far = false;
};

// The stored lines of [from, to), NUL-terminated, one after another; each
// counts one line further down. before: the marks of the line before the
// first, and then of the last one looked at. True when one matched.
bool forwardlines(const char *from, const char *to, Found &f, LineMarks &before)
{
    for (const char *p = from; p < to;) {
        f.lines++;
        int n;
        const int lead = storedjoins(before, p);
        before = storedmarks(p);
        const char *shown = shownform(p, n, lead);
        if (firstmatch(shown, n, 0, lead) >= 0) return true;
        p += std::strlen(p) + 1;
    }
    return false;
}

// The same backward: from the line whose NUL is at end (inclusive) up to
// the one starting at base, which follows a line that carries `before`.
bool backwardlines(const char *base, const char *end, Found &f, const LineMarks &before)
{
    // The start of the line whose NUL is at nul.
    auto startof = [base](const char *nul) {
        const void *at = nul > base ? memrchr(base, 0, (size_t)(nul - base)) : nullptr;
        return at ? static_cast<const char *>(at) + 1 : base;
    };
    while (end >= base) {
        const char *start = startof(end);
        f.lines--;
        int lead = 0;
        if (storedmarks(start).bits & MARK_PIECE)
            lead = storedjoins(start > base ? storedmarks(startof(start - 1)) : before, start);
        int n;
        const char *shown = shownform(start, n, lead);
        if (lastmatch(shown, n, INT_MAX, lead) >= 0) return true;
        end = start - 1;
    }
    return false;
}

// The cursor to the match: the centring move, then the highlight.
int gotomatch(const Found &f, bool forward)
{
    if (!Crefreshh(f.lines)) return 0;
    int at = f.at;
    if (f.far) {
        const char *t = rowtext(row);
        int n = (int)std::strlen(t);
        at = forward ? firstmatch(t, n, 0, cutlead(row)) : lastmatch(t, n, INT_MAX, cutlead(row));
    }
    return showmatch(at + 1);
}

// From the column after the cursor, or with `at` from the cursor's own.
int ffind(bool at)
{
    const int c = curoff + col;
    const int from = at ? c : c + 1;
    Found f;
    const char *t = rowtext(row);
    int n = (int)std::strlen(t);
    // An anchored pattern is not tried in the rest of the cursor line.
    if (from <= n && (!zeroleft || from == 0)) f.at = firstmatch(t, n, from, cutlead(row));
    for (int r = row + 1; f.at < 0 && r <= ROWMAX; r++) {
        // Rows past the end are no lines, and none follow them.
        if (!rowreal(r)) return 0;
        f.lines++;
        f.at = firstmatch(line[r], (int)std::strlen(line[r]), 0, cutlead(r));
    }
    if (f.at >= 0) return gotomatch(f, true);
    if (!rowreal(row)) return 0;
    f.far = true;
    // Lines follow below the screen only when every row is one.
    LineMarks before = rowmarksof(line[ROWMAX]);
    if (!forwardlines(hbuf, ebuf, f, before)) {
        for (int k = finfo[curfile].lowblocks;; k++) {
            int i = getmeminfoindex(curfile, k);
            if (i < 0) return 0;
            const char *b = getmemblock(meminfo[i].block);
            if (forwardlines(b, b + meminfo[i].bytes, f, before)) break;
        }
    }
    return gotomatch(f, true);
}

int rfind()
{
    const int c = curoff + col;
    Found f;
    const char *t = rowtext(row);
    int n = (int)std::strlen(t);
    // Only before the cursor; a pattern anchored at the end also needs the
    // cursor on the line's last character or past it.
    if (!zeroright || c >= n - 1) f.at = lastmatch(t, n, c, cutlead(row));
    for (int r = row - 1; f.at < 0 && r >= 0; r--) {
        f.lines--;
        if (rowreal(r)) f.at = lastmatch(line[r], (int)std::strlen(line[r]), INT_MAX, cutlead(r));
    }
    if (f.at >= 0) return gotomatch(f, false);
    f.far = true;
    const int L = finfo[curfile].lowblocks;
    if (!backwardlines(bufbase, lbuf, f, blockendmarks(L - 1))) {
        for (int k = L - 1;; k--) {
            int i = k >= 0 ? getmeminfoindex(curfile, k) : -1;
            if (i < 0) return 0;
            const LineMarks before = blockendmarks(k - 1);
            // The block before may have been taken in since: look again.
            i = getmeminfoindex(curfile, k);
            const char *b = getmemblock(meminfo[i].block);
            if (meminfo[i].bytes > 0 && backwardlines(b, b + meminfo[i].bytes - 1, f, before)) break;
        }
    }
    return gotomatch(f, false);
}

int findlinematch(int kind)
{
    const int c = curoff + col;
    const char *t = rowtext(row);
    int n = (int)std::strlen(t);
    int at = -1;
    if (kind == SEARCH_LINEBACK) {
        if (!zeroright || c >= n - 1) at = lastmatch(t, n, c, cutlead(row));
    } else if (c <= n && !(zeroleft && c > 0)) {
        at = firstmatch(t, n, c, cutlead(row));   // a match at the cursor is found again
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
