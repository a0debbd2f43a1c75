// Fuzz target: any termcap text, as a termcap file or as the TERMCAP
// value, gives a usable terminal description (cursor motion and some
// clearing, sizes the buffers can be made for), and no capability,
// decoded or raw, expands beyond tgoto's buffer; any bytes written in
// termcap notation decode to themselves. Input: a mode byte, the
// column and the row for tgoto, the terminal name up to a NUL, the text.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz.h"
#include "tempfolder.h"

#include "console/terminal/termcap.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace {

// Small values, and now and then the extremes.
int coordinate(uint8_t b)
{
    switch (b) {
    case 0x7F: return INT_MAX;
    case 0x80: return INT_MIN;
    case 0x7E: return 100000;
    default: return (int8_t)b;
    }
}

void expands(const char *cap, int col, int row)
{
    const char *out = qx::tgoto(cap, col, row);
    FUZZ_REQUIRE(std::strlen(out) <= 87, "tgoto of " + std::string(cap));
}

// Any bytes but NUL, written in termcap notation (each byte in one of its
// forms, chosen by the byte after it), come back from tgetstr as they were.
void notation(const std::string &bytes)
{
    std::string field = "t|t:xx=";
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned char c = (unsigned char)bytes[i], next = i + 1 < bytes.size() ? (unsigned char)bytes[i + 1] : 0;
        bool special = c == ':' || c == '\\' || c == '^';
        bool digitnext = next >= '0' && next <= '7';   // an octal form would take it in
        char oct[8];
        std::snprintf(oct, sizeof oct, "\\%o", c);
        if (c == 27 && next % 2)
            field += next % 4 == 1 ? "\\E" : "\\e";
        else if (c < 64 && next % 3 == 0)
            field += {'^', (char)(c + 64)};
        else if (special && (next % 2 || digitnext))
            field += {'\\', (char)c};
        else if ((special || next % 5 == 0) && !digitnext)
            field += oct;
        else
            field += (char)c;
    }
    field += ':';
    if (field.size() >= (size_t)qx::TCAPSIZE || bytes.size() >= (size_t)qx::TCAPVALUE) return;
    std::memcpy(qx::mytermcapbuf, field.c_str(), field.size() + 1);
    qx::eebuf = qx::mytermcapbuf;
    char area[qx::TCAPVALUE], *a = area;
    const char *v = qx::tgetstr("xx", &a);
    FUZZ_REQUIRE(v && bytes == v, field);
}

// Every capability the editor reads, looked up in the entry text at e.
std::string readcaps(char *e)
{
    char *kept = qx::eebuf;
    qx::eebuf = e;
    std::string out;
    for (const char *id : {"cm", "al", "dl", "ce", "cd", "cs", "sf", "sr", "rs", "ks", "ke", "so", "se", "md", "bl",
                           "me"}) {
        char area[qx::TCAPVALUE], *a = area;
        const char *v = qx::tgetstr(id, &a);
        out += std::string(id) + (v ? "=" + std::string(v) : "@") + ":";
    }
    out += std::to_string(qx::tgetnum("co")) + ":" + std::to_string(qx::tgetnum("li"));
    qx::eebuf = kept;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qxtest::TempFolder *tmp = [] {
        qxtest::headless();   // no terminal output
        return new qxtest::TempFolder;
    }();
    if (size < 4) return 0;
    const int mode = data[0], col = coordinate(data[1]), row = coordinate(data[2]);
    const char *p = reinterpret_cast<const char *>(data + 3), *end = reinterpret_cast<const char *>(data + size);
    const char *nul = static_cast<const char *>(std::memchr(p, 0, end - p));
    if (!nul || nul - p > 64) return 0;
    std::string name(p, nul), text(nul + 1, end);

    qx::MAXLN = 2048;
    unsetenv("TERMCAP");
    if (mode & 1) {
        std::string path = *tmp / "termcap";
        qxtest::writebytes(path, text);
        setenv("TERMCAP", path.c_str(), 1);
    } else {
        // An environment value ends at its first NUL; one that names a file
        // would open whatever the fuzzer names.
        text = text.c_str();
        if (!text.empty() && (text[0] == '/' || (text.size() > 1 && text[1] == ':'))) return 0;
        setenv("TERMCAP", text.c_str(), 1);
    }
    int r = qx::tgetent(qx::mytermcapbuf, name.c_str());
    FUZZ_REQUIRE(r >= -1 && r <= 1, std::to_string(r));
    FUZZ_REQUIRE(strnlen(qx::mytermcapbuf, qx::TCAPSIZE) < (size_t)qx::TCAPSIZE, "entry");
    // An entry from TERMCAP, however long, reads as its whole text does,
    // unless a tc= joined another to it.
    if (!(mode & 1) && r == 1) {
        std::string whole = text;
        const char *tc = qx::findName(whole.data(), "tc", ':');
        if (!tc || *tc != '=') FUZZ_REQUIRE(readcaps(qx::mytermcapbuf) == readcaps(whole.data()), whole);
    }
    qx::decodetermcap(r, name.c_str());

    FUZZ_REQUIRE(*qx::cm_termcap, "no cursor motion");
    FUZZ_REQUIRE(*qx::ce_termcap || *qx::cd_termcap, "no clearing");
    FUZZ_REQUIRE(qx::COLMAX >= 0 && qx::COLMAX <= 8192, std::to_string(qx::COLMAX));
    FUZZ_REQUIRE(qx::ROWMAX >= 0 && qx::ROWMAX <= 1000, std::to_string(qx::ROWMAX));
    FUZZ_REQUIRE(qx::MAXLN > qx::COLMAX, std::to_string(qx::MAXLN));
    FUZZ_REQUIRE(*qx::termtype, "no terminal name");
    for (const char *cap : {qx::cm_termcap, qx::cs_termcap, qx::al_termcap, qx::sf_termcap}) {
        expands(cap, col, row);
        expands(cap, row, col);
    }
    expands(text.c_str(), col, row);

    // Lookups of a name made of the terminal name's first bytes.
    if (name.size() >= 2) {
        char area[qx::TCAPVALUE], *a = area;
        if (const char *v = qx::tgetstr(name.c_str(), &a)) {
            FUZZ_REQUIRE(a > v && a <= area + qx::TCAPVALUE, "tgetstr area");
            FUZZ_REQUIRE(std::strlen(v) < (size_t)qx::TCAPVALUE, "tgetstr value");
        }
        FUZZ_REQUIRE(qx::tgetnum(name.c_str()) >= -1, "tgetnum");
    }
    FUZZ_REQUIRE(std::strlen(qx::edigits(col, row & 15)) <= 10, "edigits");
    qx::etputs(qx::skipdelay(text.c_str()), 1);
    notation(text.c_str());
    return 0;
}
