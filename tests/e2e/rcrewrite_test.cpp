// What the user changes is kept: a key bound to a macro rewrites the rc
// file (the old one to the backup folder) and works after a restart, a
// macro with its title goes to qx-macro.key and comes back from it, and
// the key dump annotates keymap.dat with the keys bound.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string SAVEMACRO = "15000 Save macro\n key=\\EOR\n";   // on F3

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(KeptChanges, AMacroKeyIsKeptInTheRcFileAndWorksAfterARestart)
{
    Umask mask(022);
    e2e::Options o = withfile("\n");
    const std::string rc = "rig=72\n" + SAVEMACRO + "# mine\n";
    o.files.push_back({".qxrc", rc});
    std::string now;
    {
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(savemacro(q, "abc"));
        now = readfile(q.workdir() + "/.qxrc");
        EXPECT_EQ(now.rfind(rc + "15001 Untitled [MACROKEY+1]\n key=\\EOQ\n#decoded=", 0), 0u) << now;
        EXPECT_NE(now.find("\n macro=abc\n#decoded=abc\n"), std::string::npos) << now;
        EXPECT_EQ(readfile(q.home() + "/QXbackups/#qxrc.0000"), rc) << "the old version kept";
        struct stat st;
        ASSERT_EQ(stat((q.workdir() + "/.qxrc").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "the rc file's mode stays, so it is still trusted";
        q.send(QUIT);
        ASSERT_TRUE(q.waitFor("Quit Editor"));
        q.send("y");
        ASSERT_TRUE(q.waitExit());
    }
    e2e::Options again = withfile("\n");
    again.files.push_back({".qxrc", now});
    Qx q(again);
    ASSERT_TRUE(q.waitIdle());
    q.send(F2 + F2);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "abcabc");
}

// A macro saved into a block that has its title, written to qx-macro.key
// with ^O0, which opens it; the next start reads it back.
TEST(KeptChanges, AMacroWithItsTitleGoesToTheMacroFileAndComesBack)
{
    Umask mask(022);
    e2e::Options o = withfile("\n");
    o.files.push_back({".qxrc", SAVEMACRO + "15001 Greeting [MACROKEY+1]\n"});
    std::string file;
    {
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(savemacro(q, "hi"));
        EXPECT_EQ(readfile(q.workdir() + "/.qxrc").find("15001 Untitled"), std::string::npos) << "one block";
        q.send("\x0f" "0");   // ^O0
        ASSERT_TRUE(q.waitFor("15001 Greeting [MACROKEY+1]"));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_NE(q.row(0).find("qx-macro.key"), std::string::npos) << "opened for editing: " << q.row(0);
        file = readfile(q.workdir() + "/qx-macro.key");
    }
    const std::vector<std::string> l = lines(file);
    ASSERT_GE(l.size(), 8u) << file;
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], "15001 Greeting [MACROKEY+1]");
    EXPECT_EQ(l[2], " macro=hi");
    EXPECT_EQ(l[4], " key=\\EOQ");
    EXPECT_NE(file.find("\n# Macro key sequences defined: 1 [MAXKEYS=282,MACNUM=100]\n# LeadinSTR="), std::string::npos)
        << file;

    e2e::Options again = withfile("\n");
    again.files.push_back({"qx-macro.key", file});
    Qx q(again);
    ASSERT_TRUE(q.waitIdle());
    q.send(F2);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "hi");
}

// ^O+ writes keymap.dat, line by line, each command followed by its keys,
// and opens it.
TEST(KeptChanges, TheKeyDumpFollowsKeymapDat)
{
    Umask mask(022);
    const std::string qx = QX_BINARY, support = qx.substr(0, qx.rfind('/') + 1);
    e2e::Options o = withfile("\n");
    o.files.push_back({".qxrc", "1184\n key=^A\n"});
    o.args.push_back("-dir:" + support);   // keymap.dat beside the built qx
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send("\x0f+");
    ASSERT_TRUE(q.waitFor("keymap.dat: the commands of qx"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("qx-dump.key"), std::string::npos) << q.row(0);
    const std::vector<std::string> keymap = lines(readfile(support + "keymap.dat"));
    const std::vector<std::string> dump = lines(readfile(q.home() + "/qx-dump.key"));
    ASSERT_FALSE(keymap.empty());

    // keymap.dat comes first, whole and in order, with key lines between.
    size_t at = 0;
    std::vector<std::string> keysof1032, keysof1184;
    for (const std::string &k : keymap) {
        ASSERT_LT(at, dump.size());
        EXPECT_EQ(dump[at], k);
        std::vector<std::string> &keys = k.rfind("1032 ", 0) == 0 ? keysof1032 : keysof1184;
        for (at++; at < dump.size() && (dump[at].rfind(" key=", 0) == 0 || dump[at].rfind("#decoded=", 0) == 0); at++)
            if (k.rfind("1032 ", 0) == 0 || k.rfind("1184 ", 0) == 0) keys.push_back(dump[at]);
    }
    EXPECT_EQ(keysof1032, (std::vector<std::string>{" key=^K^S", "#decoded=^K^S"}));
    EXPECT_EQ(keysof1184, (std::vector<std::string>{" key=^A", "#decoded=^A"}));
    // Then the macro dump's trailer, with no macro saved.
    ASSERT_LT(at + 1, dump.size());
    EXPECT_EQ(dump[at], "");
    EXPECT_EQ(dump[at + 1], "# Macro key sequences defined: 0 [MAXKEYS=282,MACNUM=100]");
}

// The dump of the shipped keys loads back as a key map without a word: a
// key bound twice (REMOVE, \E[3z) is written once, under the command it
// runs, and runs that command after the restart.
TEST(KeptChanges, TheShippedKeysDumpLoadsBack)
{
    Umask mask(022);
    const std::string qx = QX_BINARY, support = qx.substr(0, qx.rfind('/') + 1);
    e2e::Options o = withfile("abc def\n");
    o.args.push_back("-dir:" + support);
    std::string dump;
    {
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send("\x0f+");
        ASSERT_TRUE(q.waitFor("keymap.dat: the commands of qx"));
        dump = readfile(q.home() + "/qx-dump.key");
    }
    size_t at = dump.find(" key=\\E[3z\n");
    ASSERT_NE(at, std::string::npos) << dump;
    EXPECT_EQ(dump.find(" key=\\E[3z\n", at + 1), std::string::npos) << "written once";
    const size_t head = dump.rfind("\n10", at);
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(dump.substr(head + 1, 5), "1011 ") << "under Delete character, which it runs";

    o.files.push_back({"qx-dump.key", dump});
    o.args.push_back("-key:qx-dump.key");
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Bad key")) << q.dump();
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    q.send("\x1b[3z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "bc def");
    q.send("\x1b[3;5~");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), " def");
}

}  // namespace
