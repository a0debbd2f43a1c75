// The key decoder and keyboard macros, fed through a pipe in place of the
// keyboard, and the compiled-in key table they start from.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "headless.h"
#include "pipedterminal.h"

#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/terminal/display.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/loop/commands.h"
#include "engine/loop/keyloop.h"
#include "engine/loop/startup.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

// Key notation as the key files write it: \E ESC, \t \r \n \f, \b DEL, a
// backslash and three octal digits, ^ and a character for a control byte.
std::string keys(const char *k)
{
    std::string out;
    while (*k) {
        if (*k == '\\') {
            char c = k[1];
            if (c >= '0' && c <= '7') {
                out += (char)((k[1] - '0') * 64 + (k[2] - '0') * 8 + (k[3] - '0'));
                k += 4;
                continue;
            }
            std::map<char, char> esc = {{'E', 27}, {'t', 9}, {'r', 13}, {'n', 10}, {'f', 12}, {'b', 127}};
            out += esc.count(c) ? esc[c] : c;
            k += 2;
        } else if (*k == '^') {
            out += (char)(k[1] - 64);
            k += 2;
        } else {
            out += *k++;
        }
    }
    return out;
}

const std::string F7 = keys("\\E[18~"), F8 = keys("\\E[19~");

class Keys : public testing::Test {
protected:
    int fd[2] = {-1, -1};
    int savedin = 0;
    std::array<KeyBinding, NDEFAULTKEYS> savedkeys{};
    std::vector<int> macroslots;

