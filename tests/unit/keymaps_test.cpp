// Key maps: the lines of key-map, rc and macro files, the start-up order of
// the key maps, and the five key-set files of the support folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tempfolder.h"

#include "console/config/keymaps.h"
#include "console/config/rcfile.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/display.h"
#include "console/terminal/terminal.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/commands/programs.h"
#include "engine/commands/words.h"

namespace {

using namespace qx;

// Runs key-map text through the editor's own loader and checks the global tables it fills. Most
// tests write a few lines to a file in a temporary folder, load it over the compiled-in key table,
// then look up single keys or count the slots in use. The last tests load the key sets of the
// support folder and check whole tables. Keys, macros, accents, the browser and the key-map name
// are all global, so the fixture sets the editor up and takes it down around each of its tests,
// and later loads within one test build on earlier ones. Tests that load without the helper sort
// the table before they look up a key.
const std::string SUPPORT = std::string(QX_TEST_DATA) + "/../../support/";
const char *const KEYSETS[] = {"qxkeys.keys", "emacs.keys", "wdstar.keys", "editnice.keys", "wdperf.keys"};

// A headless editor whose output is kept, in a folder of its own.
class KeyMaps : public testing::Test {
protected:
    qxtest::TempFolder tmp;
    // Read end first, write end second; the editor's termout is pointed at the write end.
    int out[2] = {-1, -1};
    // TearDown() goes back here before tmp is destroyed, so the process does not stand in the
    // folder by then.
    std::string oldcwd;

    void SetUp() override
    {
        qxtest::headless();
        sorttable();
        ASSERT_EQ(pipe(out), 0);
        // shown() reads until nothing is left. On a blocking pipe its last read would wait
        // forever, because the write end stays open in this same process.
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        // The test reads only after the editor has written, in one thread, so a full pipe would
        // block the writer for good. One mebibyte leaves room for the output of long loads.
        fcntl(out[1], F_SETPIPE_SZ, 1 << 20);
        termout = out[1];
        nodisp = 0;
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        oldcwd = buf;
        // Relative names such as ./qx-macro.key now resolve inside the temporary folder.
        ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so that the descriptors and globals below are reset even when
        // this fails.
        EXPECT_EQ(chdir(oldcwd.c_str()), 0);
        // Reset before the closes, so termout never names a closed descriptor.
        termout = -1;
        nodisp = 1;
        close(out[0]);
        close(out[1]);
        *rcnotice = 0;
        qxtest::teardown();
    }
    // Takes the output out of the pipe: a second call returns only what was written since the
    // first. Tests also call it just to discard earlier messages.
    std::string shown()
    {
        flushout();
        std::string s;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) s.append(buf, (size_t)n);
        return s;
    }
    // Goes through shown(), so it counts the refusals since the last read and uses them up. Eight
    // hits in the output mean four refused keys.
    int badkeys()
    {
        std::string s = shown();
        int n = 0;
        for (size_t at = s.find("Bad key ignored: "); at != std::string::npos; at = s.find("Bad key ignored: ", at + 1))
            n++;
        return n / 2;   // on the status row, then again with the wait
    }
    // A key-map file of these lines, loaded; the table sorted.
    int load(const std::string &text, const std::string &name = "test.keys")
    {
        qxtest::writebytes(tmp / name, text);
        // 1 when the file was loaded, 0 when it could not be opened.
        int r = loadkeymap((tmp / name).c_str());
        sorttable();
        return r;
    }
    // Gives the keycode a key runs, or -99 when it is unbound. -99 is kept apart from -1, which
    // marks a free slot in ourkeys.
    int kc(const std::string &key)
    {
        int k = -99;
        return isInOurkeys(key.c_str(), k) ? k : -99;
    }
    // Free slots can lie anywhere in the table, so all MAXKEYS are looked at.
    int used()
    {
        int n = 0;
        for (int i = 0; i < MAXKEYS; i++) n += ourkeys[i].keycode != -1;
        return n;
    }
};

