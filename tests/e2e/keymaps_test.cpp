// Key maps as the user meets them: key lines of the rc file, refused and
// killed keys, the key sets switched by their commands, a key bound to a
// recorded macro, and the key-conflict report opened in the editor.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "console/keys/defaultkeys.h"
#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string CTRLA = "\x01";

// The support folder: the key-set files lie beside the built qx, which the
// harness starts by its bare name.
// qx editing a.txt (text) with the working folder's .qxrc rc.
e2e::Options rcfile(const std::string &rc, const std::string &text = "hello\n")
{
    e2e::Options o = withfile(text);
    o.files.push_back({".qxrc", rc});
    return o;
}

int count(const std::string &s, const std::string &what)
{
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
    return n;
}

// The report a key bound to 1184 opened: its path from the status row, its
// bytes read, the file removed.
std::string report(Qx &q)
{
    if (!q.waitFor("Check key conflicts, verbose.")) return "<no report>";
    if (!q.waitIdle()) return "<busy>";
    std::string status = q.row(0);
    size_t at = status.find("/tmp/qx");
    if (at == std::string::npos || at + 13 > status.size()) return "<no name in " + status + ">";
    std::string name = status.substr(at, 13);
    std::string text = readfile(name);
    unlink(name.c_str());
    return text;
}

// A command without a default key, bound by the rc file: ^A opens the
// key-conflict report, which names ^A among the keys.
TEST(KeyMaps, RcFileBindsACommandThatHasNoKey)
{
    Umask mask(022);
    Qx q(rcfile("rig=72\n1184 Key conflict test\n key=^A\n"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.raw().find("Bad key ignored"), std::string::npos);
    q.send(CTRLA);
    std::string r = report(q);
    EXPECT_NE(r.find("\r\n1: flag=-3, key=^A, keycode=1184 has one key. Keymap=^A\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find("Key array 1: ourkeys[] key seq count = " + std::to_string(qx::NBOUNDKEYS + 1) + "\r\n"),
              std::string::npos);
    EXPECT_NE(r.find("Key array 1: key conflict count (flag=-2) = 0\r\n"), std::string::npos);
}

// A key already bound to another command is refused with its own wait; the
// same binding again is taken silently, and loading goes on.
TEST(KeyMaps, ARefusedKeyLineIsToldAndWaitsForAKey)
{
    Umask mask(022);
    Qx q(rcfile("1010 delete line\n key=^D\n1038 status row\n key=^D\n1184\n key=^A\n"));
    ASSERT_TRUE(q.waitFor("Bad key ignored: "));
    ASSERT_TRUE(q.waitQuiet());
    EXPECT_NE(q.row(0).find("Bad key ignored: D - Press a key:"), std::string::npos) << q.row(0);
    EXPECT_TRUE(q.cell(0, 17).reverse) << "the control byte shows in reverse video";
    EXPECT_FALSE(q.screen().contains("hello")) << "start-up waits";
    EXPECT_NE(q.raw().find('\a'), std::string::npos);
    q.send("z");
    ASSERT_TRUE(q.waitFor("hello"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "hello") << "the key that ended the wait types nothing";
    EXPECT_EQ(count(q.raw(), "Bad key ignored"), 2) << "one line refused: on the status row, then with the wait";
    q.send(CTRLA);
    std::string r = report(q);
    EXPECT_NE(r.find("key=^D, keycode=1010 has one key."), std::string::npos);
    EXPECT_EQ(r.find("keycode=1038"), std::string::npos);
}

TEST(KeyMaps, KillLines)
{
    Umask mask(022);
    // Every key of Left; Home's key \EOH only (Alt-Left stays).
    Qx q(rcfile("1006\n kill=*\n1106 start of line\n kill=\\EOH\n", "abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(END);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(q.cursor(), std::make_pair(1, 3));
    q.send(LEFT);
    ASSERT_TRUE(q.waitFor("Ignored"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor().second, 3);
    q.send(HOME);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor().second, 3);
    q.send("\x1b[1;3D");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
}

TEST(KeyMaps, KillAllEmptiesTheTable)
{
    Umask mask(022);
    Qx q(rcfile(" kill=*all\n1184\n key=^A\n", ""));
    ASSERT_TRUE(q.waitIdle());
    q.send(QUIT);   // ESC begins nothing now: a stray byte, then the letter
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.running());
    EXPECT_EQ(q.row(1), "x");
    q.send(CTRLA);
    std::string r = report(q);
    EXPECT_NE(r.find("Key array 1: ourkeys[] key seq count = 1\r\n"), std::string::npos) << r;
}

// Keys in key notation reach the table byte for byte, and the report
// writes them back the same way.
TEST(KeyMaps, NotationRoundTripThroughTheEditor)
{
    Umask mask(022);
    Qx q(rcfile("1184\n key=\\E[\\=\\s\\,\\:\n key=^O\\351\\200\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\x1b[= ,:");
    std::string r = report(q);
    EXPECT_NE(r.find("1: flag=-4, key=\\E[\\=\\s\\,\\:, keycode=1184 has multiple keys."), std::string::npos) << r;
    EXPECT_NE(r.find("1: flag=-4, key=^O\\351\\200, keycode=1184"), std::string::npos) << r;
}

struct KeySet {
    const char *file;
    std::string command;   // its keys in the compiled-in table
    const char *tag;       // on the status row of an untitled file
    std::string left, delchar, home, end;
    std::string menu;
};

const KeySet keysets[] = {
    {"emacs.keys", "\x0b" "em", "(Emacs)", "\x02", "\x04", "\x01", "\x05", "\x1bx"},
    {"wdstar.keys", "\x0bws", "(WDstar)", "\x13", "\x07", "\x11S", "\x11" "d", "\x1f"},
    {"editnice.keys", "\x0bne", "(NEdit)", "\x1b[1;2D", "\x1b[3~", "\x1b[1;2H", "\x1bOF", "\x1b[21~"},
    {"wdperf.keys", "\x0bwp", "(WDperf)", LEFT, "\x1b[3~", HOME, END, "\x1b="},
    {"qxkeys.keys", "\x0b" "d", "(QXkeys)", LEFT, "\x1b[3~", HOME, END, "\x1f"},
};

// Each key set, loaded by its command: no key refused, the set's tag on
// the status row, its own keys editing, and the keys every set keeps:
// paste markers, the ENTER argument, the menu, Alt-F12 back to qx's keys.
TEST(KeyMaps, EachKeySetByItsCommand)
{
    for (const KeySet &s : keysets) {
        SCOPED_TRACE(s.file);
        Umask mask(022);
        e2e::Options o;
        o.files = {{".qxrc", "act=0\n"}};
        o.args = {"-dir:" + supportdir()};
        Qx q(o);
        ASSERT_TRUE(q.waitFor("UnTitled (default)"));
        ASSERT_TRUE(q.waitIdle());
        q.send(s.command);
        ASSERT_TRUE(q.waitFor(std::string("UnTitled ") + s.tag));
        ASSERT_TRUE(q.waitIdle());
        q.send("hello" + s.left + s.delchar + s.home + "X" + s.end + "Y");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "XhellY");

        q.send("\x1b[200~pq\x1b[201~");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "XhellYpq");
        q.send(ENTER);
        ASSERT_TRUE(q.waitFor("ENTER:"));
        q.send(RET);
        ASSERT_TRUE(q.waitIdle());
        size_t mark = q.raw().size();
        q.send(s.menu);
        ASSERT_TRUE(q.waitFor("File Menu")) << "the menu key is bound";
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.raw().find("Ignored", mark), std::string::npos);
        ASSERT_TRUE(leavemenu(q));
        EXPECT_EQ(q.raw().find("Bad key ignored"), std::string::npos);

        q.send("\x1b[24;3~");   // Alt-F12
        ASSERT_TRUE(q.waitFor("UnTitled (QXkeys)"));
        q.send(HOME + "Z");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "ZXhellYpq");
    }
}

// The same files named at start-up.
TEST(KeyMaps, EachKeySetByKeySwitch)
{
    for (const KeySet &s : keysets) {
        SCOPED_TRACE(s.file);
        Umask mask(022);
        e2e::Options o = withfile("");
        o.args.push_back("-key:" + supportdir() + s.file);
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send("ab" + s.home + "X" + s.end + "Y");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "XabY");
        EXPECT_EQ(q.raw().find("Bad key ignored"), std::string::npos);
    }
}

