// Bracketed paste.
#include "console/keys/bracketedpaste.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"

namespace qx {

int pasting;

namespace {

PasteTweaks xtermpasteTweaks;

// What the terminal sends around a paste, and what the key table binds to
// the two marker commands besides.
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

bool cutoff;          // no more input comes to this paste (the abort rule, a replay's end): what is read is handed out
bool aftercr;         // the byte typed before was a CR, so an LF now ends no second line
long long openedat;   // when this paste began, on clockms
int abortsat;         // abortruns then: the abort rule may end the paste wherever the type-ahead is read
std::string notice;   // the status row's text while a paste has been open a while (heldbanner then points at it)

void findmarkers()
{
    markers = {{PASTESTARTMARK, false}, {PASTEENDMARK, true}};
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

// The status row says that a paste is in progress and how to end it, and
// keeps saying so (redraws included) until the paste ends.
void tellpasteopen()
{
    if (heldbanner && heldbanner == notice.c_str()) return;
    if (abortkey < 0 || abortkey > 255) {
        notice = "Paste in progress: waiting for its end";
    } else {
        const std::string key = abortkey == 0 ? "^@" : basicDecode(std::string(1, (char)abortkey));
        notice = "Paste in progress: press " + key + " three times to end it";
    }
    NodispGuard shown(0);   // seen even while the paste's typing is held back
    banner(notice.c_str());
    heldbanner = notice.c_str();
    // From now on abort keys typed alone are the user's.
    pasteheld = 1;
}

// Waits until the type-ahead holds a byte of the paste, however long that
// is. false when none will come: the abort rule threw the type-ahead away,
// or there is no terminal or no one at it (a hang-up ends the editor).
bool awaitinput()
{
    for (;;) {
        if (termin >= 0) testkey();
        if (abortruns != abortsat) return false;
        if (savcount != 0) return true;
        if (termin < 0 || unattendedkey) return false;
        long long left = openedat + PASTENOTICE - clockms();
        if (left <= 0) {
            tellpasteopen();
            left = -1;
        }
        // Bytes a repaint took are looked at again; anything else is read.
        const int had = savcount;
        if (inputwithin((int)left) && savcount == had) readahead();
    }
}

// The next byte of the paste's input, -1 when there is none to come: the
// abort rule ended the paste, or a replayed macro ended.
int nextinput()
{
    if (aheadfrom < aheadto) return ahead[aheadfrom++];
    aheadfrom = aheadto = 0;
    if (cutoff) return -1;
    const int b = macrun ? getbyte() : awaitinput() ? typedahead() : -1;
    if (b < 0) cutoff = true;
    return b;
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

}  // namespace

void literalentry(PasteTweaks &saved)
{
    saved = {EMACSMODE, TABINSERT, INDENAUTO, HangingIndent, WRDWRP, BITSTRIP, margin};
    EMACSMODE = 1;
    TABINSERT = 1;
    INDENAUTO = 0;
    HangingIndent = 0;
    WRDWRP = 0;
    BITSTRIP = 0;
}

void restoreentry(const PasteTweaks &saved)
{
    EMACSMODE = saved.EMACSMODE;
    TABINSERT = saved.TABINSERT;
    INDENAUTO = saved.INDENAUTO;
    HangingIndent = saved.HangingIndent;
    WRDWRP = saved.WRDWRP;
    BITSTRIP = saved.BITSTRIP;
    margin = saved.margin;
}

void resetpaste()
{
    pasting = pasteopen = pasteheld = 0;
    xtermpasteTweaks = {};
    markers.clear();
    aheadfrom = aheadto = 0;
    cutoff = aftercr = false;
    openedat = 0;
}

void bracketedpasteStart()
{
    // A second start marker would save the paste's settings over the user's.
    if (pasting) return;
    literalentry(xtermpasteTweaks);
    pasting = 1;
    // A paste a macro replays is no stream from the terminal: keys typed
    // meanwhile are the user's, abort keys too.
    pasteopen = !macrun;
    pasteheld = 0;
    findmarkers();
    aheadfrom = aheadto = 0;
    cutoff = aftercr = false;
    openedat = clockms();
    abortsat = abortruns;
}

void bracketedpasteEnd()
{
    // Without a start there is nothing saved to put back.
    if (!pasting) return;
    restoreentry(xtermpasteTweaks);
    pasting = pasteopen = pasteheld = 0;
    aheadfrom = aheadto = 0;
    if (heldbanner && heldbanner == notice.c_str()) releasebanner();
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

int pasteahead() { return aheadfrom < aheadto || cutoff; }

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
    const int n = (int)std::strlen(PASTESTARTMARK) - 1;
    if (b != PASTESTARTMARK[0] || savcount - curchr < n ||
        std::memcmp(savbuf + curchr, PASTESTARTMARK + 1, (size_t)n) != 0)
        return false;
    for (int i = 0; i < n; i++) bufget();
    droppaste();
    return true;
}

bool secondofcrlf(int b)
{
    if (b == '\n' && aftercr) {
        aftercr = false;
        return true;
    }
    aftercr = b == '\r';
    return false;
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
