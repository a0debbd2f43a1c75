// Line store and screen rows.
#include "engine/linestore.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/screen.h"
#include "console/settings.h"
#include "console/termcap.h"
#include "console/terminal.h"
#include "engine/buffers.h"
#include "engine/fileslots.h"
#include "engine/storeblocks.h"
#include "engine/utilities.h"

namespace qx {

char *bufbase, *lbuf, *hbuf, *ebuf;
int row, col, curoff, lncount = 1;
int lastline;
int rowsinstore;

static char *storecore;   // the line store's buffer, 3 x HEADROOM bytes

unsigned char *rowmarks;
char *roworig;

// The settings a row's screen form was made with. The tab and strip
// settings may change while the row is shown; the row still goes back
// with its tabs when it was not edited.
struct ShownWith {
    int detab, stops, strip;
};
static ShownWith *rowshown;

// The NotePad's lines show their tabs as they are.
static ShownWith shownnow() { return {DETABBER && curfile != 0, STOPS, BITSTRIP}; }

void getlinestorecore()
{
    storecore = core(3 * HEADROOM);
    bufbase = storecore + 1;               // the byte before it stays NUL
    ebuf = storecore + 3 * HEADROOM - 1;   // so does the last one
    emptylinestore();
    rowmarks = reinterpret_cast<unsigned char *>(core(MAXROWS));
    roworig = core(SCRSIZE);
    rowshown = reinterpret_cast<ShownWith *>(core(MAXROWS * (int)sizeof(ShownWith)));
    rowsinstore = 0;
}

void releaselinestorecore()
{
    std::free(storecore);
    std::free(rowmarks);
    std::free(roworig);
    std::free(rowshown);
    storecore = bufbase = lbuf = hbuf = ebuf = roworig = nullptr;
    rowmarks = nullptr;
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
    if (hbuf - lbuf > HEADROOM) return 1;
    if (lbuf >= bufbase + SIZEBLOCK) putLOWblock();
    else if (ebuf - hbuf >= SIZEBLOCK) putHIblock();
    if (hbuf - lbuf > HEADROOM) return 1;
    noroom();
    return 0;
}

static bool stripping() { return BLANKSTRIP && curfile != 0; }

// ---- Line marks ----

// Set in `rowmarks` beside the mark while `roworig` holds the row's line as
// it came.
static constexpr unsigned char KEPTORIGINAL = 0x80;

// The index of a screen row buffer inside `scrbuf`, -1 for any other buffer.
static int rowindex(const char *p)
{
    if (!rowmarks || !scrbuf) return -1;
    auto d = (intptr_t)p - (intptr_t)scrbuf;
    const intptr_t L = MAXLN + 1;
    if (d < 0 || d % L || d / L >= MAXROWS) return -1;
    return (int)(d / L);
}

static LineMark markfortext(const char *text)
{
    switch ((unsigned char)text[0]) {
    case 0x02: return LineMark::cut;
    case 0x11: return LineMark::bookmark;
    case 0x01: return text[1] ? LineMark::none : LineMark::notrecord;
    default: return LineMark::none;
    }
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

// A row's mark counts only while its text still begins with the mark's
// byte, and a bookmark only while the line is as the editor made it.
static bool markholds(LineMark m, const char *text)
{
    return m != LineMark::none && markfortext(text) == m && (m != LineMark::bookmark || bookmarkform(text));
}

LineMark rowmark(const char *rowbuf)
{
    int k = rowindex(rowbuf);
    return k < 0 ? LineMark::none : (LineMark)(rowmarks[k] & ~KEPTORIGINAL);
}

void setrowmark(char *rowbuf, LineMark m)
{
    int k = rowindex(rowbuf);
    if (k >= 0) rowmarks[k] = (unsigned char)((rowmarks[k] & KEPTORIGINAL) | (unsigned char)m);
}

void freshrow(char *rowbuf)
{
    int k = rowindex(rowbuf);
    if (k >= 0) rowmarks[k] = 0;
}

const char *storedtext(const char *stored) { return stored + ((unsigned char)stored[0] == STOREDMARK); }

LineMark storedmark(const char *stored)
{
    return (unsigned char)stored[0] == STOREDMARK ? markfortext(stored + 1) : LineMark::none;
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
    if (k < 0 || !(rowmarks[k] & KEPTORIGINAL)) return rowtext;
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
    static std::vector<char> out;
    int k = rowindex(s);
    const char *text = backtotext(k, s);
    LineMark m = k < 0 ? LineMark::none : (LineMark)(rowmarks[k] & ~KEPTORIGINAL);
    bool lead = (unsigned char)text[0] == STOREDMARK || markholds(m, text);
    size_t n = std::strlen(text);
    out.resize(n + 2);
    out[0] = (char)STOREDMARK;
    std::memcpy(out.data() + lead, text, n + 1);
    if (stripping()) strip(out.data() + lead);
    return out.data();
}

// A stored line just taken into a screen row buffer: its mark goes beside
// the row, and the line takes its screen form.
static void intorow(char *dst)
{
    LineMark m = storedmark(dst);
    if ((unsigned char)dst[0] == STOREDMARK) std::memmove(dst, dst + 1, std::strlen(dst));
    int k = rowindex(dst);
    if (k >= 0) rowmarks[k] = (unsigned char)m;
    if (!(DETABBER && curfile != 0 && dotabs(dst)) && !BITSTRIP) return;
    static std::vector<char> copy;
    char *orig = k >= 0 ? roworig + (size_t)k * (MAXLN + 1) : (copy.resize(MAXLN + 1), copy.data());
    std::strcpy(orig, dst);
    const ShownWith now = shownnow();
    if (onscreenform(orig, dst, now) && k >= 0) {
        rowmarks[k] |= KEPTORIGINAL;
        rowshown[k] = now;
    }
}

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
        if (hbuf - lbuf <= HEADROOM) putHIblock();
    }
    if (lbuf < bufbase) return 0;
    char *start = strstart(lbuf);   // the NUL before the nearest line
    std::memcpy(dst, start + 1, lbuf - start);
    lbuf = start;
    return 1;
}