// Blanks and tabs before the keyword are skipped, its case counts, and the value is everything
// after its '=' with blanks kept: "key= ^A " gives " ^A ". In " macro=key=x" the first keyword
// wins and the rest is value.
TEST(KeyLines, KindIsTheKeywordAtTheStart)
{
    struct Case {
        const char *line;
        KeyLine kind;
        const char *value;
    } cases[] = {
        {"key=^A", KeyLine::key, "^A"},         {" key=^A", KeyLine::key, "^A"},
        {"\t  key= ^A ", KeyLine::key, " ^A "}, {" kill=*all", KeyLine::kill, "*all"},
        {" macro=abc", KeyLine::macro, "abc"},  {"foreign=ab", KeyLine::foreign, "ab"},
        {"browser=x &", KeyLine::browser, "x &"}, {"Monkey=^A", KeyLine::other, ""},
        {" tool=Monkey=^A", KeyLine::other, ""}, {"xkey=^A", KeyLine::other, ""},
        {" macro=key=x", KeyLine::macro, "key=x"}, {"rig=72 key=^A", KeyLine::other, ""},
        {"# key=^A", KeyLine::other, ""},       {"key", KeyLine::other, ""},
        {"KEY=^A", KeyLine::other, ""},         {"", KeyLine::other, ""},
    };
    for (const Case &c : cases) {
        // Starts as null so that the string check also proves the value is set for lines of kind
        // other, where it must be an empty string.
        const char *v = nullptr;
        EXPECT_EQ(keylinekind(c.line, &v), c.kind) << c.line;
        EXPECT_STREQ(v, c.value) << c.line;
    }
}

// A number outside the accepted ranges is still a header, with keycode NOBLOCK, so that the lines
// below it do not fall to the previous keycode. Accepted here are 65 and 255, 1025 to 1196 at both
// ends, 6032 and 6196, and 15000 to 15100 at both ends. Zero, a lone sign or a leading tab makes
// no header, while leading spaces and a sign right before the number are allowed. 4294968480 is
// 4294967296 + 1184, so it must not be cut down to 1184.
TEST(KeyLines, Headers)
{
    qxtest::headless();
    struct Case {
        const char *line;
        bool header;
        int keycode;
    } cases[] = {
        {"1001 key=^A", true, 1001},  {"  15001 Untitled [MACROKEY+1]", true, 15001},
        {"1184", true, 1184},         {"+1032 save", true, 1032},
        {"65 the letter A", true, 65}, {"255", true, 255},
        {"6032", true, 6032},         {"6196", true, 6196},
        {"15000", true, 15000},       {"15100", true, 15100},
        {"1025", true, 1025},         {"1196", true, 1196},
        {"-1", true, NOBLOCK},        {"256", true, NOBLOCK},
        {"1000", true, NOBLOCK},      {"1197", true, NOBLOCK},
        {"6000", true, NOBLOCK},      {"6197", true, NOBLOCK},
        {"15101", true, NOBLOCK},     {"99999", true, NOBLOCK},
        {"4294968480", true, NOBLOCK}, {"99999999999999999999", true, NOBLOCK},
        {"0 nothing", false, 0},      {"-0", false, 0},
        {"key=1", false, 0},          {"", false, 0},
        {"\t1001", false, 0},         {"- 1", false, 0},
    };
    for (const Case &c : cases) {
        int k = -99;
        EXPECT_EQ(headerline(c.line, k), c.header) << c.line;
        // Without a header the keycode has no meaning, so only the return value is checked.
        if (c.header) {
            EXPECT_EQ(k, c.keycode) << c.line;
        }
    }
    qxtest::teardown();
}

// Keycode 1184 is KC_KEYCONFLICT and 1038 is KC_STATUSLINE. The name of the first is that of an
// ordinary keycode here, not a sign that a conflict was found.
TEST_F(KeyMaps, KeyLines)
{
    EXPECT_EQ(load("# ^E in a comment: key=^E\n"
                   "1184 the header's own text is no key key=^W\n"
                   " key=^A\n"
                   "1184\n"
                   " key=^A\n"   // the same binding again: taken silently
                   "1038\n"
                   " key=^A\n"   // the same key under another keycode
                   " key=^D^X\n" // would hide ^D
                   " key=^O\n"   // a lead-in alone
                   " key=^R\n"
                   " key=\\0\n"),   // empty
              1);
    // The first binding wins: ^A stays with 1184 although 1038 asks for it later.
    EXPECT_EQ(kc("\x01"), KC_KEYCONFLICT);
    EXPECT_EQ(kc("\x17"), -99);
    EXPECT_EQ(kc("\x05"), -99);
    EXPECT_EQ(kc("\x04\x18"), -99);
    EXPECT_EQ(kc("\x04"), KC_DELETELINE);
    EXPECT_EQ(kc("\x12"), KC_STATUSLINE);
    // Refused are ^A under 1038, ^D^X, ^O and the empty key. The repeated ^A under 1184 is not
    // counted.
    EXPECT_EQ(badkeys(), 4);
    // Only ^A and ^R took new slots.
    EXPECT_EQ(used(), NBOUNDKEYS + 2);
    EXPECT_EQ(loadkeymap((tmp / "missing.keys").c_str()), 0);
}

