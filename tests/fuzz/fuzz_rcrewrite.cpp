// Fuzz target: a key change recorded in any rc file. Nothing of the old
// file is lost but the lines the change replaces: every other line comes
// back in order, byte for byte (an old macro text as a comment); every line
// the editor writes is one the reader takes whole; no file is left beside
// it. For a file of lines the reader takes whole, the reader then finds the
// change: the key bound in the keycode's block (with the macro's text, for
// a macro), or gone from it.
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

#include "fuzz.h"
#include "headless.h"
#include "tempfolder.h"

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

// What the key-map reader finds in the blocks of keycode.
struct Found {
    std::set<std::string> keys, kills;
    std::string macro;
};

Found read(const std::string &bytes, int keycode)
{
    Found f;
    int current = NOBLOCK;
    for (const Line &l : split(bytes))
        for (const std::string &p : l.pieces) {
            int k;
            if (isacommentline(p.c_str())) continue;
            if (headerline(p.c_str(), k)) {
                current = k;
                continue;
            }
            if (current != keycode) continue;
            const char *v;
            KeyLine kind = keylinekind(p.c_str(), &v);
            if (kind == KeyLine::key) f.keys.insert(tcap_to_string(v));
            if (kind == KeyLine::kill) f.kills.insert(tcap_to_string(v));
            if (kind == KeyLine::macro) f.macro = tcap_to_string(v);
        }
    return f;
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
    const int mode = data[0] & 1 ? RC_REMOVED : RC_BOUND;
    const bool ismacro = data[0] & 2;
    std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    auto field = [&](size_t most, const char *otherwise) {
        size_t n = rest.find('\0');
        std::string f = rest.substr(0, n);
        rest = n == std::string::npos ? "" : rest.substr(n + 1);
        if (f.size() > most) f.resize(most);
        return f.empty() ? std::string(otherwise) : f;
    };
    const std::string key = field(19, "\x0b\x0a");
    const std::string macro = ismacro ? field(200, "m") : "";
    const std::string old = rest;
    const int keycode = ismacro ? MACROKEY + 3 : KC_SAVE;
    std::free(macrobuf[3]);
    macrobuf[3] = nullptr;
    macromax[3] = 0;
    if (ismacro) {
        newcore(&macrobuf[3], macro.c_str());
        macromax[3] = (int)macro.size();
    }

    qxtest::writebytes(USERFILE, old);
    macroSaveinQXSET(keycode, key.c_str(), mode);
    const std::string now = qxtest::readbytes(USERFILE);

    for (auto &e : std::filesystem::directory_iterator(tmp->path())) {
        std::string n = e.path().filename();
        FUZZ_REQUIRE(n == "rc" || n == "keymap.dat", "left beside it: " + n);
    }
    if (ismacro && !macrofits(macro.c_str())) {
        FUZZ_REQUIRE(now == old, "a macro too long for a line was recorded");
        return 0;
    }

    const std::vector<Line> before = split(old), after = split(now);
    std::multiset<std::string> oldlines;
    for (const Line &l : before) oldlines.insert(l.raw);
    for (const Line &l : after)
        FUZZ_REQUIRE(l.raw.size() <= (size_t)RCLINEMOST || oldlines.count(l.raw), "a new line too long: " + l.raw);

    // The old lines, in order, but for those the change may replace: in a
    // block of the keycode, the key's own lines, macro lines and headers
    // of the keycode again. A line may come back with its first byte made
    // "#" only when it is one of those.
    size_t at = 0;
    int current = NOBLOCK;
    bool whole = true;
    for (const Line &l : before) {
        const std::string &p = l.pieces[0];
        int k;
        bool maygo = false;
        if (current == keycode && !isacommentline(p.c_str())) {
            const char *v;
            KeyLine kind = keylinekind(p.c_str(), &v);
            maygo = (headerline(p.c_str(), k) && k == keycode) || kind == KeyLine::macro ||
                    ((kind == KeyLine::key || kind == KeyLine::kill) && tcap_to_string(v) == key);
        }
        const bool long_ = l.pieces.size() > 1;
        whole = whole && !long_;
        if (!maygo || long_) {
            const std::string commented = maygo && !l.raw.empty() ? "#" + l.raw.substr(1) : l.raw;
            while (at < after.size() && after[at].raw != l.raw && after[at].raw != commented) at++;
            FUZZ_REQUIRE(at < after.size(), "lost: " + l.raw);
            at++;
        }
        for (const std::string &piece : l.pieces)
            if (!isacommentline(piece.c_str()) && headerline(piece.c_str(), k)) current = k;
    }
    if (!whole) return 0;

    const Found was = read(old, keycode), is = read(now, keycode);
    if (mode == RC_BOUND) {
        FUZZ_REQUIRE(is.keys.count(key) && !is.kills.count(key), "the key is not bound: " + now);
        if (ismacro) FUZZ_REQUIRE(is.macro == macro, "the macro reads back as " + is.macro);
    } else {
        FUZZ_REQUIRE(!is.keys.count(key), "the key is still bound: " + now);
        FUZZ_REQUIRE(is.kills.count(key) || was.keys.count(key), "the key is not killed: " + now);
    }
    return 0;
}