    void SetUp() override
    {
        qxtest::headless();
        unattendedkey = nullptr;   // the decoder waits for the bytes the test writes
        ASSERT_EQ(pipe(fd), 0);
        savedin = termin;
        termin = fd[0];
        std::copy(ourkeys, ourkeys + NDEFAULTKEYS, savedkeys.begin());
        sorttable();
        macabort();
        macbuf = macrobuf[0];
        macmax = 0;
        keymapcomplaint = 1;
        statblank = 0;
        // A read that finds nothing would wait for ever: end the test instead.
        alarm(20);
    }
    void TearDown() override
    {
        alarm(0);
        std::copy(savedkeys.begin(), savedkeys.end(), ourkeys);
        sorttable();
        for (int n : macroslots) {
            std::free(macrobuf[n]);
            macrobuf[n] = nullptr;
            macromax[n] = 0;
        }
        macabort();
        recordfull = 0;
        macbuf = macrobuf[0];
        nodisp = 0;
        termin = savedin;
        close(fd[0]);
        close(fd[1]);
        qxtest::teardown();
    }
    void type(const std::string &bytes)
    {
        ASSERT_EQ(write(fd[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    // One pass of the key loop; the keycode it ran.
    int pass()
    {
        keypass();
        return loop.keycode;
    }
    std::vector<int> getkeys(int n)
    {
        std::vector<int> out;
        while (n--) out.push_back(getkey());
        return out;
    }
    void setmacro(int n, const std::string &text)
    {
        macrobuf[n] = core((int)text.size() + 1);
        std::memcpy(macrobuf[n], text.data(), text.size());
        macromax[n] = (int)text.size();
        macroslots.push_back(n);
    }
    void bind(int slot, int keycode, const char *sequence)
    {
        ourkeys[slot] = {keycode, sequence};
        sorttable();
    }
    std::string recorded() { return std::string(macrobuf[0], macromax[0]); }
};

// ---- The compiled-in table ----

TEST(DefaultKeys, SlotsHoldTheBindingsThenFreeRecords)
{
    ASSERT_EQ(ourkeysLINUX.size(), (size_t)MAXKEYS + 1);
    for (int i = 0; i < MAXKEYS + 1; i++) {
        const KeyBinding &k = ourkeysLINUX[i];
        ASSERT_NE(k.sequence, nullptr) << i;
        if (i < NBOUNDKEYS) {
            EXPECT_TRUE(k.keycode > 1000 && k.keycode <= 1196) << "slot " << i;
            EXPECT_NE(*k.sequence, 0) << "slot " << i;
        } else {
            EXPECT_EQ(k.keycode, -1) << "slot " << i;
            EXPECT_STREQ(k.sequence, "") << "slot " << i;
        }
    }
}

TEST(DefaultKeys, SampleSlots)
{
    struct Row {
        int slot, keycode;
        const char *key;
    };
    const Row rows[] = {
        {0, KC_MENU, "^_"},           {1, KC_TAB, "\\t"},          {3, KC_RETURN, "\\r"},
        {4, KC_NEWLINE, "\\n"},       {8, KC_ACCENT, "^\\"},       {11, KC_REPLACE, "^H"},
        {13, KC_NEXTFILE, "\\f"},     {14, KC_ZEROCHAR, "\\200"},  {15, KC_SUSPEND, "^U^U"},
        {16, KC_NOOP, "^Z"},          {17, KC_NOOP, "\\377"},      {18, KC_MENU, "\\EOE"},
        {22, KC_ENTERARG, "\\E\\E"},  {23, KC_NEXTWORD, "\\E[1;5C"}, {46, KC_DELCHAR, "\\E[3z"},
        {49, KC_BACKSPACE, "\\b"},    {55, KC_WORDERASE, "\\E[3z"}, {63, KC_MACRORECORD, "\\E[19~"},
        {65, KC_MACRORUN, "\\E[18~"}, {70, KC_MOUSE, "\\E[M"},     {72, KC_PASTESTART, "\\E[200~"},
        {74, KC_KEYTUTOR, "^Oh"},     {88, KC_MACRORECORD, "^Or"}, {89, KC_MACRORUN, "^Om"},
        {90, KC_MACROREPEAT, "^O\\n"}, {96, KC_KILLTONOTEPAD, "^O\\r"}, {101, KC_PROMPTWORD, "\\E[21;5~"},
        {127, KC_CLEARLINE, "^Q^Y"},  {129, KC_REPEATCOUNT, "^Q^Q"}, {138, KC_EMACSKEYS, "^Kem"},
        {142, KC_QXKEYS, "^Kd"},      {148, KC_OPEN, "^K\\f"},     {159, 1182, "^KC"},
        {160, 1183, "^KR"},           {164, KC_PRINT, "^K^P"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(ourkeysLINUX[r.slot].keycode, r.keycode) << "slot " << r.slot;
        EXPECT_EQ(ourkeysLINUX[r.slot].sequence, keys(r.key)) << "slot " << r.slot;
    }
}

TEST(DefaultKeys, NoBindingHidesAnotherAndOnlyTheRemoveKeyIsBoundTwice)
{
    std::map<std::string, std::set<int>> codes;
    for (int i = 0; i < NBOUNDKEYS; i++) {
        std::string a = ourkeysLINUX[i].sequence;
        codes[a].insert(ourkeysLINUX[i].keycode);
        for (int j = 0; j < NBOUNDKEYS; j++) {
            std::string b = ourkeysLINUX[j].sequence;
            EXPECT_FALSE(b.size() > a.size() && b.compare(0, a.size(), a) == 0)
                << "slot " << i << " is a prefix of slot " << j;
        }
    }
    // The Sun REMOVE key runs delete-character and word-erase alike; every
    // other sequence names one keycode.
    for (auto &[seq, kcs] : codes) {
        if (seq == keys("\\E[3z"))
            EXPECT_EQ(kcs, (std::set<int>{KC_DELCHAR, KC_WORDERASE}));
        else
            EXPECT_EQ(kcs.size(), 1u) << seq;
    }
    EXPECT_EQ(codes.size(), (size_t)NBOUNDKEYS - 1);
}

TEST(DefaultKeys, LeadInBytesOfLongerKeys)
{
    std::set<int> leads;
    for (int i = 0; i < NBOUNDKEYS; i++)
        if (std::strlen(ourkeysLINUX[i].sequence) > 1) leads.insert((unsigned char)ourkeysLINUX[i].sequence[0]);
    EXPECT_EQ(leads, (std::set<int>{0x1b, 0x0f, 0x11, 0x0b, 0x15}));
}

// ---- Sorting and the lead-in bytes ----

TEST(KeyCompare, BytesCompareUnsigned)
{
    struct Case {
        const char *a, *b;
        int n;       // bytes for MYprefixcmp
        int cmp;     // sign of MYbytecmp
        int ncmp;    // sign of MYprefixcmp
    } cases[] = {
        {"abc", "abc", 3, 0, 0},       {"abc", "abd", 3, -1, -1},  {"abc", "abd", 2, -1, 0},
        {"ab", "abc", 3, -1, -1},      {"", "a", 1, -1, -1},       {"\x80", "\x7f", 1, 1, 1},
        {"\xff", "\xe9", 1, 1, 1},     {"a\xff", "a\x01", 2, 1, 1}, {"ab", "ab", 9, 0, 0},
        {"b", "a", 0, 1, 1},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case &c : cases) {
        EXPECT_EQ(sign(MYbytecmp(c.a, c.b)), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(sign(MYprefixcmp(c.a, c.b, c.n)), c.ncmp) << c.a << " " << c.b << " " << c.n;
    }
}

TEST_F(Keys, SortPutsFreeSlotsFirstAndHighBytesLast)
{
    std::set<int> seen(iSort, iSort + MAXKEYS);
    EXPECT_EQ(seen.size(), (size_t)MAXKEYS);
    for (int i = 0; i < MAXKEYS - NBOUNDKEYS; i++) EXPECT_EQ(ourkeys[iSort[i]].keycode, -1) << i;
    for (int i = 1; i < MAXKEYS; i++)
        EXPECT_LE(MYbytecmp(ourkeys[iSort[i - 1]].sequence, ourkeys[iSort[i]].sequence), 0) << i;
    EXPECT_EQ(iSort[MAXKEYS - 2], 14) << "\\200 sorts after every ASCII key";
    EXPECT_EQ(iSort[MAXKEYS - 1], 17) << "\\377 sorts last";
}

TEST_F(Keys, LeadInStringFollowsTheTable)
{
    std::string lead = LeadinSTR;
    EXPECT_EQ(lead.substr(0, 4), keys("^_\\t\\E\\r")) << "distinct first bytes in slot order";
    EXPECT_EQ(lead.find('q'), std::string::npos);
    bind(200, KC_UP, "q");
    EXPECT_NE(std::string(LeadinSTR).find('q'), std::string::npos);
    type("qr");
    EXPECT_EQ(getkeys(2), (std::vector<int>{KC_UP, 'r'}));
}

// ---- Decoding ----

TEST_F(Keys, EveryDefaultKeyDecodesToItsKeycode)
{
    for (int i = 0; i < NBOUNDKEYS; i++) {
        type(ourkeysLINUX[i].sequence);
        int k = getkey();
        if (std::string(ourkeysLINUX[i].sequence) == keys("\\E[3z"))
            EXPECT_EQ(k, KC_DELCHAR) << "REMOVE runs its first binding";
        else
            EXPECT_EQ(k, ourkeysLINUX[i].keycode) << "slot " << i;
        EXPECT_EQ(getkeynchars, 0);
    }
    EXPECT_EQ(statblank, 0) << "no key was reported as unknown";
}

// A sequence bound to two slots runs the first one's keycode, however many
// other keys the table holds (they move the two about in the sorted order).
TEST_F(Keys, AKeyBoundTwiceRunsItsFirstSlot)
{
    const std::string remove = keys("\\E[3z");
    std::vector<std::string> others;
    for (int n = 0; n < 40; n++) others.push_back(keys("\\E[9") + std::to_string(n) + "q");
    for (int n = 0; n <= 40; n++) {
        for (int i = 0; i < n; i++) ourkeys[NBOUNDKEYS + i] = {KC_NOOP, others[(size_t)i].c_str()};
        sorttable();
        type(remove);
        EXPECT_EQ(getkey(), KC_DELCHAR) << n << " keys added";
        std::copy(savedkeys.begin(), savedkeys.end(), ourkeys);
    }
    sorttable();
    EXPECT_EQ(firstslot(remove.c_str()), 46);
    EXPECT_EQ(firstslot(keys("^K^S").c_str()), 152);
    EXPECT_EQ(firstslot(keys("^K").c_str()), -1) << "only the start of keys";
    EXPECT_EQ(firstslot(""), -1);
}

// Every key the default table names, and Shift-Tab, as the terminals people
// use send it: each is read whole as that key's command, none is reported
// unknown and nothing of it is left to be typed. What a terminal cannot
// tell from another key is not listed for it: on the Linux console the
// control keys send what the plain ones do and keypad Enter is Return; the
// Alt keys there and in rxvt send ESC before the key, and ESC ESC is ENTER
// already.
TEST_F(Keys, EveryNamedKeyAsCommonTerminalsSendIt)
{
    const std::map<std::string, int> command = {
        {"Tab", KC_TAB},           {"Alt-Tab", KC_BACKTAB},        {"Shift-Tab", KC_BACKTAB}, {"^H", KC_REPLACE},
        {"BackSp", KC_BACKSPACE},  {"KP_Begin", KC_MENU},          {"ENTER", KC_ENTERARG},    {"Up", KC_UP},
        {"Down", KC_DOWN},         {"Left", KC_LEFT},              {"Right", KC_RIGHT},       {"Home", KC_HOME},
        {"End", KC_END},           {"^Right", KC_NEXTWORD},        {"^Left", KC_PREVWORD},    {"^Up", KC_SCROLLBACK},
        {"^Down", KC_SCROLLFWD},   {"^Home", KC_FILETOP},          {"^End", KC_FILEEND},      {"Alt-Home", KC_SCREENTOP},
        {"Alt-End", KC_SCREENBOTTOM}, {"PageUp", KC_PAGEUP},       {"PageDn", KC_PAGEDOWN},   {"Insert", KC_INSERTMODE},
        {"Delete", KC_DELCHAR},    {"^Delete", KC_WORDERASE},      {"F5", KC_SEARCHFWD},      {"F6", KC_SEARCHREV},
        {"F7", KC_MACRORUN},       {"F8", KC_MACRORECORD},         {"F9", KC_COPYLINE},       {"F10", KC_PASTELINE},
        {"F11", KC_FILLREGX},      {"F12", KC_ENTERARG},           {"^F5", KC_REPLACE},       {"^F10", KC_PROMPTWORD},
        {"Alt-x", KC_QUIT},
    };
    using Forms = std::map<std::string, std::string>;
    // xterm in keypad transmit mode, which its description's ks turns on.
    const Forms xterm = {
        {"Tab", "\\t"},           {"Alt-Tab", "\\E\\t"},       {"Shift-Tab", "\\E[Z"},    {"^H", "^H"},
        {"BackSp", "\\b"},        {"KP_Begin", "\\EOE"},       {"ENTER", "\\EOM"},        {"Up", "\\EOA"},
        {"Down", "\\EOB"},        {"Left", "\\EOD"},           {"Right", "\\EOC"},        {"Home", "\\EOH"},
        {"End", "\\EOF"},         {"^Right", "\\E[1;5C"},      {"^Left", "\\E[1;5D"},     {"^Up", "\\E[1;5A"},
        {"^Down", "\\E[1;5B"},    {"^Home", "\\E[1;5H"},       {"^End", "\\E[1;5F"},      {"Alt-Home", "\\E[1;3H"},
        {"Alt-End", "\\E[1;3F"},  {"PageUp", "\\E[5~"},        {"PageDn", "\\E[6~"},      {"Insert", "\\E[2~"},
        {"Delete", "\\E[3~"},     {"^Delete", "\\E[3;5~"},     {"F5", "\\E[15~"},         {"F6", "\\E[17~"},
        {"F7", "\\E[18~"},        {"F8", "\\E[19~"},           {"F9", "\\E[20~"},         {"F10", "\\E[21~"},
        {"F11", "\\E[23~"},       {"F12", "\\E[24~"},          {"^F5", "\\E[15;5~"},      {"^F10", "\\E[21;5~"},
        {"Alt-x", "\\Ex"},
    };
    auto with = [](Forms forms, const Forms &changes, std::initializer_list<const char *> cannot = {}) {
        for (auto &[key, form] : changes) forms[key] = form;
        for (const char *key : cannot) forms.erase(key);
        return forms;
    };
    const Forms normal = {{"Up", "\\E[A"}, {"Down", "\\E[B"}, {"Left", "\\E[D"}, {"Right", "\\E[C"}};
    const Forms application = {{"Up", "\\EOA"}, {"Down", "\\EOB"}, {"Left", "\\EOD"}, {"Right", "\\EOC"}};
    const Forms tmux = with(xterm, {{"Home", "\\E[1~"}, {"End", "\\E[4~"}, {"KP_Begin", "\\EOu"}});
    const Forms linux = with(with(tmux, normal),
                             {{"Shift-Tab", "\\E\\t"}, {"KP_Begin", "\\E[G"}, {"F5", "\\E[[E"}},
                             {"ENTER", "^Right", "^Left", "^Up", "^Down", "^Home", "^End", "Alt-Home", "Alt-End",
                              "^Delete", "^F5", "^F10"});
    const Forms rxvt = with(with(xterm, normal),
                            {{"Home", "\\E[7~"}, {"End", "\\E[8~"}, {"KP_Begin", "\\EOu"}, {"^Up", "\\EOa"},
                             {"^Down", "\\EOb"}, {"^Right", "\\EOc"}, {"^Left", "\\EOd"}, {"^Home", "\\E[7\\^"},
                             {"^End", "\\E[8\\^"}, {"^Delete", "\\E[3\\^"}, {"^F5", "\\E[15\\^"}, {"^F10", "\\E[21\\^"}},
                            {"Alt-Home", "Alt-End"});
    const struct {
        const char *terminal;
        Forms forms;
    } terminals[] = {
        {"xterm", xterm},
        {"xterm, keypad transmit off", with(with(xterm, normal), {{"Home", "\\E[H"}, {"End", "\\E[F"}, {"KP_Begin", "\\E[E"}},
                                            {"ENTER"})},
        {"tmux, GNU screen", tmux},
        {"tmux, GNU screen, keypad transmit off", with(tmux, normal, {"ENTER", "KP_Begin"})},
        {"Linux console", linux},
        {"Linux console, application cursor keys", with(linux, application)},
        {"rxvt", rxvt},
        {"rxvt, application cursor keys", with(rxvt, application)},
    };
    for (const auto &t : terminals) {
        for (auto &[key, form] : t.forms) {
            type(keys(form.c_str()) + "x");
            EXPECT_EQ(getkey(), command.at(key)) << t.terminal << ": " << key << " " << form;
            EXPECT_EQ(getkey(), 'x') << t.terminal << ": " << key << " " << form;
        }
    }
    EXPECT_EQ(statblank, 0) << "no key was reported as unknown";
}

TEST_F(Keys, SingleBytes)
{
    struct Case {
        std::string in;
        int key;
    } cases[] = {
        {"a", 'a'},  {" ", ' '},  {"~", '~'},  {std::string(1, '\0'), KC_ZEROCHAR},
        {"\x80", KC_ZEROCHAR},    {"\xff", KC_NOOP},    {"\x01", KC_NOOP},
        {"\x7f", KC_BACKSPACE},   {"\x81", 0x81},       {"\xe9", 0xE9},
        {"\xfe", 0xFE},
    };
    for (const Case &c : cases) {
        type(c.in);
        EXPECT_EQ(getkey(), c.key) << (int)(unsigned char)c.in[0];
    }
}

// UTF-8 and Latin-1 text is typed byte for byte; a high byte that begins a
// binding is that key, as any other.
TEST_F(Keys, HighBytesAreCharactersUnlessBound)
{
    type("\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(getkeys(5), (std::vector<int>{0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
    bind(NBOUNDKEYS + 5, KC_SAVE, "\xe9");
    type("\xe9\xe8");
    EXPECT_EQ(getkeys(2), (std::vector<int>{KC_SAVE, 0xE8}));
}

TEST_F(Keys, ALoneLeadInByteWaitsForTheRest)
{
    type("\x1b");
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        type("OA");
    });
    EXPECT_EQ(getkey(), KC_UP);
    later.join();
}

TEST_F(Keys, NineteenBytesAreAKeyTwentyAreNot)
{
    const std::string nineteen = "\x1b[" + std::string(16, '9') + "~";
    const std::string twenty = "\x1b]" + std::string(17, '8') + "~";
    ASSERT_EQ(nineteen.size(), 19u);
    ASSERT_EQ(twenty.size(), 20u);
    bind(NBOUNDKEYS + 5, KC_SAVE, nineteen.c_str());
    bind(NBOUNDKEYS + 6, KC_QUIT, twenty.c_str());
    type(nineteen + twenty + "x");
    EXPECT_EQ(getkeys(3), (std::vector<int>{KC_SAVE, KC_NOOP, 'x'}));
    EXPECT_EQ(statblank, 0) << "twenty bytes are dropped without a message";
}

TEST_F(Keys, UnknownSequenceIsReported)
{
    type(keys("\\E[Y"));
    EXPECT_EQ(getkey(), KC_NOOP);
    EXPECT_EQ(statblank, 1);
    EXPECT_EQ(getkeynchars, 0);
}

// The report names the whole key: an unknown escape sequence is read up to
// its final byte first.
class KeysShown : public qxtest::PipedTerminal {};

TEST_F(KeysShown, UnknownSequenceIsReportedWhole)
{
    keymapcomplaint = 1;
    const struct {
        const char *in, *named;
    } cases[] = {
        {"\\E[1;2A", "Ignored '^[[1;2A'"},   // broken off inside the parameters
        {"\\E[99~", "Ignored '^[[99~'"},
        {"\\E[Y", "Ignored '^[[Y'"},         // the final byte broke it off
        {"\\EO2P", "Ignored '^[O2P'"},       // SS3 with a parameter
        {"\\E[12\\r", "Ignored '^[[12'"},    // a control byte ends it and is no part of it
    };
    for (const auto &c : cases) {
        type(keys(c.in));
        EXPECT_EQ(getkey(), KC_NOOP) << c.in;
        const std::string s = shown();
        EXPECT_NE(s.find(c.named), std::string::npos) << c.in << ": " << s;
        EXPECT_TRUE(nothingtypedahead()) << c.in;
    }
}

// Without the report the rest of an unknown escape sequence is read and
// dropped; what follows it arrives as keys of its own.
TEST_F(Keys, UnknownSequenceSilentlyDroppedWhole)
{
    keymapcomplaint = 0;
    struct Case {
        const char *in;
        std::vector<int> want;
    } cases[] = {
        {"\\E[99~x", {KC_NOOP, 'x'}},        // broken off inside the parameters
        {"\\E[1;7Cx", {KC_NOOP, 'x'}},       // a modifier the table lacks
        {"\\E[Yx", {KC_NOOP, 'x'}},          // the final byte broke it off
        {"\\EO2Px", {KC_NOOP, 'x'}},         // SS3 with a parameter
        {"\\Eqx", {KC_NOOP, 'x'}},           // Alt-q: two bytes, no more
        {"\\E[12\\rx", {KC_RETURN, 'x'}},    // a control byte ends it and counts
        {"\\E[2\\EOAx", {KC_UP, 'x'}},       // so does a new key's ESC
    };
    for (const Case &c : cases) {
        type(keys(c.in));
        EXPECT_EQ(getkeys((int)c.want.size()), c.want) << c.in;
    }
    EXPECT_EQ(statblank, 0);
}

TEST_F(Keys, RepeatCountHandsOutTheKeyUntilAByteArrives)
{
    repeats = 3;
    repkey = KC_DOWN;
    EXPECT_EQ(getkeys(2), (std::vector<int>{KC_DOWN, KC_DOWN}));
    EXPECT_EQ(repeats, 1);
    type("a");
    EXPECT_EQ(getkey(), 'a');

    repeats = 5;
    repkey = KC_DOWN;
    EXPECT_EQ(getkey(), KC_DOWN);
    type("b");
    EXPECT_EQ(getkey(), 'b') << "a typed key ends the repetition";
    EXPECT_EQ(repeats, 1);
}

// ---- Macros ----

TEST_F(Keys, RecordStopAndReplay)
{
    type(F8 + "abc" + F8);
    EXPECT_EQ(pass(), KC_MACRORECORD);
    EXPECT_EQ(record, 1);
    EXPECT_EQ(pass(), 'a');
    EXPECT_EQ(pass(), 'b');
    EXPECT_EQ(pass(), 'c');
    EXPECT_EQ(pass(), KC_MACRORUN) << "the record key ends a recording as the run key";
    EXPECT_EQ(record, 0);
    EXPECT_EQ(recorded(), "abc") << "without the bytes of the stop key";

    type(F7);
    EXPECT_EQ(pass(), KC_MACRORUN);
    EXPECT_EQ(macrun, 1);
    EXPECT_EQ(pass(), 'a');
    EXPECT_EQ(pass(), 'b');
    EXPECT_EQ(pass(), 'c');
    EXPECT_EQ(pass(), KC_NOOP) << "the end of the replay";
    EXPECT_EQ(macrun, 0);
    EXPECT_EQ(recorded(), "abc") << "a replay leaves the recording as it was";
}

TEST_F(Keys, EveryStopKeyEndsARecording)
{
    for (const char *stop : {"\\E[19~", "\\E[18~", "^Or", "^Om", "\\E[231z"}) {
        macrorecord();
        type("xy" + keys(stop));
        EXPECT_EQ(getkeys(3), (std::vector<int>{'x', 'y', KC_MACRORUN})) << stop;
        macrorun();
        EXPECT_EQ(record, 0) << stop;
        EXPECT_EQ(recorded(), "xy") << stop;
    }
}

TEST_F(Keys, HighBytesReplayAsTheyWereTyped)
{
    macrorecord();
    type(std::string("\xe9\0\xff", 3));
    EXPECT_EQ(getbyte(), 0xe9);
    EXPECT_EQ(getbyte(), 128) << "a typed NUL";
    EXPECT_EQ(getbyte(), 0xff);
    macrorun();
    ASSERT_EQ(macromax[0], 3);
    macrorun();
    EXPECT_EQ(getbyte(), 0xe9);
    EXPECT_EQ(getbyte(), 128);
    EXPECT_EQ(getbyte(), 0xff);
    EXPECT_EQ(getbyte(), -1);
}

// A full recording keeps what fitted and records nothing more, but stays
// on: its stop key then only stops it, and the replay has the kept keys.
TEST_F(Keys, AFullRecordingKeepsWhatFittedUntilItsStopKey)
{
    MAXMB = 4;
    type(F8 + "abcdef" + F8 + F7);
    EXPECT_EQ(pass(), KC_MACRORECORD);
    for (char c : std::string("abcdef")) EXPECT_EQ(pass(), c) << "typing goes on";
    EXPECT_EQ(record, 1);
    EXPECT_EQ(recordfull, 2) << "full, and told so";
    EXPECT_EQ(recorded(), "abcd");
    EXPECT_EQ(pass(), KC_MACRORUN) << "the record key stops the recording";
    EXPECT_EQ(record, 0);
    EXPECT_EQ(recordfull, 0);
    EXPECT_EQ(macrun, 0) << "and starts nothing";
    EXPECT_EQ(recorded(), "abcd");
    EXPECT_EQ(pass(), KC_MACRORUN);
    EXPECT_EQ(getkeys(5), (std::vector<int>{'a', 'b', 'c', 'd', KC_NOOP}));
}

// A recording that fills inside a key keeps none of that key's bytes, so
// the replay never ends in the middle of a key.
TEST_F(Keys, ARecordingFullInsideAKeyEndsOnTheKeyBefore)
{
    const std::string up = keys("\\EOA");
    struct Case {
        const char *what;
        std::string typed;
        std::vector<int> keys;   // as the passes run them, after F8
        std::string kept;
        int stillrecording;
    } cases[] = {
        {"an arrow filling it", "ab" + up + "c", {'a', 'b', KC_UP, 'c'}, "ab", 1},
        {"the stop key filling it", "abc" + F8, {'a', 'b', 'c', KC_MACRORUN}, "abc", 0},
        {"the stop key after it filled", "abcd" + F8, {'a', 'b', 'c', 'd', KC_MACRORUN}, "abcd", 0},
        {"the other stop key", "abc" + F7, {'a', 'b', 'c', KC_MACRORUN}, "abc", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MAXMB = 4;
        type(F8 + c.typed);
        EXPECT_EQ(pass(), KC_MACRORECORD);
        std::vector<int> ran;
        for (size_t i = 0; i < c.keys.size(); i++) ran.push_back(pass());
        EXPECT_EQ(ran, c.keys);
        EXPECT_EQ(record, c.stillrecording);
        EXPECT_EQ(recorded(), c.kept);
        EXPECT_EQ(recordfull, c.stillrecording ? 2 : 0);
        macabort();
        recordfull = 0;
    }
}

// The notice comes through even while output is held back for keys typed
// ahead, and leaves that state as it found it.
TEST_F(Keys, RecordFullNoticeOnlyWhileRecording)
{
    record = 1;
    recordfull = 1;
    nodisp = 1;
    tellrecordfull();
    EXPECT_EQ(recordfull, 2);
    EXPECT_EQ(nodisp, 1);
    EXPECT_EQ(statblank, 1) << "the status row is rebuilt after it";
    record = 0;
    recordfull = 1;
    tellrecordfull();
    EXPECT_EQ(recordfull, 1) << "a recording stopped meanwhile is not reported full";
    recordfull = 0;
}

// The record command from the menu or the key tutor while recording stops
// the recording, and the keys that reached it are not kept.
TEST_F(Keys, RecordCommandWhileRecordingStopsIt)
{
    macrorecord();
    type("ab");
    EXPECT_EQ(getkeys(2), (std::vector<int>{'a', 'b'}));
    loop.recordmark = macmax;          // the next pass begins here
    type(keys("^_\\EOB\\r"));          // the menu's keys
    EXPECT_EQ(getkeys(3), (std::vector<int>{KC_MENU, KC_DOWN, KC_RETURN}));
    EXPECT_EQ(macrorecord().tail, Tail::cursor);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(recorded(), "ab");
    macrorun();
    EXPECT_EQ(getkeys(3), (std::vector<int>{'a', 'b', KC_NOOP}));
}

TEST_F(Keys, EnterCountRepeatsAndATypedKeyEndsTheReplay)
{
    std::memcpy(macrobuf[0], "ab", 3);
    macromax[0] = 2;

    loop.enterflag = 1;
    sysarg = 3;
    macrorun();
    EXPECT_EQ(getkeys(7), (std::vector<int>{'a', 'b', 'a', 'b', 'a', 'b', KC_NOOP}));

    macrorun();
    EXPECT_EQ(getkeys(2), (std::vector<int>{'a', 'b'}));
    type("z");
    EXPECT_EQ(getkeys(2), (std::vector<int>{KC_NOOP, 'z'})) << "stops after the pass in progress";
    EXPECT_EQ(macrun, 0);

    sysarg = -2;
    macrorun();
    EXPECT_EQ(nodisp, 1) << "a negative count replays unseen";
    EXPECT_EQ(macrep, 2);
    macabort();
    nodisp = 0;

    sysarg = INT_MIN;
    macrorun();
    EXPECT_EQ(macrep, INT_MAX);
    macabort();
    nodisp = 0;

    sysarg = 0;
    macrorun();
    EXPECT_EQ(record, 1) << "ENTER 0 and the run key record";
    EXPECT_EQ(macromax[0], 0);
}

// After ENTER every key that stage 1 does not take runs as its ENTER form,
// also one bound to a code that is an ENTER form already or to the macro
// save: such forms have no command, so nothing runs. The macro keys keep
// taking the ENTER count.
TEST_F(Keys, EnterBeforeAKeyBoundToAHighCode)
{
    static std::vector<int> saves;
    saves.clear();
    handlerhook = [](int k) -> Handler {
        if (k != KC_MACROSAVE) return commandhandler(k);
        return [] {
            saves.push_back(loop.keycode);
            return TailCall(Tail::none);
        };
    };
    std::vector<std::string> text;
    for (int i = 1; i <= 30; i++) text.push_back("L" + std::to_string(i));
    qxtest::puttext(text);
    bind(NBOUNDKEYS, KC_MACROSAVE, "\x0bx");
    bind(NBOUNDKEYS + 1, KC_GOTOLINE + ENTERFORM, "\x0by");
    const std::string enter = keys("\\E\\E");

    type(enter + "5" + "\x0bx");
    pass();
    EXPECT_TRUE(saves.empty()) << "ENTER and the macro save key";
    type("\x0bx");
    pass();
    EXPECT_EQ(saves, std::vector<int>{KC_MACROSAVE}) << "the key alone saves";

    type("\x0by");
    pass();
    EXPECT_EQ(lncount, 5) << "a bound ENTER form takes the text left by the last ENTER";
    type(enter + "9" + "\x0by");
    pass();
    EXPECT_EQ(lncount, 5) << "ENTER and a bound ENTER form";

    std::memcpy(macrobuf[0], "ab", 3);
    macromax[0] = 2;
    type(enter + "2" + F7);
    EXPECT_EQ(pass(), KC_MACRORUN);
    EXPECT_EQ(getkeys(5), (std::vector<int>{'a', 'b', 'a', 'b', KC_NOOP})) << "ENTER and the run key";
    handlerhook = nullptr;
}

TEST_F(Keys, RepeatCountOfTheRunKeyAndTheRepeatCommand)
{
    std::memcpy(macrobuf[0], "ab", 3);
    macromax[0] = 2;
    repeats = 2;
    macrorun();
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(getkeys(5), (std::vector<int>{'a', 'b', 'a', 'b', KC_NOOP}));

    // Nothing typed at the repeat prompt: nothing runs.
    type("\r");
    EXPECT_EQ(macrorepeat().tail, Tail::status);
    EXPECT_EQ(macrun, 0);
    // A count typed there replays that often.
    type("3\r");
    macrorepeat();
    EXPECT_EQ(macrep, 3);
    EXPECT_EQ(macrun, 1);
    macabort();
    loop.enterflag = 1;
    sysarg = 2;
    macrorepeat();
    EXPECT_EQ(macrep, 2);
    EXPECT_EQ(macrun, 1);
}

TEST_F(Keys, MacroStartedFromAMacroReturnsToIt)
{
    bind(NBOUNDKEYS, MACROKEY + 1, "\x0bx");
    bind(NBOUNDKEYS + 1, MACROKEY + 2, "\x0by");
    setmacro(1, "a\x0by" "b");
    setmacro(2, "c" + F7);
    type("\x0bx");
    std::vector<int> ran;
    for (int i = 0; i < 7; i++) ran.push_back(pass());
    EXPECT_EQ(ran, (std::vector<int>{MACROKEY + 1, 'a', MACROKEY + 2, 'c', KC_MACRORUN, 'b', KC_NOOP}));
    EXPECT_EQ(macrodepth, 0);
    EXPECT_EQ(macrun, 0);
}

TEST_F(Keys, NestingTooDeepStopsTheReplaysOnly)
{
    bind(NBOUNDKEYS, MACROKEY + 1, "\x0bx");
    setmacro(1, "\x0bx");   // a macro that starts itself
    std::memcpy(macrobuf[0], "abc", 4);
    macromax[0] = 3;
    type("\x0bx");
    // The typed key, ten starts from the replays, and the one too many.
    int passes = 0;
    do passes++, pass();
    while (macrun && passes < 30);
    EXPECT_EQ(passes, MAXLEVEL + 2);
    EXPECT_EQ(macrun, 0);
    EXPECT_EQ(macrodepth, 0);
    EXPECT_EQ(recorded(), "abc") << "the recorded keys are not touched";

    // Started while recording: the recording ends with what it had.
    macrorecord();
    type("q\x0bx");
    EXPECT_EQ(pass(), 'q');
    passes = 0;
    do passes++, pass();
    while (macrun && passes < 30);
    EXPECT_EQ(passes, MAXLEVEL + 1) << "the recording took the first level";
    EXPECT_EQ(record, 0);
    EXPECT_EQ(recorded(), "q\x0bx");
}

// Every way of suspending (with "-x" it only redraws) stops the macro, all
// the levels put aside under it, and drops the keys typed ahead; quitting,
// which may come back to the text, does neither.
TEST_F(Keys, EverySuspendStopsTheMacroAndDropsTheTypeAhead)
{
    cmdline.xswitch = 1;
    setmacro(1, "abc");
    const struct {
        int code;
        bool command;   // run as the command; else the tail it ends in
    } ways[] = {
        {KC_SUSPEND, true}, {KC_SAVESUSPEND, true}, {KC_SAVE + ENTERFORM, true},
        {KC_SAVECLOSE + ENTERFORM, true}, {KC_SAVECOPY + ENTERFORM, true},
        {KC_CLOSE, false}, {KC_SAVECLOSE, false},   // with the NotePad alone
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.code);
        macrokey(1);
        macrodepth = 2;
        textchanged = 0;
        *promptanswer = 0;
        type("xyz");
        testkey();
        ASSERT_EQ(savcount, 3);
        if (w.command) {
            loop.keycode = w.code;
            EXPECT_EQ(dispatchstages(loop.keycode), 3);
        } else {
            EXPECT_EQ(leavetail(w.code).tail, Tail::redraw);
        }
        EXPECT_EQ(macrun, 0);
        EXPECT_EQ(macrodepth, 0);
        EXPECT_EQ(savcount, 0);
        type("q");
        EXPECT_EQ(getkey(), 'q') << "nothing typed before is left";
    }

    // Quit with a change asks; the question is answered by the macro,
    // which goes on.
    macrokey(1);
    textchanged = 1;
    EXPECT_EQ(leavetail(KC_QUIT).tail, Tail::redraw);
    EXPECT_EQ(macrun, 1);
    EXPECT_EQ(getkey(), 'b');
    macabort();
    textchanged = 0;
}

TEST_F(Keys, MacroKeysOutOfReachDoNothing)
{
    for (int n : {0, 5, MACNUM + 1, -3}) {
        EXPECT_EQ(macrokey(n).tail, Tail::none) << n;
        EXPECT_EQ(macrun, 0) << n;
    }
}

TEST_F(Keys, ReplayEndingInsideAKey)
{
    setmacro(1, "a\x1b[");
    macrokey(1);
    EXPECT_EQ(getkeys(2), (std::vector<int>{'a', KC_NOOP}));
    EXPECT_EQ(macrun, 0);
    keymapcomplaint = 0;
    macrokey(1);
    EXPECT_EQ(getkeys(2), (std::vector<int>{'a', KC_NOOP})) << "nothing read past the replay";
    type("z");
    EXPECT_EQ(getkey(), 'z');
}

TEST_F(Keys, SaveCommandTakesTheRecording)
{
    std::memcpy(macrobuf[0], "ab", 3);
    macromax[0] = 2;
    setmacro(3, "xyz");
    macrokey(3);
    macrodepth = 2;
    unattendedkey = qxtest::returnkey;   // the key it asks for: two Returns, nothing captured
    EXPECT_EQ(macrosave().tail, Tail::status);
    EXPECT_EQ(macrun, 0);
    EXPECT_EQ(macrodepth, 0);
    EXPECT_EQ(macbuf, macrobuf[0]);
    EXPECT_EQ(macmax, 2);
}

}  // namespace