// The table already holds the compiled-in keys, so MAXKEYS more cannot fit. The closing z keeps
// any of these sequences from being the start of another, which would be refused for a different
// reason.
TEST_F(KeyMaps, KeyTableFull)
{
    std::string text = "1038\n";
    for (int n = 0; n < MAXKEYS; n++) text += " key=\\E[" + std::to_string(900 + n) + "z\n";
    load(text);
    EXPECT_EQ(used(), MAXKEYS);
    EXPECT_NE(shown().find("Key table full"), std::string::npos);
}

TEST_F(KeyMaps, KillLines)
{
    // A key line would be refused here, since ^X is bound already, so the double is put straight
    // into a free slot.
    ASSERT_TRUE(bindkey(getkeyslot(), KC_LITERAL, "\x18"));   // a second ^X, as a hand-made table may hold
    load("1033\n kill=^X\n");
    // Checked by slot number, which relies on entries keeping their slot when load() sorts the
    // table.
    EXPECT_EQ(ourkeys[9].keycode, -1) << "the first ^X of the keycode";
    EXPECT_EQ(kc("\x18"), KC_LITERAL) << "the second stays";

    load("1105\n kill=*\n");   // every key of End
    // Three keys of the same keycode go with one line, while Home, under another keycode, stays.
    EXPECT_EQ(kc("\x1bOF"), -99);
    EXPECT_EQ(kc("\x1b[1;3C"), -99);
    EXPECT_EQ(kc("\x1b[220z"), -99);
    EXPECT_EQ(kc("\x1bOH"), KC_HOME);

    // A kill line removes a key only from the keycode it stands under, so ^D keeps its command
    // here.
    int before = used();
    load("1184\n kill=^A\n"    // not bound
         " kill=^D\n"          // bound, to another keycode
         "kill=^F\n");         // no keycode: nothing
    EXPECT_EQ(used(), before);
    // The blank before the star does not matter. With no keys left there are no lead-in bytes
    // either, so LeadinSTR must be empty too.
    load("kill= *all\n");
    EXPECT_EQ(used(), 0);
    EXPECT_EQ(std::string(LeadinSTR), "");
}

// None of the three lines takes effect: ^A is not bound, the text lands in no macro, and ^D
// survives the kill.
TEST_F(KeyMaps, KeyLinesBeforeAnyHeaderHaveNoKeycode)
{
    load(" key=^A\n macro=abc\n kill=^D\n");
    EXPECT_EQ(kc("\x01"), -99);
    EXPECT_EQ(kc("\x04"), KC_DELETELINE);
    for (int n = 1; n <= MACNUM; n++) EXPECT_EQ(macromax[n], 0);
}

// A keyword counts only at the start of a line: what a macro types, a
// title, an indented comment stay what they are.
TEST_F(KeyMaps, KeywordsInsideALineAreText)
{
    load("15001 Untitled [MACROKEY+1]\n"
         " macro=abc key=x kill=*all\n"
         "1184\n"
         " tool=Monkey=^A\n"
         "   # kill=*all\n"
         "\tkey=^R\n");
    // The macro text runs to the end of its line. Had its kill=*all been obeyed, the count of used
    // slots below would have collapsed.
    EXPECT_EQ(std::string(macrobuf[1], macromax[1]), "abc key=x kill=*all");
    EXPECT_EQ(kc("x"), -99);
    EXPECT_EQ(std::strchr(LeadinSTR, 'x'), nullptr) << "a letter is no lead-in";
    EXPECT_EQ(kc("\x01"), -99);
    // The one new slot is ^R under 1184, the only real key line in the file.
    EXPECT_EQ(used(), NBOUNDKEYS + 1);
    EXPECT_EQ(kc("\x12"), KC_KEYCONFLICT) << "a key line indented with a tab";
}

