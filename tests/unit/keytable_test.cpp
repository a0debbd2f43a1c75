// The key table's rules and operations: the overlap test, the conflict
// check, adding, killing and capturing keys, keys bound to the recorded
// macro, and the key-conflict report.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "keyboard.h"
#include "tempfolder.h"

#include "console/config/keytutor.h"
#include "console/config/rcfile.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/loop/keyloop.h"

namespace {

using namespace qx;

class KeyTable : public testing::Test {
protected:
    // Every change is recorded in an rc file of a folder of the test's own,
    // which is also the current folder (so no local copy is offered), with
    // no keymap.dat (headers are bare numbers) and no backups.
    qxtest::TempFolder folder;
    void SetUp() override
    {
        qxtest::headless();
        sorttable();
        keysflag = 0;
        BACKUPS = 0;
        std::strcpy(cd, (folder.path() + "/").c_str());
        for (auto [g, name] : {std::pair{&USERFILE, ".qxrc"}, {&KEYMAPDAT, "keymap.dat"}}) {
            std::free(*g);
            newcore(g, (folder / name).c_str());
        }
        qxtest::writebytes(USERFILE, "");
    }
    void TearDown() override
    {
        macabort();
        macbuf = macrobuf[0];
        qxtest::teardown();
    }
    std::string rc() { return qxtest::readbytes(USERFILE); }
    int kc(const std::string &key)
    {
        int k = -99;
        return isInOurkeys(key.c_str(), k) ? k : -99;
    }
    int keys(int keycode)
    {
        std::string t;
        return identifykey(keycode, t);
    }
    // The recording holds text, as after F8 ... F8.
    void recorded(const std::string &text)
    {
        std::memcpy(macrobuf[0], text.c_str(), text.size() + 1);
        macromax[0] = macmax = (int)text.size();
        macbuf = macrobuf[0];
    }
    void fill()
    {
        for (int s = getkeyslot(), n = 0; s >= 0; s = getkeyslot(), n++)
            ASSERT_TRUE(bindkey(s, KC_STATUSLINE, ("\x1b[" + std::to_string(900 + n) + "z").c_str()));
        sorttable();
    }
};

TEST(Overlap, Isinside)
{
    struct Case {
        const char *a, *b;
        int overlap;
    } cases[] = {
        {"\x04", "\x04", OVERLAP_EQUAL}, {"\x04", "\x04\x18", OVERLAP_PREFIX}, {"\x04\x18", "\x04", OVERLAP_PREFIX},
        {"\x04", "\x05", OVERLAP_NONE},  {"", "", OVERLAP_EQUAL},              {"", "\x04", OVERLAP_NONE},
        {"\x04", "", OVERLAP_NONE},      {"ab", "ac", OVERLAP_NONE},           {"\x1b[1", "\x1b[15~", OVERLAP_PREFIX},
    };
    for (const Case &c : cases) EXPECT_EQ(isinside(c.a, c.b), c.overlap) << c.a << " / " << c.b;
}

TEST_F(KeyTable, ConflictCheckOnTheCompiledInTable)
{
    int k = 0, slot = 0;
    std::string msg;
    EXPECT_EQ(keyconflict("\x04", k, slot, msg), KEY_ONEKEY);
    EXPECT_EQ(k, KC_DELETELINE);
    EXPECT_EQ(slot, 6);
    EXPECT_EQ(msg, "keycode=1010 has one key. Keymap=^D");

    EXPECT_EQ(keyconflict("\x04\x18", k, slot, msg), KEY_OVERLAP);
    EXPECT_EQ(msg, "keycode=1010, two keys overlap. Keymap=^D");
    EXPECT_EQ(keyconflict("\x0b", k, slot, msg), KEY_OVERLAP) << "a lead-in alone";

    EXPECT_EQ(keyconflict("\x1b[3z", k, slot, msg), KEY_MANYKEYS);
    EXPECT_EQ(k, KC_DELCHAR);
    EXPECT_EQ(slot, 46);
    EXPECT_EQ(msg, "keycode=1011 has multiple keys. Keymap=Delete,REMOVE");

    EXPECT_EQ(keyconflict("\x1bOP", k, slot, msg), KEY_FREE);
    EXPECT_EQ(slot, NBOUNDKEYS);
    EXPECT_EQ(getkeyslot(), NBOUNDKEYS);

    fill();
    EXPECT_EQ(getkeyslot(), -1);
    EXPECT_EQ(keyconflict("\x1bOP", k, slot, msg), KEY_FULL);
    EXPECT_EQ(slot, -1);
}

TEST_F(KeyTable, IdentifyNamesEveryKeyOfAKeycode)
{
    std::string text;
    EXPECT_EQ(identifykey(KC_SEARCHFWD, text), 5);
    EXPECT_EQ(text, "Keymap=F5,^G,^[[228z,^Of,^[[[E");
    EXPECT_EQ(lastidentifykey, 176);
    EXPECT_EQ(identifykey(KC_INFO, text), 0);
    EXPECT_EQ(text, "Zero keymaps");
    EXPECT_EQ(lastidentifykey, -1);
    EXPECT_EQ(identifykey(-1, text), 0) << "free slots are no keycode's keys";
}

// Keys of a keycode that together outgrow a line: the text names what fits.
TEST_F(KeyTable, IdentifyHoldsItsConcatenationToALine)
{
    const int fit = (MAXLN - 1) / 11;   // keys of 11 bytes a line holds
    ASSERT_LT(fit, 10);
    for (char n = 'a'; n < 'k'; n++)
        ASSERT_TRUE(bindkey(getkeyslot(), KC_INFO, (std::string("\x1b[99999999") + n).c_str()));
    std::string text;
    EXPECT_EQ(identifykey(KC_INFO, text), 10);
    EXPECT_NE(text.find(std::string("^[[99999999") + (char)('a' + fit - 1)), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string("^[[99999999") + (char)('a' + fit)), std::string::npos) << text;
}

