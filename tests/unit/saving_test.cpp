// Saving: the bytes written for each text type, the backups and their
// names, file modes, and every failure leaving the old file as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include "tempfolder.h"

#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace {

using namespace qx;
using qxtest::entries;
using qxtest::present;
using qxtest::readbytes;
using qxtest::writebytes;

int modeof(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

class Saving : public testing::Test {
protected:
    qxtest::TempFolder tmp;
    qxtest::Answers answer;
    std::unique_ptr<qxtest::EnvVar> home;
    mode_t oldmask = 0;

    void SetUp() override
    {
        qxtest::headless();
        mkdir((tmp / "h").c_str(), 0755);
        mkdir((tmp / "w").c_str(), 0755);
        home = std::make_unique<qxtest::EnvVar>("HOME", tmp / "h");
        oldmask = umask(022);
        BACKUPS = 1;
    }
    void TearDown() override
    {
        umask(oldmask);
        qxtest::teardown();
    }

    int open(const std::string &path, const std::string &bytes)
    {
        writebytes(path, bytes);
        return qxtest::openfile(path);
    }

    // Changes the line on screen row r as an edit would.
    void edit(int r, const char *text)
    {
        if (rowline(r) > lastline) lastline = rowline(r);
        std::strcpy(line[r], text);
        textchanged = 1;
    }
};

TEST_F(Saving, LineEndsOfEachType)
{
    BACKUPS = 0;
    std::string path = tmp / "w/ab";
    open(path, "a\nb\n");
    struct {
        int type;
        std::string bytes;
    } cases[] = {{3, "a\nb\n"}, {1, "a\r\nb\r\n"}, {2, "a\rb\r"}, {4, std::string("a\0b\0", 4)}};
    for (auto &c : cases) {
        outtexttype = c.type;
        if (c.type == 4) answer("y");
        ASSERT_EQ(savecurrent(), 1) << c.type;
        EXPECT_EQ(readbytes(path), c.bytes) << c.type;
    }
    outtexttype = 4;   // the warning declined writes nothing
    writebytes(path, "old\n");
    EXPECT_EQ(savecurrent(), -1);
    EXPECT_EQ(readbytes(path), "old\n");
}

TEST_F(Saving, OnlyTheEditorsOwnBookmarksAreLeftOut)
{
    // A file's own lines in the bookmark form are text; a line the editor
    // marked as its bookmark is never written, wherever it has travelled.
    BACKUPS = 0;
    std::string path = tmp / "w/marks";
    std::string text = "a\n\x11\x11 Bookmarked at 10:15 AM at line 2\nb\n\x11\x11plain\n";
    open(path, text);
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), text);

    edit(2, "\x11\x11 Bookmarked at 10:16 AM at line 3");
    qxtest::markbookmark(2);
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "a\n\x11\x11 Bookmarked at 10:15 AM at line 2\n\x11\x11plain\n");
    eofile();
    topfile();
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "a\n\x11\x11 Bookmarked at 10:15 AM at line 2\n\x11\x11plain\n");
}