// Blocks under keycodes no key can run are passed over whole.
TEST_F(KeyMaps, BlocksOfOtherKeycodesArePassedOver)
{
    load("-1\n key=^A\n kill=*all\n"
         "99999\n key=^R\n"
         "4294968480\n key=^W\n"   // 1184 once wrapped to 32 bits
         "15101 past the last macro\n key=^E\n macro=zzz\n"
         "6032\n key=^Y\n"
         "65 the letter A\n key=^T\n");
    // Only ^Y under 6032 and ^T under 65 are added. The count also shows that the kill=*all under
    // -1 did nothing.
    EXPECT_EQ(used(), NBOUNDKEYS + 2);
    for (const char *k : {"\x01", "\x12", "\x17", "\x05"}) EXPECT_EQ(kc(k), -99) << (int)*k;
    // The block of 15101 must not spill into the last macro either.
    EXPECT_EQ(macromax[MACNUM], 0);
    EXPECT_EQ(kc("\x19"), KC_SAVE + ENTERFORM);
    // Keycodes up to 255 stand for the character itself, so ^T types A.
    EXPECT_EQ(kc("\x14"), 'A');
}

TEST_F(KeyMaps, MacroLines)
{
    load("15000\n macro=save\n"
         "1032\n macro=cmd\n"
         "15002 Two [MACROKEY+2]\n macro=first\n macro=\\Ekey\\=^A\\200\n"
         " key=^A\n");
    // 15000 is a valid header but fills no macro, and a macro line under a command such as 1032 is
    // dropped. Only 15002 stores text, in slot 2.
    EXPECT_EQ(macromax[0], 0);
    EXPECT_EQ(macromax[1], 0);
    // The notation comes to seven bytes: escape, k, e, y, =, 0x01 and 0x80. The escaped '=' is
    // read as a plain one.
    EXPECT_EQ(std::string(macrobuf[2], macromax[2]), "\x1bkey=\x01\x80") << "the later line replaces the earlier";
    EXPECT_EQ(kc("\x01"), MACROKEY + 2);

    // Macros as the rc rewrite writes them read back byte for byte: every
    // byte, in three macros whose lines each fit the line reader.
    const int spans[][2] = {{1, 127}, {128, 191}, {192, 255}};
    // Bytes from 128 up are written like \200, four characters each. All 128 of them would take
    // 512 and overrun the line, while 64 take 256, so the upper half is cut in two. Byte 0 is left
    // out because it would end the string handed to translateSequence().
    for (int m = 0; m < 3; m++) {
        std::string text;
        for (int b = spans[m][0]; b <= spans[m][1]; b++) text += (char)b;
        // Pass 0 gives header 15003 and slot 3. Pasting the number after "1500" works because it
        // stays a single digit.
        std::string n = std::to_string(m + 3);
        std::string line = " macro=" + translateSequence(text.c_str());
        // A longer line would not reach the loader as one line, and the comparison below would
        // then say nothing about the notation.
        ASSERT_LE(line.size(), 511u);
        load("1500" + n + " Bytes [MACROKEY+" + n + "]\n" + line + "\n");
        // The length comes from macromax, not from a terminating zero.
        EXPECT_EQ(std::string(macrobuf[m + 3], macromax[m + 3]), text) << m;
    }
}

// Each foreign= line puts its pairs in front of those already held, an empty one clears them, and
// NUMACCENT counts pairs, not bytes. The loads build on each other: "abc" leaves "ab", "de" makes
// "deab", and "xyz" loses its z to give "xydeab".
TEST_F(KeyMaps, AccentLines)
{
    load("foreign=ab\nforeign=cd\n");
    EXPECT_EQ(accentchars, "cdab") << "newest first";
    EXPECT_EQ(NUMACCENT, 2);
    load("foreign=\n");
    EXPECT_EQ(accentchars, "");
    EXPECT_EQ(NUMACCENT, 0);
    load("foreign=abc\n");
    EXPECT_EQ(NUMACCENT, 1);
    load("foreign=de\nforeign=xyz\n");
    EXPECT_EQ(accentchars, "xydeab") << "an odd last byte leaves the older pairs pairs";
    EXPECT_EQ(NUMACCENT, 3);
    load("foreign=" + std::string(400, 'e') + "\n");
    // Only the limits are checked: the list must fit in MAXLN with its closing zero, and the cut
    // must not split a pair.
    EXPECT_LE((int)accentchars.size(), MAXLN - 1);
    EXPECT_EQ(accentchars.size() % 2, 0u);
    EXPECT_EQ(NUMACCENT, (int)accentchars.size() / 2);
    // When space runs out the newest pairs are kept in front.
    EXPECT_EQ(accentchars.substr(0, 4), "eeee");
}

