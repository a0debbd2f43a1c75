// rc rewriting: key changes recorded in the rc file through a new file and
// a backup, titles, and the key dump and macro files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "freshstart.h"
#include "inchild.h"
#include "keyboard.h"
#include "tempfolder.h"

#include "console/config/keymaps.h"
#include "console/config/rcfile.h"
#include "console/config/rcrewrite.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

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
    std::set<std::string> others()
    {
        std::set<std::string> names = qxtest::entries(folder.path());
        names.erase(".qxrc");
        names.erase("keymap.dat");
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
        {"a block without keys: the key before the next header", "rig=72\n1032 save\n1184\n tool=Report\n", SAVE,
         "\x0b\x0a", RC_BOUND, "rig=72\n1032 save\n" + KJ + "1184\n tool=Report\n"},
        {"a key bound further down would take the slot first: at the end", "rig=72\n1032 save\n1184\n key=^A\n",
         SAVE, "\x0b\x0a", RC_BOUND, "rig=72\n1032 save\n1184\n key=^A\n1032 Save the file [KC_SAVE]\n" + KJ},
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

using qxtest::Keys;

// The session's keys against what a fresh start in the same folder loads
// from the rc file.
class NextStart : public RcRewrite {
protected:
    std::string oldcwd;
    int refusedatstart = 0;

    void SetUp() override
    {
        RcRewrite::SetUp();
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        oldcwd = buf;
        ASSERT_EQ(chdir(folder.path().c_str()), 0);   // no qx-macro.key of anyone else's
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(oldcwd.c_str()), 0);
        RcRewrite::TearDown();
    }
    // Starts again as the editor does, the rc file's key lines after the
    // compiled-in keys; the session goes on with what it loaded. The number
    // of keys refused.
    int restart()
    {
        qxtest::EnvVar noinit("QXEINIT", "");
        char name[] = "qx";
        char *argv[] = {name, nullptr};
        return qxtest::freshstart([&] { loadkeys(1, argv); });
    }
    void start(const std::string &rctext)
    {
        writebytes(USERFILE, rctext);
        refusedatstart = restart();
    }
    // What the next start loads is what the session holds, and it refuses
    // what the first start refused, nothing more.
    testing::AssertionResult samenextstart()
    {
        const Keys now = qxtest::keysnow();
        const int refused = restart();
        const Keys next = qxtest::keysnow();
        if (!(next == now))
            return testing::AssertionFailure() << "the session:" << now << "\nthe next start:" << next << "\nfrom:\n" << rc();
        if (refused != refusedatstart)
            return testing::AssertionFailure() << refused << " keys refused, " << refusedatstart << " at the first start, from:\n"
                                               << rc();
        return testing::AssertionSuccess();
    }
    void recorded(const std::string &text)
    {
        std::memcpy(macrobuf[0], text.c_str(), text.size() + 1);
        macromax[0] = macmax = (int)text.size();
        macbuf = macrobuf[0];
    }
};

// The rc file is read once, top to bottom: a change written above a line
// that undoes it, or a kill that frees a key for a refused line below it,
// would be lost or turned into something else at the next start.
TEST_F(NextStart, AChangeIsReadAfterWhatItMustWinOver)
{
    const char *KS = "\x0b\x13";   // ^K^S, Save's own key
    struct Change {
        int mode;   // KEYS_ADD or KEYS_KILL
        int keycode;
        const char *key;
    };
    struct Case {
        const char *what;
        std::string rc;
        std::vector<Change> changes;
    } cases[] = {
        {"a compiled-in key moved to a command whose block stands above", "1133 swap two lines\n key=^Kt\n",
         {{KEYS_KILL, SAVE, KS}, {KEYS_ADD, 1133, KS}}},
        {"a key set appended with kill=*all below the keycode's block",
         "1184 report\n key=\\EOP\n# my key set\n kill=*all\n1032 save\n key=^S\n", {{KEYS_ADD, 1184, "\x0b\x0a"}}},
        {"a key refused at every start stays refused when the key goes elsewhere",
         "1032 save\n tool=Save\n1 the byte ^A\n key=^K^S\n", {{KEYS_KILL, SAVE, KS}}},
        {"a key bound below the block keeps its slot", "1032 save\n1184\n key=^A\n", {{KEYS_ADD, SAVE, "\x0b\x0a"}}},
        {"a key killed and bound again", "1184\n key=^A\n", {{KEYS_KILL, SAVE, KS}, {KEYS_ADD, 1184, "\x0b\x0a"}, {KEYS_ADD, SAVE, KS}}},
    };
    for (const Case &c : cases) {
        start(c.rc);
        for (const Change &ch : c.changes) {
            ASSERT_EQ(keyinsert(ch.key, ch.mode, ch.keycode), KEY_DONE) << c.what;
            EXPECT_TRUE(samenextstart()) << c.what;
        }
    }
}