TEST(KeyMaps, EmacsSavesWithCtrlXCtrlS)
{
    Umask mask(022);
    e2e::Options o = withfile("one\n");
    o.args.push_back("-dir:" + supportdir());
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send("\x0b" "em");
    ASSERT_TRUE(q.waitIdle());
    q.send("\x05!\x18\x13");   // ^E, a letter, ^X^S
    ASSERT_TRUE(q.waitFor("File saved"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "one!\n");
}

// F8 records, the save-macro key (bound by the rc file) asks for a key and
// binds the recording to it; the key then types it again.
TEST(KeyMaps, AKeyBoundToTheRecordedMacro)
{
    Umask mask(022);
    Qx q(rcfile("15000 Save macro\n key=\\EOR\n1184\n key=^A\n", "\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(F8 + "abc" + F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    ASSERT_TRUE(q.waitIdle());
    q.send(F3);
    ASSERT_TRUE(q.waitFor("Macro key"));
    ASSERT_TRUE(q.waitQuiet());
    q.send(F2);
    ASSERT_TRUE(q.waitFor("Input Keys:"));
    q.send(RET);
    ASSERT_TRUE(q.waitFor("Decoded Keys:F2"));
    q.send(RET);
    ASSERT_TRUE(q.waitFor("Use Key=F2"));
    q.send("y");
    ASSERT_TRUE(q.waitIdle());
    q.send(F2);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "abcabc");
    q.send(CTRLA);
    std::string r = report(q);
    EXPECT_NE(r.find("1: flag=-3, key=\\EOQ, keycode=15001 has one key. Keymap=F2\r\n"), std::string::npos) << r;
}

// Saving with nothing recorded asks for no key and binds none.
TEST(KeyMaps, NothingRecordedIsNotSaved)
{
    Umask mask(022);
    Qx q(rcfile("15000 Save macro\n key=\\EOR\n", "\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(F3);
    ASSERT_TRUE(q.waitFor("Nothing recorded"));
    q.send("z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Macro key"));
    EXPECT_EQ(q.row(1), "") << "the key that ended the wait types nothing";
}

// The working folder's macro file, the user's own, is read at start.
TEST(KeyMaps, MacroFileOfTheWorkingFolder)
{
    Umask mask(022);
    e2e::Options o = withfile("\n");
    o.files.push_back({"qx-macro.key", "\n15001 greet [MACROKEY+1]\n macro=hi\\s!\n key=\\EOQ\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(F2 + F2);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "hi !hi !");
}

}  // namespace