TEST_F(KeyTable, AddingAKey)
{
    EXPECT_EQ(keyinsert("\x1bOP", KEYS_ADD, KC_STATUSLINE), KEY_DONE);
    EXPECT_EQ(kc("\x1bOP"), KC_STATUSLINE);
    const std::string recorded = "1038\n key=\\EOP\n#decoded=F1\n";
    EXPECT_EQ(rc(), recorded);
    EXPECT_NE(std::strchr(LeadinSTR, 0x1b), nullptr);

    // Refused, and nothing changes or is recorded.
    for (const char *k : {"\x04\x18", "\x04", "\x1bOP", "\x1b"}) {
        EXPECT_EQ(keyinsert(k, KEYS_ADD, KC_STATUSLINE), KEY_REFUSED) << k;
        EXPECT_EQ(rc(), recorded);
    }
    EXPECT_EQ(kc("\x04\x18"), -99);
    EXPECT_EQ(kc("\x04"), KC_DELETELINE);

    fill();
    EXPECT_EQ(keyinsert("\x1bOQ", KEYS_ADD, KC_STATUSLINE), KEY_REFUSED);
    EXPECT_EQ(kc("\x1bOQ"), -99);
}

TEST_F(KeyTable, KillingAKey)
{
    qxtest::Keyboard kb;
    // The key of another keycode: asked first; anything but y keeps it.
    kb.type({"n"});
    EXPECT_EQ(keyinsert("\x04", KEYS_KILL, KC_STATUSLINE), KEY_REFUSED);
    EXPECT_EQ(kb.finish(), 1);
    EXPECT_EQ(kc("\x04"), KC_DELETELINE);
    EXPECT_EQ(rc(), "");

    kb.type({"y"});
    EXPECT_EQ(keyinsert("\x04", KEYS_KILL, KC_STATUSLINE), KEY_DONE);
    EXPECT_EQ(kb.finish(), 1);
    EXPECT_EQ(kc("\x04"), -99);
    EXPECT_EQ(rc(), "1010\n kill=^D\n#decoded=^D\n") << "recorded under the keycode it had";

    // Its own keycode's key goes without a question.
    EXPECT_EQ(keyinsert("\x1b[3z", KEYS_KILL, KC_DELCHAR), KEY_DONE);
    EXPECT_EQ(ourkeys[46].keycode, -1);
    EXPECT_EQ(kc("\x1b[3z"), KC_WORDERASE) << "the later slot with the same key stays";

    kb.type({"\r"});
    EXPECT_EQ(keyinsert("\x04", KEYS_KILL, KC_DELETELINE), KEY_REFUSED) << "Can't kill key: not found";
    EXPECT_EQ(kb.finish(), 1);
    EXPECT_EQ(rc(), "1010\n kill=^D\n#decoded=^D\n1011\n kill=\\E[3z\n#decoded=Delete\n");
}