// Text typed into the editor's bookmark line is the user's: the line is
// saved with it, on the screen or after it has gone to the stacks; an
// untouched bookmark beside it is still left out.
TEST_F(Saving, ABookmarkLineTypedIntoIsSaved)
{
    BACKUPS = 0;
    std::string path = tmp / "w/typed";
    open(path, "a\nb\nc\n");
    const std::string stamp = "\x11\x11 Bookmarked at 10:16 AM at line 2";
    struct Case {
        std::string text;
        bool saved;
    } cases[] = {
        {stamp, false},
        {stamp + " note", true},
        {stamp + "0", false},   // still a line number: as the editor could have made it
        {"\x11\x11 Bookmarked at 10:16 AM at line ", true},
        {"\x11\x11 Bookmarked at 10:16 AM", true},
        {"\x11\x11 Bookmarked", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        edit(1, c.text.c_str());
        qxtest::markbookmark(1);
        const std::string want = c.saved ? "a\n" + c.text + "\nc\n" : "a\nc\n";
        ASSERT_EQ(savecurrent(), 1);
        EXPECT_EQ(readbytes(path), want);
        eofile();
        topfile();
        ASSERT_EQ(savecurrent(), 1);
        EXPECT_EQ(readbytes(path), want) << "after a trip through the stacks";
        EXPECT_EQ(rowbookmark(1), !c.saved);
    }
}

TEST_F(Saving, EditsPageMovesAndRowsPastTheEnd)
{
    BACKUPS = 0;
    std::string path = tmp / "w/three";
    open(path, "a\nb\nc\n");
    std::strcpy(promptanswer, "1");
    pagewindow(1);   // one page down on a three-line file
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "a\nb\nc\n") << "rows below the end never become lines";
    movecursorlines(-10);
    edit(1, "B");
    edit(5, "f");   // typing below the end makes the lines up to it real
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "a\nB\nc\n\n\nf\n");
    EXPECT_EQ(textchanged, 0);
    EXPECT_EQ(finfo[curfile].dirty, 0);
}

TEST_F(Saving, LongLinesGoBackTogetherEvenWhenEdited)
{
    BACKUPS = 0;
    std::string path = tmp / "w/long";
    std::string longline(200, 'x');
    open(path, "a\n" + longline + "\n");
    ASSERT_EQ(std::string(line[2]).substr(0, 1), "\x02");
    edit(1, "shorter");   // the first piece of the long line
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "a\nshorter" + longline.substr(79) + "\n");

    // In a file without long lines a line beginning with 0x02 is text.
    std::string plain = tmp / "w/plain";
    open(plain, "a\n\x02" "b\n");
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(plain), "a\n\x02" "b\n");
}

TEST_F(Saving, LinesKeepTheirOwnLeadingBytesBesideLongLines)
{
    // Only the pieces the loader cut go back onto their lines: a file's own
    // lines beginning with 0x02 or the bookmark bytes stay as they are, also
    // when a long line begins with those bytes, and after every line has
    // passed through the screen, the line store and the blocks.
    BACKUPS = 0;
    std::string longx(2100, 'x');
    const std::string files[] = {
        "a\n\x02" "b\n" + longx + "\n",
        "\x02" + longx + "\n\x02\n\x02" "c\n",
        "\x11\x11 Bookmarked at 10:15 AM" + longx + "\nz\n",
        "p\n" + std::string(79, 'y') + "\n\x02" "y\n" + std::string(80, 'y') + "\n",
        "\x02" "q\r\n" + longx + "\r\n\x02\r\n",
    };
    int n = 0;
    for (const std::string &text : files) {
        std::string path = tmp / ("w/mixed" + std::to_string(n++));
        open(path, text);
        ASSERT_EQ(savecurrent(), 1) << n;
        EXPECT_EQ(readbytes(path), text) << n;
        eofile();
        topfile();
        ASSERT_EQ(savecurrent(), 1) << n;
        EXPECT_EQ(readbytes(path), text) << n;
    }
}

TEST_F(Saving, ALineBrokenBeforeA02StaysBroken)
{
    // Return typed just before a 0x02 inside a line of a file with long lines
    // makes a new line that begins with 0x02: it is the user's line, not a
    // piece to put back.
    BACKUPS = 0;
    std::string path = tmp / "w/broken";
    std::string longx(100, 'x');
    open(path, "ab\x02" "cd\n" + longx + "\n");
    col = 2;
    ASSERT_GE(divide(), 0);
    textchanged = 1;
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "ab\n\x02" "cd\n" + longx + "\n");

    // A row that once held a cut piece and now holds a new line has no mark.
    path = tmp / "w/reused";
    open(path, longx + "\n");
    ASSERT_TRUE(cutlead(1));
    row = 1;
    lncount = 2;
    delln(workline);
    row = 0;
    lncount = 1;
    col = 0;
    ASSERT_GE(divide(), 0);
    std::strcpy(line[0], "\x02" "own");
    textchanged = 1;
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "\x02" "own\n" + longx.substr(0, 79) + "\n");
}

