// Files through the terminal: opening from the command line, editing,
// saving with backups, quitting, far moves over many blocks, switching
// files, and the bytes on disk afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Qx;

// Default keys.
const std::string kSave = "\x0b\x13";        // ^K^S
const std::string kQuit = "\x1bx";           // Alt-x
const std::string kNext = "\x0c";            // ^L
const std::string kFileEnd = "\x1b[1;5F";    // ^End
const std::string kFileTop = "\x1b[1;5H";    // ^Home
const std::string kPageDown = "\x1b[6~";
const std::string kPageUp = "\x1b[5~";
const std::string kDown = "\x1bOB";
const std::string kLineEnd = "\x1bOF";       // End
const std::string kLineStart = "\x1bOH";     // Home

// A folder of its own for the files a test opens; qx gets their full paths.
class Files {
public:
    Files()
    {
        std::string tmpl = (fs::temp_directory_path() / "qx-files-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
    }
    ~Files()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string put(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    std::string path(const std::string &name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Equal bytes; else where they part, with a little context, so a failure
// in a big file stays readable.
testing::AssertionResult sameBytes(const std::string &got, const std::string &want)
{
    if (got == want) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) at++;
    size_t from = at > 40 ? at - 40 : 0;
    return testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size() << ", first difference at "
                                       << at << ":\n  got  ..." << e2e::visible(got.substr(from, 80))
                                       << "\n  want ..." << e2e::visible(want.substr(from, 80));
}

// The backups in HOME/QXbackups, by name.
std::vector<std::string> backups(const Qx &q)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto &e : fs::directory_iterator(q.home() + "/QXbackups", ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

e2e::Options withArgs(std::vector<std::string> args)
{
    e2e::Options o;
    o.args = std::move(args);
    return o;
}

// "Line N [" of the status row's counter.
std::string lineTag(int n) { return "Line " + std::to_string(n) + " ["; }

// ^K^S, its "File saved" report with the key it waits for, and that key.
testing::AssertionResult save(Qx &q)
{
    q.send(kSave);
    if (auto r = q.waitFor("File saved  Press Return:"); !r) return r;
    if (auto r = q.waitIdle(); !r) return r;
    q.send("\r");
    if (auto r = q.waitIdle(); !r) return r;
    // The key gives the two rows back to the text.
    if (q.screen().contains("Press Return:") || q.screen().contains("File saved"))
        return testing::AssertionFailure() << "the save report stays on the screen";
    return testing::AssertionSuccess();
}

// Lines "L1 ..." up to "Ln ...", each ended by eol.
std::string numbered(int n, const std::string &eol = "\n")
{
    std::string s;
    for (int i = 1; i <= n; i++) s += "L" + std::to_string(i) + " some text to fill the line " + std::to_string(i * 7) + eol;
    return s;
}

TEST(Files, SaveKeepsEachLineEndTypeAndBacksUpThePreviousVersion)
{
    struct Case {
        const char *name, *eol;
    };
    for (Case c : {Case{"unix.txt", "\n"}, Case{"dos.txt", "\r\n"}, Case{"mac.txt", "\r"}}) {
        SCOPED_TRACE(c.name);
        Files files;
        std::string before = std::string("alpha") + c.eol + "beta" + c.eol + c.eol + "gamma" + c.eol;
        std::string path = files.put(c.name, before);
        Qx q(withArgs({path}));
        ASSERT_TRUE(q.waitFor("gamma"));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(0).substr(0, 8), "File 1: ");
        EXPECT_NE(q.row(0).find(c.name), std::string::npos);

        q.send("X" + kDown + kLineStart + "Y");
        ASSERT_TRUE(q.waitFor("Ybeta"));
        ASSERT_TRUE(save(q));
        EXPECT_TRUE(sameBytes(slurp(path), std::string("Xalpha") + c.eol + "Ybeta" + c.eol + c.eol + "gamma" + c.eol));
        EXPECT_EQ(backups(q), std::vector<std::string>{std::string(c.name) + ".0000"});
        EXPECT_TRUE(sameBytes(slurp(q.home() + "/QXbackups/" + c.name + ".0000"), before));

        // A second save keeps the first backup and adds the next number.
        q.send(kLineStart + "Z");
        ASSERT_TRUE(q.waitFor("ZYbeta"));
        ASSERT_TRUE(save(q));
        EXPECT_EQ(backups(q), (std::vector<std::string>{std::string(c.name) + ".0000", std::string(c.name) + ".0001"}));

        // Saved: the quit asks nothing.
        q.send(kQuit);
        ASSERT_TRUE(q.waitExit());
        EXPECT_EQ(q.status(), 0);
        EXPECT_TRUE(sameBytes(slurp(path), std::string("Xalpha") + c.eol + "ZYbeta" + c.eol + c.eol + "gamma" + c.eol));
        // Nothing left over from the save beside the file.
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
    }
}

TEST(Files, SavingThroughALinkWritesTheFileItLeadsTo)
{
    Files files;
    std::string real = files.put("real.txt", "one\n");
    std::string link = files.path("link.txt");
    ASSERT_EQ(symlink("real.txt", link.c_str()), 0);
    Qx q(withArgs({link}));
    ASSERT_TRUE(q.waitFor("one"));
    q.send("X");
    ASSERT_TRUE(q.waitFor("Xone"));
    ASSERT_TRUE(save(q));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real.txt");
    EXPECT_TRUE(sameBytes(slurp(real), "Xone\n"));
    EXPECT_EQ(backups(q), std::vector<std::string>{"real.txt.0000"});
    EXPECT_TRUE(sameBytes(slurp(q.home() + "/QXbackups/real.txt.0000"), "one\n"));
    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

TEST(Files, AReadOnlyFileIsReplacedOnlyAfterAsking)
{
    Files files;
    std::string path = files.put("ro.txt", "one\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Qx q(withArgs({path}));
    ASSERT_TRUE(q.waitFor("one"));
    q.send("X");
    ASSERT_TRUE(q.waitFor("Xone"));

    q.send(kSave);
    ASSERT_TRUE(q.waitFor("ro.txt is read-only. Replace it"));
    ASSERT_TRUE(q.waitIdle());
    q.send("n");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Replace it"));
    EXPECT_FALSE(q.screen().contains("File saved"));
    EXPECT_TRUE(sameBytes(slurp(path), "one\n"));
    EXPECT_FALSE(fs::exists(q.home() + "/QXbackups"));

    q.send(kSave);
    ASSERT_TRUE(q.waitFor("ro.txt is read-only. Replace it"));
    q.send("y");
    ASSERT_TRUE(q.waitFor("File saved  Press Return:"));
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(sameBytes(slurp(path), "Xone\n"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

// A save under the name of a device node (or, where none can be made, a
// FIFO) is refused whatever the answers, and says what stands there.
TEST(Files, ASaveNeverReplacesADeviceOrAFifo)
{
    e2e::Options o;
    o.args = {"a.txt"};
    o.files = {{"a.txt", "one\n"}};
    Qx q(o);
    const std::string node = q.workdir() + "/mynull";
    const bool device = mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!device) {
        ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
    }
    ASSERT_TRUE(q.waitFor("one"));
    q.send("X\x1b\x1bmynull" + kSave);   // ENTER mynull ^K^S
    ASSERT_TRUE(q.waitFor(device ? "mynull is a device." : "mynull is a FIFO."));
    EXPECT_TRUE(q.screen().contains("Nothing was saved; it is unchanged."));
    q.send("y");   // the key the report waits for
    ASSERT_TRUE(q.waitFor("Xone"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("File saved"));
    struct stat st;
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, device ? S_IFCHR : S_IFIFO);
    EXPECT_EQ(slurp(q.workdir() + "/a.txt"), "one\n");
    EXPECT_EQ(q.row(1), "Xone");
}

// A save whose text reached the file is a save even when no backup can be
// made: the user is told once where the old version stayed.
TEST(Files, WithoutABackupFolderTheSaveSaysOnceWhereTheOldVersionIs)
{
    e2e::Options o;
    o.files = {{"f.txt", "one\n"}};
    o.args = {"f.txt"};
    Qx q(o);
    std::ofstream(q.home() + "/QXbackups") << "a file where the folder would be";
    const std::string path = q.workdir() + "/f.txt";
    ASSERT_TRUE(q.waitFor("one"));
    q.send("X");
    q.send(kSave);
    ASSERT_TRUE(q.waitFor("File saved  Press Return:"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\r");
    ASSERT_TRUE(q.waitFor("No backup made: old version kept as qx"));
    ASSERT_TRUE(q.waitIdle());
    const std::string shown = q.row(0);
    const std::string kept = shown.substr(shown.find(" as ") + 4, 8);
    EXPECT_TRUE(sameBytes(slurp(q.workdir() + "/" + kept), "one\n"));
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(sameBytes(slurp(path), "Xone\n"));
    EXPECT_EQ(q.row(0).substr(0, 8), "File 1: ") << "the key gives the status row back";

    q.send("Y");
    ASSERT_TRUE(save(q)) << "the second save says nothing more";
    EXPECT_FALSE(q.screen().contains("No backup made"));
    EXPECT_TRUE(sameBytes(slurp(path), "XYone\n"));
    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

TEST(Files, QuitWithoutChangesLeavesAtOnce)
{
    Files files;
    std::string a = files.put("a.txt", "one\ntwo\n");
    Qx q(withArgs({a}));
    ASSERT_TRUE(q.waitFor("two"));
    q.send(kDown + kDown + kDown + kPageDown + kFileEnd);   // moves change nothing
    ASSERT_TRUE(q.waitIdle());
    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
    EXPECT_TRUE(sameBytes(slurp(a), "one\ntwo\n"));
    EXPECT_FALSE(fs::exists(q.home() + "/QXbackups"));
}

TEST(Files, QuitWithChangesListsThemAndAsks)
{
    Files files;
    std::string a = files.put("a.txt", "one\n"), b = files.put("b.txt", "two\n"), c = files.put("c.txt", "three\n");
    Qx q(withArgs({a, b, c}));
    ASSERT_TRUE(q.waitFor("one"));
    q.send("A");
    ASSERT_TRUE(q.waitFor("Aone"));
    q.send(kNext);
    ASSERT_TRUE(q.waitFor("two"));
    q.send(kNext);   // c stays unchanged
    ASSERT_TRUE(q.waitFor("three"));
    q.send(kNext + kNext + kNext);   // every argument used: ^L now switches, past the NotePad to a, then b
    ASSERT_TRUE(q.waitIdle());
    q.send("B");
    ASSERT_TRUE(q.waitFor("Btwo"));

    q.send(kQuit);
    ASSERT_TRUE(q.waitFor("Quit Editor"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("[Changes exist]"));
    EXPECT_TRUE(q.screen().contains(a));
    EXPECT_TRUE(q.screen().contains(b));
    EXPECT_FALSE(q.screen().contains(c)) << "c.txt is unchanged";

    q.send("n");
    ASSERT_TRUE(q.waitFor("Btwo"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Quit Editor"));
    EXPECT_TRUE(q.running());

    q.send(kQuit);
    ASSERT_TRUE(q.waitFor("Quit Editor"));
    q.send("y");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
    EXPECT_TRUE(sameBytes(slurp(a), "one\n"));
    EXPECT_TRUE(sameBytes(slurp(b), "two\n"));
}

TEST(Files, NextFileWalksTheArgumentsAndGoesToTheLineGiven)
{
    Files files;
    std::string a = files.put("a.txt", numbered(5)), b = files.put("b.txt", numbered(60)),
                c = files.put("c.txt", "cee\n");
    // a again is passed over: it is loaded already.
    Qx q(withArgs({a, a, b, "-g40", c}));
    ASSERT_TRUE(q.waitFor("L5 some"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("File 1: "), std::string::npos);
    EXPECT_NE(q.row(0).find(lineTag(1)), std::string::npos);

    q.send(kNext);
    ASSERT_TRUE(q.waitFor("b.txt"));
    ASSERT_TRUE(q.waitFor(lineTag(40)));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("File 2: "), std::string::npos);
    // The cursor stands on line 40.
    EXPECT_EQ(q.row(q.cursor().first).substr(0, 4), "L40 ");

    q.send(kNext);
    ASSERT_TRUE(q.waitFor("cee"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("File 3: "), std::string::npos);

    // The arguments are used up: ^L switches, wrapping to the NotePad.
    q.send(kNext);
    ASSERT_TRUE(q.waitFor("NotePad"));
    q.send(kNext);
    ASSERT_TRUE(q.waitFor("a.txt"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("File 1: "), std::string::npos);

    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

TEST(Files, WhatIsNoRegularFileIsRefusedAndTheWalkGoesOn)
{
    // A FIFO without a writer would block the open; /dev/stdin is the
    // editor's own terminal and would read its keys.
    Files files;
    std::string fifo = files.path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string b = files.put("b.txt", "bee\n");
    Qx q(withArgs({fifo, "/dev/stdin", b}));
    ASSERT_TRUE(q.waitFor(fifo + " is not a regular file"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\r");   // the message's key
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("not a regular file"));

    q.send(kNext);
    ASSERT_TRUE(q.waitFor("/dev/stdin is not a regular file"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());

    q.send(kNext);
    ASSERT_TRUE(q.waitFor("bee"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("File 1: "), std::string::npos);
    EXPECT_NE(q.row(0).find("b.txt"), std::string::npos);

    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(Files, SwitchingFilesKeepsEachCursorAndSavesEach)
{
    Files files;
    std::string a = files.put("a.txt", numbered(50)), b = files.put("b.txt", numbered(30, "\r\n"));
    Qx q(withArgs({a, "-g30", b}));
    ASSERT_TRUE(q.waitFor(lineTag(30)));
    q.send("A");
    ASSERT_TRUE(q.waitFor("AL30 "));
    q.send(kNext);
    ASSERT_TRUE(q.waitFor("b.txt"));
    q.send(kFileEnd + kDown + kLineStart + "B");   // a new last line
    ASSERT_TRUE(q.waitFor(lineTag(31)));
    ASSERT_TRUE(save(q));

    // Back to a: the cursor is where it was, on line 30 after the "A".
    q.send(kNext + kNext);
    ASSERT_TRUE(q.waitFor("a.txt"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find(lineTag(30)), std::string::npos);
    EXPECT_NE(q.row(0).find(",2]"), std::string::npos);
    q.send("a");
    ASSERT_TRUE(q.waitFor("AaL30 "));
    ASSERT_TRUE(save(q));

    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);

    std::string wantA = numbered(50);
    wantA.insert(wantA.find("L30 "), "Aa");
    EXPECT_TRUE(sameBytes(slurp(a), wantA));
    EXPECT_TRUE(sameBytes(slurp(b), numbered(30, "\r\n") + "B\r\n"));
}

// 1 KiB blocks (a block must hold two lines, so the line limit comes down
// to 200), so a file of a few hundred lines spreads over many blocks.
std::string smallBlocks(const Files &files)
{
    return "-set:" + files.put("small.qxrc", "blo=1\nlin=200\nxms=400\n");
}

TEST(Files, FarMovesOverManyBlocksAndSaveEditsAtBothEnds)
{
    Files files;
    const int n = 3000;   // about 120 KB: over a hundred blocks
    std::string text = numbered(n);
    std::string path = files.put("big.txt", text);
    Qx q(withArgs({smallBlocks(files), path}));
    ASSERT_TRUE(q.waitFor("L1 some"));

    q.send(kFileEnd);
    ASSERT_TRUE(q.waitFor(lineTag(n)));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(q.cursor().first).substr(0, 6), "L3000 ");
    q.send(kLineEnd + "!");
    ASSERT_TRUE(q.waitFor(std::to_string(n * 7) + "!"));

    q.send(kFileTop);
    ASSERT_TRUE(q.waitFor(lineTag(1)));
    q.send("^");
    ASSERT_TRUE(q.waitFor("^L1 some"));

    // Page down through the middle and change a line there.
    for (int i = 0; i < 60; i++) q.send(kPageDown);
    ASSERT_TRUE(q.waitIdle());
    std::string row = q.row(q.cursor().first);
    ASSERT_EQ(row[0], 'L') << row;
    int middle = std::atoi(row.c_str() + 1);
    EXPECT_GT(middle, 1000);
    EXPECT_NE(q.row(0).find(lineTag(middle)), std::string::npos);
    q.send(kLineStart + "M");
    for (int i = 0; i < 30; i++) q.send(kPageUp);
    q.send(kFileEnd);
    ASSERT_TRUE(q.waitFor(lineTag(n)));
    ASSERT_TRUE(save(q));

    std::string want = text;
    want.insert(want.find("L" + std::to_string(middle) + " "), "M");
    want.insert(want.size() - 1, "!");
    want.insert(0, "^");
    EXPECT_TRUE(sameBytes(slurp(path), want));

    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

TEST(Files, EmptyLinesAtTheEndSurviveAndPagingPastTheEndAddsNone)
{
    struct Case {
        const char *what, *text;
        const char *keys;
    };
    // The rows below the last line are not text: paging, moving and
    // typing-free visits there must not turn them into lines.
    std::string far = kFileEnd + kPageDown + kPageDown + kDown + kDown + kDown + kPageDown + kFileTop;
    for (const char *text : {"a\n\n\n", "a\nb\n", "\n\n", "a\n\n\nb\n\n"}) {
        SCOPED_TRACE(e2e::visible(text));
        Files files;
        std::string path = files.put("e.txt", text);
        Qx q(withArgs({smallBlocks(files), path}));
        ASSERT_TRUE(q.waitFor("e.txt"));
        q.send(far);
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(save(q));
        EXPECT_EQ(e2e::visible(slurp(path)), e2e::visible(text));
        q.send(kQuit);
        ASSERT_TRUE(q.waitExit());
    }

    // The same in a file of many blocks, paging from its end, with a line
    // typed at the top so the save has a change to write.
    Files files;
    std::string text = numbered(400) + "\n\n";
    std::string path = files.put("e.txt", text);
    Qx q(withArgs({smallBlocks(files), path}));
    ASSERT_TRUE(q.waitFor("e.txt"));
    q.send(kFileEnd);
    ASSERT_TRUE(q.waitFor(lineTag(402)));
    for (int i = 0; i < 5; i++) q.send(kPageDown + kDown);
    q.send(kFileTop + "T");
    ASSERT_TRUE(q.waitFor("TL1 "));
    ASSERT_TRUE(save(q));
    EXPECT_TRUE(sameBytes(slurp(path), "T" + text));
}

TEST(Files, TabsOfLinesLeftAloneAreSaved)
{
    // Lines shown with their tabs expanded keep their tabs unless edited.
    Files files;
    std::string text = "all: a\n\tcc -o a a.c\n\t@echo\tdone\n";
    std::string path = files.put("Makefile", text);
    Qx q(withArgs({path}));
    ASSERT_TRUE(q.waitFor("cc -o a"));
    ASSERT_TRUE(save(q));
    EXPECT_TRUE(sameBytes(slurp(path), text));
    q.send(kFileEnd + kLineEnd + "!");
    ASSERT_TRUE(q.waitFor("done!"));
    ASSERT_TRUE(save(q));
    EXPECT_TRUE(sameBytes(slurp(path), "all: a\n\tcc -o a a.c\n        @echo   done!\n"));
    q.send(kQuit);
    ASSERT_TRUE(q.waitExit());
}

TEST(Files, LongLinesComeBackByteForByte)
{
    // A line longer than the line limit (2048) is shown cut into pieces,
    // the later ones beginning with 0x02; saving puts the pieces back
    // together, also where a read chunk ended inside the line. A file's own
    // lines beginning with 0x02 or the bookmark bytes keep them, beside a
    // long line or not.
    std::string longline;
    for (int i = 0; i < 12000; i++) longline += (char)('a' + i % 26);
    struct Case {
        const char *what;
        std::string text;
        int piece;   // the screen row of the first line that begins with 0x02
        const char *shown;   // what its first column shows: a cut's mark, or the file's own byte
        bool twoboxes = false;   // the split and the file type are told in two message boxes
    };
    for (const Case &c : {Case{"long line", "head\n" + longline + "\ntail\n", 3, "+"},
                          Case{"long line, MSDOS", "head\r\n" + longline + "\r\ntail\r\n", 3, "+", true},
                          Case{"long last line", "head\n" + longline + "\n", 3, "+"},
                          Case{"short lines with 0x02", "head\n\x02x\n\x02\ntail\n", 2, "B"},
                          Case{"0x02 lines beside a long line", "head\n\x02x\n" + longline + "\ntail\n", 2, "B"},
                          Case{"a long line like a bookmark",
                               "head\n\x11\x11 Bookmarked at 10:15 AM " + longline + "\ntail\n", 3, "+"}}) {
        SCOPED_TRACE(c.what);
        Files files;
        std::string path = files.put("long.txt", c.text);
        Qx q(withArgs({path}));
        ASSERT_TRUE(q.waitFor("head"));
        if (c.twoboxes) {
            // The second box waits until the first has been read.
            ASSERT_TRUE(q.waitFor("Other message boxes open. - Press a key:"));
            q.send(" ");
            ASSERT_TRUE(q.waitFor("Detected file type MSDOS"));
        }
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.cell(c.piece, 0).ch, c.shown);
        EXPECT_TRUE(q.cell(c.piece, 0).reverse);
        ASSERT_TRUE(save(q));
        EXPECT_TRUE(sameBytes(slurp(path), c.text));

        // An edit after the pieces, and one before them.
        std::string want = "Y" + c.text;
        if (size_t tail = want.rfind("tail"); tail != std::string::npos) {
            q.send(kFileEnd + kLineStart + "X");
            ASSERT_TRUE(q.waitFor("Xtail"));
            want.insert(tail, "X");
        }
        q.send(kFileTop + "Y");
        ASSERT_TRUE(q.waitFor("Yhead"));
        ASSERT_TRUE(save(q));
        EXPECT_TRUE(sameBytes(slurp(path), want));
        q.send(kQuit);
        ASSERT_TRUE(q.waitExit());
    }
}

// A text without a name saved under a folder picked in the browser: the
// name is asked again from that folder, so the text goes into a file there,
// not into a save that cannot replace a folder and leaves a temporary file.
TEST(Files, AFolderAnsweredForTheNameIsAskedAgain)
{
    e2e::Options o;
    o.files = {{".qxrc", "act=0\n"}};
    Qx q(o);
    fs::create_directory(q.workdir() + "/sub");
    const std::string sub = fs::canonical(q.workdir() + "/sub").string();
    ASSERT_TRUE(q.waitIdle());
    q.send("hello");
    ASSERT_TRUE(q.waitIdle());
    q.send(kSave);
    ASSERT_TRUE(q.waitFor("Enter output file name: ./"));
    ASSERT_TRUE(q.waitIdle());
    q.send("sub\r");
    ASSERT_TRUE(q.waitFor("Folders & Files"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\r");   // "./", the folder itself
    ASSERT_TRUE(q.waitFor("Enter output file name: " + sub + "/")) << q.dump();
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Overwrite")) << q.dump();
    q.send("n.txt\r");
    ASSERT_TRUE(q.waitFor("File saved  Press Return:")) << q.dump();
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(sameBytes(slurp(sub + "/n.txt"), "hello\n"));
    std::vector<std::string> left;
    for (auto &e : fs::directory_iterator(sub)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"n.txt"});
    EXPECT_NE(q.row(0).find("/sub/n.txt ["), std::string::npos) << "the text is named by the file it went to\n" << q.dump();
}

// ---- A file another program changed ----

const std::string kChangedAsk = "f.txt changed on disk since it was read. Replace it [y/n]? [N]:";

e2e::Options editing(const std::string &name, const std::string &text)
{
    e2e::Options o;
    o.files = {{name, text}};
    o.args = {name};
    return o;
}

void writeOver(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Sends the keys of a save and tells what came first: the question about a
// file changed on disk ("asked"), or the save's report ("saved", answered
// with Return).
std::string saveOutcome(Qx &q, const std::string &keys)
{
    q.send(keys);
    auto shown = [&] { return q.screen().contains("changed on disk") || q.screen().contains("File saved"); };
    if (!q.waitUntil(shown, "the question or the save's report")) return "neither";
    if (q.screen().contains("changed on disk")) return "asked";
    q.send("\r");
    return q.waitIdle() ? "saved" : "no key read";
}

// Every save over a file that another program wrote since it was read
// asks first; No leaves the file as that program wrote it, and the next
// save asks again; Yes replaces it (the other text goes to the backup
// folder), and the save after that asks nothing.
TEST(Files, AFileChangedOnDiskIsReplacedOnlyAfterAsking)
{
    const std::string theirs = "someone else wrote this\n";
    const struct {
        const char *what;
        std::string keys;
        bool stays;   // the file stays open afterwards
    } cases[] = {
        {"save", kSave, true},
        {"save and close", "\x0b\x04", false},
        {"save and suspend (with -x only a redraw)", "\x0b\x18", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qx q(editing("f.txt", "hello\n"));
        const std::string f = q.workdir() + "/f.txt";
        ASSERT_TRUE(q.waitIdle());
        q.send("X");
        ASSERT_TRUE(q.waitIdle());
        writeOver(f, theirs);

        q.send(c.keys);
        ASSERT_TRUE(q.waitFor(kChangedAsk));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(0).rfind(kChangedAsk, 0), 0u) << q.row(0);
        q.send("n");
        ASSERT_TRUE(q.waitFor("Disk file f.txt is unchanged."));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_TRUE(sameBytes(slurp(f), theirs));
        EXPECT_FALSE(fs::exists(q.home() + "/QXbackups"));
        q.send("\r");
        ASSERT_TRUE(q.waitFor("Xhello"));
        ASSERT_TRUE(q.waitIdle());

        q.send(c.keys);
        ASSERT_TRUE(q.waitFor(kChangedAsk)) << "asked again";
        ASSERT_TRUE(q.waitIdle());
        q.send("y");
        ASSERT_TRUE(q.waitFor("File saved  Press Return:"));
        q.send("\r");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_TRUE(sameBytes(slurp(f), "Xhello\n"));
        EXPECT_EQ(backups(q), std::vector<std::string>{"f.txt.0000"});
        EXPECT_TRUE(sameBytes(slurp(q.home() + "/QXbackups/f.txt.0000"), theirs));
        if (!c.stays) continue;
        q.send("Y");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(saveOutcome(q, kSave), "saved") << "the disk holds what was saved";
        EXPECT_TRUE(sameBytes(slurp(f), "XYhello\n"));
    }
}

// What counts as changed: the size or the time of the last change; a file
// made under the name of a new text meanwhile. A file deleted meanwhile
// holds nothing to lose, and saves under another name replace no file the
// text was read from.
TEST(Files, WhichSavesAskAboutAChangedFile)
{
    using Change = std::function<void(const std::string &)>;
    const Change nothing = [](const std::string &) {};
    const Change olderTime = [](const std::string &f) {
        struct timespec t[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), t, 0), 0);
    };
    const Change theirs = [](const std::string &f) { writeOver(f, "theirs\n"); };
    const Change removed = [](const std::string &f) { ASSERT_EQ(unlink(f.c_str()), 0); };
    const std::string rename = "\x0b\x0e" + std::string(5, '\x7f') + "g.txt\r";   // ^K^N, the name edited
    const std::string copy = "\x0b\x17" "copy.txt\r";                              // ^K^W
    const struct {
        const char *what;
        bool onDisk;      // f.txt is there at the start; else "New File" makes it
        Change change;    // what another program does to f.txt
        std::string keys;
        const char *outcome;
        const char *written;   // in the file saved: f.txt, or the other name
        const char *other;     // that other name, or ""
    } cases[] = {
        {"unchanged", true, nothing, kSave, "saved", "Xhello\n", ""},
        {"another size", true, theirs, kSave, "asked", nullptr, ""},
        {"the same size, another time", true, olderTime, kSave, "asked", nullptr, ""},
        {"deleted meanwhile", true, removed, kSave, "saved", "Xhello\n", ""},
        {"a new file, still not on disk", false, nothing, kSave, "saved", "X\n", ""},
        {"a new file, made meanwhile", false, theirs, kSave, "asked", nullptr, ""},
        {"renamed, then saved", true, theirs, rename + kSave, "saved", "Xhello\n", "g.txt"},
        {"a copy under another name", true, theirs, copy, "saved", "Xhello\n", "copy.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = editing("f.txt", "hello\n");
        if (!c.onDisk) o.files.clear();
        Qx q(o);
        const std::string f = q.workdir() + "/f.txt";
        if (!c.onDisk) {
            ASSERT_TRUE(q.waitFor("New File"));
            ASSERT_TRUE(q.waitIdle());
            q.send("y");
        }
        ASSERT_TRUE(q.waitIdle());
        q.send("X");
        ASSERT_TRUE(q.waitIdle());
        c.change(f);
        const std::string disk = fs::exists(f) ? slurp(f) : "<none>";
        EXPECT_EQ(saveOutcome(q, c.keys), c.outcome);
        if (*c.outcome == 'a') {
            EXPECT_TRUE(sameBytes(slurp(f), disk)) << "nothing written before the answer";
            continue;
        }
        const std::string saved = *c.other ? q.workdir() + "/" + c.other : f;
        EXPECT_TRUE(sameBytes(slurp(saved), c.written));
        if (*c.other) {
            EXPECT_TRUE(sameBytes(slurp(f), disk)) << "f.txt as the other program left it";
        }
    }
}

// The NotePad has no file of its own: the one its save chose at the
// prompt is where its next saves go, and a change another program makes
// to that file is asked about as for a file that was read.
TEST(Files, TheNotePadsFileChangedOnDiskIsReplacedOnlyAfterAsking)
{
    e2e::Options o;
    o.files = {{".qxrc", "act=0\n"}};
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(kNext);   // from the new UnTitled text to the NotePad
    ASSERT_TRUE(q.waitFor("NotePad"));
    q.send("pad");
    ASSERT_TRUE(q.waitIdle());
    q.send(kSave);
    ASSERT_TRUE(q.waitFor("Enter output file name: ./"));
    ASSERT_TRUE(q.waitIdle());
    q.send("pad.txt\r");
    ASSERT_TRUE(q.waitFor("File saved  Press Return:"));
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());
    const std::string f = q.workdir() + "/pad.txt";
    EXPECT_TRUE(sameBytes(slurp(f), "pad\n"));
    EXPECT_EQ(saveOutcome(q, kSave), "saved") << "unchanged on disk";

    writeOver(f, "theirs\n");
    EXPECT_EQ(saveOutcome(q, kSave), "asked");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("pad.txt changed on disk since it was read. Replace it"), std::string::npos) << q.row(0);
    q.send("n");
    ASSERT_TRUE(q.waitFor("is unchanged."));
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(sameBytes(slurp(f), "theirs\n"));
    EXPECT_EQ(saveOutcome(q, kSave), "asked");
    q.send("y");
    ASSERT_TRUE(q.waitFor("File saved  Press Return:"));
    q.send("\r");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(sameBytes(slurp(f), "pad\n"));
}

}  // namespace

