// Bracketed paste.
#include "engine/bracketedpaste.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/keydecoder.h"
#include "console/keytable.h"
#include "console/settings.h"
#include "console/terminal.h"
#include "engine/blockmarks.h"
#include "engine/buffers.h"
#include "engine/inlineedit.h"
#include "engine/keycodes.h"
#include "engine/keyloop.h"
#include "engine/linestore.h"

namespace qx {

int pasting;

namespace {

PasteTweaks xtermpasteTweaks;

// What the terminal sends around a paste, and what the key table binds to
// the two marker commands besides.
const char STARTMARK[] = "\x1b[200~", ENDMARK[] = "\x1b[201~";

struct Marker {
    std::string bytes;
    bool end;
};
std::vector<Marker> markers;   // made when a paste starts

constexpr int MAXMARK = 20;   // no key is longer

// Bytes read but not handed out yet: the part after the first byte of what
// began like a marker and turned out to be text, scanned again.
unsigned char ahead[MAXMARK];
int aheadfrom, aheadto;

bool quiet;     // the input went quiet during this paste: what is read is handed out, no more is waited for
bool aftercr;   // the byte typed before was a CR, so an LF now ends no second line

void findmarkers()
{
    markers = {{STARTMARK, false}, {ENDMARK, true}};
    for (int i = 0; i < MAXKEYS; i++) {
        const KeyBinding &k = ourkeys[i];
        if (k.sequence && *k.sequence && (k.keycode == KC_PASTESTART || k.keycode == KC_PASTEEND))
            markers.push_back({k.sequence, k.keycode == KC_PASTEEND});
    }
}

enum class Match { none, partial, start, end };

Match matchmarker(const unsigned char *got, int n)
{
    bool partial = false;
    for (const Marker &m : markers) {
        if ((int)m.bytes.size() < n || std::memcmp(m.bytes.data(), got, (size_t)n) != 0) continue;
        if ((int)m.bytes.size() == n) return m.end ? Match::end : Match::start;
        partial = true;
    }
    return partial ? Match::partial : Match::none;
}

// The next byte of the paste's input, -1 when there is none to come: the
// input has been quiet for PASTEQUIET ms, or a replayed macro ended.
int nextinput()
{
    if (aheadfrom < aheadto) return ahead[aheadfrom++];
    aheadfrom = aheadto = 0;
    if (quiet) return -1;
    if (!macrun && !keywithin(PASTEQUIET)) {
        quiet = true;
        return -1;
    }
    return getbyte();
}

// Puts n bytes back in front of what is still ahead. They were taken out of
// it, or read once it was empty, so together they fit.
void putahead(const unsigned char *b, int n)
{
    unsigned char all[2 * MAXMARK];
    int rest = aheadto - aheadfrom;
    std::memcpy(all, b, (size_t)n);
    std::memcpy(all + n, ahead + aheadfrom, (size_t)rest);
    std::memcpy(ahead, all, (size_t)(n + rest));
    aheadfrom = 0;
    aheadto = n + rest;
}

// The line the cursor is on holds as much as a line can.
bool linefull() { return rowreal(row) && (int)std::strlen(line[row]) >= MAXLN - 1; }

}  // namespace

void resetpaste()
{
    pasting = 0;
    xtermpasteTweaks = {};
    markers.clear();
    aheadfrom = aheadto = 0;
    quiet = aftercr = false;
}

void bracketedpasteStart()
{
    // A second start marker would save the paste's settings over the user's.
    if (pasting) return;
    xtermpasteTweaks = {EMACSMODE, TABINSERT, INDENAUTO, HangingIndent, WRDWRP, BITSTRIP, margin};
    EMACSMODE = 1;
    TABINSERT = 1;
    INDENAUTO = 0;
    HangingIndent = 0;
    WRDWRP = 0;
    BITSTRIP = 0;
    pasting = 1;
    findmarkers();
    aheadfrom = aheadto = 0;
    quiet = aftercr = false;
}

void bracketedpasteEnd()
{
    // Without a start there is nothing saved to put back.
    if (!pasting) return;
    const PasteTweaks &t = xtermpasteTweaks;
    EMACSMODE = t.EMACSMODE;
    TABINSERT = t.TABINSERT;
    INDENAUTO = t.INDENAUTO;
    HangingIndent = t.HangingIndent;
    WRDWRP = t.WRDWRP;
    BITSTRIP = t.BITSTRIP;
    margin = t.margin;
    pasting = 0;
    aheadfrom = aheadto = 0;
}

void bracketedpasteToggle()
{
    if (pastemarks) pastemarkersoff();
    else pastemarkerson();
}

int pastedbyte()
{
    if (!pasting) return PASTEENDED;
    unsigned char got[MAXMARK];
    int n = 0;
    for (;;) {
        int b = nextinput();
        if (b < 0) {
            if (n == 0) {
                bracketedpasteEnd();
                return PASTEENDED;
            }
            // Cut off inside what began like a marker: it is text.
            putahead(got + 1, n - 1);
            return got[0];
        }
        got[n++] = (unsigned char)b;
        switch (matchmarker(got, n)) {
        case Match::end:
            bracketedpasteEnd();
            return PASTEENDED;
        case Match::start:   // the terminal never nests pastes: nothing to save again
            n = 0;
            continue;
        case Match::partial:
            if (n < MAXMARK) continue;
            [[fallthrough]];
        case Match::none:
            if (n > 1) putahead(got + 1, n - 1);
            return got[0];
        }
    }
}

int pasteahead() { return aheadfrom < aheadto; }

int pasteinto(char *text, int pos, int cap)
{
    bracketedpasteStart();
    std::string run;
    int len = (int)std::strlen(text);
    for (int b; (b = pastedbyte()) != PASTEENDED;) {
        if (b == '\r' || b == '\n') continue;
        if (len + (int)run.size() < cap) run += (char)b;
    }
    pos = pos < 0 ? 0 : pos > len ? len : pos;
    std::memmove(text + pos + run.size(), text + pos, (size_t)(len - pos + 1));
    std::memcpy(text + pos, run.data(), run.size());
    return (int)run.size();
}

void droppaste()
{
    char none[1] = "";
    pasteinto(none, 0, 0);
}

bool droppasteafter(int b)
{
    // The terminal writes the marker at once, so it is in the type-ahead
    // with the byte that began it.
    const int n = (int)std::strlen(STARTMARK) - 1;
    if (b != STARTMARK[0] || savcount - curchr < n || std::memcmp(savbuf + curchr, STARTMARK + 1, (size_t)n) != 0)
        return false;
    for (int i = 0; i < n; i++) bufget();
    droppaste();
    return true;
}

void typepasted(int b)
{
    if (b == '\n' && aftercr) {
        aftercr = false;
        return;
    }
    aftercr = b == '\r';
    int saved = insmode;
    insmode = 1;
    if (b == '\r' || b == '\n') {
        if (newlinecommand().tail == Tail::unmark) markset = 0;
    } else if (b == '\t') {
        // Blanks that would not fit the line go onto a new one with its tail.
        if (rowreal(row) && (int)std::strlen(line[row]) + TSTOPS >= MAXLN - 1) newlinecommand();
        tabcommand();
    } else {
        // A full line gives its tail to a new line, so the byte still fits.
        if (linefull()) newlinecommand();
        typeliteral(b);
    }
    insmode = saved;
}

// ---- Commands ----

TailCall pastestartcommand()
{
    repeats = 1;   // a paste is never repeated
    bracketedpasteStart();
    return Tail::cursor;
}

TailCall pasteendcommand()
{
    bracketedpasteEnd();
    return Tail::cursor;
}

TailCall pastemodecommand()
{
    bracketedpasteToggle();
    return Tail::status;
}

}  // namespace qx
