// The key tutor and the macro library editor in the running editor: a key
// added in the tutor is kept in the rc file (the old one backed up) and
// works after a restart; a key captured, added and killed again shows so in
// the key-conflict report; a saved macro is listed with its title; "." runs
// only what it picked; the keypress display names the keys typed.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "console/keys/defaultkeys.h"
#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string TUTOR = "\x0fh";   // ^Oh
const std::string SHOWKEY = "\x11k";  // ^Qk

// The support folder beside the built qx: keymap.dat is there.
e2e::Options editing(const std::string &text, const std::string &rc)
{
    e2e::Options o = withfile(text);
    o.files.push_back({".qxrc", rc});
    o.args.push_back("-dir:" + supportdir());
    return o;
}

// The tutor's find: the entry that holds text becomes current.
testing::AssertionResult findentry(Qx &q, const std::string &text)
{
    q.send("f");
    if (auto r = q.waitFor("Find text:"); !r) return r;
    if (auto r = q.waitIdle(); !r) return r;
    q.send(text + RET);
    if (auto r = q.waitIdle(); !r) return r;
    q.send("\x03");   // ^C leaves the find prompt
    return q.waitIdle();
}

// The tutor opened on the entry that holds text.
testing::AssertionResult tutoron(Qx &q, const std::string &entry)
{
    q.send(TUTOR);
    if (auto r = q.waitFor("Key Tutor and Key Editor"); !r) return r;
    if (auto r = q.waitIdle(); !r) return r;
    return findentry(q, entry);
}

// "+" on the current entry: F2 captured, added and confirmed.
testing::AssertionResult addF2(Qx &q)
{
    q.send("+");
    if (auto r = q.waitFor("New key"); !r) return r;
    if (auto r = q.waitIdle(); !r) return r;
    q.send(F2 + RET + RET);
    if (auto r = q.waitFor("New key=F2"); !r) return r;
    if (auto r = q.waitIdle(); !r) return r;
    q.send("y");
    return q.waitIdle();
}

TEST(KeyTutor, AKeyAddedIsKeptInTheRcFileAndWorksAfterARestart)
{
    Umask mask(022);
    const std::string rc = "rig=72\n# mine\n";
    const std::string text = "one\ntwo\nthree\n";
    std::string now;
    {
        Qx q(editing(text, rc));
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(tutoron(q, "Last line of the file"));
        ASSERT_TRUE(addF2(q));
        EXPECT_FALSE(q.screen().contains("Confirm")) << "a key added picks no command to run\n" << q.dump();
        EXPECT_FALSE(q.screen().contains("Key Tutor")) << "the tutor has ended\n" << q.dump();
        now = readfile(q.workdir() + "/.qxrc");
        EXPECT_EQ(now.rfind(rc + "1113 Last line of the file [KC_FILEEND]\n key=\\EOQ\n#decoded=", 0), 0u) << now;
        EXPECT_EQ(readfile(q.home() + "/QXbackups/#qxrc.0000"), rc) << "the old version kept";
        q.send(F2);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_NE(q.row(0).find(counter(3, 3, 6)), std::string::npos) << "works at once: " << q.row(0);
    }
    Qx q(editing(text, now));
    ASSERT_TRUE(q.waitIdle());
    q.send(F2);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find(counter(3, 3, 6)), std::string::npos) << "works after a restart: " << q.row(0);
}