TEST_F(Saving, APieceThatBeginsTheFileLosesItsMarkByte)
{
    // Nothing stands before it to go back onto; its 0x02 is still no text.
    BACKUPS = 0;
    std::string path = tmp / "w/first";
    std::string longx(100, 'x');
    open(path, longx + "\nz\n");
    ASSERT_TRUE(cutlead(1));
    row = 0;
    lncount = 1;
    delln(workline);
    ASSERT_TRUE(rowmarksof(line[0]).bits & MARK_PIECE);
    textchanged = 1;
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), longx.substr(79) + "\nz\n");
}

TEST_F(Saving, UnchangedLinesKeepTheirTabs)
{
    // Lines shown with their tabs expanded go back with their tabs unless
    // they were changed; a changed line keeps the expanded form.
    BACKUPS = 0;
    std::string text = "all:\n\tcc -o a a.c\n\t\techo\tdone\n";
    for (int strip : {0, 1}) {
        BITSTRIP = strip;
        std::string path = tmp / ("w/Makefile" + std::to_string(strip));
        open(path, text);
        ASSERT_EQ(std::string(line[1]), "        cc -o a a.c");
        ASSERT_EQ(savecurrent(), 1);
        EXPECT_EQ(readbytes(path), text);
        eofile();
        topfile();
        textchanged = 1;
        ASSERT_EQ(savecurrent(), 1);
        EXPECT_EQ(readbytes(path), text);
        edit(2, "                echo    DONE");
        ASSERT_EQ(savecurrent(), 1);
        EXPECT_EQ(readbytes(path), "all:\n\tcc -o a a.c\n                echo    DONE\n");
    }
}

TEST_F(Saving, BackupsAreNumberedInTheHomeFolder)
{
    std::string path = tmp / "w/.profile";
    open(path, "one\n");
    edit(0, "two");
    ASSERT_EQ(savecurrent(), 1);
    edit(0, "three");
    ASSERT_EQ(savecurrent(), 1);
    std::string folder = tmp / "h/QXbackups";
    EXPECT_EQ(readbytes(folder + "/#profile.0000"), "one\n");
    EXPECT_EQ(readbytes(folder + "/#profile.0001"), "two\n");
    EXPECT_EQ(readbytes(path), "three\n");
    EXPECT_EQ(modeof(folder), 0700);
    EXPECT_EQ(entries(tmp / "w"), std::set<std::string>{".profile"}) << "no temporary file is left";
}

TEST_F(Saving, EachBackupMode)
{
    std::string path = tmp / "w/f.txt";
    BACKUPS = 0;
    open(path, "old\n");
    edit(0, "new");
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(entries(tmp / "w"), std::set<std::string>{"f.txt"});
    EXPECT_FALSE(present(tmp / "h/QXbackups"));

    // Mode 2: the folder of the file loaded last.
    BACKUPS = 2;
    edit(0, "newer");
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(tmp / "w/QXbackups/f.txt.0000"), "new\n");

    // An existing folder keeps its mode.
    BACKUPS = 1;
    mkdir((tmp / "h/QXbackups").c_str(), 0755);
    edit(0, "newest");
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(tmp / "h/QXbackups/f.txt.0000"), "newer\n");
    EXPECT_EQ(modeof(tmp / "h/QXbackups"), 0755);
}

TEST_F(Saving, ModesOfOldAndNewFiles)
{
    std::string kept = tmp / "w/private";
    open(kept, "p\n");
    chmod(kept.c_str(), 0640);
    edit(0, "q");
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(modeof(kept), 0640);

    // A file that did not exist gets the mode of any new file, not the
    // temporary file's nor that of the file saved before.
    chmod(kept.c_str(), 0600);
    ASSERT_EQ(savecurrent(), 1);
    std::string fresh = tmp / "w/fresh";
    textchanged = 1;
    std::strcpy(promptanswer, fresh.c_str());
    ASSERT_EQ(writeunderenter().tail, Tail::none);
    EXPECT_EQ(readbytes(fresh), "q\n");
    EXPECT_EQ(modeof(fresh), 0644);
    EXPECT_EQ(readbytes(tmp / "h/QXbackups/fresh.0000"), "") << "the empty placeholder is the backup";
    EXPECT_EQ(textchanged, 1) << "writing under another name keeps the changed flag";
    EXPECT_STREQ(finfo[curfile].name, kept.c_str());
}

