// The key decoder: bytes from the type-ahead buffer or a macro become keycodes; keyboard macros are recorded, replayed and nested.
#include "console/keys/keydecoder.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/dialogs/questions.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/signals.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

int repeats = 1, repkey;
static char safekeybuf[22];
char *getkeybuf = safekeybuf;
int getkeynchars;

char **macrobuf;
int *macromax;
char *macbuf;
int macmax, macind, macrun, record, macrep = 1;
int recordfull;
int macrodepth;

namespace {

constexpr int MAXSEQ = 19;     // the longest sequence that can be recognised

// A macro state put aside while a macro started from it replays.
struct MacroLevel {
    int macrep, macind, macmax, macrun, record;
    char *macbuf;
};
MacroLevel level[MAXLEVEL];

constexpr int PARTIAL = -2, NOMATCH = -1;

// The recording's length when the key being decoded began, -1 outside
// getkey: a recording that fills or stops inside a key gives back all of
// that key's bytes, so it always ends on a whole key.
int keystart = -1;

struct KeyStart {
    KeyStart() { keystart = macmax; }
    ~KeyStart() { keystart = -1; }
};

// Back to the length the recording had when the key being decoded began.
void dropkeybytes()
{
    if (keystart >= 0 && keystart < macmax) {
        macmax = keystart;
        macbuf[macmax] = 0;
    }
}

// Bisection over the sorted slots: the slot whose sequence is exactly the n
// collected bytes, PARTIAL when they only begin some sequence, NOMATCH when
// they begin none.
int lookup(const char *got, int n)
{
    int lo = 0, hi = MAXKEYS - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const char *s = keysequence(iSort[mid]);
        int c = MYprefixcmp(s, got, n);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid - 1;
        } else if ((int)std::strlen(s) != n) {
            return PARTIAL;
        } else {
            // Equal sequences lie side by side in slot order: the first
            // slot's keycode runs, as the conflict check has it.
            while (mid > 0 && std::strcmp(keysequence(iSort[mid - 1]), s) == 0) mid--;
            return iSort[mid];
        }
    }
    return NOMATCH;
}

bool csiparam(int b) { return b >= 0x20 && b <= 0x3f; }
bool csifinal(int b) { return b >= 0x40 && b <= 0x7e; }

// An unknown CSI (ESC [) or SS3 (ESC O) sequence must not leave its tail to
// be typed into the text: read on up to its final byte. The bytes read are
// kept after the n collected in got (as far as MAXSEQ+1 of them), so that
// got holds the whole key. Returns -1 when the sequence is complete, or a
// byte that is no part of it (the one that broke it off, taken out of got,
// or one read after it), which then begins the next key.
int swallowrest(char *got, int &n)
{
    const unsigned char *g = reinterpret_cast<const unsigned char *>(got);
    if (n < 2 || g[0] != 0x1b || (g[1] != '[' && g[1] != 'O')) return -1;
    for (int i = 2; i < n; i++) {
        if (csiparam(g[i])) continue;
        if (csifinal(g[i]) || i < n - 1) return -1;
        const int next = g[i];
        got[n = i] = 0;
        return next;
    }
    for (;;) {
        int b = getbyte();
        if (b < 0) return -1;
        if (!csiparam(b) && !csifinal(b)) return b;
        if (n <= MAXSEQ) {
            got[n++] = (char)b;
            got[n] = 0;
        }
        if (csifinal(b)) return -1;
    }
}

}  // namespace

void dropkeytail(int b)
{
    if (b < 0 || macrun || !LeadinSTR || !MYfindbyte(LeadinSTR, b)) return;
    char got[MAXSEQ + 2];
    int n = 0, take = 0;
    got[n++] = (char)b;
    for (int i = curchr; i < savcount && n <= MAXSEQ; i++) {
        got[n++] = (char)typeahead[i];
        const int found = lookup(got, n);
        if (found >= 0) take = n - 1;
        if (found != PARTIAL) break;
    }
    // An unknown CSI or SS3 sequence goes up to its final byte.
    if (take == 0 && b == 0x1b && curchr < savcount && (typeahead[curchr] == '[' || typeahead[curchr] == 'O')) {
        int i = curchr + 1;
        while (i < savcount && csiparam(typeahead[i])) i++;
        take = (i < savcount && csifinal(typeahead[i]) ? i + 1 : i) - curchr;
    }
    for (int i = 0; i < take; i++) bufget();
}

