// Keeping the changed texts when the editor must end at once: each kept
// text holds what a save would write, wherever its lines lie, with nothing
// changed in the editor, no block taken, and nothing overwritten.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <set>

#include "inchild.h"
#include "tempfolder.h"

#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/files/filecommands.h"
#include "engine/files/rescue.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::entries;
using qxtest::gettext;
using qxtest::present;
using qxtest::readbytes;
using qxtest::writebytes;

std::string numbered(int n, const std::string &end = "\n")
{
    std::string s;
    for (int i = 1; i <= n; i++) s += "line " + std::to_string(i) + end;
    return s;
}

class Rescue : public qxtest::FileTest {
protected:
    std::string homedir, work;

    void SetUp() override
    {
        FileTest::SetUp();
        homedir = tmp / "h";
        work = tmp / "w";
        mkdir(homedir.c_str(), 0755);
        mkdir(work.c_str(), 0755);
        home.reset();   // the one set for the fixture puts HOME back first
        home = std::make_unique<qxtest::EnvVar>("HOME", homedir);
        BACKUPS = 1;
        textchanged = 0;   // the headless file starts unchanged, whatever a test before left
    }

    int open(const std::string &name, const std::string &bytes)
    {
        writebytes(work + "/" + name, bytes);
        return qxtest::openfile(work + "/" + name);
    }

    void edit(int r, const char *text)
    {
        if (rowline(r) > lastline) lastline = rowline(r);
        std::strcpy(line[r], text);
        textchanged = 1;
    }

    // The one kept text of the current slot, checked to be where it belongs.
    std::string keptcurrent(const std::string &name)
    {
        std::vector<KeptText> kept = keeptexts();
        EXPECT_EQ(kept.size(), 1u);
        if (kept.size() != 1) return "<" + std::to_string(kept.size()) + " kept>";
        EXPECT_EQ(kept[0].slot, curfile);
        EXPECT_EQ(kept[0].path, work + "/" + name + ".qxsave");
        return readbytes(kept[0].path);
    }
};

// The reference is the save itself: after the rescue, saving the same text
// must write the same bytes.
TEST_F(Rescue, AKeptTextIsWhatASaveWrites)
{
    const std::string longx(200, 'x');
    const struct {
        const char *what;
        std::string text;
        int move;     // lines the window moves before the edit
        int outtype;  // 0: as loaded
    } cases[] = {
        {"short", "a\nb\nc\n", 0, 0},
        {"many blocks, window in the middle", numbered(400), 180, 0},
        {"many blocks, window at the end", numbered(400), 395, 0},
        {"long lines cut on reading", "a\n" + longx + "\n\x02own\n" + longx + "\nz\n", 0, 0},
        {"the file's own bookmark-like lines", "\x11\x11 Bookmarked at 10:15 AM\nb\n", 0, 0},
        {"tabs kept on unchanged lines", "all:\n\tcc -o a a.c\n\t\techo\tdone\n", 0, 0},
        {"CR LF", numbered(50, "\r\n"), 20, 0},
        {"written with NUL ends", "a\nb\n", 0, 4},
    };
    int n = 0;
    for (const auto &c : cases) {
        for (bool packed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (packed ? ", rows packed" : ""));
            std::string name = "f" + std::to_string(n++);
            open(name, c.text);
            if (c.move) movecursorlines(c.move);
            if (c.outtype) outtexttype = c.outtype;
            edit(1, "edited");
            edit(3, "\x11\x11 Bookmarked at 10:16 AM");   // the editor's own: never written
            qxtest::markbookmark(3);
            std::vector<std::string> before = gettext();
            std::string rows;
            for (int r = 0; r <= ROWMAX; r++) rows += std::string(line[r]) + "|";
            int blocks = USEDBLOCK;

            // Packed as in the middle of a load into the current file: the
            // rows' lines are in the stacks and must not be written twice.
            if (packed) {
                ASSERT_EQ(PackScreenBuffer(row), 0);
            }
            std::string kept = keptcurrent(name);
            if (packed) UnPackScreenBuffer(row);

            EXPECT_EQ(readbytes(work + "/" + name), c.text) << "the file itself is untouched";
            EXPECT_EQ(gettext(), before) << "the text is unchanged";
            std::string rowsafter;
            for (int r = 0; r <= ROWMAX; r++) rowsafter += std::string(line[r]) + "|";
            EXPECT_EQ(rowsafter, rows);
            EXPECT_LE(USEDBLOCK, blocks) << "no block taken";
            EXPECT_EQ(textchanged, 1) << "still changed";

            if (outtexttype == 4) answer("y");   // the save asks before it writes NUL ends
            ASSERT_EQ(savecurrent(), 1);
            EXPECT_EQ(kept, readbytes(work + "/" + name));
        }
    }
}