// ENTER and a name before save, save a copy or save and close writes the
// text under that name; the file stays open, changed, under its own name.
TEST_F(Saving, EnterFormsWriteUnderTheTypedName)
{
    std::string path = tmp / "w/f";
    open(path, "x\n");
    edit(0, "y");
    for (int code : {KC_SAVE, KC_SAVECOPY, KC_SAVECLOSE}) {
        std::string other = tmp / ("w/" + std::to_string(code));
        std::strcpy(promptanswer, other.c_str());
        loop.keycode = code;
        loop.enterflag = 1;
        EXPECT_EQ(dispatchstages(loop.keycode), 3) << code;
        EXPECT_EQ(readbytes(other), "y\n") << code;
        EXPECT_EQ(readbytes(path), "x\n") << code;
        EXPECT_STREQ(finfo[curfile].name, path.c_str()) << code;
        EXPECT_EQ(textchanged, 1) << code;
    }
}

TEST_F(Saving, BackupNames)
{
    struct {
        const char *path, *want;
    } cases[] = {
        {"/x/y/.rc", "/x/y/#rc.0000"},
        {"plain", "plain.0000"},
        {"a.b/.", "a.b/#.0000"},
    };
    for (auto &c : cases) {
        char buf[MAXFN];
        std::strcpy(buf, c.path);
        maketempfilename(buf);
        EXPECT_STREQ(buf, c.want);
    }
    // Taken numbers are skipped, whatever stands there.
    std::string base = tmp / "w/n";
    for (int i = 0; i < 10; i++) writebytes(base + ".000" + std::to_string(i), "");
    ASSERT_EQ(symlink("/nonexistent", (base + ".000A").c_str()), 0);
    char buf[MAXFN];
    std::strcpy(buf, base.c_str());
    maketempfilename(buf);
    EXPECT_EQ(std::string(buf), base + ".000B");
}

TEST_F(Saving, BackupModeCycles)
{
    BACKUPS = 1;
    for (int want : {2, 0, 1}) {
        setbackups();
        EXPECT_EQ(BACKUPS, want);
    }
    char folder[MAXFN];
    getbackupfname(folder);
    EXPECT_EQ(std::string(folder), tmp / "h/QXbackups");
    BACKUPS = 2;
    getbackupfname(folder);
    EXPECT_STREQ(folder, "./QXbackups");
    BACKUPS = 0;
    getbackupfname(folder);
    EXPECT_STREQ(folder, "");
}

TEST_F(Saving, AnEmptyHomeIsNoHome)
{
    // The backup folder shown and the one a save uses agree: the working
    // folder's, never one at the root.
    BACKUPS = 1;
    for (bool set : {true, false}) {
        if (set) setenv("HOME", "", 1);
        else unsetenv("HOME");
        char folder[MAXFN];
        getbackupfname(folder);
        EXPECT_STREQ(folder, "./QXbackups") << "HOME set: " << set;
        EXPECT_EQ(backupfolder(), "./QXbackups") << "HOME set: " << set;
    }
}