// The whole rest of the line is the command, including " &". An empty value keeps the command set
// before, unlike foreign=, where it clears the list.
TEST_F(KeyMaps, BrowserLines)
{
    EXPECT_EQ(BROWSER, "xdg-open");
    load("browser=firefox &\n");
    EXPECT_EQ(BROWSER, "firefox &");
    load("browser=\n");
    EXPECT_EQ(BROWSER, "firefox &");
}

TEST_F(KeyMaps, StartUpOrder)
{
    // The second key map is never written, so its switch names a file that does not exist.
    const std::string first = tmp / "first.keys", missing = tmp / "second.keys", rc = tmp / "rc";
    qxtest::writebytes(first, "1184\n key=^A\n");
    qxtest::writebytes(rc, "rig=60\n1184\n kill=^A\n1038\n key=^A\n key=^R\n");
    qxtest::writebytes(tmp / "einit.keys", "1184\n key=^W\n");
    // The '/' of tmp binds tighter than '+', so the file's full path is joined first. The -dir:
    // switch in front shows that -key: is found among other switches.
    qxtest::EnvVar einit("QXEINIT", "-dir:/x -key:" + tmp / "einit.keys");
    // These globals own C heap strings, so the old one is freed before newcore() puts a copy of
    // the new name in its place.
    free(USERFILE);
    newcore(&USERFILE, rc.c_str());
    free(QXMACROS);
    newcore(&QXMACROS, "./qx-macro.key");

    // The strings must outlive loadkeys(), because argv points into them. Both spellings of the
    // switch are used, with a plain file name between them.
    std::string a1 = "-key:" + first, a2 = "-k:" + missing;
    char *argv[] = {(char *)"qx", a1.data(), (char *)"file", a2.data()};
    loadkeys(4, argv);
    sorttable();
    // first.keys gives ^A to 1184; the rc file then kills that binding and gives ^A to 1038.
    EXPECT_EQ(kc("\x01"), KC_STATUSLINE) << "the rc file after the key maps";
    EXPECT_EQ(kc("\x12"), KC_STATUSLINE);
    EXPECT_EQ(kc("\x17"), -99) << "QXEINIT only when no switch file was read";
    // INIFILE takes the name even though that file could not be loaded.
    EXPECT_EQ(INIFILE, missing) << "the last switch names the key map";
    // This is what proves the order. With the rc file read first, ^A would also end under 1038,
    // but the line in first.keys would be refused and reported.
    EXPECT_EQ(badkeys(), 0);

    // Puts the compiled-in table back, so that a binding from the previous start cannot pass for
    // one made by the next.
    loaddefaultkeys();
    char *none[] = {(char *)"qx"};
    loadkeys(1, none);
    sorttable();
    EXPECT_EQ(kc("\x17"), KC_KEYCONFLICT);
    EXPECT_EQ(INIFILE, tmp / "einit.keys");

    loaddefaultkeys();
    unsetenv("QXEINIT");
    loadkeys(1, none);
    EXPECT_EQ(INIFILE, "Compiled keys");
    free(USERFILE);
    // Set to null after the free, so that later code does not meet a dangling pointer.
    USERFILE = nullptr;
    free(QXMACROS);
    QXMACROS = nullptr;
}

// Macros can run shell commands: the working folder's macro file is read
// only when it is the user's own and nobody else may change it.
TEST_F(KeyMaps, MacroFileOfTheWorkingFolder)
{
    free(QXMACROS);
    newcore(&QXMACROS, "./qx-macro.key");
    qxtest::writebytes(tmp / "qx-macro.key", "15001 hi [MACROKEY+1]\n macro=hi\n key=^A\n");
    chmod((tmp / "qx-macro.key").c_str(), 0600);
    char *none[] = {(char *)"qx"};
    loadkeys(1, none);
    sorttable();
    EXPECT_EQ(kc("\x01"), MACROKEY + 1);
    EXPECT_EQ(std::string(macrobuf[1], macromax[1]), "hi");
    EXPECT_STREQ(rcnotice, "");

    // The key and the macro of the first load are removed by hand. Otherwise the checks below
    // could not tell a file that was passed over from one that was read.
    loaddefaultkeys();
    std::free(macrobuf[1]);
    macrobuf[1] = nullptr;
    macromax[1] = 0;
    // 0602 adds only the write bit for others, so the refusal can come from nothing else.
    chmod((tmp / "qx-macro.key").c_str(), 0602);
    loadkeys(1, none);
    sorttable();
    EXPECT_EQ(kc("\x01"), -99);
    EXPECT_EQ(macromax[1], 0);
    EXPECT_STREQ(rcnotice, "./qx-macro.key not read: not yours, or others may write it");

    // Two files passed over: both are named.
    *rcnotice = 0;
    // The notice gathers names: loadkeys() adds its file to the one already there, before the
    // shared ending.
    passedover("./.qxrc");
    loadkeys(1, none);
    EXPECT_STREQ(rcnotice, "./.qxrc, ./qx-macro.key not read: not yours, or others may write it");
    free(QXMACROS);
    QXMACROS = nullptr;
}