// Every changed slot and only those, in slot order, each with its own line
// ends; the NotePad and UnTitled texts in the backup folder.
TEST_F(Rescue, EveryChangedTextAndNoOther)
{
    int a = open("a", "a1\na2\n");
    edit(0, "A1");
    int b = open("b", "b1\n");
    int c = open("c", "c1\nc2\n");
    edit(1, "C2");
    outtexttype = 1;
    qxtest::switchslot(0);
    edit(0, "pad");
    runtail(newfilecommand(), KC_NEWFILE);
    int u = curfile;
    edit(0, "untitled");
    qxtest::switchslot(a);   // a is current, the others lie in blocks

    std::vector<KeptText> kept = keeptexts();
    std::vector<int> slots;
    for (auto &k : kept) slots.push_back(k.slot);
    EXPECT_EQ(slots, (std::vector<int>{0, a, c, u}));
    (void)b;
    EXPECT_EQ(readbytes(homedir + "/QXbackups/NotePad.qxsave"), "pad\n");
    EXPECT_EQ(readbytes(work + "/a.qxsave"), "A1\na2\n");
    EXPECT_EQ(readbytes(work + "/c.qxsave"), "c1\r\nC2\r\n");
    EXPECT_EQ(readbytes(homedir + "/QXbackups/UnTitled.qxsave"), "untitled\n");
    EXPECT_EQ(entries(work), (std::set<std::string>{"a", "b", "c", "a.qxsave", "c.qxsave"}));
    EXPECT_EQ(entries(homedir + "/QXbackups"), (std::set<std::string>{"NotePad.qxsave", "UnTitled.qxsave"}));
    struct stat st;
    ASSERT_EQ(stat((work + "/a.qxsave").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "for the owner only, as the text may be private";

    // With backups off the NotePad still goes to the home folder's.
    BACKUPS = 0;
    keeptexts();
    EXPECT_EQ(readbytes(homedir + "/QXbackups/NotePad.qxsave.1"), "pad\n");
}

// An earlier kept text, a symbolic link planted at the name, or a link to
// nowhere: each is passed over, nothing at those names is written to.
TEST_F(Rescue, NothingIsOverwrittenOrFollowed)
{
    writebytes(work + "/a.qxsave", "earlier\n");
    writebytes(tmp / "victim", "victim\n");
    ASSERT_EQ(symlink((tmp / "victim").c_str(), (work + "/a.qxsave.1").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "nowhere").c_str(), (work + "/a.qxsave.2").c_str()), 0);
    // Made an hour ago, so the text kept below is the newest whatever the
    // clock's grain.
    struct timespec hourago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const char *n : {"/a.qxsave", "/a.qxsave.1", "/a.qxsave.2"})
        ASSERT_EQ(utimensat(AT_FDCWD, (work + n).c_str(), hourago, AT_SYMLINK_NOFOLLOW), 0) << n;
    open("a", "a\n");
    edit(0, "new");
    std::vector<KeptText> kept = keeptexts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, work + "/a.qxsave.3");
    EXPECT_EQ(readbytes(work + "/a.qxsave.3"), "new\n");
    EXPECT_EQ(readbytes(work + "/a.qxsave"), "earlier\n");
    EXPECT_EQ(readbytes(tmp / "victim"), "victim\n");
    EXPECT_FALSE(present(tmp / "nowhere"));
    // The links are no kept texts of the editor's.
    EXPECT_EQ(keptbeside((work + "/a").c_str()), (std::vector<std::string>{work + "/a.qxsave.3", work + "/a.qxsave"}));
    EXPECT_TRUE(keptbeside((work + "/b").c_str()).empty());
}

// The word on opening a file names every kept text beside it, newest first,
// as many as the row has room for.
TEST_F(Rescue, TheNoticeNamesEveryKeptText)
{
    const std::string one = " holds unsaved text from an earlier session";
    const std::string more = " hold unsaved texts from earlier sessions";
    std::vector<std::string> many;
    for (int n = 0; n < 40; n++) many.push_back(keptname(work + "/a", n));
    struct {
        std::vector<std::string> kept;
        std::string want;
    } cases[] = {
        {{work + "/a.qxsave"}, "a.qxsave" + one},
        {{work + "/a.qxsave.1", work + "/a.qxsave"}, "a.qxsave.1, a.qxsave" + more},
        {many, "a.qxsave, a.qxsave.1 and 38 more" + more},
    };
    COLMAX = 79;
    for (auto &c : cases) EXPECT_EQ(keptnotice(c.kept), c.want);
}