TEST_F(Saving, WriteFailureLeavesTheOldFile)
{
    std::string path = tmp / "w/big";
    std::string old = std::string(3000, 'o') + "\n";
    open(path, old);
    edit(0, "short");
    for (int i = 1; i <= ROWMAX; i++) edit(i, std::string(70, 'n').c_str());
    auto before = entries("/tmp");
    struct rlimit saved, small = {600, 600};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldsig = std::signal(SIGXFSZ, SIG_IGN);
    small.rlim_max = saved.rlim_max;
    setrlimit(RLIMIT_FSIZE, &small);
    int r = savecurrent();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldsig);
    // Only the partial copy this save left in /tmp goes: other tests running
    // at the same time make files of the same form there.
    for (auto &e : entries("/tmp"))
        if (!before.count(e) && e.size() == 8 && e.compare(0, 2, "qx") == 0 &&
            readbytes("/tmp/" + e).compare(0, 5, "short") == 0)
            unlink(("/tmp/" + e).c_str());
    EXPECT_EQ(r, -1);
    EXPECT_EQ(readbytes(path), old);
    EXPECT_EQ(entries(tmp / "w"), std::set<std::string>{"big"});
    EXPECT_EQ(textchanged, 1);
}

TEST_F(Saving, FullPoolAndFullLineStoreStillSave)
{
    // The rows are written where they stand: no block and no room in the
    // line store is needed, and nothing moves.
    std::string path = tmp / "w/room";
    open(path, "r\n");
    std::vector<std::string> want = {"r"};
    for (int r = 1; r <= ROWMAX; r++) {
        edit(r, ("row " + std::to_string(r) + "   ").c_str());
        want.push_back(line[r]);
    }
    while (crBLOCK() >= 0) {}
    std::string l(60, 'z');
    std::vector<char> buf(l.begin(), l.end());
    buf.push_back(0);
    while (hiPush(buf.data())) {
        lastline++;
        want.push_back(l);
    }
    ASSERT_GT(want.size(), 40u);
    int used = USEDBLOCK;
    EXPECT_EQ(savecurrent(), 1);
    std::string bytes;
    for (auto &w : want) bytes += w + "\n";
    EXPECT_EQ(readbytes(path), bytes);
    EXPECT_EQ(qxtest::gettext(), want);
    EXPECT_EQ(USEDBLOCK, used);
    EXPECT_EQ(entries(tmp / "w"), std::set<std::string>{"room"});
    EXPECT_EQ(textchanged, 0);
}

TEST_F(Saving, RowsAreWrittenAsTheLineStoreKeepsThem)
{
    // With trailing blanks stripped, the rows on screen lose theirs in the
    // file as every line pushed into the line store does.
    BACKUPS = 0;
    BLANKSTRIP = 1;
    std::string path = tmp / "w/blanks";
    open(path, "a  \nb \nc\n");
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "a\nb\nc\n");
}

TEST_F(Saving, WhatCannotBeReadIsNotReplacedUnasked)
{
    std::string path = tmp / "w/text";
    open(path, "t\n");
    std::string fifo = tmp / "w/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string dangling = tmp / "w/dangling";
    ASSERT_EQ(symlink("/nonexistent/x", dangling.c_str()), 0);
    char name[MAXFN];
    for (const std::string &target : {fifo, dangling}) {
        std::strcpy(name, target.c_str());
        EXPECT_EQ(writeFile(name), -1) << target;
    }
    struct stat st;
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(entries(tmp / "w"), (std::set<std::string>{"text", "fifo", "dangling"}));
}