// Save's own key moved to "Swap two lines", whose block in the rc file
// stands above any block of Save: it swaps lines in this run and after a
// restart, and the restart refuses nothing.
TEST(KeyTutor, AKeyMovedToACommandAboveWorksAfterARestart)
{
    Umask mask(022);
    const std::string text = "one\ntwo\nthree\n";
    std::string now;
    {
        Qx q(editing(text, "1133 swap two lines\n key=^Kt\n"));
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(tutoron(q, "Save the file"));
        q.send("-");
        ASSERT_TRUE(q.waitIdle());
        // The find prompt offers the text found last: ^O^E takes it away.
        ASSERT_TRUE(tutoron(q, "\x0f\x05Swap two lines"));
        q.send("+");
        ASSERT_TRUE(q.waitFor("New key"));
        ASSERT_TRUE(q.waitIdle());
        q.send(SAVE + RET + RET);
        ASSERT_TRUE(q.waitFor("New key=^K^S"));
        ASSERT_TRUE(q.waitIdle());
        q.send("y");
        ASSERT_TRUE(q.waitIdle());
        q.send(DOWN + SAVE);   // the second line with the one above
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "two") << "swapped at once\n" << q.dump();
        now = readfile(q.workdir() + "/.qxrc");
    }
    Qx q(editing(text, now));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Bad key ignored")) << q.dump() << now;
    q.send(DOWN + SAVE);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "two") << "swapped after a restart\n" << q.dump() << now;
    EXPECT_EQ(q.row(2), "one");
}

}  // namespace

const std::string MACROTOOLS = "\x1bOS";   // F4, bound below
const std::string RCMACROS = "15000 Save macro\n key=\\EOR\n1171 Macro tools\n key=\\EOS\n15001 Greeting [MACROKEY+1]\n";

// A macro saved into the block that has its title is listed under it, after
// the recording; a new title shows at once; "." runs the macro picked once
// the user confirms.
TEST(MacroLibrary, ListsTheSavedMacroWithItsTitleAndRunsThePickedOne)
{
    Umask mask(022);
    Qx q(editing("\n", RCMACROS));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(savemacro(q, "hi"));
    q.send(MACROTOOLS);
    ASSERT_TRUE(q.waitFor("Macro Library Editor"));
    ASSERT_TRUE(q.waitIdle());
    const std::vector<std::string> want = {"Macro 0: Default Macro (key F7)", " macro=hi", "Macro 1: Greeting",
                                           " macro=hi"};
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(q.row(2 + (int)i).substr(3), want[i]) << q.dump();
    EXPECT_TRUE(q.screen().contains(".  Execute macro"));
    ASSERT_TRUE(findentry(q, "nothing like it"));
    EXPECT_TRUE(q.screen().contains(".  Execute macro")) << "its own help box back after a find\n" << q.dump();

    // A new title for macro 1: the list comes back with it.
    q.send(DOWN);
    ASSERT_TRUE(q.waitIdle());
    q.send(DOWN);
    ASSERT_TRUE(q.waitIdle());
    q.send("m");
    ASSERT_TRUE(q.waitFor("New Macro title:"));
    ASSERT_TRUE(q.waitIdle());
    std::string erase;
    for (int i = 0; i < 8; i++) erase += BS;   // the old title is offered
    q.send(erase + "Hello" + RET);
    ASSERT_TRUE(q.waitFor("Macro 1: Hello"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(readfile(q.workdir() + "/.qxrc").find("\n15001 Hello [MACROKEY+1]\n"), std::string::npos);

    // "." on it, not confirmed: nothing runs; then confirmed: it runs.
    q.send(".");
    ASSERT_TRUE(q.waitFor("Confirm key execution"));
    ASSERT_TRUE(q.waitIdle());
    q.send("n");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "hi") << "the recording typed once";
    q.send(MACROTOOLS);
    ASSERT_TRUE(q.waitFor("Macro Library Editor"));
    ASSERT_TRUE(q.waitIdle());
    q.send(".");
    ASSERT_TRUE(q.waitFor("Confirm key execution"));
    ASSERT_TRUE(q.waitIdle());
    q.send("y");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "hihi") << q.dump();
    EXPECT_FALSE(q.screen().contains("Macro Library Editor"));
}

// The key-conflict report that ^A (bound by the rc file) opens as a file of
// its own: its path read from the status row, its bytes, the file removed.
static std::string conflictreport(Qx &q)
{
    q.send("\x01");
    if (!q.waitFor("Check key conflicts, verbose.")) return "<no report>";
    if (!q.waitIdle()) return "<busy>";
    const std::string status = q.row(0);
    const size_t at = status.find("/tmp/qx");
    if (at == std::string::npos || at + 13 > status.size()) return "<no name in " + status + ">";
    const std::string name = status.substr(at, 13);
    const std::string text = readfile(name);
    unlink(name.c_str());
    return text;
}