// A recorded change that the next start reads the same without the user's
// lines leaves them; one it reads the same without its own lines is not
// written at all.
TEST_F(NextStart, OnlyWhatTheNextStartNeedsIsWritten)
{
    struct Case {
        const char *what;
        std::string rc;
        int mode, keycode;
        const char *key;
        std::string now;
    } cases[] = {
        {"a key added last and killed again: its line goes", "1184\n key=^A\n1032 save\n key=^K^J\n", KEYS_KILL, SAVE,
         "\x0b\x0a", "1184\n key=^A\n1032 save\n"},
        {"a key added above another and killed: a kill line at the end", "1032 save\n key=^K^J\n1184\n key=^A\n", KEYS_KILL,
         SAVE, "\x0b\x0a", "1032 save\n key=^K^J\n1184\n key=^A\n1032 Save the file [KC_SAVE]\n kill=^K\\n\n#decoded=^K^S\n"},
        {"a compiled-in key killed is bound again: its kill line goes", "1184\n key=^A\n1032 save\n kill=^K^S\n",
         KEYS_ADD, SAVE, "\x0b\x13", "1184\n key=^A\n1032 save\n key=^K^S\n#decoded=^K^S\n"},
        {"a key on a macro the file holds already: no second copy of its text",
         "15001 Mine [MACROKEY+1]\n macro=abc\n1184\n key=^A\n", KEYS_MACRO, 0, "\x1bOP",
         "15001 Mine [MACROKEY+1]\n macro=abc\n1184\n key=^A\n15001 Mine [MACROKEY+1]\n key=\\EOP\n#decoded=F1\n"},
    };
    for (const Case &c : cases) {
        start(c.rc);
        recorded("abc");
        ASSERT_EQ(keyinsert(c.key, c.mode, c.keycode), KEY_DONE) << c.what;
        EXPECT_EQ(rc(), c.now) << c.what;
        EXPECT_TRUE(samenextstart()) << c.what;
    }
}