int hitake(char *dst)
{
    if (hbuf >= ebuf) {
        if (getHIblock() == MOVE_DONE && hbuf - lbuf <= HEADROOM) putLOWblock();
    }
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

int rowcut(int r) { return rowreal(r) && rowmark(line[r]) == LineMark::cut; }

int rowbookmark(int r)
{
    return rowreal(r) && rowmark(line[r]) == LineMark::bookmark && markholds(LineMark::bookmark, line[r]);
}

// The 0x02 before a cut piece only says where the loader cut the line; text
// taken from the row without it can never put the byte into the file.
int cutlead(int r) { return rowcut(r) && (unsigned char)line[r][0] == 0x02; }

std::string plainstored(const char *text)
{
    return (unsigned char)text[0] == STOREDMARK ? (char)STOREDMARK + std::string(text) : std::string(text);
}

std::string keptline(int r)
{
    if (!rowreal(r)) return "";
    // A cut piece's mark stays behind: the piece goes as a line of its own.
    const LineMark m = rowmark(line[r]);
    if (m != LineMark::cut && markholds(m, line[r])) return (char)STOREDMARK + std::string(line[r]);
    return plainstored(line[r] + cutlead(r));
}

// The save joins a piece to whatever line stands before it: with its own
// line gone that would be another line, so it loses the mark and the 0x02.
void uncut(int r)
{
    if (!cutlead(r)) return;
    std::memmove(line[r], line[r] + 1, std::strlen(line[r]));
    setrowmark(line[r], LineMark::none);
    printrow(r);
}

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

int lineup()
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
    printrow(0);
    return 1;
}

int linedn()
{
    // The window goes no further than the last line on the top row.
    if (rowline(0) >= lastline) return 0;
    char *s = line[0];
    if (!loPush(s)) return 0;
    fwdindex();
    for (int r = 0; r < ROWMAX; r++) line[r] = line[r + 1];
    line[ROWMAX] = s;
    hiPull(s);
    printrow(ROWMAX);
    return ++lncount;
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
            while (low--) lotake(sysx);
            return -1;
        }
        low++;
    }
    for (int g = ROWMAX; g >= n; g--) {
        if (top + g > lastline) continue;
        if (!hiPush(line[g])) {
            while (high--) hitake(sysx);
            while (low--) lotake(sysx);
            return -1;
        }
        high++;
    }
    rowsinstore = 1;
    return 0;
}

int refreshh(int k)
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
        while (n-- > 0 && linedn()) top++;
    } else if (t < top) {
        int n = top - (int)t;
        if (n < FARSCROLL) {
            NodispGuard hold;
            if (!HASINSERTLINE && !HASSCROLL) {
                nodisp = 1;
                redraw = true;
            }
            while (n-- > 0 && lineup()) top--;
        } else {
            if (PackScreenBuffer(0) != 0) {
                lncount = top;
                return 0;
            }
            int moves = n - (ROWMAX + 1), done = 0;
            while (done < moves && lotake(sysx)) {
                if (!hiPushStored(sysx)) {
                    loPushRaw(sysx);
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
            while (n-- > 0 && linedn()) top++;
        } else {
            if (PackScreenBuffer(ROWMAX + 1) != 0) {
                lncount = top;
                return 0;
            }
            int moves = n - (ROWMAX + 1), done = 0;
            while (done < moves && hitake(sysx)) {
                if (!loPushStored(sysx)) {
                    hiPushRaw(sysx);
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

int Crefreshh(int n)
{
    // Targets before the first line or after the last one are taken as
    // those lines, so the cursor row can never go negative.
    long long target = (long long)lncount + n;
    if (target > MYmax(1, lastline)) target = MYmax(1, lastline);
    if (target < 1) target = 1;
    n = (int)(target - lncount);
    int m = middle(n);
    const int keep = row;
    if (refreshh(n - m) != 1) {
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

void Prefreshh(int dir)
{
    int saved = row;
    lncount -= row;
    row = 0;
    long long k = (long long)atoiLL(sysv) * dir * (ROWMAX + 1);
    if (k > INT_MAX) k = INT_MAX;
    if (k < -INT_MAX) k = -INT_MAX;
    refreshh((int)k);
    row = saved;
    lncount += row;
}

}  // namespace qx