// ---- The key sets ----

struct Binding {
    int keycode;
    // Raw bytes, already decoded from the notation, as kc() wants them.
    std::string key;
};

// The key lines of a key-set file, read apart from the editor's reader.
std::vector<Binding> keylines(const std::string &path)
{
    std::ifstream f(path);
    std::vector<Binding> out;
    int code = 0;
    for (std::string l; std::getline(f, l);) {
        if (l.empty() || l[0] == '#') continue;
        // A header is taken only from a digit in the first column, and it holds for the key lines
        // below it until the next one. Only the decoding of the notation is shared with the
        // editor.
        if (isdigit((unsigned char)l[0])) code = std::atoi(l.c_str());
        else if (l.rfind(" key=", 0) == 0) out.push_back({code, tcap_to_string(l.c_str() + 5)});
    }
    return out;
}

// Each set, loaded over whatever table was there, is the whole table: every
// key it names is bound as it says, nothing else is, no key hides another,
// and what the editor needs to stay usable has a key.
TEST_F(KeyMaps, EachKeySetIsACompleteUsableTable)
{
    const std::set<int> needed = {KC_MENU,      KC_ENTERARG,     KC_PASTESTART,   KC_PASTEEND, KC_MOUSE,
                                  KC_MOUSEREPLY_t, KC_MOUSEREPLY_T, KC_RETURN,     KC_NEWLINE,  KC_TAB,
                                  KC_BACKSPACE, KC_UP,           KC_DOWN,         KC_LEFT,     KC_RIGHT,
                                  KC_HOME,      KC_END,          KC_PAGEUP,       KC_PAGEDOWN, KC_DELCHAR,
                                  KC_SAVE,      KC_QUIT,         KC_QXKEYS,       KC_RESIZE,   KC_MACRORECORD,
                                  KC_MACRORUN,  KC_FIND,         KC_KEYTUTOR,     KC_LITERAL};
    for (const char *set : KEYSETS) {
        SCOPED_TRACE(set);
        std::vector<Binding> lines = keylines(SUPPORT + set);
        // A file that cannot be read gives an empty list, and the loops over it would then pass
        // without checking anything.
        ASSERT_GT(lines.size(), 60u);
        for (const char *over : {"qxkeys.keys", "emacs.keys", "wdperf.keys"}) {
            loaddefaultkeys();
            // The compiled-in table, or another set.
            if (std::strcmp(over, "qxkeys.keys") != 0) {
                // qxkeys.keys in this list stands for the compiled-in table, which
                // loaddefaultkeys() has just put in place, so no file is loaded for it.
                ASSERT_EQ(loadkeymap((SUPPORT + over).c_str()), 1);
            }
            // Drops the messages of the table underneath, so that badkeys() counts only those of
            // the set under test.
            shown();
            ASSERT_EQ(loadkeymap((SUPPORT + set).c_str()), 1);
            sorttable();
            EXPECT_EQ(badkeys(), 0) << "over " << over;
            // Equality shows two things at once: every key line took a slot of its own, and no key
            // of the table underneath is left.
            EXPECT_EQ(used(), (int)lines.size()) << "over " << over;
            for (const Binding &b : lines) EXPECT_EQ(kc(b.key), b.keycode) << translateSequence(b.key.c_str());
        }
        // Looks at the table left by the last pass above, the set loaded over wdperf.keys.
        std::set<int> bound;
        for (int i = 0; i < MAXKEYS; i++) {
            if (ourkeys[i].keycode == -1) continue;
            bound.insert(ourkeys[i].keycode);
            EXPECT_LE(std::strlen(ourkeys[i].sequence), (size_t)LONGESTKEY);
            // Starting at i + 1 compares each pair once and never a key with itself.
            for (int j = i + 1; j < MAXKEYS; j++) {
                if (ourkeys[j].keycode == -1) continue;
                EXPECT_EQ(isinside(ourkeys[i].sequence, ourkeys[j].sequence), OVERLAP_NONE)
                    << translateSequence(ourkeys[i].sequence) << " / " << translateSequence(ourkeys[j].sequence);
            }
        }
        for (int k : needed) EXPECT_TRUE(bound.count(k)) << "no key for " << k;
        std::string name;
        ASSERT_EQ(testKeymapsONLY(name), 1);
        std::string report = qxtest::readbytes(name);
        // testKeymapsONLY() writes its report to a file and hands back the name, so the test
        // removes it after reading.
        unlink(name.c_str());
        EXPECT_NE(report.find("key conflict count (flag=-2) = 0\r\n"), std::string::npos);
    }
}