// A device, a FIFO, a socket or a folder is never replaced by a save,
// whatever the answers, by any way a save reaches a name: the text goes
// nowhere and what stood there stays.
TEST_F(Saving, NoSaveReplacesWhatIsNoFile)
{
    open(tmp / "w/text", "t\n");
    edit(0, "new");
    const std::string w = tmp / "w";
    ASSERT_EQ(mkfifo((w + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((w + "/folder").c_str(), 0755), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (w + "/socket").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(symlink("fifo", (w + "/tofifo").c_str()), 0);
    struct Case {
        const char *name;
        mode_t type;   // what stands there, a link followed
    };
    std::vector<Case> cases = {{"fifo", S_IFIFO}, {"folder", S_IFDIR}, {"socket", S_IFSOCK}, {"tofifo", S_IFIFO}};
    // A device node of the test's own where one can be made (as root);
    // never the system's, which a fault here would replace.
    if (mknod((w + "/mynull").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ASSERT_EQ(symlink("mynull", (w + "/tonull").c_str()), 0);
        cases.push_back({"mynull", S_IFCHR});
        cases.push_back({"tonull", S_IFCHR});
    }
    const std::set<std::string> before = entries(w);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = w + "/" + c.name;
        char name[MAXFN];
        std::strcpy(name, path.c_str());
        EXPECT_EQ(exists(name), 0) << "no question about replacing it";
        EXPECT_STREQ(name, path.c_str());
        // Save, save a copy, the ENTER form: every one through writeFile,
        // with a yes for any question.
        answer("yy");
        EXPECT_EQ(writeFile(name), SAVE_FAILED);
        answer("yy");
        std::strcpy(promptanswer, path.c_str());
        writeunderenter();
        answer("yy");
        std::strcpy(sysfile, path.c_str());
        EXPECT_EQ(savecurrent(), SAVE_FAILED);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(entries(w), before) << "no temporary file left";
        EXPECT_EQ(textchanged, 1);
    }
    close(sock);
    EXPECT_FALSE(present(tmp / "h/QXbackups"));
    EXPECT_EQ(readbytes(w + "/text"), "t\n");
}

TEST_F(Saving, ThroughALinkTheFileItLeadsToIsWrittenAndBackedUp)
{
    std::string real = tmp / "w/real.txt";
    writebytes(real, "old\n");
    chmod(real.c_str(), 0640);
    mkdir((tmp / "l").c_str(), 0755);
    std::string link = tmp / "l/link", chain = tmp / "l/chain";
    ASSERT_EQ(symlink("../w/real.txt", link.c_str()), 0);
    ASSERT_EQ(symlink("link", chain.c_str()), 0);
    qxtest::openfile(chain);
    edit(0, "new");
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_STREQ(finfo[curfile].name, chain.c_str()) << "the slot keeps the name it was opened by";
    struct stat st;
    for (const std::string &l : {link, chain}) {
        ASSERT_EQ(lstat(l.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << l;
    }
    EXPECT_EQ(readbytes(real), "new\n");
    EXPECT_EQ(modeof(real), 0640);
    EXPECT_EQ(readbytes(tmp / "h/QXbackups/real.txt.0000"), "old\n");
    EXPECT_EQ(entries(tmp / "w"), std::set<std::string>{"real.txt"});
    EXPECT_EQ(entries(tmp / "l"), (std::set<std::string>{"link", "chain"}));
}

TEST_F(Saving, ALinkLeadingNowhereIsLeftAlone)
{
    open(tmp / "w/text", "t\n");
    std::string dangling = tmp / "w/dangling", loop = tmp / "w/loop";
    ASSERT_EQ(symlink("missing", dangling.c_str()), 0);
    ASSERT_EQ(symlink("loop", loop.c_str()), 0);
    for (const std::string &target : {dangling, loop}) {
        answer("y");   // no question is asked: a yes changes nothing
        char name[MAXFN];
        std::strcpy(name, target.c_str());
        EXPECT_EQ(writeFile(name), -1) << target;
        EXPECT_EQ(std::string(name), target);
    }
    EXPECT_EQ(entries(tmp / "w"), (std::set<std::string>{"text", "dangling", "loop"}));
    char to[64] = "";
    ASSERT_GT(readlink(dangling.c_str(), to, sizeof to - 1), 0);
    EXPECT_STREQ(to, "missing");
}

TEST_F(Saving, ReadOnlyFileIsReplacedOnlyWhenTheUserSaysSo)
{
    std::string path = tmp / "w/ro";
    open(path, "old\n");
    chmod(path.c_str(), 0444);
    edit(0, "new");
    EXPECT_EQ(savecurrent(), 0) << "\"Replace it\" answered no";
    EXPECT_EQ(readbytes(path), "old\n");
    EXPECT_EQ(entries(tmp / "w"), std::set<std::string>{"ro"});
    EXPECT_FALSE(present(tmp / "h/QXbackups"));
    EXPECT_EQ(textchanged, 1);

    answer("y");
    EXPECT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "new\n");
    EXPECT_EQ(modeof(path), 0444) << "still read-only";
    EXPECT_EQ(readbytes(tmp / "h/QXbackups/ro.0000"), "old\n");
    EXPECT_EQ(textchanged, 0);
}

TEST_F(Saving, NoBackupFolderIsStillASave)
{
    // A file stands where the backup folder should be made.
    writebytes(tmp / "h/QXbackups", "");
    std::string path = tmp / "w/f";
    open(path, "v0\n");
    auto placeholders = [&] {
        std::vector<std::string> out;
        for (auto &e : entries(tmp / "w"))
            if (e != "f") out.push_back(e);
        return out;
    };
    for (const char *v : {"v1", "v2", "v3"}) {
        edit(0, v);
        EXPECT_EQ(savecurrent(), 1) << v;
        EXPECT_EQ(readbytes(path), std::string(v) + "\n");
        EXPECT_EQ(textchanged, 0);
        EXPECT_EQ(finfo[curfile].dirty, 0);
        auto kept = placeholders();
        ASSERT_EQ(kept.size(), 1u) << v << ": one placeholder, not one per save";
        EXPECT_EQ(kept[0].substr(0, 2), "qx");
        EXPECT_EQ(readbytes(tmp / ("w/" + kept[0])), "v0\n") << "the version before the editing";
    }
    // The kept version deleted by the user: the next save keeps its own.
    unlink((tmp / ("w/" + placeholders()[0])).c_str());
    edit(0, "v4");
    EXPECT_EQ(savecurrent(), 1);
    ASSERT_EQ(placeholders().size(), 1u);
    EXPECT_EQ(readbytes(tmp / ("w/" + placeholders()[0])), "v3\n");

    // A new file has no old version to keep.
    std::string fresh = tmp / "w/fresh";
    std::strcpy(promptanswer, fresh.c_str());
    ASSERT_EQ(writeunderenter().tail, Tail::none);
    EXPECT_EQ(readbytes(fresh), "v4\n");
    EXPECT_EQ(placeholders().size(), 2u) << "fresh and the one kept placeholder";
}

TEST_F(Saving, CancelledNamePromptKeepsTheName)
{
    // The file's folder is gone, so no temporary file can be made there and
    // the save asks for another name; cancelling keeps the old one.
    std::string path = tmp / "w/f";
    open(path, "x\n");
    edit(0, "y");
    ASSERT_EQ(rename((tmp / "w").c_str(), (tmp / "gone").c_str()), 0);
    EXPECT_EQ(savecurrent(), 0);
    EXPECT_STREQ(sysfile, path.c_str());
    EXPECT_STREQ(finfo[curfile].name, path.c_str());
    EXPECT_EQ(textchanged, 1);
    ASSERT_EQ(rename((tmp / "gone").c_str(), (tmp / "w").c_str()), 0);
    EXPECT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(path), "y\n");
}

TEST_F(Saving, BackupAcrossFileSystems)
{
    struct stat a, b;
    if (stat("/dev/shm", &a) != 0 || stat(tmp.path().c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    char shm[] = "/dev/shm/qxhomeXXXXXX";
    ASSERT_TRUE(mkdtemp(shm));
    qxtest::EnvVar h("HOME", shm);
    std::string path = tmp / "w/moved";
    open(path, "before\n");
    edit(0, "after");
    int r = savecurrent();
    std::string backup = std::string(shm) + "/QXbackups/moved.0000";
    std::string got = readbytes(backup);
    std::error_code ec;
    std::filesystem::remove_all(shm, ec);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(got, "before\n");
    EXPECT_EQ(entries(tmp / "w"), std::set<std::string>{"moved"});
}

TEST_F(Saving, UntitledAsksForAName)
{
    char name[MAXFN];
    for (const char *n : {"", "UnTitled", "NotePad"}) {
        std::strcpy(name, n);
        EXPECT_EQ(writeFile(name), 0) << n << ": the prompt was cancelled";
    }
    EXPECT_TRUE(entries(tmp / "w").empty());
}

}  // namespace
