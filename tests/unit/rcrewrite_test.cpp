// rc rewriting: key changes recorded in the rc file through a new file and
// a backup, titles, and the key dump and macro files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "inchild.h"
#include "keyboard.h"
#include "tempfolder.h"

namespace {

using namespace qx;
using qxtest::present;
using qxtest::readbytes;
using qxtest::writebytes;

const char KEYMAP[] = "; commands\n1032 Save the file [KC_SAVE]\n1184 Key conflict report [KC_KEYCONFLICT]\n";

// The rc file, keymap.dat and the current folder in a folder of the test's
// own; HOME there too, so backups land in it.
class RcRewrite : public testing::Test {
protected:
    qxtest::TempFolder folder;
    std::unique_ptr<qxtest::EnvVar> home;

    void SetUp() override
    {
        qxtest::headless();
        sorttable();
        home = std::make_unique<qxtest::EnvVar>("HOME", folder.path());
        BACKUPS = 0;
        std::strcpy(cd, (folder.path() + "/").c_str());
        for (auto [g, name] : {std::pair{&USERFILE, ".qxrc"}, {&KEYMAPDAT, "keymap.dat"}, {&DUMPKEY, "qx-dump.key"},
                               {&QXMACROS, "qx-macro.key"}}) {
            std::free(*g);
            newcore(g, (folder / name).c_str());
        }
        writebytes(KEYMAPDAT, KEYMAP);
    }
    void TearDown() override
    {
        macabort();
        macbuf = macrobuf[0];
        qxtest::teardown();
    }
    std::string rc() { return readbytes(USERFILE); }
    void setmacro(int n, const std::string &text)
    {
        std::free(macrobuf[n]);
        macrobuf[n] = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(macrobuf[n], text.c_str(), text.size() + 1);
        macromax[n] = (int)text.size();
    }
    // The files of the folder besides the rc file and keymap.dat.
    std::vector<std::string> others()
    {
        std::vector<std::string> names;
        for (auto &e : std::filesystem::directory_iterator(folder.path())) {
            std::string n = e.path().filename();
            if (n != ".qxrc" && n != "keymap.dat") names.push_back(n);
        }
        return names;
    }
};

const int SAVE = KC_SAVE;   // 1032, with a line in KEYMAP

TEST_F(RcRewrite, KeyChangesInTheBlocks)
{
    // ^K^J as written: the line feed in key notation, the keys named.
    const std::string KJ = " key=^K\\n\n#decoded=^K,^J\n";
    struct Case {
        const char *what;
        const char *old;   // nullptr: no rc file at all
        int keycode;
        const char *key;
        int mode;
        std::string now;
    } cases[] = {
        {"a block without keys: the key before the next header", "rig=72\n1032 save\n1184\n key=^A\n", SAVE,
         "\x0b\x0a", RC_BOUND, "rig=72\n1032 save\n" + KJ + "1184\n key=^A\n"},
        {"the last block: at its end, its header once", "rig=72\n1032 save\n", SAVE, "\x0b\x0a", RC_BOUND,
         "rig=72\n1032 save\n" + KJ},
        {"no block: a new one with keymap.dat's header", "rig=72\n", SAVE, "\x0b\x0a", RC_BOUND,
         "rig=72\n1032 Save the file [KC_SAVE]\n" + KJ},
        {"no block and no line in keymap.dat: a bare header", "rig=72\n", KC_INFO, "\x0b\x0a", RC_BOUND,
         "rig=72\n1053\n" + KJ},
        {"no rc file at all", nullptr, SAVE, "\x0b\x0a", RC_BOUND, "1032 Save the file [KC_SAVE]\n" + KJ},
        {"the same key again: one line", "1032\n key=^K^J\n#decoded=^K^J\n", SAVE, "\x0b\x0a", RC_BOUND,
         "1032\n#decoded=^K^J\n" + KJ},
        {"a kill line of the key goes when it is bound", "1032\n kill=^K^J\n", SAVE, "\x0b\x0a", RC_BOUND,
         "1032\n" + KJ},
        {"a key the block binds, killed: its line goes, its comment stays", "1032\n key=^K^J\n#decoded=^K^J\n", SAVE,
         "\x0b\x0a", RC_REMOVED, "1032\n#decoded=^K^J\n"},
        {"a compiled-in key killed: a kill line", "1032 save\n1184\n", SAVE, "\x0b\x13", RC_REMOVED,
         "1032 save\n kill=^K^S\n#decoded=^K^S\n1184\n"},
        {"a compiled-in key the block binds again, killed: its line goes, a kill line comes",
         "1032\n key=^K^S\n#decoded=^K^S\n1184\n", SAVE, "\x0b\x13", RC_REMOVED,
         "1032\n#decoded=^K^S\n kill=^K^S\n#decoded=^K^S\n1184\n"},
        {"a compiled-in key of a keycode without a block", "", SAVE, "\x0b\x13", RC_REMOVED,
         "1032 Save the file [KC_SAVE]\n kill=^K^S\n#decoded=^K^S\n"},
        {"a second block of the keycode loses the key's line", "1032\n1184\n1032\n key=^K^J\n", SAVE, "\x0b\x0a",
         RC_BOUND, "1032\n" + KJ + "1184\n1032\n"},
        {"a repeated header inside the block goes", "1032 save\n1032 again\n", SAVE, "\x0b\x0a", RC_BOUND,
         "1032 save\n" + KJ},
        {"a last line without its line end", "1032 save\n key=^A", SAVE, "\x0b\x0a", RC_BOUND,
         "1032 save\n key=^A\n" + KJ},
        {"CR LF lines are left as they are", "rig=72\r\n1032 save\r\n1184\r\n", SAVE, "\x0b\x0a", RC_BOUND,
         "rig=72\r\n1032 save\r\n" + KJ + "1184\r\n"},
    };
    for (const Case &c : cases) {
        if (c.old) writebytes(USERFILE, c.old);
        else unlink(USERFILE);
        macroSaveinQXSET(c.keycode, c.key, c.mode);
        EXPECT_EQ(rc(), c.now) << c.what;
        EXPECT_TRUE(others().empty()) << c.what << ": no new file is left beside it";
    }
}

// A line longer than the reader takes is copied byte for byte, and where
// the reader would find a header inside it, the block's new lines come
// before it.
TEST_F(RcRewrite, LongLinesStayWhole)
{
    const std::string longcomment = "#" + std::string(700, 'c');
    const std::string hidden = "; " + std::string(RCLINEMOST - 2, 'x') + "1184 inside\n";
    writebytes(USERFILE, "1032\n" + longcomment + "\n" + hidden + " key=^A\n");
    macroSaveinQXSET(SAVE, "\x0b\x0a", RC_BOUND);
    EXPECT_EQ(rc(), "1032\n" + longcomment + "\n key=^K\\n\n#decoded=^K,^J\n" + hidden + " key=^A\n");
}

TEST_F(RcRewrite, MacroBlocks)
{
    // No rc file: the macro's block made from its title, keys and text.
    unlink(USERFILE);
    setmacro(5, "hi\x0b");
    macroSaveinQXSET(MACROKEY + 5, "\x1bOP", RC_BOUND);
    EXPECT_EQ(rc(), "15005 Untitled [MACROKEY+5]\n key=\\EOP\n#decoded=F1,PF1\n macro=hi^K\n#decoded=hi,^K\n");

    // An older text in the block stays as a comment above the current one.
    writebytes(USERFILE, "15005 greet [MACROKEY+5]\n macro=old\n#decoded=old\n key=\\EOP\n");
    macroSaveinQXSET(MACROKEY + 5, "\x1bOQ", RC_BOUND);
    EXPECT_EQ(rc(), "15005 greet [MACROKEY+5]\n#macro=old\n macro=hi^K\n#decoded=hi,^K\n#decoded=old\n key=\\EOP\n"
                    " key=\\EOQ\n#decoded=F2,PF2\n");
}

// A rewrite that cannot be completed leaves the rc file as it was and no
// new file beside it, and says so.
TEST_F(RcRewrite, AFailedRewriteKeepsTheOldFile)
{
    // Too big to be read whole: a copy would be a part of it.
    const std::string big = "1032\n" + std::string(RCFILEMOST, '#') + "\n";
    writebytes(USERFILE, big);
    macroSaveinQXSET(SAVE, "\x0b\x0a", RC_BOUND);
    EXPECT_EQ(rc(), big);
    EXPECT_TRUE(others().empty());

    // Writing fails part way (the file size limit stands for a full disk).
    const std::string old = "1032\n" + std::string(8000, '#') + "\n";
    writebytes(USERFILE, old);
    auto r = qxtest::inchild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        macroSaveinQXSET(SAVE, "\x0b\x0a", RC_BOUND);
        return std::string("done");
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(rc(), old);
    EXPECT_TRUE(others().empty());
}

TEST_F(RcRewrite, TheOldVersionsGoToTheBackupFolder)
{
    BACKUPS = 1;
    writebytes(USERFILE, "1032\n");
    writebytes(folder / "#qxrc.0000", "not a backup");   // a name taken beside the rc file is never used
    macroSaveinQXSET(SAVE, "\x0b\x0a", RC_BOUND);
    const std::string first = rc();
    macroSaveinQXSET(SAVE, "\x0b\x0b", RC_BOUND);
    EXPECT_EQ(readbytes(folder / "QXbackups/#qxrc.0000"), "1032\n");
    EXPECT_EQ(readbytes(folder / "QXbackups/#qxrc.0001"), first);
    EXPECT_EQ(rc(), first + " key=^K^K\n#decoded=^K,^K\n");
    EXPECT_EQ(readbytes(folder / "#qxrc.0000"), "not a backup");
}

// An rc file that is a symbolic link stays one: the file it leads to gets
// the new text, with its mode.
TEST_F(RcRewrite, ALinkedRcFileStaysALink)
{
    BACKUPS = 1;
    writebytes(folder / "real.rc", "1032\n");
    chmod((folder / "real.rc").c_str(), 0600);
    unlink(USERFILE);
    ASSERT_EQ(symlink("real.rc", USERFILE), 0);
    macroSaveinQXSET(SAVE, "\x0b\x0a", RC_BOUND);
    EXPECT_EQ(readbytes(folder / "QXbackups/#qxrc.0000"), "1032\n") << "named for the rc file";
    struct stat st;
    ASSERT_EQ(lstat(USERFILE, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readbytes(folder / "real.rc"), "1032\n key=^K\\n\n#decoded=^K,^J\n");
    ASSERT_EQ(stat((folder / "real.rc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A recording whose line would pass what the reader takes is not saved at
// all: read back cut, its key would type something else.
TEST_F(RcRewrite, AMacroTooLongForALineIsNotSaved)
{
    // A full recording (256 bytes) of control keys: "^A" each.
    const std::string fits(RCLINEMOST - 7, 'a'), toolong(255, '\x01');
    EXPECT_TRUE(macrofits(fits.c_str()));
    EXPECT_FALSE(macrofits((fits + "a").c_str()));
    EXPECT_FALSE(macrofits(toolong.c_str()));

    writebytes(USERFILE, "");
    std::memcpy(macrobuf[0], toolong.c_str(), toolong.size() + 1);
    macromax[0] = macmax = (int)toolong.size();
    macbuf = macrobuf[0];
    qxtest::Keyboard kb;
    kb.type({"\r"});
    copymacro();
    EXPECT_EQ(kb.finish(), 1) << "refused before a key is asked for";
    EXPECT_EQ(macromax[1], 0);
    EXPECT_EQ(rc(), "");
}

TEST_F(RcRewrite, MacroAndToolTitles)
{
    writebytes(USERFILE, "15003   \n15003 [MACROKEY+3]\n15003   My own macro [MACROKEY+3]\n"
                         "15004 " + std::string(50, 't') + " [MACROKEY+4]\n"
                         "1032 save\n#tool=commented\n nottool=no\n tool=Save it now\n tool=second\n1184\n tool=other\n");
    char t[43];
    getMacroTitle(MACROKEY + 3, t);
    EXPECT_STREQ(t, "My own macro") << "blank titles are passed over";
    getMacroTitle(MACROKEY + 4, t);
    EXPECT_EQ(std::string(t), std::string(42, 't'));
    getMacroTitle(MACROKEY + 5, t);
    EXPECT_STREQ(t, "Untitled");
    getToolTitle(SAVE, t);
    EXPECT_STREQ(t, "Save it now") << "the keyword at the line's start only";
    getToolTitle(KC_INFO, t);
    EXPECT_STREQ(t, "");

    char h[512];
    EXPECT_EQ(getHeaderLine(MACROKEY + 3, h), 1);
    EXPECT_STREQ(h, "15003 My own macro [MACROKEY+3]");
    EXPECT_EQ(getHeaderLine(SAVE, h), 1);
    EXPECT_STREQ(h, "1032 Save the file [KC_SAVE]");
    EXPECT_EQ(getHeaderLine(KC_INFO, h), 0);
}

TEST_F(RcRewrite, NewTitlesAreWrittenIntoTheBlocks)
{
    const std::string CLEAR = "\x0f\x05";   // ^O^E: everything before the cursor goes
    struct Case {
        const char *what;
        const char *old;
        int keycode, kind;
        std::string typed;
        int result;
        const char *now;
    } cases[] = {
        {"a macro title in every header", "15002 old [MACROKEY+2]\n macro=x\n15002 old [MACROKEY+2]\n", MACROKEY + 2,
         TITLE_MACRO, CLEAR + "New one\r", 1, "15002 New one [MACROKEY+2]\n macro=x\n15002 New one [MACROKEY+2]\n"},
        {"cut to 42 characters", "15002 old [MACROKEY+2]\n", MACROKEY + 2, TITLE_MACRO,
         CLEAR + std::string(50, 'n') + "\r", 1, "15002 nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn [MACROKEY+2]\n"},
        {"unchanged: nothing written", "15002 old [MACROKEY+2]\n", MACROKEY + 2, TITLE_MACRO, "\r", 0,
         "15002 old [MACROKEY+2]\n"},
        {"a macro without a block gets one", "rig=72\n", MACROKEY + 2, TITLE_MACRO, CLEAR + "Mine\r", 1,
         "rig=72\n15002 Mine [MACROKEY+2]\n"},
        {"a tool title replaced", "1032 save\n  tool=Old\n1184\n", SAVE, TITLE_TOOL, CLEAR + "Keep it\r", 1,
         "1032 save\n  tool=Keep it\n1184\n"},
        {"a tool title added at the block's end", "1032 save\n key=^A\n1184\n", SAVE, TITLE_TOOL, "Keep\r", 1,
         "1032 save\n key=^A\n tool=Keep\n1184\n"},
        {"a tool title emptied: the line goes", "1032 save\n tool=Old\n key=^A\n", SAVE, TITLE_TOOL, CLEAR + "\r", 1,
         "1032 save\n key=^A\n"},
        {"a tool for a keycode without a block", "", SAVE, TITLE_TOOL, "Save all\r", 1,
         "1032 Save the file [KC_SAVE]\n tool=Save all\n"},
    };
    for (const Case &c : cases) {
        writebytes(USERFILE, c.old);
        qxtest::Keyboard kb;
        kb.type({c.typed});
        EXPECT_EQ(getTitle(c.keycode, c.kind), c.result) << c.what;
        EXPECT_EQ(kb.finish(), 1) << c.what;
        EXPECT_EQ(rc(), c.now) << c.what;
        EXPECT_TRUE(others().empty()) << c.what;
    }
}

TEST_F(RcRewrite, TheKeyDump)
{
    ASSERT_TRUE(bindkey(getkeyslot(), KC_KEYCONFLICT, "\x01"));
    ASSERT_TRUE(bindkey(getkeyslot(), KC_KEYCONFLICT, "\x1bOP"));
    sorttable();
    ASSERT_EQ(qxdumpkey(), 1);
    const std::string dump = readbytes(DUMPKEY);
    EXPECT_EQ(dump.rfind("; commands\n1032 Save the file [KC_SAVE]\n key=^K^S\n#decoded=^K^S\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\n1184 Key conflict report [KC_KEYCONFLICT]\n key=^A\n#decoded=^A\n key=\\EOP\n#decoded="),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\n# Macro key sequences defined: 0 [MAXKEYS=282,MACNUM=100]\n# LeadinSTR="), std::string::npos);

    // Without keymap.dat nothing is written.
    unlink(DUMPKEY);
    unlink(KEYMAPDAT);
    EXPECT_EQ(qxdumpkey(), 0);
    EXPECT_FALSE(present(DUMPKEY));
}

// A dump, or the rc file, at a name where a FIFO or a link to one stands
// is not written: what stands there stays.
TEST_F(RcRewrite, NoDumpReplacesAFifo)
{
    setmacro(2, "hi");
    ASSERT_EQ(mkfifo(DUMPKEY, 0600), 0);
    ASSERT_EQ(symlink(DUMPKEY, QXMACROS), 0);
    unlink(USERFILE);
    ASSERT_EQ(mkfifo(USERFILE, 0600), 0);
    EXPECT_EQ(qxdumpkey(), 0);
    EXPECT_EQ(qxmacrodump(), 0);
    macroSaveinQXSET(SAVE, "\x0b\x0a", RC_BOUND);
    struct stat st;
    for (const char *path : {DUMPKEY, USERFILE}) {
        ASSERT_EQ(lstat(path, &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path;
    }
    ASSERT_EQ(lstat(QXMACROS, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(others().size(), 2u) << "nothing made beside them";
}

// The macro file holds every saved macro with its title and keys, and the
// key-map reader takes it back as it was.
TEST_F(RcRewrite, TheMacroFileReadsBack)
{
    writebytes(USERFILE, "15002 Greeting [MACROKEY+2]\n");
    setmacro(2, "hi there\r");
    setmacro(4, "x");
    setmacro(6, std::string(300, '\x01'));
    ASSERT_TRUE(bindkey(getkeyslot(), MACROKEY + 2, "\x1bOP"));
    ASSERT_TRUE(bindkey(getkeyslot(), MACROKEY + 2, "\x1bOQ"));
    sorttable();
    ASSERT_EQ(qxmacrodump(), 1);
    const std::string file = readbytes(QXMACROS);
    EXPECT_EQ(file.rfind("\n15002 Greeting [MACROKEY+2]\n macro=hi\\sthere\\r\n#decoded=", 0), 0u) << file;
    EXPECT_NE(file.find("\n key=\\EOP\n#decoded=F1\n key=\\EOQ\n#decoded=F1\n#Multiple Keymap=F1,F2,PF2\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("\n15004 Untitled [MACROKEY+4]\n macro=x\n#decoded=x\n#Zero keys assigned to Macro Keycode 15004\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("\n15006 Untitled [MACROKEY+6]\n#Macro 6 is too long for one line: not written\n"),
              std::string::npos);
    EXPECT_NE(file.find("\n# Macro key sequences defined: 2 [MAXKEYS=282,MACNUM=100]\n"), std::string::npos);
    // Every line one the reader takes whole.
    size_t at = 0;
    for (size_t end; (end = file.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, (size_t)RCLINEMOST);

    for (int n : {2, 4, 6}) setmacro(n, "");
    loaddefaultkeys();
    loadkeymap(QXMACROS);
    sorttable();
    EXPECT_EQ(std::string(macrobuf[2], macromax[2]), "hi there\r");
    EXPECT_EQ(std::string(macrobuf[4], macromax[4]), "x");
    EXPECT_EQ(macromax[6], 0);
    int k = 0;
    EXPECT_TRUE(isInOurkeys("\x1bOQ", k));
    EXPECT_EQ(k, MACROKEY + 2);
}

}   // namespace