// A key captured in the tutor and added shows in the conflict report under
// its command; killed again, the command keeps only its own keys and the
// captured key runs nothing.
TEST(KeyTutor, AKeyCapturedAddedAndKilledWithTheConflictReport)
{
    Umask mask(022);
    Qx q(editing("one\ntwo\nthree\n", "rig=72\n1184 Key conflict test\n key=^A\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(tutoron(q, "Last line of the file"));
    ASSERT_TRUE(addF2(q));
    std::string r = conflictreport(q);
    EXPECT_NE(r.find("\r\n1: flag=-4, key=\\E[1;5F, keycode=1113 has multiple keys. Keymap=^End,^[[8^,F2,PF2\r\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("Key array 1: ourkeys[] key seq count = " + std::to_string(qx::NBOUNDKEYS + 2) + "\r\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("Key array 1: key conflict count (flag=-2) = 0\r\n"), std::string::npos) << r;

    ASSERT_TRUE(tutoron(q, "Last line of the file"));
    q.send("-");
    ASSERT_TRUE(q.waitFor("Press the key to delete."));
    ASSERT_TRUE(q.waitIdle());
    q.send(F2 + RET + RET);
    ASSERT_TRUE(q.waitIdle());
    r = conflictreport(q);
    EXPECT_NE(r.find("\r\n1: flag=-4, key=\\E[1;5F, keycode=1113 has multiple keys. Keymap=^End,^[[8^\r\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("Key array 1: ourkeys[] key seq count = " + std::to_string(qx::NBOUNDKEYS + 1) + "\r\n"),
              std::string::npos)
        << r;
    q.send(F2);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Ignored '^[OQ'"), std::string::npos) << "F2 runs nothing now: " << q.row(0);
}

// "." in the tutor ends it and, confirmed, runs the command as its key
// would; "+" given up picks nothing to run.
TEST(KeyTutor, DotRunsThePickedCommandOnlyWhenConfirmed)
{
    Qx q(editing("one\ntwo\nthree\n", "rig=72\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(TUTOR);
    ASSERT_TRUE(q.waitFor("Key Tutor and Key Editor"));
    ASSERT_TRUE(q.waitIdle());
    q.send(FILEEND);   // a key bound to a command shows its entry
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("Keymap=^End")) << q.dump();
    q.send("+");
    ASSERT_TRUE(q.waitFor("New key"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\x03");   // nothing captured
    ASSERT_TRUE(q.waitFor("No key captured"));
    ASSERT_TRUE(q.waitIdle());
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Confirm")) << q.dump();
    EXPECT_NE(q.row(0).find(counter(1, 1, 1)), std::string::npos) << q.row(0);

    q.send(TUTOR);
    ASSERT_TRUE(q.waitFor("Key Tutor and Key Editor"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("Keymap=^End")) << "opens where it was left\n" << q.dump();
    q.send(".");
    ASSERT_TRUE(q.waitFor("Confirm key execution"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("Keymap=^End"));
    q.send("y");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find(counter(3, 3, 6)), std::string::npos) << q.row(0);
}

// ^Qk shows the names of the keys typed until two Returns, then gives the
// screen back as it was.
TEST(ShowKeypress, NamesTheKeysTyped)
{
    Qx q(editing("text\n", "rig=72\n"));
    ASSERT_TRUE(q.waitIdle());
    const std::string before = q.screen().dump();
    q.send(SHOWKEY);
    ASSERT_TRUE(q.waitFor("= Show keypress ="));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("Enter keys:")) << q.dump();
    EXPECT_TRUE(q.screen().contains(" ^X^M inputs ^M"));
    q.send(F2 + RET);
    ASSERT_TRUE(q.waitFor("Decoded Keys:F2"));
    ASSERT_TRUE(q.waitIdle());
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Show keypress")) << q.dump();
    EXPECT_EQ(q.row(1), "text");
    EXPECT_EQ(q.row(2), "");
}
