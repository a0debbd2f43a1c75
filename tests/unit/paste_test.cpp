// Bracketed paste: the settings set aside and put back, the markers found in
// the input, a paste whose end never comes, a paste into a prompt's answer
// and the switch that asks the terminal for the markers. The keyboard is a
// pipe.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "headless.h"

#include "console/keys/bracketedpaste.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "engine/loop/keyloop.h"
#include "engine/base/loopstate.h"
#include "console/terminal/display.h"
#include "console/terminal/terminal.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"

namespace {

using namespace qx;

const std::string START = "\x1b[200~", END = "\x1b[201~";

class Paste : public testing::Test {
protected:
    int fd[2] = {-1, -1};
    std::array<KeyBinding, NDEFAULTKEYS> savedkeys{};

    void SetUp() override
    {
        qxtest::headless();
        unattendedkey = nullptr;   // the paste waits for the bytes the test writes
        ASSERT_EQ(pipe(fd), 0);
        termin = fd[0];
        std::copy(ourkeys, ourkeys + NDEFAULTKEYS, savedkeys.begin());
        sorttable();
        alarm(20);   // a read that finds nothing would wait for ever
    }
    void TearDown() override
    {
        alarm(0);
        resetpaste();
        std::copy(savedkeys.begin(), savedkeys.end(), ourkeys);
        sorttable();
        termin = -1;
        close(fd[0]);
        close(fd[1]);
        qxtest::teardown();
    }
    void type(const std::string &bytes)
    {
        ASSERT_EQ(write(fd[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    // The bytes of the paste under way, up to its end.
    std::vector<int> pasted()
    {
        std::vector<int> out;
        for (int b; (b = pastedbyte()) != PASTEENDED;) out.push_back(b);
        return out;
    }
    PasteTweaks settings() { return {EMACSMODE, TABINSERT, INDENAUTO, HangingIndent, WRDWRP, BITSTRIP, margin}; }
    void setuser()
    {
        EMACSMODE = 0, TABINSERT = 0, INDENAUTO = 1, HangingIndent = 1, WRDWRP = 1, BITSTRIP = 1, margin = 50;
    }
};

bool same(const PasteTweaks &a, const PasteTweaks &b)
{
    return a.EMACSMODE == b.EMACSMODE && a.TABINSERT == b.TABINSERT && a.INDENAUTO == b.INDENAUTO &&
           a.HangingIndent == b.HangingIndent && a.WRDWRP == b.WRDWRP && a.BITSTRIP == b.BITSTRIP &&
           a.margin == b.margin;
}

TEST_F(Paste, SettingsAreSetAsideAndPutBack)
{
    setuser();
    const PasteTweaks user = settings();
    bracketedpasteStart();
    EXPECT_TRUE(same(settings(), PasteTweaks{1, 1, 0, 0, 0, 0, 50})) << "literal entry; the margin stays";
    EXPECT_EQ(pasting, 1);
    bracketedpasteStart();   // a second start marker saves nothing over the user's settings
    bracketedpasteEnd();
    EXPECT_TRUE(same(settings(), user));
    EXPECT_EQ(pasting, 0);
    bracketedpasteEnd();   // an end marker without a start puts nothing back
    EXPECT_TRUE(same(settings(), user));
}

// What the paste hands out for the bytes after its start marker, and the
// key read after it.
TEST_F(Paste, MarkersInTheInput)
{
    const struct {
        const char *what;
        std::string in;
        std::vector<int> bytes;
    } cases[] = {
        {"plain text", "ab" + END, {'a', 'b'}},
        {"control bytes and a NUL are text", std::string("\x04\x1bx\x0b\x13\x00\x7f", 7) + END,
         {4, 27, 'x', 11, 19, 0x80, 127}},
        {"high bytes are text", "\xc3\xa9\xff\x80" + END, {0xC3, 0xA9, 0xFF, 0x80}},
        {"a start marker inside is dropped", "a" + START + "b" + END, {'a', 'b'}},
        {"the beginning of a marker that turns out text", "\x1b[20x\x1b[2" + END,
         {27, '[', '2', '0', 'x', 27, '[', '2'}},
        {"ESC before the end marker", "\x1b" + END, {27}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bracketedpasteStart();
        type(c.in + "q");
        EXPECT_EQ(pasted(), c.bytes);
        EXPECT_EQ(pasting, 0);
        EXPECT_EQ(getkey(), 'q') << "the key after the paste is a key again";
    }
}

// A key the key table binds to the end marker's command ends a paste too,
// and bytes that begin one marker and then another all come out as text.
TEST_F(Paste, TheKeyTablesMarkersCount)
{
    ourkeys[NBOUNDKEYS] = {KC_PASTEEND, "\x1d"};
    ourkeys[NBOUNDKEYS + 1] = {KC_PASTEEND, "%\x1b%!"};
    sorttable();
    bracketedpasteStart();
    type("a\x1d" "q");
    EXPECT_EQ(pasted(), (std::vector<int>{'a'}));
    EXPECT_EQ(getkey(), 'q');
    bracketedpasteStart();
    type("%\x1b%z%\x1b%!");
    EXPECT_EQ(pasted(), (std::vector<int>{'%', 27, '%', 'z'}));
}

// Abort bytes in a paste are text. Only once the paste has said how to end
// it (it waited long enough: pasteheld, set here as the notice sets it) do
// abort keys typed alone, each read by itself, end it: they never land in
// the text, a read with any other byte is the paste going on, and what the
// terminal sends of the paste afterwards is owed. The settings come back.
TEST_F(Paste, OnlyAbortKeysTypedAloneAfterTheNoticeEndIt)
{
    const std::string U = "\x15";
    const struct {
        const char *what;
        bool held;
        std::vector<std::string> reads;   // each read by itself
        std::vector<int> bytes;           // what the paste hands out, up to its end
        bool owed;
    } cases[] = {
        {"abort bytes in the paste", false, {"a" + U + U + U + "b" + END}, {'a', 21, 21, 21, 'b'}, false},
        {"typed alone before the notice", false, {"a", U, U, U, "b" + END}, {'a', 21, 21, 21, 'b'}, false},
        {"in the paste after the notice", true, {"a" + U + U + U + "b" + END}, {'a', 21, 21, 21, 'b'}, false},
        {"typed alone after the notice", true, {"a", U, U, U}, {'a'}, true},
        {"typed alone, then the paste goes on", true, {"a", U, U, "b" + U, U + END}, {'a', 'b', 21, 21}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setuser();
        const PasteTweaks user = settings();
        bracketedpasteStart();
        pasteheld = c.held;
        std::vector<int> got;
        for (const std::string &r : c.reads) {
            type(r);
            testkey();
            if (savcount != 0) got.push_back(pastedbyte());
        }
        for (int b; pasting && (b = pastedbyte()) != PASTEENDED;) got.push_back(b);
        EXPECT_EQ(got, c.bytes);
        EXPECT_EQ(pasting, 0);
        EXPECT_EQ(pasteowed, (int)c.owed);
        EXPECT_TRUE(same(settings(), user));
        pasteowed = 0;
        type("q");
        EXPECT_EQ(getkey(), 'q') << "the key after the paste is a key again";
    }
}

// While the paste waits for its next byte, an abort byte that came alone
// stays one byte: the wait does not count it again each time it looks.
TEST_F(Paste, AnAbortByteWaitingAloneIsCountedOnce)
{
    bracketedpasteStart();
    type("x\x15");
    EXPECT_EQ(pastedbyte(), 'x');
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        type("y" + END);
    });
    EXPECT_EQ(pasted(), (std::vector<int>{21, 'y'}));
    later.join();
    EXPECT_EQ(pasting, 0);
}

// A paste a macro replays ends with the replay; a marker cut short there
// is text.
TEST_F(Paste, AReplayedPasteEndsWithTheReplay)
{
    setuser();
    const PasteTweaks user = settings();
    char text[] = "ab\x1b[20";
    macbuf = text;
    macmax = (int)std::strlen(text);
    macind = 0;
    macrun = 1;
    macrep = 1;
    bracketedpasteStart();
    EXPECT_EQ(pasted(), (std::vector<int>{'a', 'b', 27, '[', '2', '0'}));
    EXPECT_EQ(pasting, 0);
    EXPECT_EQ(macrun, 0);
    EXPECT_TRUE(same(settings(), user));
}

TEST_F(Paste, IntoAPromptsAnswer)
{
    const struct {
        const char *what;
        std::string text, in;
        int pos, cap;
        std::string want;
    } cases[] = {
        {"line ends are dropped", "xy", "1\r\n2\n3\r" + END, 1, 20, "x123y"},
        {"control bytes are text", "", std::string("\x1bx\x04\x00", 4) + END, 0, 20, "\x1bx\x04\x80"},
        {"held to its capacity, the rest read", "xy", "123456" + END, 1, 6, "x1234y"},
        {"a full answer takes nothing", "xyz", "123" + END, 3, 3, "xyz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setuser();
        const PasteTweaks user = settings();
        char text[32];
        std::strcpy(text, c.text.c_str());
        type(c.in + "q");
        int n = pasteinto(text, c.pos, c.cap);
        EXPECT_EQ(std::string(text), c.want);
        EXPECT_EQ(n, (int)(c.want.size() - c.text.size()));
        EXPECT_TRUE(same(settings(), user));
        EXPECT_EQ(getkey(), 'q');
    }
}

// A paste through the key loop that fills rows (a row holds 79 bytes here):
// after every byte each row shows its 0x02 exactly when the save joins it
// to the line before, though a byte looks only at the rows around the
// cursor, and the long lines go in whole, into a line that was cut too.
TEST_F(Paste, EveryRowShowsItsCutMarkAfterEachPastedByte)
{
    const std::string cut(100, 'c'), x(300, 'x'), y(100, 'y');
    qxtest::puttext({"top", cut.substr(0, 79), cut.substr(79), "end"});
    qxtest::cutafter(1);
    row = 2;
    lncount = 3;
    col = 5;
    type(START + x + "\r\n" + y + END);
    auto leadswrong = [] {
        for (int r = 0; r <= ROWMAX && rowreal(r); r++) {
            const LineMarks above = r > 0 ? rowmarksof(line[r - 1]) : marksabove();
            if ((storedjoins(above, storedform(line[r])) != 0) != (cutlead(r) != 0)) return r;
        }
        return -1;
    };
    do {
        keypass();
        ASSERT_EQ(leadswrong(), -1) << "after the byte " << loop.keycode << "\n" << qxtest::dumpwindow();
    } while (pasting);
    std::vector<std::string> lines;
    for (const std::string &l : qxtest::gettext()) {
        if (!l.empty() && l[0] == '\x02') lines.back() += l.substr(1);
        else lines.push_back(l);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"top", cut.substr(0, 83) + x, y + cut.substr(83), "end"}));
}

// Start-up asks for the markers, so the first toggle asks no longer.
TEST_F(Paste, TheToggleKnowsStartUpAskedForTheMarkers)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    termout = out[1];
    nodisp = 0;
    auto sent = [&] {
        flushout();
        char buf[64];
        ssize_t n = read(out[0], buf, sizeof buf);
        return n > 0 ? std::string(buf, (size_t)n) : std::string();
    };
    pastemarkerson();
    EXPECT_EQ(sent(), "\x1b[?2004h");
    for (const char *want : {"\x1b[?2004l", "\x1b[?2004h", "\x1b[?2004l"}) {
        EXPECT_EQ(pastemodecommand().tail, Tail::status);
        EXPECT_NE(sent().find(want), std::string::npos) << want;
    }
    nodisp = 1;
    termout = -1;
    close(out[0]);
    close(out[1]);
}

}  // namespace
