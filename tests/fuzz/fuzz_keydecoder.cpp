// Fuzz target: terminal input through the key decoder.
//
// Any bytes, typed or replayed from a macro, recorded or not, with or
// without the report of unbound keys: every keycode handed out is a
// printable character, a byte 0x81..0xFE, KC_NOOP or a bound keycode, the
// decoder is never left inside a sequence, the recording stays within its
// buffer, and all input is used up.
//
// A stream of whole keys (bound sequences and printable characters) gives
// exactly their keycodes, typed or replayed; while recording, the recording
// holds their bytes without the keys that end it.
//
// Input: a flag byte, then the bytes (for whole keys: a printable character
// per byte below 95, else that byte and the next choose a binding).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <unistd.h>
#include <vector>

#include "fuzz.h"
#include "headless.h"

#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"

namespace {

using namespace qx;

enum Flags { WHOLEKEYS = 1, COMPLAIN = 2, RECORD = 4, REPLAY = 8 };

struct Keyboard {
    int fd[2] = {-1, -1};
    std::set<int> codes;           // every keycode bound
    std::vector<int> bound;        // the slots with a sequence

    Keyboard()
    {
        qxtest::headless();
        if (pipe(fd) != 0) qxfuzz::fail("no pipe");
        termin = fd[0];
        unattendedkey = qxtest::returnkey;   // a wait for a byte nobody typed reads Return
        // Three abort keys in a row pause for a second: too slow here.
        abortkey = 1000;
        sorttable();
        for (int i = 0; i < MAXKEYS; i++)
            if (*ourkeys[i].sequence) {
                bound.push_back(i);
                codes.insert(ourkeys[i].keycode);
            }
    }

    void reset(int flags)
    {
        droptypeahead();
        macabort();
        macbuf = macrobuf[0];
        macmax = macromax[0] = 0;
        recordfull = 0;
        *macbuf = 0;
        repeats = 1;
        statblank = 0;
        keymapcomplaint = flags & COMPLAIN ? 1 : 0;
        record = flags & RECORD ? 1 : 0;
    }

    void type(const std::string &bytes)
    {
        if (!bytes.empty() && write(fd[1], bytes.data(), bytes.size()) != (ssize_t)bytes.size())
            qxfuzz::fail("pipe full");
    }

    // All keycodes bound to the sequence of slot s.
    std::set<int> codesof(int s)
    {
        std::set<int> out;
        for (int i : bound)
            if (std::strcmp(ourkeys[i].sequence, ourkeys[s].sequence) == 0) out.insert(ourkeys[i].keycode);
        return out;
    }

    bool valid(int k) { return (k >= 32 && k <= 126) || (k >= 0x81 && k <= 0xFE) || k == KC_NOOP || codes.count(k); }
};

Keyboard &keyboard()
{
    static Keyboard *k = new Keyboard;
    return *k;
}

// Bytes as the editor shows keys, for failure messages.
std::string shown(const std::string &bytes)
{
    std::vector<char> out(2 * bytes.size() + 1);
    basicDecode(bytes.c_str(), out.data());
    return out.data();
}

void check(int k)
{
    FUZZ_REQUIRE(keyboard().valid(k), std::to_string(k));
    FUZZ_REQUIRE(getkeynchars == 0, std::to_string(getkeynchars));
    FUZZ_REQUIRE(macmax >= 0, std::to_string(macmax));
    if (record) {
        FUZZ_REQUIRE(macmax <= MAXMB, std::to_string(macmax));
        FUZZ_REQUIRE(macbuf[macmax] == 0, "recording not ended by a NUL");
    }
}

// Any bytes: only the invariants, and that the input comes to an end.
void anybytes(int flags, const uint8_t *data, size_t size)
{
    std::vector<char> replay;
    size_t typed = 0;
    if ((flags & REPLAY) && size > 0) {
        size_t n = std::min<size_t>(data[0], size - 1);
        replay.assign(data + 1, data + 1 + n);
        typed = 1 + n;
        record = 0;
        macbuf = replay.data();
        macmax = (int)n;
        macind = 0;
        macrun = 1;
        macrep = 1 + (flags >> 4 & 3);
    }
    keyboard().type(std::string(reinterpret_cast<const char *>(data + typed), size - typed));
    long long guard = 5LL * (long long)size + 64;
    while (testkey() > 0 || macrun) {
        check(getkey());
        FUZZ_REQUIRE(--guard > 0, "the input never ends");
    }
}

// Whole keys: the keycodes are known, and so is the recording.
void wholekeys(int flags, const uint8_t *data, size_t size)
{
    Keyboard &kb = keyboard();
    std::string stream;
    std::vector<std::set<int>> want;
    std::string recorded;
    bool recording = flags & RECORD && !(flags & REPLAY);
    bool keeping = recording;   // and not full
    for (size_t i = 0; i < size; i++) {
        std::string bytes;
        std::set<int> codes;
        if (data[i] < 95) {
            int c = 32 + data[i];
            if (std::strchr(LeadinSTR, c)) continue;   // a key of its own
            bytes = std::string(1, (char)c);
            codes = {c};
        } else {
            int pick = (data[i] - 95) << 8;
            if (i + 1 < size) pick |= data[++i];
            int s = kb.bound[pick % kb.bound.size()];
            bytes = ourkeys[s].sequence;
            codes = kb.codesof(s);
        }
        if (keeping) {
            // A key that does not fit whole fills the recording, which keeps
            // none of its bytes and no byte more.
            if (recorded.size() + bytes.size() <= (size_t)MAXMB) recorded += bytes;
            else keeping = false;
        }
        // Full or not, the recording stays on until its stop key.
        if (recording && (codes.count(KC_MACRORUN) || codes.count(KC_MACRORECORD))) {
            if (keeping) recorded.resize(recorded.size() > bytes.size() ? recorded.size() - bytes.size() : 0);
            codes = {KC_MACRORUN};
        }
        stream += bytes;
        want.push_back(codes);
    }
    std::vector<char> replay(stream.begin(), stream.end());
    if (flags & REPLAY) {
        record = 0;
        macbuf = replay.data();
        macmax = (int)replay.size();
        macind = 0;
        macrun = 1;
        macrep = 1;
    } else {
        kb.type(stream);
    }
    for (size_t i = 0; i < want.size(); i++) {
        int k = getkey();
        check(k);
        FUZZ_REQUIRE(want[i].count(k), "key " + std::to_string(i) + " gave " + std::to_string(k) + "\n  stream: " +
                                           shown(stream));
    }
    FUZZ_REQUIRE(statblank == 0, "a bound key was reported as unknown");
    if (flags & REPLAY) {
        FUZZ_REQUIRE(getkey() == KC_NOOP && !macrun, "the replay did not end with its text");
    } else {
        FUZZ_REQUIRE(testkey() == 0, "bytes left over");
        if (flags & RECORD)
            FUZZ_REQUIRE(std::string(macbuf, macmax) == recorded,
                         "recorded " + shown(std::string(macbuf, macmax)) + "\n  want " + shown(recorded));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The pipe holds 64 KiB; the longest inputs are far shorter.
    if (size < 1 || size > 8192) return 0;
    int flags = data[0];
    keyboard().reset(flags);
    if (flags & WHOLEKEYS)
        wholekeys(flags, data + 1, size - 1);
    else
        anybytes(flags, data + 1, size - 1);
    return 0;
}
