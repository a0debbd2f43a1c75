// Fuzz target: any rc file leaves every setting in its range and sizes
// that the start-up can make its buffers from; its first line, read as
// QXEINIT, gives switch values of at most 127 bytes without blanks; the
// line reader never hands out more than 511 bytes; the Tools list made of
// its tool lines holds the five built-in tools first and its pull-down
// stays inside the menu bar.
#include <climits>
#include <cstdint>
#include <cstring>

#include "fuzz.h"
#include "tempfolder.h"

#include "console/config/rcfile.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/windows.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qxtest::TempFolder *tmp = new qxtest::TempFolder;
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string path = *tmp / "rc";
    qxtest::writebytes(path, text);

    qx::defaultsettings();
    FUZZ_REQUIRE(qx::loadrc(path.c_str()) == 1, "not read");
    for (const qx::SetupKey &k : qx::setupkeys) {
        int v = *k.value;
        bool also = k.also == qx::Also::pow2 ? (v & (v - 1)) == 0 : k.also == qx::Also::notzero ? v != 0 : true;
        FUZZ_REQUIRE(v >= k.lo && v <= k.hi && also,
                     std::string(k.key, 3) + "=" + std::to_string(v));
    }

    qx::derivesizes();
    using qx::MAXLN;
    // A stored line: its text, its NUL and the room its marks may take.
    long long line = (long long)MAXLN + 1 + qx::MARKROOM;
    FUZZ_REQUIRE(qx::STOREDLEN == line, "stored line " + std::to_string(qx::STOREDLEN));
    std::string sizes = "lin " + std::to_string(MAXLN) + " blo " + std::to_string(qx::SIZEKBLOCK) + " mos " +
                        std::to_string(qx::MAXROWS) + " row " + std::to_string(qx::ROWMAX) + " col " +
                        std::to_string(qx::COLMAX);
    FUZZ_REQUIRE(qx::ROWMAX >= 1 && qx::COLMAX >= 1 && MAXLN > qx::COLMAX && qx::MAXROWS > qx::ROWMAX, sizes);
    FUZZ_REQUIRE(qx::SIZEBLOCK == qx::SIZEKBLOCK * 1024 && qx::SIZEBLOCK > 2 * line, sizes);
    FUZZ_REQUIRE(qx::HEADROOM == qx::SIZEBLOCK + 2 * line && 3LL * qx::HEADROOM <= INT_MAX, sizes);
    FUZZ_REQUIRE(qx::SCRSIZE >= qx::HEADROOM && qx::SCRSIZE >= qx::MAXROWS * line, sizes);
    FUZZ_REQUIRE((long long)qx::MACNUM + 1 <= INT_MAX / 8 && (long long)qx::MAXMB + 1 <= INT_MAX, sizes);

    // The first line as the switch list of QXEINIT.
    std::string first = text.substr(0, text.find_first_of(std::string("\n\0", 2)));
    for (const char *sw : {"-d", "-s", "-t", "-k"}) {
        char value[128];
        const char *pos = first.c_str();
        for (int n = 0; qx::nextswitchword(sw, &pos, value); n++) {
            FUZZ_REQUIRE(n <= (int)first.size(), "no end of the switch words");
            FUZZ_REQUIRE(*value && std::strlen(value) <= 127 && !std::strchr(value, ' '), value);
        }
    }

    static bool menus = (qx::resetmenus(), true);
    (void)menus;
    std::free(qx::USERFILE);
    qx::newcore(&qx::USERFILE, path.c_str());
    qx::ROWMAX = 22;
    FUZZ_REQUIRE(qx::setupwindow(qx::TOOLSTITLE), "no Tools list");
    FUZZ_REQUIRE(qx::UserToolsSize >= 6 && qx::Maininfo[qx::TOOLSTITLE - 1].count == qx::UserToolsSize - 1 &&
                     qx::UserTools[qx::UserToolsSize - 1].text == nullptr,
                 std::to_string(qx::UserToolsSize));
    FUZZ_REQUIRE(std::strcmp(qx::UserTools[4].text, "Suspend editor") == 0, qx::UserTools[4].text);
    for (int i = 5; i < qx::UserToolsSize - 1; i++)
        FUZZ_REQUIRE(std::strlen(qx::UserTools[i].text) <= 506 && qx::UserTools[i].code != 0, qx::UserTools[i].text);
    const qx::WindowBox &w = qx::tmpwin;
    FUZZ_REQUIRE(w.topcol >= 1 && w.botcol <= 71 && w.botcol - w.topcol >= 7,
                 std::to_string(w.topcol) + ".." + std::to_string(w.botcol));
    qx::killUserTools();

    FILE *f = std::fopen(path.c_str(), "r");
    char buf[512];
    int n;
    while ((n = qx::fgetLN(buf, f)) != -1) FUZZ_REQUIRE(n >= 1 && n <= 512, std::to_string(n));
    std::fclose(f);
    return 0;
}