// Random rc files and random key changes: after every change a fresh
// start loads the session's keys, slot for slot, and refuses nothing the
// first start did not.
class RandomRc {
public:
    explicit RandomRc(unsigned seed) : rng(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T> const T &oneof(const std::vector<T> &v) { return v[(size_t)pick((int)v.size())]; }

    // Compiled-in keys, free ones, and lead-ins that overlap many.
    std::string key()
    {
        static const std::vector<std::string> free = {"\x0bt", "\x0bu", "\x0b\x0a", "\x01", "\x1b[99~", "\x1b[98~",
                                                      "\x1bOP", "\x1bOQ", "\x0b", "\x1b"};
        if (chance(50)) {
            for (;;) {
                const KeyBinding &b = ourkeysLINUX[(size_t)pick(MAXKEYS)];
                if (b.keycode != -1 && b.sequence && *b.sequence) return b.sequence;
            }
        }
        return oneof(free);
    }
    int command() { return oneof(std::vector<int>{SAVE, 1133, KC_KEYCONFLICT, KC_STATUSLINE, 1113}); }
    int blockkeycode()
    {
        return oneof(std::vector<int>{SAVE, 1133, KC_KEYCONFLICT, KC_STATUSLINE, 1, 65, MACROKEY + 1, MACROKEY + 2,
                                      MACROKEY + 3, 99999});
    }
    std::string text(int most)
    {
        std::string t;
        for (int n = 1 + pick(most); n > 0; n--) t += chance(85) ? (char)('a' + pick(26)) : (char)(1 + pick(26));
        return t;
    }
    std::string notation(const std::string &bytes) { return printseq("", bytes.c_str(), SHOW_NOTATION); }

    std::string line()
    {
        switch (pick(16)) {
        case 0:
        case 1:
            return std::to_string(blockkeycode()) + " " + text(8);
        case 2:
        case 3:
        case 4:
            return " key=" + notation(key());
        case 5:
        case 6:
            return " kill=" + notation(key());
        case 7:
            return oneof(std::vector<std::string>{" kill=*", " kill=*all", "\tkill=*all", " kill=*x"});
        case 8:
            return " macro=" + notation(text(6));
        case 9:
            return "#decoded=" + text(5);
        case 10:
            return oneof(std::vector<std::string>{"rig=72", "; mine", "", " tool=" + text(6)});
        case 11:
            return std::string(1 + pick(3), ' ') + "key=" + notation(key());   // written by hand
        case 12: {
            // Longer than the reader takes: the rest is read as a line of its own.
            const std::string rest = oneof(std::vector<std::string>{
                std::to_string(blockkeycode()) + " inside", " key=" + notation(key()), " kill=*all", "tail"});
            return oneof(std::vector<std::string>{"#", "; ", " key=", std::to_string(blockkeycode()) + " "}) +
                   std::string(RCLINEMOST, 'x').substr(0, RCLINEMOST - 2 + pick(3)) + rest;
        }
        default:
            return std::to_string(blockkeycode()) + " " + text(8) + "\n key=" + notation(key());
        }
    }
    std::string file()
    {
        std::string f;
        const bool crlf = chance(20);
        for (int n = pick(14); n > 0; n--) f += line() + (crlf && chance(50) ? "\r\n" : "\n");
        if (chance(25)) {
            // A key set appended after older blocks.
            const char *sets[] = {"emacs.keys", "qxkeys.keys", "wdstar.keys"};
            f += readbytes(std::string(QX_SUPPORT_SOURCE) + "/" + sets[pick(3)]);
            for (int n = pick(4); n > 0; n--) f += line() + "\n";
        }
        if (chance(15)) f += line();   // no line end at the end
        return f;
    }

private:
    std::mt19937 rng;
};

TEST_F(NextStart, RandomFilesAndChanges)
{
    const std::string CLEAR = "\x0f\x05";   // ^O^E: the old title goes
    for (unsigned seed = 1; seed <= 60; seed++) {
        RandomRc r(seed);
        start(r.file());
        const std::string first = rc();
        for (int step = 0; step < 10; step++) {
            std::string what;
            switch (r.pick(6)) {
            case 0: {
                const std::string k = r.key();
                const int kc = r.command();
                what = "add " + r.notation(k) + " to " + std::to_string(kc);
                keyinsert(k.c_str(), KEYS_ADD, kc);
                break;
            }
            case 1: {
                const int slot = r.pick(MAXKEYS);
                if (ourkeys[slot].keycode == -1) continue;
                const std::string k = keysequence(slot);
                what = "kill " + r.notation(k) + " of " + std::to_string(ourkeys[slot].keycode);
                keyinsert(k.c_str(), KEYS_KILL, ourkeys[slot].keycode);
                break;
            }
            case 2: {
                // A compiled-in key moved: killed where it is, then added to another command.
                const KeyBinding &b = ourkeysLINUX[(size_t)r.pick(MAXKEYS)];
                int kc = 0;
                if (b.keycode == -1 || !isInOurkeys(b.sequence, kc) || kc != b.keycode) continue;
                const int to = r.command();
                what = "move " + r.notation(b.sequence) + " from " + std::to_string(kc) + " to " + std::to_string(to);
                keyinsert(b.sequence, KEYS_KILL, kc);
                ASSERT_TRUE(samenextstart()) << "seed " << seed << ", step " << step << ": " << what << "\nstarting from:\n" << first;
                keyinsert(b.sequence, KEYS_ADD, to);
                break;
            }
            case 3: {
                const std::string k = r.key();
                recorded(r.text(5));
                what = "the recording " + r.notation(std::string(macbuf, (size_t)macmax)) + " on " + r.notation(k);
                keyinsert(k.c_str(), KEYS_MACRO, 0);
                break;
            }
            default: {
                const bool macro = r.chance(50);
                const int kc = macro ? MACROKEY + 1 + r.pick(3) : r.command();
                std::string title;
                for (int n = r.chance(10) ? 0 : 1 + r.pick(12); n > 0; n--) title += (char)('a' + r.pick(26));
                what = "the title " + title + " for " + std::to_string(kc);
                qxtest::Keyboard kb;
                kb.type({CLEAR + title + "\r"});
                getTitle(kc, macro ? TITLE_MACRO : TITLE_TOOL);
                break;
            }
            }
            ASSERT_TRUE(samenextstart()) << "seed " << seed << ", step " << step << ": " << what << "\nstarting from:\n" << first;
        }
    }
}

// A line longer than the reader takes is copied byte for byte, and where
// the reader would find a header inside it, the block's new lines come
// before it.
TEST_F(RcRewrite, LongLinesStayWhole)
{
    const std::string longcomment = "#" + std::string(700, 'c');
    const std::string hidden = "; " + std::string(RCLINEMOST - 2, 'x') + "1184 inside\n";
    writebytes(USERFILE, "1032\n" + longcomment + "\n" + hidden + " tool=Report\n");
    macroSaveinQXSET(SAVE, "\x0b\x0a", RC_BOUND);
    EXPECT_EQ(rc(), "1032\n" + longcomment + "\n key=^K\\n\n#decoded=^K,^J\n" + hidden + " tool=Report\n");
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

// The next start reads no more of the rc file than the rewrite may read:
// a change that would grow it past that is not recorded.
TEST_F(RcRewrite, NoRewriteGrowsTheFilePastWhatTheReaderTakes)
{
    std::string big = "1032\n";
    while (big.size() + 512 <= (size_t)RCFILEMOST) big += std::string(510, '#') + "\n";
    big += std::string(RCFILEMOST - big.size() - 1, '#') + "\n";
    ASSERT_EQ(big.size(), (size_t)RCFILEMOST);
    writebytes(USERFILE, big);
    macroSaveinQXSET(KC_KEYCONFLICT, "\x0b\x0a", RC_BOUND);
    EXPECT_EQ(rc(), big);
    qxtest::Keyboard kb;
    kb.type({"Report\r", " "});
    EXPECT_EQ(getTitle(SAVE, TITLE_TOOL), 1);
    EXPECT_EQ(kb.finish(), 2) << "said, with a wait";
    EXPECT_EQ(rc(), big);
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
    // Cut after its first 511 bytes: the rest is a key line of the block.
    const std::string longheader = "15002 " + std::string(RCLINEMOST - 6, 't') + " key=^A\n";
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
        {"a header longer than the reader takes: the rest is read as before", longheader.c_str(), MACROKEY + 2, TITLE_MACRO,
         CLEAR + "Mine\r", 1, "15002 Mine [MACROKEY+2]\n key=^A\n"},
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

// A key whose line the reader would cut is left out of the dumps, as a
// comment: the rest of its line would be read as a line of its own, a
// header of some keycode or a key of another. Every dump loads back to the
// keys it holds.
TEST_F(RcRewrite, EveryDumpLoadsBackToItsKeys)
{
    // In key notation four characters a byte, "\351": cut anywhere, the
    // rest reads as a header ("51\351..." for the character 3).
    const std::string longkey = "\x1b" + std::string(127, '\xe9'), otherlong = "\x1bO" + std::string(126, '\xe9');
    const std::vector<std::pair<int, std::string>> keys = {{KC_KEYCONFLICT, "\x01"},
                                                           {KC_KEYCONFLICT, longkey},
                                                           {MACROKEY + 2, "\x1bOP"},
                                                           {MACROKEY + 2, otherlong},
                                                           {MACROKEY + 3, otherlong + "z"}};
    auto bindall = [&] {
        loaddefaultkeys();
        for (auto &[k, seq] : keys) ASSERT_TRUE(bindkey(getkeyslot(), k, seq.c_str()));
        sorttable();
    };
    setmacro(2, "hi");
    setmacro(3, "x");
    bindall();
    ASSERT_EQ(qxdumpkey(), 1);
    ASSERT_EQ(qxmacrodump(), 1);
    const std::string dump = readbytes(DUMPKEY), macros = readbytes(QXMACROS);
    EXPECT_NE(dump.find("\n1184 Key conflict report [KC_KEYCONFLICT]\n key=^A\n#decoded=^A\n"
                        "#A key of keycode 1184 is too long for one line: not written\n"),
              std::string::npos)
        << dump;

    // The bindings of the keycodes a dump has blocks for, but the long ones.
    auto ismacro = [](int k) { return k > MACROKEY && k <= MACROKEY + MACNUM; };
    auto bindings = [](auto inblock) {
        std::set<std::pair<int, std::string>> b;
        for (int i = 0; i < MAXKEYS; i++)
            if (ourkeys[i].keycode != -1 && inblock(ourkeys[i].keycode) && std::strlen(keysequence(i)) < 100)
                b.emplace(ourkeys[i].keycode, keysequence(i));
        return b;
    };
    const auto dumpkeys = bindings([&](int k) { return k == SAVE || k == KC_KEYCONFLICT || ismacro(k); });
    const auto macrokeys = bindings(ismacro);
    ASSERT_EQ(macrokeys.size(), 1u);

    for (auto [path, file, want] : {std::tuple{DUMPKEY, dump, dumpkeys}, {QXMACROS, macros, macrokeys}}) {
        size_t at = 0;
        for (size_t end; (end = file.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_LE(end - at, (size_t)RCLINEMOST) << path << ": " << file.substr(at, end - at);
        EXPECT_NE(file.find("\n key=\\EOP\n#decoded=F1\n#A key of keycode 15002 is too long for one line: not written\n"),
                  std::string::npos)
            << file;
        EXPECT_NE(file.find("\n15003 Untitled [MACROKEY+3]\n macro=x\n#decoded=x\n"
                            "#A key of keycode 15003 is too long for one line: not written\n\n"),
                  std::string::npos)
            << file << ": not \"Zero keys\", one is bound";

        // Loaded on an empty table: the same keys.
        loaddefaultkeys();
        tblkill(NOBLOCK, "*all");
        loadkeymap(path);
        std::set<std::pair<int, std::string>> loaded;
        for (int i = 0; i < MAXKEYS; i++)
            if (ourkeys[i].keycode != -1) loaded.emplace(ourkeys[i].keycode, keysequence(i));
        EXPECT_EQ(loaded, want) << path;
        EXPECT_EQ(std::string(macrobuf[2], (size_t)macromax[2]), "hi");
        bindall();
    }
}

}   // namespace