namespace {

void complain()
{
    char shown[2 * (MAXSEQ + 1) + 1];
    char msg[sizeof shown + 16];
    basicDecode(getkeybuf, shown);
    std::snprintf(msg, sizeof msg, "Ignored '%s'", shown);
    bannerRed("Console cleared. ");
    xPrint(msg);
    curses();
    droptypeahead();
    statblank = 1;
}

void startreplay(int slot)
{
    macrun = 1;
    macind = 0;
    macbuf = macrobuf[slot];
    macmax = macromax[slot];
    macrep = repeats;
    if (loop.enterflag) {
        if (sysarg < 0) nodisp = 1;   // ENTER with a negative count replays unseen
        macrep = sysarg == INT_MIN ? INT_MAX : MYabs(sysarg);
    }
    if (macrep < 1) macrep = 1;
    repeats = 1;
}

// Every replay and the recording end, and the screen shows again.
static TailCall stopall()
{
    macabort();
    nodisp = 0;
    macrodepth = 0;
    banner("Stopped Recording");
    lnumcount();
    return Tail::cursor;
}

TailCall stoprecording()
{
    // Whatever this pass read on its way here (the menu, the key tutor, an
    // ENTER text) belongs to stopping, not to the recorded keys.
    if (loop.recordmark >= 0 && loop.recordmark < macmax) macmax = loop.recordmark;
    macbuf[macmax] = 0;
    macromax[0] = macmax;
    recordfull = 0;
    return stopall();
}

TailCall runorstop()
{
    if (macrodepth > 0) {
        macrodepth--;
        setlevel(macrodepth, 0);
        return Tail::cursor;
    }
    if (record) return stoprecording();
    if (macrun) return Tail::cursor;
    startreplay(0);
    return Tail::cursor;
}

// KC_MACROREPEAT with an ENTER number: 0 records, any other count replays.
TailCall repeatentered() { return sysarg == 0 ? macrorecord() : runorstop(); }

}  // namespace

// Slots of the macro store as it was made, whatever MACNUM says by its release.
static int macroslots;

void getmacrocore()
{
    macroslots = MACNUM + 1;
    macrobuf = reinterpret_cast<char **>(core((int)sizeof(char *) * macroslots));
    macromax = reinterpret_cast<int *>(core((int)sizeof(int) * macroslots));
    macbuf = macrobuf[0] = core(MAXMB + 1);
}

void releasemacrocore()
{
    if (macrobuf)
        for (int i = 0; i < macroslots; i++) std::free(macrobuf[i]);
    std::free(macrobuf);
    std::free(macromax);
    macrobuf = nullptr;
    macromax = nullptr;
    macbuf = nullptr;
}

void resetkeydecoder()
{
    repeats = 1;
    repkey = getkeynchars = 0;
    macabort();
    macmax = recordfull = macrodepth = 0;
    for (MacroLevel &l : level) l = {};
    keystart = -1;
}

// A byte from the keyboard as the decoder takes it: a NUL is 0x80, and a
// recording keeps it.
static int keeptyped(int b)
{
    if (b == 0) b = 128;
    if (record && !recordfull) {
        if (macmax < MAXMB) {
            macbuf[macmax++] = (char)b;
            macbuf[macmax] = 0;
        } else {
            // Full: what fitted is kept, up to the last whole key, and no
            // byte more is recorded. The recording stays on until its stop
            // key, so that key ends it instead of starting a new one.
            dropkeybytes();
            macromax[0] = macmax;
            recordfull = 1;
        }
    }
    return b;
}

int getbyte()
{
    // A long replay reads no key, yet a signal from outside must be heard.
    actonsignals();
    while (macrun) {
        if (macind < macmax) return (unsigned char)macbuf[macind++];
        if (macind == 0) statblank = 1;
        macind = 0;
        if (waitingbytes()) {   // a key typed during the replay ends it
            macabort();
            return -1;
        }
        if (macrep > 1) {
            macrep--;
            continue;
        }
        macabort();
        return -1;
    }
    return keeptyped(typeaheadbyte());
}

int typedahead()
{
    int b = bufnext();
    return b < 0 ? -1 : keeptyped(b);
}

int getkey()
{
    actonsignals();   // so must a long repetition
    if (repeats > 1) {
        repeats--;
        if (waitingbytes() == 0) return repkey;
        repeats = 1;   // a typed key ends the repetition
    }
    KeyStart mark;
    int b = getbyte();
    for (;;) {
        if (b < 0 || !LeadinSTR || !MYfindbyte(LeadinSTR, b)) {
            // The key was this byte alone; the key tutor names it when unmapped.
            getkeybuf[0] = b < 0 ? 0 : (char)b;
            getkeybuf[1] = 0;
            getkeynchars = 0;
            return istextbyte(b) ? b : KC_NOOP;
        }
        getkeynchars = 0;
        int found, ended = 0;
        for (;;) {
            getkeybuf[getkeynchars++] = (char)b;
            getkeybuf[getkeynchars] = 0;
            if (getkeynchars > MAXSEQ) {
                getkeynchars = 0;
                return KC_NOOP;
            }
            found = lookup(getkeybuf, getkeynchars);
            if (found != PARTIAL) break;
            b = getbyte();
            if (b < 0) {   // the replay ended inside a key, which stays incomplete
                ended = 1;
                break;
            }
        }
        if (found >= 0) {
            int kc = ourkeys[found].keycode;
            getkeynchars = 0;
            if (record && (kc == KC_MACRORUN || kc == KC_MACRORECORD)) {
                // The key that ends a recording is not part of it.
                dropkeybytes();
                return KC_MACRORUN;
            }
            return kc;
        }
        // The complaint names the whole key, and throws away what was
        // typed after it.
        b = ended ? -1 : swallowrest(getkeybuf, getkeynchars);
        if (keymapcomplaint == 1) {
            complain();
            b = -1;
        }
        getkeynchars = 0;
        if (b < 0) return KC_NOOP;
        // b, read already, begins the next key.
        keystart = record && !recordfull ? macmax - 1 : macmax;
    }
}