// Where the file's folder refuses, the text goes to the backup folder; where
// that refuses too, the others are kept all the same.
TEST_F(Rescue, AFailureGoesOnToTheBackupFolderAndTheOthers)
{
    mkdir((work + "/gone").c_str(), 0755);
    int a = open("gone/a", "a\n");
    edit(0, "A");
    int b = open("b", "b\n");
    edit(0, "B");
    std::string path = work + "/gone/a";
    unlink(path.c_str());
    rmdir((work + "/gone").c_str());

    std::vector<KeptText> kept = keeptexts();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].slot, a);
    EXPECT_EQ(kept[0].path, homedir + "/QXbackups/a.qxsave");
    EXPECT_EQ(readbytes(homedir + "/QXbackups/a.qxsave"), "A\n");
    EXPECT_EQ(kept[1].slot, b);
    EXPECT_EQ(readbytes(work + "/b.qxsave"), "B\n");

    // A home folder that cannot be: a goes to the temporary folder, as a
    // save's last attempt does, and b is still kept beside its file.
    qxtest::EnvVar nohome("HOME", tmp / "no/such/home");
    kept = keeptexts();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].path.rfind(std::string(TEMPFOLDER) + "a.qxsave", 0), 0u) << kept[0].path;
    EXPECT_EQ(kept[0].error, 0);
    EXPECT_EQ(readbytes(kept[0].path), "A\n");
    unlink(kept[0].path.c_str());
    EXPECT_EQ(kept[1].path, work + "/b.qxsave.1");
}

// Where no place takes a text, the reason told is the first place's: for a
// text without a file the backup folder's, and why that folder could not be
// made rather than that it is missing. The temporary folder is made
// read-only in a mount namespace of a child of its own.
TEST_F(Rescue, WhereNothingTakesATextTheFirstReasonIsTold)
{
    struct stat st;
    if (stat("/sys", &st) != 0 || !S_ISDIR(st.st_mode)) GTEST_SKIP() << "no /sys";
    auto r = qxtest::inchild([&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/tmp", "tmpfs", MS_RDONLY, nullptr) != 0)
            return "skip";
        // /sys takes no new folder, and says so otherwise than "missing".
        if (mkdir("/sys/QXbackups", 0700) == 0 || errno == ENOENT) return "skip";
        const int made = errno;
        setenv("HOME", "/sys", 1);
        renameslot(curfile, UNTITLED);
        edit(0, "x");
        std::vector<KeptText> kept = keeptexts();
        if (kept.size() != 1) return "kept " + std::to_string(kept.size());
        if (!kept[0].path.empty()) return "kept in " + kept[0].path;
        return kept[0].error == made ? "ok" : std::string("told: ") + std::strerror(kept[0].error);
    });
    ASSERT_TRUE(r.has_value());
    if (*r == "skip") GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(*r, "ok");
}

// A name that leaves no room for the suffix in its folder or the backup
// folder: the text is kept in the backup folder under the name cut short.
TEST_F(Rescue, ANameTooLongForTheSuffixIsCutShortInTheBackupFolder)
{
    const std::string name(NAME_MAX - 2, 'n');
    open(name, "a\n");
    edit(0, "A");
    std::vector<KeptText> kept = keeptexts();
    ASSERT_EQ(kept.size(), 1u);
    const std::string cut = name.substr(0, NAME_MAX - 11);   // ".qxsave.999" still fits
    EXPECT_EQ(kept[0].path, homedir + "/QXbackups/" + cut + ".qxsave");
    EXPECT_EQ(readbytes(kept[0].path), "A\n");
    EXPECT_EQ(entries(work), std::set<std::string>{name});
}

// A terminal that cannot be taken back (after a program, say) ends the
// editor as an end signal does: with the texts kept, never bare.
TEST_F(Rescue, ATerminalThatCannotBeTakenBackKeepsTheTexts)
{
    open("a", "a\n");
    edit(0, "A");
    EXPECT_EXIT(
        {
            setsid();   // no controlling terminal: "/dev/tty" cannot be opened
            termout = -1;
            setup();
        },
        testing::ExitedWithCode(1), "cannot open /dev/tty(.|\n)*unsaved text of .*/a kept in .*/a.qxsave");
    EXPECT_EQ(readbytes(work + "/a.qxsave"), "A\n");
}

// Neither a free block nor room in the line store is needed.
TEST_F(Rescue, AFullPoolAndLineStoreKeepEverything)
{
    open("room", numbered(40));
    movecursorlines(20);
    while (crBLOCK() >= 0) {}
    std::string l(60, 'z');
    std::vector<char> buf(l.begin(), l.end());
    buf.push_back(0);
    int pushed = 0;
    while (hiPush(buf.data())) pushed++;
    lastline += pushed;
    edit(0, "edited");
    std::vector<std::string> before = gettext();
    std::string want;
    for (auto &s : before) want += s + "\n";
    EXPECT_EQ(keptcurrent("room"), want);
    EXPECT_EQ(gettext(), before);
}

}  // namespace