// qx's own set brings back the compiled-in keys, each keycode's first key
// first, so every key keeps its name; the one key the compiled-in table
// binds twice stays with the first keycode.
TEST_F(KeyMaps, QxKeysAreTheCompiledInKeys)
{
    // Multisets, so that a binding held twice in one table and once in the other shows as a
    // difference.
    std::multiset<std::pair<int, std::string>> compiled, loaded;
    std::map<int, std::string> firstkey;
    for (int i = 0; i < MAXKEYS; i++) {
        // Slot 55 holds the second binding of the doubled key, which a load refuses, so it cannot
        // be expected back.
        if (ourkeys[i].keycode != -1 && i != 55) {
            compiled.insert({ourkeys[i].keycode, ourkeys[i].sequence});
            if (!firstkey.count(ourkeys[i].keycode)) firstkey[ourkeys[i].keycode] = ourkeys[i].sequence;
        }
    }
    // The file binds these two keys on top of the compiled-in ones.
    compiled.insert({KC_QXKEYS, "\x1b[24;3~"});
    compiled.insert({KC_RESIZE, "\x1b[24;5~"});
    // Starts from a table with a single stray key, so every binding found later must come from the
    // file, and ^A must be gone.
    load("kill=*all\n1184\n key=^A\n");
    ASSERT_EQ(loadkeymap((SUPPORT + "qxkeys.keys").c_str()), 1);
    sorttable();
    for (int i = 0; i < MAXKEYS; i++)
        if (ourkeys[i].keycode != -1) loaded.insert({ourkeys[i].keycode, ourkeys[i].sequence});
    EXPECT_EQ(loaded, compiled);
    for (auto &[code, key] : firstkey) {
        int i = 0;
        while (i < MAXKEYS && ourkeys[i].keycode != code) i++;
        // Stops before the next check would index past the end of ourkeys.
        ASSERT_LT(i, MAXKEYS) << code;
        EXPECT_EQ(ourkeys[i].sequence, key) << code;
    }
}

