// Fuzz target: a key change recorded in any rc file. The rc file is loaded
// as a start loads it, the change is made in the key table as the key
// tutor or the macro save makes it, and recorded. Then a fresh start loads
// exactly the session's keys, slot for slot, and its macros, and refuses
// no key the first start did not. Nothing of the old file is lost but the
// lines the change makes stale: every other line comes back in order, byte
// for byte (an old macro text as a comment); every line the editor writes
// is one the reader takes whole; no file is left beside it.
//
// Input: a flag byte (bit 0: the key removed, else bound; bit 1: a macro
// keycode), the key up to a NUL, for a macro its text up to a NUL, then the
// rc file.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "freshstart.h"
#include "fuzz.h"
#include "headless.h"
#include "tempfolder.h"

#include "console/config/keymaps.h"
#include "console/config/rcfile.h"
#include "console/config/rcrewrite.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace {

using namespace qx;

struct Line {
    std::string raw;
    std::vector<std::string> pieces;   // as the line reader takes it
};

std::vector<Line> split(const std::string &bytes)
{
    std::vector<Line> out;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        Line l;
        l.raw = bytes.substr(at, (end == std::string::npos ? bytes.size() : end) - at);
        for (size_t p = 0; p == 0 || p < l.raw.size(); p += RCLINEMOST) {
            std::string piece = l.raw.substr(p, RCLINEMOST);
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            l.pieces.push_back(piece);
        }
        out.push_back(l);
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
    return out;
}

// A start: the compiled-in keys, no macro, the rc file's key lines. The
// number of keys refused.
int start()
{
    return qxtest::freshstart([] { loadkeymap(USERFILE); });
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qxtest::TempFolder *tmp = [] {
        qxtest::headless();
        auto *t = new qxtest::TempFolder;
        BACKUPS = 0;
        std::strcpy(cd, (t->path() + "/").c_str());
        newcore(&USERFILE, (*t / "rc").c_str());
        newcore(&KEYMAPDAT, (*t / "keymap.dat").c_str());
        qxtest::writebytes(KEYMAPDAT, "1032 Save the file [KC_SAVE]\n");
        return t;
    }();
    if (size < 1) return 0;
    const bool removed = data[0] & 1;
    const bool ismacro = data[0] & 2;
    std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    auto field = [&](size_t most, const char *otherwise) {
        size_t n = rest.find('\0');
        std::string f = rest.substr(0, n);
        rest = n == std::string::npos ? "" : rest.substr(n + 1);
        if (f.size() > most) f.resize(most);
        return f.empty() ? std::string(otherwise) : f;
    };
    std::string key = field(19, "\x0b\x0a");
    for (char &c : key)
        if (c == 0) c = (char)0x80;   // a NUL inside a key is stored so
    const std::string macro = ismacro ? field(200, "m") : "";
    const std::string old = rest;
    if (old.size() > 1 << 13) return 0;   // what it shows fits the pipe
    qxtest::writebytes(USERFILE, old);
    const int refusedatstart = start();

    // The change, as the key table makes it: only what it would accept.
    int kc = 0, slot = -1;
    std::string msg;
    const int flag = keyconflict(key.c_str(), kc, slot, msg);
    if (removed) {
        if (flag != KEY_ONEKEY && flag != KEY_MANYKEYS) return 0;
        macroSaveinQXSET(kc, key.c_str(), RC_REMOVED);
        nulloutkey(slot);
    } else {
        if (flag != KEY_FREE) return 0;
        kc = ismacro ? MACROKEY + 3 : KC_SAVE;
        if (ismacro) {
            std::free(macrobuf[3]);
            macrobuf[3] = nullptr;
            newcore(&macrobuf[3], macro.c_str());
            macromax[3] = (int)macro.size();
        }
        if (!bindkey(slot, kc, key.c_str())) return 0;
        macroSaveinQXSET(kc, key.c_str(), RC_BOUND);
    }
    sorttable();
    const std::string now = qxtest::readbytes(USERFILE);

    for (auto &e : std::filesystem::directory_iterator(tmp->path())) {
        std::string n = e.path().filename();
        FUZZ_REQUIRE(n == "rc" || n == "keymap.dat", "left beside it: " + n);
    }
    if (ismacro && !removed && !macrofits(macro.c_str())) {
        FUZZ_REQUIRE(now == old, "a macro too long for a line was recorded");
        return 0;
    }

    const qxtest::Keys was = qxtest::keysnow();
    const int refused = start();
    FUZZ_REQUIRE(qxtest::keysnow() == was, "the next start loads other keys from:\n" + now + "\nthe old file:\n" + old);
    FUZZ_REQUIRE(refused == refusedatstart, "the next start refuses other keys from:\n" + now);

    const std::vector<Line> before = split(old), after = split(now);
    std::multiset<std::string> oldlines;
    for (const Line &l : before) oldlines.insert(l.raw);
    for (const Line &l : after)
        FUZZ_REQUIRE(l.raw.size() <= (size_t)RCLINEMOST || oldlines.count(l.raw), "a new line too long: " + l.raw);

    // The old lines, in order, but for those the change may make stale: the
    // key's own key and kill lines, and in a block of the keycode its macro
    // lines and headers of the keycode again. A line may come back with
    // its first byte made "#" only when it is one of those.
    size_t at = 0;
    int current = NOBLOCK;
    for (const Line &l : before) {
        const std::string &p = l.pieces[0];
        int k;
        bool maygo = false;
        if (!isacommentline(p.c_str()) && !headerline(p.c_str(), k)) {
            const char *v;
            KeyLine kind = keylinekind(p.c_str(), &v);
            maygo = (kind == KeyLine::key || kind == KeyLine::kill) && tcap_to_string(v) == key;
        }
        if (current == kc && !isacommentline(p.c_str())) {
            const char *v;
            maygo = maygo || (headerline(p.c_str(), k) && k == kc) || keylinekind(p.c_str(), &v) == KeyLine::macro;
        }
        const bool long_ = l.pieces.size() > 1;
        if (!maygo || long_) {
            const std::string commented = maygo && !l.raw.empty() ? "#" + l.raw.substr(1) : l.raw;
            while (at < after.size() && after[at].raw != l.raw && after[at].raw != commented) at++;
            FUZZ_REQUIRE(at < after.size(), "lost: " + l.raw);
            at++;
        }
        for (const std::string &piece : l.pieces)
            if (!isacommentline(piece.c_str()) && headerline(piece.c_str(), k)) current = k;
    }
    return 0;
}