// UTF-8 and Latin-1 text arrives byte for byte; 0x80 (the typed NUL) and
// 0xFF are keys of their own.
int istextbyte(int b) { return (b >= 32 && b <= 126) || (b >= 0x81 && b <= 0xFE); }

int MYbytecmp(const char *a, const char *b)
{
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
    while (*x && *x == *y) x++, y++;
    return *x - *y;
}

// Slots a and b in byte order of their sequences, equal ones in slot order.
static bool inorder(int a, int b)
{
    const int c = MYbytecmp(keysequence(a), keysequence(b));
    return c < 0 || (c == 0 && a < b);
}

int sorttable()
{
    for (int i = 0; i < MAXKEYS; i++) iSort[i] = i;
    for (int g = MAXKEYS / 2; g > 0; g /= 2)
        for (int i = g; i < MAXKEYS; i++)
            for (int j = i - g; j >= 0; j -= g) {
                if (inorder(iSort[j], iSort[j + g])) break;
                std::swap(iSort[j], iSort[j + g]);
            }
    makeLeadinCharString();
    return 0;
}

void makeLeadinCharString()
{
    if (!LeadinSTR) LeadinSTR = core(MAXKEYS + 1);
    int n = 0;
    LeadinSTR[0] = 0;
    for (int i = 0; i < MAXKEYS; i++) {
        const char *s = keysequence(i);
        if (*s && !MYfindbyte(LeadinSTR, (unsigned char)*s)) {
            LeadinSTR[n++] = *s;
            LeadinSTR[n] = 0;
        }
    }
}

void macabort()
{
    macrun = macind = record = 0;
    macrep = 1;
}

void tellrecordfull()
{
    if (!record || recordfull != 1) return;
    recordfull = 2;
    // Heard and seen even while output is held back for keys typed ahead.
    NodispGuard shown(0);
    bell();
    banner("Recording full");
    curses();
}

void testdraw()
{
    if (!macrun && (redrawowed || nodisp)) {
        nodisp = 0;
        drawall();
    }
}

void paybeforewait()
{
    if (macrun || !(redrawowed || nodisp) || testkey()) return;
    repaintwaiting();
}

void setlevel(int lvl, int save)
{
    if (lvl < 0 || lvl >= MAXLEVEL) return;
    MacroLevel &l = level[lvl];
    if (save) {
        l = {macrep, macind, macmax, macrun, record, macbuf};
    } else {
        macrep = l.macrep;
        macind = l.macind;
        macmax = l.macmax;
        macrun = l.macrun;
        record = l.record;
        macbuf = l.macbuf;
    }
}

TailCall macrokey(int n)
{
    if (n < 1 || n > MACNUM || macromax[n] <= 0) return Tail::none;
    if (macrodepth >= MAXLEVEL) {
        // Too deep: every replay stops. A recording put aside under them
        // ends with what it had; the recorded keys are not touched otherwise.
        for (int i = 0; i < macrodepth; i++)
            if (level[i].record) macromax[0] = level[i].macmax;
        return stopall();
    }
    if (macrun || record) {
        setlevel(macrodepth, 1);
        macrodepth++;
    }
    macabort();
    startreplay(n);
    return Tail::cursor;
}

TailCall macrorun()
{
    if (macrep > 1) return Tail::cursor;   // a repeated macro met its own replay key
    if (loop.enterflag && !macrun) return repeatentered();
    return runorstop();
}

TailCall macrorecord()
{
    // Reached while recording (from the menu or the key tutor), it stops the
    // recording as its key does rather than start over and lose it.
    if (record) return stoprecording();
    macabort();
    recordfull = 0;
    macmax = 0;
    nodisp = 0;
    macromax[0] = 0;
    macrodepth = 0;
    macbuf = macrobuf[0];
    *macbuf = 0;
    recordbanner();
    return Tail::cursor;
}

TailCall macrorepeat()
{
    if (loop.enterflag) return repeatentered();
    sysarg = 0;
    getnumquery("Recorded keys: Repeat how many times? ", sysarg, 0, INT_MAX);
    if (sysarg <= 0) return Tail::status;
    repeats = sysarg;
    return runorstop();
}

TailCall macrosave()
{
    macabort();
    macrodepth = 0;
    macmax = macromax[0];
    macbuf = macrobuf[0];
    copymacro();
    return Tail::status;
}

}  // namespace qx