// A key a set binds in xterm's form works as the other common terminals send
// it (tmux and GNU screen, the Linux console, rxvt, xterm with keypad
// transmit off): each of their forms runs the same command.
TEST_F(KeyMaps, EachKeySetTakesEveryCommonTerminalsFormOfItsKeys)
{
    // The sequences are in key notation, so \\^ is a real caret byte at the end of a key and not
    // the start of a control character.
    const struct {
        const char *xterm;
        std::vector<const char *> others;
    } forms[] = {
        {"\\EOA", {"\\E[A"}}, {"\\EOB", {"\\E[B"}}, {"\\EOC", {"\\E[C"}}, {"\\EOD", {"\\E[D"}},
        {"\\EOH", {"\\E[H", "\\E[1~", "\\E[7~"}},  {"\\EOF", {"\\E[F", "\\E[4~", "\\E[8~"}},
        {"\\EOE", {"\\EOu", "\\E[G"}},             {"\\E\\t", {"\\E[Z"}},
        {"\\E[1;5A", {"\\EOa"}}, {"\\E[1;5B", {"\\EOb"}}, {"\\E[1;5C", {"\\EOc"}}, {"\\E[1;5D", {"\\EOd"}},
        {"\\E[1;2A", {"\\E[a"}}, {"\\E[1;2B", {"\\E[b"}}, {"\\E[1;2C", {"\\E[c"}}, {"\\E[1;2D", {"\\E[d"}},
        {"\\E[1;5H", {"\\E[7\\^"}}, {"\\E[1;5F", {"\\E[8\\^"}}, {"\\E[3;5~", {"\\E[3\\^"}},
        {"\\EOP", {"\\E[[A", "\\E[11~"}}, {"\\EOQ", {"\\E[[B", "\\E[12~"}},
        {"\\EOR", {"\\E[[C", "\\E[13~"}}, {"\\EOS", {"\\E[[D", "\\E[14~"}},
        {"\\E[15~", {"\\E[[E"}}, {"\\E[15;5~", {"\\E[15\\^"}}, {"\\E[21;5~", {"\\E[21\\^"}},
    };
    for (const char *set : KEYSETS) {
        SCOPED_TRACE(set);
        loaddefaultkeys();
        shown();
        ASSERT_EQ(loadkeymap((SUPPORT + set).c_str()), 1);
        sorttable();
        EXPECT_EQ(badkeys(), 0);
        int checked = 0;
        for (const auto &f : forms) {
            int want = kc(tcap_to_string(f.xterm));
            // A set need not bind every key listed; the other forms matter only where it binds
            // xterm's.
            if (want == -99) continue;
            checked++;
            for (const char *other : f.others) EXPECT_EQ(kc(tcap_to_string(other)), want) << f.xterm << " / " << other;
        }
        // Guards the skip above: a set that binds hardly any of these keys would otherwise pass
        // untested.
        EXPECT_GE(checked, 8) << "the arrows, Home and End at least";
    }
}

TEST_F(KeyMaps, KeySetCommands)
{
    for (char **g : {&SETEMACS, &SETWDSTAR, &SETEDITNICE, &SETWDPERF, &SETQXKEYS}) free(*g);
    newcore(&SETEMACS, (SUPPORT + "emacs.keys").c_str());
    newcore(&SETWDSTAR, (SUPPORT + "wdstar.keys").c_str());
    // Names a file that does not exist, to show what a command does when its key set cannot be
    // loaded.
    newcore(&SETEDITNICE, (tmp / "missing.keys").c_str());
    newcore(&SETWDPERF, (SUPPORT + "wdperf.keys").c_str());
    newcore(&SETQXKEYS, (SUPPORT + "qxkeys.keys").c_str());

    struct Case {
        TailCall (*command)();
        int mode, tabinsert, emacsmode;
        const char *key;   // a key of the set, and its keycode
        int keycode;
    } cases[] = {
        {setEmacs, 1, 1, 1, "\x01", KC_HOME},   {setWdstar, 2, 0, 0, "\x05", KC_UP},
        {setEditNice, 3, 1, 1, "\x05", KC_UP},  // missing: the table stays as it was
        {setWdperf, 4, 1, 1, "\x1b[21~", KC_SAVE}, {setQxkeys, 5, 0, 0, "\x0b\x13", KC_SAVE},
    };
    // The order of the cases matters, since each command starts from the table the last one left.
    // The third finds ^E still on KC_UP from setWdstar(), while the mode, the two flags and
    // INIFILE change all the same. Nothing here sorts the table, so the commands must leave it
    // ready for lookups.
    for (const Case &c : cases) {
        EXPECT_EQ(c.command().tail, Tail::status);
        EXPECT_EQ(KEYMODE, c.mode);
        EXPECT_EQ(TABINSERT, c.tabinsert);
        EXPECT_EQ(EMACSMODE, c.emacsmode);
        EXPECT_EQ(INIFILE, setkeydefault());
        EXPECT_EQ(kc(c.key), c.keycode) << c.mode;
    }
    EXPECT_EQ(kc("\x1b[21~"), KC_PASTELINE) << "qx's own F10 after WordPerfect's";
    EXPECT_EQ(badkeys(), 0);
    // Mode 0 means the compiled-in keys and has no key-set file. A mode outside the known ones,
    // such as 9, gives an empty name as well.
    KEYMODE = 0;
    setMode();
    EXPECT_EQ(INIFILE, "Compiled keys");
    EXPECT_STREQ(setkeydefault(), "");
    KEYMODE = 9;
    EXPECT_STREQ(setkeydefault(), "");
    KEYMODE = 0;
}

}  // namespace