// getkeyseq reads raw bytes: ^X quotes, ^H starts again, DEL takes a byte
// back, ^C or two Returns end.
TEST_F(KeyTable, CapturingAKey)
{
    struct Case {
        std::vector<std::string> typed;
        const char *captured;   // NULL: refused
    } cases[] = {
        {{"x\r\r"}, "x"},
        {{"\x18\r\r\r"}, "\r"},
        {{"\r\x18" "a\r"}, "a"},   // a quoted byte leaves the Return before it standing
        {{"\ra\r\r"}, "a"},
        {{"ab\x08", "cd\r\r"}, "cd"},
        {{std::string(69, 'k'), "x\r\r"}, "x"},   // the capture and its label reached MAXLN: again
        {{"ab\x7f\x03"}, "a"},
        {{"\x1bOP\x03"}, "\x1bOP"},
        {{"\x18\x03\x18\x08\x03"}, "\x03\x08"},
        {{"\x03", "\r"}, nullptr},                                      // empty
        {{std::string(20, 'k') + "\r\r", "\r"}, nullptr},              // longer than the decoder matches
        {{std::string(19, 'k') + "\r\r"}, "kkkkkkkkkkkkkkkkkkk"},
    };
    for (const Case &c : cases) {
        qxtest::Keyboard kb;
        kb.type(c.typed);
        std::string seq = "before";
        int r = getkeyseq("New key", seq);
        EXPECT_EQ(kb.finish(), (int)c.typed.size());
        if (c.captured) {
            EXPECT_EQ(r, 1) << c.typed[0];
            EXPECT_EQ(seq, c.captured);
        } else {
            EXPECT_EQ(r, 0) << c.typed[0];
            EXPECT_EQ(seq, "before");
        }
    }
}

TEST_F(KeyTable, CaptureQuotesWithTheLiteralKeysFirstByte)
{
    nulloutkey(9);   // ^X
    ASSERT_TRUE(bindkey(getkeyslot(), KC_LITERAL, "\x11z"));
    sorttable();
    qxtest::Keyboard kb;
    kb.type({"\x11\r\x18\r\r"});
    std::string seq;
    EXPECT_EQ(getkeyseq("New key", seq), 1);
    EXPECT_EQ(seq, "\r\x18");
}

TEST_F(KeyTable, AddKeyAsksThenAdds)
{
    qxtest::Keyboard kb;
    kb.type({"\x1bOQ\r\r", "y"});
    EXPECT_EQ(addkey(KC_STATUSLINE), KEY_DONE);
    EXPECT_EQ(kb.finish(), 2);
    EXPECT_EQ(kc("\x1bOQ"), KC_STATUSLINE);

    kb.type({"\x1bOR\r\r", "n"});
    EXPECT_EQ(addkey(KC_STATUSLINE), KEY_REFUSED);
    EXPECT_EQ(kb.finish(), 2);
    EXPECT_EQ(kc("\x1bOR"), -99);

    // The key tutor changes only command keys, the macro editor only macro
    // keys: no prompt at all otherwise.
    keysflag = KC_KEYTUTOR;
    EXPECT_EQ(addkey(MACROKEY + 1), KEY_REFUSED);
    keysflag = KC_MACROTOOLS;
    EXPECT_EQ(addkey(KC_STATUSLINE), KEY_REFUSED);
    keysflag = 0;
    EXPECT_EQ(addkey(0), KEY_REFUSED);
}

