// Line store and screen rows.
#include "engine/text/linestore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/storeblocks.h"

namespace qx {

char *bufbase, *lbuf, *hbuf, *ebuf;
int row, col, curoff, lncount = 1;
int lastline;
int rowsinstore;

static char *storecore;   // the line store's buffer, 3 x HEADROOM bytes

// What the editor keeps beside each row buffer of `scrbuf`.
struct RowState {
    LineMarks marks;
    bool lead;   // the text begins with the 0x02 the row shows for a joined piece
    bool kept;   // `roworig` holds the row's line as it came, before its tabs were expanded
};
static RowState *rowstate;
// Row buffers whose state holds a piece mark or a 0x02: while there are
// none, no row shows a 0x02 or may need one, and keeping the rows' leads
// costs nothing.
static int leadrows;
static char *roworig;   // per row buffer: the line as it came, MAXLN+1 bytes

// The settings a row's screen form was made with. The tab and strip
// settings may change while the row is shown; the row still goes back
// with its tabs when it was not edited.
struct ShownWith {
    int detab, stops, strip;
};
static ShownWith *rowshown;

static uint32_t lastcut;
// The cut number a split gave the rest of a line, and the one it had: a
// join that puts them together again makes one number of them.
static std::unordered_map<uint32_t, uint32_t> splitfrom;

// What each file's rows showed when they were last packed, and the line on
// their top row: a row filled again for the same window may show otherwise
// than it did (a line whose tabs did not fit expanded was edited shorter,
// the settings changed), and only such a row is drawn again.
struct PackedRows {
    int top = 0;
    std::vector<std::string> shown;
};
static std::unordered_map<int, PackedRows> packedrows;

// The NotePad's lines show their tabs as they are.
static ShownWith shownnow() { return {DETABBER && curfile != 0, STOPS, BITSTRIP}; }

void getlinestorecore()
{
    storecore = core(3 * HEADROOM);
    bufbase = storecore + 1;               // the byte before it stays NUL
    ebuf = storecore + 3 * HEADROOM - 1;   // so does the last one
    emptylinestore();
    rowstate = reinterpret_cast<RowState *>(core(MAXROWS * (int)sizeof(RowState)));
    roworig = core(MAXROWS * (MAXLN + 1));
    rowshown = reinterpret_cast<ShownWith *>(core(MAXROWS * (int)sizeof(ShownWith)));
    rowsinstore = 0;
    leadrows = 0;
    lastcut = 0;
    splitfrom.clear();
    packedrows.clear();
}

void releaselinestorecore()
{
    std::free(storecore);
    std::free(rowstate);
    std::free(roworig);
    std::free(rowshown);
    storecore = bufbase = lbuf = hbuf = ebuf = roworig = nullptr;
    rowstate = nullptr;
    rowshown = nullptr;
}

void emptylinestore()
{
    lbuf = bufbase - 1;
    hbuf = ebuf;
    *ebuf = 0;
}

int stillroom()
{
    // A spilled block ends at a whole line: with lines near half a block
    // one spill frees far less than a block, so blocks go until the gap is
    // wide enough. A stack shorter than a block is left while the other is
    // longer; both shorter leave a gap wider than HEADROOM.
    while (hbuf - lbuf <= HEADROOM) {
        const bool low = lbuf >= bufbase + SIZEBLOCK || ebuf - hbuf < SIZEBLOCK;
        if ((low ? putLOWblock() : putHIblock()) != MOVE_DONE) break;
    }
    if (hbuf - lbuf > HEADROOM) return 1;
    noroom();
    return 0;
}

static bool stripping() { return BLANKSTRIP && curfile != 0; }

// ---- Line marks ----

uint32_t newcutid()
{
    // Numbers are never 0, which stands for no cut.
    if (++lastcut == 0) lastcut = 1;
    return lastcut;
}

// The byte after the CR of a stored line: the mark bits, SAMECUT when a
// piece that also ends at a cut has one number for both, and the line end
// in the top three bits, END_FILE as 0x40 so that the byte is never NUL.
static constexpr unsigned char SAMECUT = 0x10, MARKBITS = 0x0F, ENDSHIFT = 5;
static unsigned char endfield(unsigned char end) { return (unsigned char)(((end + 2) & 7) << ENDSHIFT); }
static unsigned char endin(unsigned char field)
{
    const int e = (field >> ENDSHIFT) - 2;
    return e > END_FILE && e <= END_NUL ? (unsigned char)e : (unsigned char)END_FILE;
}
static constexpr int CUTBYTES = 5;   // a cut number in 7-bit groups, each with bit 7 set (never NUL)

static void putcut(std::string &out, uint32_t id)
{
    for (int i = 0; i < CUTBYTES; i++) out += (char)(0x80 | ((id >> (7 * i)) & 0x7F));
}

static uint32_t getcut(const unsigned char *p)
{
    uint32_t id = 0;
    for (int i = 0; i < CUTBYTES; i++) id |= (uint32_t)(p[i] & 0x7F) << (7 * i);
    return id;
}

// Where the text of a stored line begins, and its marks.
static const char *parsestored(const char *stored, LineMarks *m)
{
    const auto *s = reinterpret_cast<const unsigned char *>(stored);
    LineMarks got;
    if (s[0] != STOREDMARK) {
        if (m) *m = got;
        return stored;
    }
    const unsigned char f = s[1];
    got.bits = f & MARKBITS;
    got.end = endin(f);
    const unsigned char *p = s + 2;
    if (got.bits & MARK_PIECE) {
        got.pid = getcut(p);
        p += CUTBYTES;
    }
    if (got.bits & MARK_CUTEND) {
        if (f & SAMECUT) {
            got.eid = got.pid;
        } else {
            got.eid = getcut(p);
            p += CUTBYTES;
        }
    }
    if (m) *m = got;
    return reinterpret_cast<const char *>(p);
}

const char *storedtext(const char *stored) { return parsestored(stored, nullptr); }

LineMarks storedmarks(const char *stored)
{
    LineMarks m;
    parsestored(stored, &m);
    return m;
}

// Appends the stored form of text with marks m to out.
static void putstored(std::string &out, const char *text, const LineMarks &m)
{
    const unsigned char bits = m.bits & MARKBITS;
    if (bits || m.end != END_FILE || (unsigned char)text[0] == STOREDMARK) {
        out += (char)STOREDMARK;
        const bool same = (bits & MARK_PIECE) && (bits & MARK_CUTEND) && m.pid == m.eid;
        out += (char)(endfield(m.end) | bits | (same ? SAMECUT : 0));
        if (bits & MARK_PIECE) putcut(out, m.pid);
        if ((bits & MARK_CUTEND) && !same) putcut(out, m.eid);
    }
    out += text;
}

std::string storedwith(const char *text, const LineMarks &m)
{
    std::string out;
    putstored(out, text, m);
    return out;
}

std::string plainstored(const char *text) { return storedwith(text, {}); }

LineEnd endoftype(int type)
{
    switch (type) {
    case 1: return END_CRLF;
    case 2: return END_CR;
    case 4: return END_NUL;
    default: return END_LF;
    }
}

std::string carriedline(const char *stored, int type)
{
    LineMarks m;
    const char *text = parsestored(stored, &m);
    if (m.end != END_FILE) return stored;
    m.end = endoftype(type);
    return storedwith(text, m);
}

// The index of a screen row buffer inside `scrbuf`, -1 for any other buffer.
static int rowindex(const char *p)
{
    if (!rowstate || !scrbuf) return -1;
    auto d = (intptr_t)p - (intptr_t)scrbuf;
    const intptr_t L = STOREDLEN;
    if (d < 0 || d % L || d / L >= MAXROWS) return -1;
    return (int)(d / L);
}

// The editor's bookmark line as the editor made it: the stamp, a time and
// " at line N" to its end. Once the user has typed into it, it is text of
// theirs and is saved like any other line.
const char bookmarkKey[] = "\x11\x11";
const char bookmarkhead[] = " Bookmarked at ";
const char bookmarktail[] = " at line ";

static bool bookmarkform(const char *text)
{
    const size_t key = sizeof bookmarkKey - 1, head = sizeof bookmarkhead - 1;
    if (std::strncmp(text, bookmarkKey, key) != 0 || std::strncmp(text + key, bookmarkhead, head) != 0) return false;
    const char *at = nullptr;
    for (const char *p = text + key + head; (p = std::strstr(p, bookmarktail)) != nullptr; p++) at = p;
    if (!at) return false;
    const char *d = at + sizeof bookmarktail - 1;
    if (!*d) return false;
    for (; *d; d++)
        if (*d < '0' || *d > '9') return false;
    return true;
}

// The bookmark and record marks count only while the line is as they say;
// the marks of cuts belong to the line whatever its text becomes.
static LineMarks holding(LineMarks m, const char *text)
{
    if ((m.bits & MARK_BOOKMARK) && !bookmarkform(text)) m.bits &= (unsigned char)~MARK_BOOKMARK;
    if ((m.bits & MARK_NOTRECORD) && !(text[0] == 0x01 && !text[1])) m.bits &= (unsigned char)~MARK_NOTRECORD;
    return m;
}

static bool leadstate(const RowState &s) { return s.lead || (s.marks.bits & MARK_PIECE); }

// Every change of a row buffer's state goes through here, so leadrows holds.
static void setstate(int k, const RowState &s)
{
    leadrows += (int)leadstate(s) - (int)leadstate(rowstate[k]);
    rowstate[k] = s;
}

LineMarks rowmarksof(const char *rowbuf)
{
    int k = rowindex(rowbuf);
    return k < 0 ? LineMarks{} : rowstate[k].marks;
}

void setrowmarks(char *rowbuf, const LineMarks &m)
{
    int k = rowindex(rowbuf);
    if (k < 0) return;
    RowState s = rowstate[k];
    s.marks = m;
    setstate(k, s);
}

void freshrow(char *rowbuf)
{
    int k = rowindex(rowbuf);
    if (k >= 0) setstate(k, RowState{});
}

// The text of a row buffer without the 0x02 it shows for a joined piece.
static const char *bodyof(const char *rowbuf)
{
    int k = rowindex(rowbuf);
    return rowbuf + (k >= 0 && rowstate[k].lead && (unsigned char)rowbuf[0] == CUTMARK);
}

// What a line looks like on the screen: tabs expanded when the whole line
// fits expanded, bit 7 cleared with `bit`. Returns 1 when its tabs were
// expanded.
static int onscreenform(const char *from, char *to, const ShownWith &with)
{
    int tabs = with.detab && dotabs(from);
    if (!tabs || detab(const_cast<char *>(from), to, with.stops) != from + std::strlen(from) + 1) {
        tabs = 0;
        std::memmove(to, from, std::strlen(from) + 1);
    }
    if (with.strip) unsetbits(to);
    return tabs;
}

const char *screentext(const char *stored, int slot)
{
    static std::vector<char> out;
    out.resize((size_t)MAXLN + 1);
    const char *t = storedtext(stored);
    if (std::strlen(t) > (size_t)MAXLN) return t;
    onscreenform(t, out.data(), {DETABBER && slot != 0, STOPS, BITSTRIP});
    return out.data();
}

// The text of a row as it goes back into the line store: a line that came
// onto the screen with its tabs expanded and was not changed goes back with
// its tabs.
static const char *backtotext(int k, const char *rowtext)
{
    if (k < 0 || !rowstate[k].kept) return rowtext;
    const char *orig = roworig + (size_t)k * (MAXLN + 1);
    static std::vector<char> shown;
    shown.resize(MAXLN + 1);
    onscreenform(orig, shown.data(), rowshown[k]);
    if (std::strcmp(shown.data(), rowtext)) return rowtext;
    std::strcpy(shown.data(), orig);
    if (rowshown[k].strip) unsetbits(shown.data());
    return shown.data();
}

const char *storedform(const char *s)
{
    static std::string out;
    int k = rowindex(s);
    if (k < 0) {
        out = plainstored(s);
        return out.c_str();
    }
    // Built in buffers kept from call to call: every line pushed from a row
    // comes through here.
    const char *text = backtotext(k, bodyof(s));
    // Blanks at the end of a part that a piece continues are inside the line.
    const LineMarks m = holding(rowstate[k].marks, text);
    static std::vector<char> stripped;
    if (stripping() && !(m.bits & MARK_CUTEND)) {
        stripped.assign(text, text + std::strlen(text) + 1);
        strip(stripped.data());
        text = stripped.data();
    }
    out.clear();
    putstored(out, text, m);
    return out.c_str();
}

std::string keptline(int r)
{
    if (!rowreal(r)) return "";
    return carriedline(storedform(line[r]), outtexttype);
}

std::string keptwithoutcuts(int r)
{
    if (!rowreal(r)) return "";
    const char *s = storedform(line[r]);
    LineMarks m = storedmarks(s);
    m.bits &= (unsigned char)~(MARK_PIECE | MARK_CUTEND);
    m.end = END_FILE;
    return storedwith(storedtext(s), m);
}

// A stored line just taken into a screen row buffer: its marks go beside
// the row, and the line takes its screen form.
static void intorow(char *dst)
{
    LineMarks m;
    const char *t = parsestored(dst, &m);
    if (t != dst) std::memmove(dst, t, std::strlen(t) + 1);
    int k = rowindex(dst);
    if (k >= 0) setstate(k, RowState{m, false, false});
    if (!(DETABBER && curfile != 0 && dotabs(dst)) && !BITSTRIP) return;
    if (std::strlen(dst) > (size_t)MAXLN - 1) return;   // no row holds such a line: storedpieces
    static std::vector<char> copy;
    char *orig = k >= 0 ? roworig + (size_t)k * (MAXLN + 1) : (copy.resize(MAXLN + 1), copy.data());
    std::strcpy(orig, dst);
    const ShownWith now = shownnow();
    if (onscreenform(orig, dst, now) && k >= 0) {
        rowstate[k].kept = true;
        rowshown[k] = now;
    }
}

void putrow(char *rowbuf, const char *stored)
{
    // The stored form may lie in the row buffer itself.
    const std::string copy(stored);
    std::memcpy(rowbuf, copy.c_str(), copy.size() + 1);
    intorow(rowbuf);
}

std::vector<std::string> storedpieces(const char *stored)
{
    const char *text = storedtext(stored);
    const size_t n = std::strlen(text);
    if (n <= (size_t)MAXLN - 1) return {stored};
    const LineMarks m = storedmarks(stored);
    // As the loader cuts: a first piece that continues a cut keeps room for
    // the 0x02 its row shows, so it can be joined.
    const size_t first = (size_t)((m.bits & MARK_PIECE) ? MAXLN - 2 : MAXLN - 1);
    const uint32_t id = newcutid();
    std::vector<std::string> out;
    for (size_t at = 0; at < n;) {
        const size_t take = std::min(n - at, at == 0 ? first : (size_t)MAXLN - 2);
        LineMarks p;
        if (at == 0) {
            p.bits = m.bits & MARK_PIECE;
            p.pid = m.pid;
        } else {
            p.bits = MARK_PIECE;
            p.pid = id;
        }
        if (at + take < n) {
            p.bits |= MARK_CUTEND;
            p.eid = id;
        } else {
            // The line's end is the last piece's.
            p.end = m.end;
            if (m.bits & MARK_CUTEND) {
                p.bits |= MARK_CUTEND;
                p.eid = m.eid;
            }
        }
        out.push_back(storedwith(std::string(text + at, take).c_str(), p));
        at += take;
    }
    return out;
}

int joinsafter(const LineMarks &before, const LineMarks &m, int n)
{
    return (m.bits & MARK_PIECE) && (before.bits & MARK_CUTEND) && m.pid != 0 && before.eid == m.pid &&
           n <= MAXLN - 2;
}

int storedjoins(const LineMarks &before, const char *stored)
{
    return joinsafter(before, storedmarks(stored), (int)std::strlen(storedtext(stored)));
}

LineMarks blockendmarks(int k)
{
    const int i = k >= 0 ? getmeminfoindex(curfile, k) : -1;
    if (i < 0 || meminfo[i].bytes <= 0) return {};
    const char *b = getmemblock(meminfo[i].block);
    const char *s = b + meminfo[i].bytes - 1;   // the NUL of the last line
    while (s > b && s[-1]) s--;
    return storedmarks(s);
}

LineMarks marksabove()
{
    if (lbuf >= bufbase) return storedmarks(strstart(lbuf) + 1);
    return blockendmarks(finfo[curfile].lowblocks - 1);
}

// A stored line that continues at cut `from` continues at `to` instead,
// and ends at `to` where it ended at `from`; the numbers take the same
// bytes, so the line is changed where it lies. -1 when the line does not
// continue at `from`; else 1 when it also ended there (the line goes on
// after it), 0 when not.
static int recut(char *stored, uint32_t from, uint32_t to)
{
    LineMarks m = storedmarks(stored);
    if (!(m.bits & MARK_PIECE) || m.pid != from) return -1;
    const char *text = storedtext(stored);
    m.pid = to;
    const bool on = (m.bits & MARK_CUTEND) && m.eid == from;
    if (on) m.eid = to;
    const std::string changed = storedwith(text, m);
    std::memcpy(stored, changed.data(), (size_t)(text - stored));
    return on ? 1 : 0;
}

// The stored lines of [from, to) one after another, as recut takes them;
// true while the line goes on past the last.
static bool recutlines(char *from, char *to, uint32_t was, uint32_t now)
{
    for (char *p = from; p < to; p += std::strlen(p) + 1) {
        const int r = recut(p, was, now);
        if (r != 1) return false;
    }
    return true;
}

// The rest of a long line after the row buffer rowbuf, which is to end at
// cut `to` instead of `from`, takes that number too: the rows, the high
// stack and the blocks after it, as far as the line goes on. False when
// the line after rowbuf does not continue it (nothing changed).
static bool renumbertail(const char *rowbuf, uint32_t from, uint32_t to)
{
    int r = 0;
    while (r <= ROWMAX && line[r] != rowbuf) r++;
    bool first = true;
    for (r++; r <= ROWMAX; r++) {
        if (!rowreal(r)) return !first;
        LineMarks m = rowmarksof(line[r]);
        if (!(m.bits & MARK_PIECE) || m.pid != from) return !first;
        first = false;
        m.pid = to;
        const bool on = (m.bits & MARK_CUTEND) && m.eid == from;
        if (on) m.eid = to;
        setrowmarks(line[r], m);
        if (!on) return true;
    }
    if (hbuf < ebuf) {
        if (first && recut(hbuf, from, from) < 0) return false;
        first = false;
        if (!recutlines(hbuf, ebuf, from, to)) return true;
    }
    for (int k = finfo[curfile].lowblocks; k < finfo[curfile].blocks; k++) {
        BlockInfo &e = meminfo[startindex(curfile) + k];
        if (e.raw) {
            // Its first line continues at cutin, and a block that is all
            // one line's middle ends at the same cut.
            if (e.cutin != from) return !first;
            e.cutin = to;
            if (e.cutout != from) return true;
            e.cutout = to;
        } else {
            char *b = memblock[e.block];
            if (first && (e.bytes <= 0 || recut(b, from, from) < 0)) return false;
            if (!recutlines(b, b + e.bytes, from, to)) return true;
        }
        first = false;
    }
    return !first;
}

// A line split at its start or joined whole onto an empty line is moved,
// not edited: the row that holds it now keeps the form the line came with,
// so it still goes back with its tabs (backtotext takes that form only
// while the row shows it unchanged).
static void carryorigin(const char *to, const char *from)
{
    const int a = rowindex(to), b = rowindex(from);
    if (a < 0 || b < 0 || a == b || !rowstate[b].kept) return;
    std::memcpy(roworig + (size_t)a * (MAXLN + 1), roworig + (size_t)b * (MAXLN + 1), (size_t)MAXLN + 1);
    rowstate[a].kept = true;
    rowshown[a] = rowshown[b];
    rowstate[b].kept = false;
}

void splitmarks(char *first, char *second)
{
    if (!*bodyof(first)) carryorigin(second, first);
    LineMarks a = rowmarksof(first), b = rowmarksof(second);
    b.bits = (unsigned char)((b.bits & ~MARK_CUTEND) | (a.bits & MARK_CUTEND));
    b.eid = a.eid;
    b.end = a.end;
    a.bits &= (unsigned char)~MARK_CUTEND;
    a.eid = 0;
    a.end = END_FILE;
    // A piece split in two leaves two lines that answer to the same cut
    // number: the part after the split and the piece that continues it take
    // a number of their own, so that no later move joins that piece to the
    // line before the split.
    if ((a.bits & MARK_PIECE) && (b.bits & MARK_CUTEND) && a.pid == b.eid) {
        const uint32_t id = newcutid();
        if (renumbertail(second, b.eid, id)) {
            splitfrom[id] = b.eid;
            b.eid = id;
        }
    }
    setrowmarks(first, a);
    setrowmarks(second, b);
}

// The cut number a line had when it was read, before splits gave its parts
// numbers of their own.
static uint32_t linefirst(uint32_t id)
{
    for (auto at = splitfrom.find(id); at != splitfrom.end(); at = splitfrom.find(id)) id = at->second;
    return id;
}

void joinmarks(char *into, const char *from)
{
    if (!std::strcmp(bodyof(into), bodyof(from))) carryorigin(into, from);
    LineMarks a = rowmarksof(into);
    const LineMarks b = rowmarksof(from);
    a.bits = (unsigned char)((a.bits & ~MARK_CUTEND) | (b.bits & MARK_CUTEND));
    a.eid = b.eid;
    a.end = b.end;
    // Parts of one line split and joined again answer to one cut number
    // again: the rest of the line takes the number of its start. Two lines
    // joined keep theirs.
    if ((a.bits & MARK_PIECE) && (a.bits & MARK_CUTEND) && a.pid != a.eid && linefirst(a.pid) == linefirst(a.eid) &&
        renumbertail(from, a.eid, a.pid))
        a.eid = a.pid;
    setrowmarks(into, a);
}

void cutmarks(char *first, char *second)
{
    LineMarks a = rowmarksof(first), b;
    // The cuts of one line have one number, as the loader gives them, so a
    // part taken out from between two others leaves them one line again.
    uint32_t id = (a.bits & MARK_CUTEND) ? a.eid : (a.bits & MARK_PIECE) ? a.pid : 0;
    if (id == 0) id = newcutid();
    b.bits = (unsigned char)(MARK_PIECE | (a.bits & MARK_CUTEND));
    b.pid = id;
    b.eid = a.eid;
    // The line's end belongs to its last piece.
    b.end = a.end;
    a.bits |= MARK_CUTEND;
    a.eid = id;
    a.end = END_FILE;
    setrowmarks(first, a);
    setrowmarks(second, b);
}

// A stored line without a line end of its own: never longer. *changed
// counts the lines that had one.
static std::string withfileend(const char *stored, int *changed)
{
    LineMarks m;
    const char *text = parsestored(stored, &m);
    if (m.end == END_FILE) return stored;
    ++*changed;
    m.end = END_FILE;
    return storedwith(text, m);
}

// The stored lines of [from, to) rewritten without their own line ends,
// from `from` on; where they end now.
static char *fileendsforward(char *from, char *to, int *changed)
{
    char *w = from;
    for (char *p = from; p < to;) {
        const size_t n = std::strlen(p) + 1;
        const std::string t = withfileend(p, changed);
        std::memmove(w, t.c_str(), t.size() + 1);
        w += t.size() + 1;
        p += n;
    }
    return w;
}

int uniformends()
{
    int changed = 0;
    for (int r = 0; r <= ROWMAX; r++) {
        const int k = rowindex(line[r]);
        if (k < 0 || rowstate[k].marks.end == END_FILE) continue;
        rowstate[k].marks.end = END_FILE;
        changed += rowreal(r);
    }
    if (lbuf >= bufbase) {
        lbuf = fileendsforward(bufbase, lbuf + 1, &changed) - 1;
        *lbuf = 0;
    }
    // The high stack ends at ebuf: its lines are rewritten last first.
    std::vector<char *> starts;
    for (char *p = hbuf; p < ebuf; p += std::strlen(p) + 1) starts.push_back(p);
    char *w = ebuf;
    for (auto at = starts.rbegin(); at != starts.rend(); ++at) {
        const std::string t = withfileend(*at, &changed);
        w -= t.size() + 1;
        std::memmove(w, t.c_str(), t.size() + 1);
    }
    hbuf = w;
    *ebuf = 0;
    // Raw blocks are made lines first, so that what they hold is known.
    for (int k = 0;; k++) {
        const int i = getmeminfoindex(curfile, k);
        if (i < 0) break;
        char *b = memblock[meminfo[i].block];
        meminfo[i].bytes = (int)(fileendsforward(b, b + meminfo[i].bytes, &changed) - b);
    }
    return changed;
}

// Row r shows its 0x02 exactly when its line is joined to the line before.
// A command that took the 0x02 away from a joined piece (the text before
// it is no text) gets it back.
static bool fixlead(int r, bool real)
{
    const int k = rowindex(line[r]);
    if (k < 0 || !leadstate(rowstate[k])) return false;   // nothing to show or take away
    RowState st = rowstate[k];
    char *p = line[r];
    const bool has = real && st.lead && (unsigned char)p[0] == CUTMARK;
    st.lead = has;
    bool want = false;
    int n = 0;
    if (real && (st.marks.bits & MARK_PIECE)) {
        n = (int)std::strlen(p) - has;
        const LineMarks before = r > 0 ? rowmarksof(line[r - 1]) : marksabove();
        want = joinsafter(before, st.marks, n);
        // Back after the part it was cut from, a piece too long to show its
        // 0x02 stays a line of its own: no later edit may join it.
        if (!want && n > MAXLN - 2 && joinsafter(before, st.marks, 0)) st.marks.bits &= (unsigned char)~MARK_PIECE;
    } else if (has) {
        n = (int)std::strlen(p) - 1;
    }
    const bool changed = want != has;
    if (changed && want) {
        std::memmove(p + 1, p, (size_t)n + 1);
        p[0] = (char)CUTMARK;
    } else if (changed) {
        std::memmove(p, p + 1, (size_t)n + 1);
    }
    st.lead = want;
    setstate(k, st);
    return changed;
}

// Rows from..to of a window whose top row shows line top.
static void fixrows(int top, int from, int to, int show)
{
    if (rowsinstore || !rowstate || !leadrows) return;
    bool shown = false;
    for (int r = MYmax(from, 0); r <= MYmin(to, ROWMAX); r++)
        if (fixlead(r, top + r <= lastline) && show) {
            printrow(r);
            shown = true;
        }
    // Whatever tail follows, the cursor is where the command left it.
    if (shown) curses();
}

void fixleads(int show) { fixrows(rowline(0), 0, ROWMAX, show); }

void fixleadrows(int from, int to, int show) { fixrows(rowline(0), from, to, show); }

void loPushRaw(const char *s)
{
    int n = (int)std::strlen(s);
    std::memmove(lbuf + 1, s, n + 1);
    lbuf += n + 1;
}

void hiPushRaw(const char *s)
{
    int n = (int)std::strlen(s);
    hbuf -= n + 1;
    std::memmove(hbuf, s, n + 1);
}

char *loPush(char *s)
{
    if (!stillroom()) return nullptr;
    loPushRaw(storedform(s));
    return s;
}

char *hiPush(char *s)
{
    if (!stillroom()) return nullptr;
    hiPushRaw(storedform(s));
    return s;
}

int loPushStored(const char *s)
{
    if (!stillroom()) return 0;
    loPushRaw(s);
    return 1;
}

int hiPushStored(const char *s)
{
    if (!stillroom()) return 0;
    hiPushRaw(s);
    return 1;
}

static bool hasblocksbelow() { return finfo[curfile].blocks > finfo[curfile].lowblocks; }

int loempty() { return lbuf < bufbase && finfo[curfile].lowblocks == 0; }

int hiempty() { return hbuf >= ebuf && !hasblocksbelow(); }

int lotake(char *dst)
{
    if (lbuf < bufbase) {
        if (getLOWblock() != MOVE_DONE) return 0;
        roomafter(true);
    }
    if (lbuf < bufbase) return 0;
    char *start = strstart(lbuf);   // the NUL before the nearest line
    std::memcpy(dst, start + 1, lbuf - start);
    lbuf = start;
    return 1;
}

int hitake(char *dst)
{
    if (hbuf >= ebuf && getHIblock() == MOVE_DONE) roomafter(false);
    if (hbuf >= ebuf) {
        hbuf = ebuf;
        *dst = 0;
        return 0;
    }
    int n = (int)std::strlen(hbuf);
    std::memcpy(dst, hbuf, n + 1);
    hbuf += n + 1;
    if (hbuf > ebuf) hbuf = ebuf;
    return 1;
}

int loPull(char *dst)
{
    if (!lotake(dst)) return 0;
    intorow(dst);
    return 1;
}

int hiPull(char *dst)
{
    if (hitake(dst)) intorow(dst);
    else freshrow(dst);
    return 1;
}

int rowline(int r) { return lncount - row + r; }

int rowreal(int r) { return rowline(r) <= lastline; }

// A row past the end may still hold what was last in its buffer.
const char *rowtext(int r) { return rowreal(r) ? line[r] : ""; }

int rowbookmark(int r) { return rowreal(r) && (holding(rowmarksof(line[r]), line[r]).bits & MARK_BOOKMARK); }

int cutlead(int r) { return rowreal(r) && bodyof(line[r]) != line[r]; }

int bufferlead(const char *s) { return bodyof(s) != s; }

int rowcutend(int r) { return rowreal(r) && (rowmarksof(line[r]).bits & MARK_CUTEND); }

const char *rowbody(int r) { return rowreal(r) ? bodyof(line[r]) : ""; }

void decrROW()
{
    row--;
    lncount--;
}

void incrROW()
{
    row++;
    lncount++;
}

void printrow(int r)
{
    putcursor(r, 0);
    xPrint(toprint(line[r]));
    // The row may hold a longer line or a message the line replaces.
    eraseol();
}

void printbelow(int k)
{
    std::string shown;
    // The lines below the window lie first in the high stack while the
    // rows are filled; one further down, in a block, is not moved to be
    // shown: its row stays empty.
    if (!rowsinstore && k >= 1 && rowline(ROWMAX) + k <= lastline) {
        const char *p = hbuf;
        LineMarks before = rowmarksof(line[ROWMAX]);
        for (int i = 1; i < k && p < ebuf; i++) {
            before = storedmarks(p);
            p += std::strlen(p) + 1;
        }
        if (p < ebuf) {
            if (storedjoins(before, p)) shown += (char)CUTMARK;
            shown += screentext(p, curfile);
        }
    }
    putcursor(ROWMAX + k, 0);
    xPrint(toprint(shown.c_str()));
    eraseol();
}

int windowup()
{
    if (lbuf < bufbase) {
        getLOWblock();
        if (lbuf < bufbase) return 0;
    }
    char *s = line[ROWMAX];
    if (rowreal(ROWMAX) && !hiPush(s)) {
        // The scroll under way counts on the window's top: a resize waits.
        WindowHeld held;
        bellpressany("NO ROOM - Last line lost");
        return 0;
    }
    revindex();
    loPull(s);
    for (int r = ROWMAX; r > 0; r--) line[r] = line[r - 1];
    line[0] = s;
    if (lncount) lncount--;
    fixleadrows(0, 0, 0);
    printrow(0);
    return 1;
}

int windowdown()
{
    // The window goes no further than the last line on the top row.
    if (rowline(0) >= lastline) return 0;
    char *s = line[0];
    if (!loPush(s)) return 0;
    fwdindex();
    for (int r = 0; r < ROWMAX; r++) line[r] = line[r + 1];
    line[ROWMAX] = s;
    hiPull(s);
    ++lncount;
    fixleadrows(ROWMAX, ROWMAX, 0);
    printrow(ROWMAX);
    return 1;
}

static void showchangedrows(int top)
{
    const auto at = packedrows.find(curfile);
    if (at == packedrows.end()) return;
    const PackedRows was = std::move(at->second);
    packedrows.erase(at);
    if (was.top != top) return;   // another window: its caller draws it
    bool shown = false;
    for (int r = 0; r <= ROWMAX && r < (int)was.shown.size(); r++) {
        if (was.shown[(size_t)r] == line[r]) continue;
        // Unseen (a command that works out of sight), the row is owed.
        if (nodisp) {
            redrawowed = 1;
            return;
        }
        printrow(r);
        shown = true;
    }
    if (shown) curses();
}

// Fills the rows for a window whose top row shows line top: rows above n
// from the low stack, the others from the high stack.
static void unpackrows(int n, int top)
{
    for (int r = n - 1; r >= 0; r--)
        if (top + r > lastline || !loPull(line[r])) {
            line[r][0] = 0;
            freshrow(line[r]);
        }
    for (int r = n; r <= ROWMAX; r++) hiPull(line[r]);
    rowsinstore = 0;
    fixrows(top, 0, ROWMAX, 0);
    showchangedrows(top);
}

int UnPackScreenBuffer(int n)
{
    unpackrows(n, rowline(0));
    return 0;
}

int PackScreenBuffer(int n)
{
    deFRAG();
    int top = rowline(0);
    int low = 0, high = 0;
    for (int i = 0; i < n; i++) {
        if (top + i > lastline) continue;
        if (!loPush(line[i])) {
            while (low--) lotake(transitline);
            return -1;
        }
        low++;
    }
    for (int g = ROWMAX; g >= n; g--) {
        if (top + g > lastline) continue;
        if (!hiPush(line[g])) {
            while (high--) hitake(transitline);
            while (low--) lotake(transitline);
            return -1;
        }
        high++;
    }
    PackedRows &was = packedrows[curfile];
    was.top = top;
    was.shown.assign(line, line + ROWMAX + 1);
    rowsinstore = 1;
    return 0;
}

int movewindow(int k)
{
    int top = rowline(0);
    long long t = (long long)lncount + k;
    if (k < 0 && -(long long)k >= lncount) t = 1;
    // The top row never moves past the last line of the text.
    if (t > MYmax(1, lastline)) t = MYmax(1, lastline);
    if (t < 1) t = 1;
    int bottom = top + ROWMAX;
    bool redraw = false;
    deFRAG();
    if (t >= top && t <= bottom) {
        int n = (int)t - top;
        while (n-- > 0 && windowdown()) top++;
    } else if (t < top) {
        int n = top - (int)t;
        if (n < FARSCROLL) {
            NodispGuard hold;
            if (!HASINSERTLINE && !HASSCROLL) {
                nodisp = 1;
                redraw = true;
            }
            while (n-- > 0 && windowup()) top--;
        } else {
            if (PackScreenBuffer(0) != 0) {
                lncount = top;
                return 0;
            }
            int moves = n - (ROWMAX + 1), done = 0;
            while (done < moves && lotake(transitline)) {
                if (!hiPushStored(transitline)) {
                    loPushRaw(transitline);
                    break;
                }
                done++;
            }
            top -= ROWMAX + 1 + done;
            unpackrows(ROWMAX + 1, top);
            redraw = true;
        }
    } else {
        int n = (int)t - top;
        if (n < FARSCROLL) {
            while (n-- > 0 && windowdown()) top++;
        } else {
            if (PackScreenBuffer(ROWMAX + 1) != 0) {
                lncount = top;
                return 0;
            }
            int moves = n - (ROWMAX + 1), done = 0;
            while (done < moves && hitake(transitline)) {
                if (!loPushStored(transitline)) {
                    hiPushRaw(transitline);
                    break;
                }
                done++;
            }
            top += ROWMAX + 1 + done;
            unpackrows(0, top);
            redraw = true;
        }
    }
    lncount = top;
    if (redraw) drawall();
    // Out of room, the window stops where the lines stopped moving: the
    // caller must not take the line it asked for to be on the screen.
    return top == t ? 1 : 0;
}

int middle(int n) { return MYmin(lncount - 1 + n, ROWMAX / 2); }

int movecursorlines(int n)
{
    // Targets before the first line or after the last one are taken as
    // those lines, so the cursor row can never go negative.
    long long target = (long long)lncount + n;
    if (target > MYmax(1, lastline)) target = MYmax(1, lastline);
    if (target < 1) target = 1;
    n = (int)(target - lncount);
    int m = middle(n);
    const int keep = row;
    if (movewindow(n - m) != 1) {
        // Stopped short: the cursor keeps its row, on whatever line the
        // window now shows there, and the line asked for was not reached.
        row = keep;
        if (lncount + row > MYmax(1, lastline)) row = MYmax(0, MYmax(1, lastline) - lncount);
        lncount += row;
        return 0;
    }
    row = m;
    lncount += m;
    return 1;
}

void pagewindow(long long pages)
{
    int saved = row;
    lncount -= row;
    row = 0;
    long long k = pages * (ROWMAX + 1);
    if (k > INT_MAX) k = INT_MAX;
    if (k < -INT_MAX) k = -INT_MAX;
    movewindow((int)k);
    row = saved;
    lncount += row;
}

}  // namespace qx