TEST_F(KeyTable, KillKeyOfAKeycodeWithSeveralKeys)
{
    keysflag = KC_KEYTUTOR;
    qxtest::Keyboard kb;
    // One key: that one goes.
    EXPECT_EQ(killkey("\x04"), KEY_DONE);
    EXPECT_EQ(kc("\x04"), -99);
    // Several: the key to delete is asked for.
    kb.type({"\x1b[220z\r\r"});
    EXPECT_EQ(killkey("\x1bOF"), KEY_DONE);
    EXPECT_EQ(kb.finish(), 1);
    EXPECT_EQ(kc("\x1b[220z"), -99);
    EXPECT_EQ(kc("\x1bOF"), KC_END);
    // One of another keycode: asked about first.
    kb.type({"\x1bOD\r\r", "y"});
    EXPECT_EQ(killkey("\x1bOF"), KEY_DONE);
    EXPECT_EQ(kb.finish(), 2);
    EXPECT_EQ(kc("\x1bOD"), -99) << "Left";
    // A macro key is not the tutor's.
    ASSERT_TRUE(bindkey(getkeyslot(), MACROKEY + 2, "\x1bOS"));
    EXPECT_EQ(killkey("\x1bOS"), KEY_REFUSED);
    EXPECT_EQ(kc("\x1bOS"), MACROKEY + 2);
}

TEST_F(KeyTable, SavingTheRecordingOnKeys)
{
    recorded("abc");
    // A new key: the first empty macro slot.
    EXPECT_EQ(keyinsert("\x1bOP", KEYS_MACRO, 0), KEY_DONE);
    EXPECT_EQ(kc("\x1bOP"), MACROKEY + 1);
    EXPECT_EQ(std::string(macrobuf[1], macromax[1]), "abc");
    const std::string first = "15001 Untitled [MACROKEY+1]\n key=\\EOP\n#decoded=F1\n macro=abc\n#decoded=abc\n";
    EXPECT_EQ(rc(), first);

    // Again on the key that runs it: nothing changes.
    EXPECT_EQ(keyinsert("\x1bOP", KEYS_MACRO, 0), KEY_DONE);
    EXPECT_EQ(rc(), first);

    // Another recording on that key: the macro takes it, the key keeps its
    // keycode.
    recorded("xy");
    EXPECT_EQ(keyinsert("\x1bOP", KEYS_MACRO, 0), KEY_DONE);
    EXPECT_EQ(std::string(macrobuf[1], macromax[1]), "xy");
    EXPECT_EQ(kc("\x1bOP"), MACROKEY + 1);
    const std::string second = "15001 Untitled [MACROKEY+1]\n#decoded=F1\n#macro=abc\n macro=xy\n#decoded=xy\n"
                               "#decoded=abc\n key=\\EOP\n#decoded=F1\n";
    EXPECT_EQ(rc(), second) << "the older text kept as a comment";

    // The same recording on another key: that key runs the same macro, no
    // second copy.
    EXPECT_EQ(keyinsert("\x1bOQ", KEYS_MACRO, 0), KEY_DONE);
    EXPECT_EQ(kc("\x1bOQ"), MACROKEY + 1);
    EXPECT_EQ(macromax[2], 0);
    // Named as the macro's first key names it.
    const std::string third = second + " key=\\EOQ\n#decoded=F1\n";
    EXPECT_EQ(rc(), third);

    // A macro with two keys is not taken over through one of them; keys
    // that run a command stay too, and so does the recording.
    recorded("zz");
    for (const char *k : {"\x1bOP", "\x04", "\x1b", "\x1b[3z"}) {
        EXPECT_EQ(keyinsert(k, KEYS_MACRO, 0), KEY_REFUSED) << k;
        EXPECT_NE(kc(k), MACROKEY + 2);
    }
    EXPECT_EQ(std::string(macrobuf[1], macromax[1]), "xy");
    EXPECT_EQ(std::string(macrobuf[0], macromax[0]), "zz");
    EXPECT_EQ(rc(), third);
}

// The save-macro key and keys past the last macro slot run no saved macro:
// binding the recording to them would free the recording or write past the
// macro store.
TEST_F(KeyTable, KeysOutsideTheMacroSlotsAreCommandKeys)
{
    ASSERT_TRUE(bindkey(getkeyslot(), KC_MACROSAVE, "\x1bOP"));
    ASSERT_TRUE(bindkey(getkeyslot(), MACROKEY + MACNUM + 1, "\x1bOQ"));
    ASSERT_TRUE(bindkey(getkeyslot(), MACROKEY + MACNUM, "\x1bOR"));
    sorttable();
    recorded("abc");
    char *recording = macrobuf[0];
    EXPECT_EQ(keyinsert("\x1bOP", KEYS_MACRO, 0), KEY_REFUSED);
    EXPECT_EQ(keyinsert("\x1bOQ", KEYS_MACRO, 0), KEY_REFUSED);
    EXPECT_EQ(macrobuf[0], recording);
    EXPECT_EQ(std::string(macrobuf[0], macromax[0]), "abc");
    EXPECT_EQ(keyinsert("\x1bOR", KEYS_MACRO, 0), KEY_DONE) << "the last macro slot is one";
    EXPECT_EQ(std::string(macrobuf[MACNUM], macromax[MACNUM]), "abc");
}

TEST_F(KeyTable, NoMacroSlotLeft)
{
    // The key table has fewer free slots than there are macro slots: the
    // first macros are saved without a key.
    for (int n = 1; n <= MACNUM; n++) {
        recorded("m" + std::to_string(n));
        if (n <= MACNUM - 20) {
            macrobuf[n] = core(macromax[0] + 1);
            std::memcpy(macrobuf[n], macrobuf[0], macromax[0] + 1);
            macromax[n] = macromax[0];
            continue;
        }
        ASSERT_EQ(keyinsert(("\x1b[" + std::to_string(n) + "q").c_str(), KEYS_MACRO, 0), KEY_DONE);
    }
    recorded("one more");
    int free = getkeyslot();
    EXPECT_EQ(keyinsert("\x1bOP", KEYS_MACRO, 0), KEY_REFUSED);
    EXPECT_EQ(getkeyslot(), free);
    recorded("m7");
    EXPECT_EQ(keyinsert("\x1bOP", KEYS_MACRO, 0), KEY_DONE) << "an equal saved macro needs no slot";
    EXPECT_EQ(kc("\x1bOP"), MACROKEY + 7);
}

TEST_F(KeyTable, SaveMacroCommand)
{
    qxtest::Keyboard kb;
    // Nothing recorded: said, and no key is asked for.
    recorded("");
    kb.type({"\r"});
    copymacro();
    EXPECT_EQ(kb.finish(), 1);
    EXPECT_EQ(rc(), "");

    recorded("abc");
    kb.type({"\x1bOS\r\r", "y"});
    EXPECT_EQ(macrosave().tail, Tail::status);
    EXPECT_EQ(kb.finish(), 2);
    EXPECT_EQ(kc("\x1bOS"), MACROKEY + 1);
    EXPECT_EQ(std::string(macrobuf[1]), "abc");

    kb.type({"\x1bOQ\r\r", "n"});
    macrosave();
    EXPECT_EQ(kb.finish(), 2);
    EXPECT_EQ(kc("\x1bOQ"), -99);
}

// The report on the compiled-in table. Its figures are written out: a new
// default key changes them.
TEST_F(KeyTable, ConflictReport)
{
    const int onekey = 101;   // commands with a single key
    const int keyed = 133;    // commands with a key at all
    std::string name;
    ASSERT_EQ(testKeymapsONLY(name), 1);
    ASSERT_EQ(name.rfind("/tmp/qx", 0), 0u) << name;
    std::ifstream f(name, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    unlink(name.c_str());

    std::vector<std::string> lines;
    for (size_t at = 0; at < all.size();) {
        size_t e = all.find("\r\n", at);
        ASSERT_NE(e, std::string::npos) << "every line ends in CR LF";
        lines.push_back(all.substr(at, e - at));
        at = e + 2;
    }
    ASSERT_GT(lines.size(), 18u);
    EXPECT_EQ(lines[0], "Check key conflicts, verbose.");
    EXPECT_EQ(lines[16], "  by hand editing of ~/.qxrc or a keymap file like qxkeys.keys.");
    EXPECT_EQ(lines[18], "Checking key array 1: ourkeys[]");
    int three = 0, four = 0, two = 0, array1 = 0;
    for (const std::string &l : lines) {
        if (l.rfind("1: ", 0) != 0) continue;
        array1++;
        three += l.find("flag=-3,") != std::string::npos;
        four += l.find("flag=-4,") != std::string::npos;
        two += l.find("flag=-2,") != std::string::npos;
    }
    const int n = NBOUNDKEYS;
    EXPECT_EQ(array1, n);
    EXPECT_EQ(three, onekey);
    EXPECT_EQ(four, n - onekey);
    EXPECT_EQ(two, 0);
    EXPECT_EQ(lines[19], "1: flag=-4, key=^_, keycode=1088 has multiple keys. Keymap=^_,KP_Begin,^[[E,^[[G,KP5");
    EXPECT_EQ(lines[19 + 55], "1: flag=-4, key=\\E[3z, keycode=1011 has multiple keys. Keymap=Delete,REMOVE");
    EXPECT_EQ(lines[19 + n], "Key array 1: ourkeys[] key seq count = " + std::to_string(n));
    EXPECT_EQ(lines[20 + n], "Key array 1: ourkeys[] key code count = " + std::to_string(keyed));
    EXPECT_EQ(lines[21 + n], "Key array 1: key conflict count (flag=-2) = 0");
    EXPECT_EQ(lines[22 + n], "");
    EXPECT_EQ(lines[23 + n], "Checking key array 2: translateTable[]");
    EXPECT_EQ(lines[24 + n], "2: index=0, key= \x1b, translation=Esc");
    EXPECT_EQ(lines[24 + n + 73], "2: index=73, key= \x1b[1;3F, translation=Alt-End");
    EXPECT_EQ(lines[25 + n + 73], "Key array 2: translateTable[] size =74");
    EXPECT_EQ(lines[26 + n + 73], "Key array 2: translateTable[], duplicates found: 0");
    EXPECT_EQ(lines.size(), 27u + n + 73);
}

TEST_F(KeyTable, ConflictReportCountsAnOverlapAtItsLaterSlot)
{
    ASSERT_TRUE(bindkey(getkeyslot(), KC_STATUSLINE, "\x04\x18"));
    std::string name;
    ASSERT_EQ(testKeymapsONLY(name), 1);
    std::ifstream f(name, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    unlink(name.c_str());
    EXPECT_NE(all.find("1: flag=-2, key=^D^X, keycode=1010, two keys overlap. Keymap=^D\r\n"), std::string::npos);
    EXPECT_NE(all.find("1: flag=-3, key=^D, keycode=1010 has one key. Keymap=^D\r\n"), std::string::npos);
    EXPECT_NE(all.find("key conflict count (flag=-2) = 1\r\n"), std::string::npos);
}

TEST_F(KeyTable, ConflictCommandOpensTheReport)
{
    qxtest::Answers answer;
    EXPECT_EQ(keyconflictcommand().tail, Tail::load);
    std::string name = sysv;
    EXPECT_EQ(name.rfind("/tmp/qx", 0), 0u);
    runtail(Tail::load, KC_KEYCONFLICT);
    EXPECT_EQ(std::string(sysfile), name);
    EXPECT_EQ(intexttype, 1) << "CR LF: an MSDOS text";
    unlink(name.c_str());
}

// Bindings made here own their bytes; going back to the compiled-in table
// gives every copy back (the leak checker sees what is not).
TEST_F(KeyTable, HeapCopiesAreGivenBack)
{
    std::string key = "\x1bOP";
    ASSERT_TRUE(bindkey(getkeyslot(), KC_STATUSLINE, key.c_str()));
    key[3] = 'Q';
    EXPECT_EQ(kc("\x1bOP"), KC_STATUSLINE) << "a copy, not the caller's bytes";
    int slot = getkeyslot();
    ASSERT_TRUE(bindkey(slot, KC_STATUSLINE, "a"));
    ASSERT_TRUE(bindkey(slot, KC_STATUSLINE, "b")) << "binding a slot again gives its old copy back";
    nulloutkey(6);
    EXPECT_EQ(ourkeys[6].keycode, -1);
    EXPECT_STREQ(ourkeys[6].sequence, "");
    loaddefaultkeys();
    EXPECT_EQ(kc("\x1bOP"), -99);
    EXPECT_EQ(kc("\x04"), KC_DELETELINE);
}

}  // namespace
