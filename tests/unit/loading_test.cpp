// Loading: files come back byte for byte (up to the normal line ends of
// their type) when saved unedited, whatever their line ends, long lines,
// odd bytes and sizes; the text type is found once and kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include "roundtrip.h"

#include "engine/base/buffers.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/files/loading.h"
#include "engine/files/saving.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::readbytes;
using qxtest::writebytes;

class Loading : public qxtest::FileTest {
protected:

    // Loads bytes from a file, saves them unedited; the saved bytes, which
    // a second save after every line passed through the screen rows repeats.
    std::string roundtrip(const std::string &bytes, int *type = nullptr, const std::string &name = "f.txt")
    {
        qxtest::Trip t = qxtest::loadsave(tmp / name, bytes, answer);
        EXPECT_TRUE(t.loaded) << "not loaded";
        if (type) *type = t.outtype;
        EXPECT_EQ(t.intype, t.outtype);
        EXPECT_EQ(t.saved, 1);
        EXPECT_EQ(t.resaved, 1);
        EXPECT_EQ(t.walked, t.first);
        return t.first;
    }

    // A fresh editor whose pool holds five blocks.
    void smallpool()
    {
        qxtest::teardown();
        qxtest::Sizes small;
        small.xms = 5;
        qxtest::headless(small);
    }

    // getafile on path; the name it left, which a partial load changes.
    Loaded load(const std::string &path, std::string &named)
    {
        char name[MAXFN];
        std::strcpy(name, path.c_str());
        Loaded r = getafile(name);
        named = name;
        return r;
    }
};

std::string lines(int n, int width)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        std::string l = std::to_string(i);
        l.resize(width, 'a' + i % 26);
        s += l + "\n";
    }
    return s;
}

TEST_F(Loading, SaveAfterLoadWritesTheSameBytes)
{
    // MAXLN is 80 and a block 1024 bytes here, so 79 characters still make
    // one line and a file of 1200 bytes spans two blocks.
    const std::string longline(200, 'x'), full(79, 'y'), over(80, 'y');
    struct Case {
        const char *what;
        std::string in, out;
        int type;
    } cases[] = {
        {"LF", "a\nb\n", "a\nb\n", 3},
        {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n", 1},
        {"CR", "a\rb\r", "a\rb\r", 2},
        {"NUL", std::string("a\0b\0", 4), std::string("a\0b\0", 4), 4},
        // Each line keeps the line end it was read with; one without gets
        // the type's.
        {"CR NUL is one line end, kept", std::string("a\r\0b\r\0", 6), std::string("a\r\0b\r\0", 6), 2},
        {"mixed ends: the first decides the type", std::string("a\r\nb\rc\nd\0e\0", 11),
         std::string("a\r\nb\rc\nd\0e\0", 11), 1},
        {"mixed ends, the last line without one", std::string("a\r\nb\rc\nd\0e", 10),
         std::string("a\r\nb\rc\nd\0e\r\n", 12), 1},
        {"no final line end", "a\nb", "a\nb\n", 3},
        {"one line without an end keeps the default type", "abc", "abc\n", 3},
        {"NUL before the first LF decides nothing", std::string("x\0y\nz\n", 6), std::string("x\0y\nz\n", 6), 3},
        // 8-bit bytes are text in any encoding: only the line ends decide.
        {"Latin-1", "caf\xe9\nbar\n", "caf\xe9\nbar\n", 3},
        {"Latin-1 with CR LF", "na\xefve\r\n\xff\r\n", "na\xefve\r\n\xff\r\n", 1},
        {"Latin-1 with CR", "\xe0 la\rcarte\r", "\xe0 la\rcarte\r", 2},
        {"Latin-1 without a line end keeps the default type", "caf\xe9", "caf\xe9\n", 3},
        {"byte 0x80 in the first line", "\x80" "abc\nd\n", "\x80" "abc\nd\n", 3},
        {"invalid UTF-8 in the first line", "\xc3(\n", "\xc3(\n", 3},
        {"UTF-8 in the first line is text", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n\x80\n",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n\x80\n", 3},
        {"8-bit bytes over the whole first chunk", std::string(1500, '\xe9') + "\r\nx\r\n",
         std::string(1500, '\xe9') + "\r\nx\r\n", 1},
        {"NUL line ends with 8-bit bytes", std::string("\xe9t\xe9\0\xff\0", 6), std::string("\xe9t\xe9\0\xff\0", 6), 4},
        {"a line of MAXLN-1 characters", full + "\n", full + "\n", 3},
        {"a line of MAXLN characters", over + "\r\nz\r\n", over + "\r\nz\r\n", 1},
        {"a long line", longline + "\nend\n", longline + "\nend\n", 3},
        {"a first line longer than a block", std::string(3000, 'q') + "\r\nend\r\n",
         std::string(3000, 'q') + "\r\nend\r\n", 1},
        // A block reads 994 bytes here: these CRs end the first chunk.
        {"a lone CR ending a chunk inside a long line", std::string(993, 'x') + "\ry\r",
         std::string(993, 'x') + "\ry\r", 2},
        {"a CR LF split between chunks", std::string(993, 'x') + "\r\ny\r\n",
         std::string(993, 'x') + "\r\ny\r\n", 1},
        {"a long last line without an end", "a\n" + longline, "a\n" + longline + "\n", 3},
        {"empty lines at the end", "a\n\n\n", "a\n\n\n", 3},
        {"only empty lines", "\n\n", "\n\n", 3},
        {"empty file", "", "", 3},
        {"just over one block", lines(120, 9), lines(120, 9), 3},
        {"many blocks", lines(2000, 30), lines(2000, 30), 3},
    };
    int i = 0;
    for (const Case &c : cases) {
        int type = 0;
        std::string got = roundtrip(c.in, &type, "case" + std::to_string(i++));
        EXPECT_EQ(got, c.out) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
    }
}

TEST_F(Loading, RandomFilesComeBackLineForLine)
{
    // Random texts with every kind of line end, lines around the line limit
    // and far beyond it, and CRs at every place a chunk can end: saved
    // unedited they come back byte for byte, a last line without an end
    // ended by the type's line end.
    std::mt19937 rng(12345);
    const char *ends[] = {"\n", "\r\n", "\r", "\0", "\r\0"};
    for (int round = 0; round < 60; round++) {
        std::string in;
        int n = 1 + (int)(rng() % 80);
        for (int i = 0; i < n; i++) {
            int len = rng() % 4 == 0 ? (int)(rng() % 1500) : (int)(rng() % 90);
            for (int k = 0; k < len; k++) in += (char)('a' + rng() % 26);
            int e = (int)(rng() % 5);
            in.append(ends[e], e >= 3 ? (e == 3 ? 1 : 2) : std::strlen(ends[e]));
        }
        if (rng() % 3 == 0) in += "tail";
        int type = 0;
        std::string got = roundtrip(in, &type, "r" + std::to_string(round));
        std::string want = qxtest::wanted(in, type);
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        ASSERT_EQ(got, want) << "round " << round;
        ASSERT_EQ(lastline, (int)qxtest::gettext().size()) << "round " << round;
    }
}

TEST_F(Loading, LongLinesAreSplitWithAMark)
{
    std::string path = tmp / "long";
    writebytes(path, std::string(79, 'a') + "\n" + std::string(80, 'b') + "\n");
    char name[MAXFN];
    std::strcpy(name, path.c_str());
    int slot = getafile(name).slot;
    ASSERT_GT(slot, 1);
    EXPECT_EQ(splitlines, 1);
    EXPECT_EQ(finfo[slot].lastline, 3);
    qxtest::openfile(path);   // already loaded: its slot becomes current
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{std::string(79, 'a'), std::string(79, 'b'), "\x02" "b"}));
}

TEST_F(Loading, ConvertingWithoutAFreeBlockWorksInPlace)
{
    // Lines far over the limit in every block, converted when no block is
    // left to convert into.
    std::string text;
    for (int i = 0; i < 12; i++) text += std::string(700 + i, (char)('a' + i)) + "\n";
    std::string path = tmp / "tight";
    writebytes(path, text);
    char name[MAXFN];
    std::strcpy(name, path.c_str());
    int slot = getafile(name).slot;
    ASSERT_GT(slot, 1);
    while (crBLOCK() >= 0) {}
    int total = 0;
    for (int n = 0; getmeminfoindex(slot, n) >= 0; n++) total += meminfo[getmeminfoindex(slot, n)].lines;
    EXPECT_EQ(total, finfo[slot].lastline);
    std::string joined;
    int first = startindex(slot);
    for (int n = 0; n < finfo[slot].blocks; n++) {
        const char *b = getmemblock(meminfo[first + n].block);
        for (auto &l : qxtest::splitlines(b, b + meminfo[first + n].bytes)) {
            if (storedmarks(l.c_str()).bits & MARK_PIECE) joined += storedtext(l.c_str());
            else joined += (joined.empty() ? "" : "\n") + std::string(storedtext(l.c_str()));
        }
    }
    EXPECT_EQ(joined + "\n", text);
}

TEST_F(Loading, TypeIsFoundOnceAndKeptPerSlot)
{
    // A UNIX file whose later blocks hold CR LF ends stays UNIX after every
    // block is converted, and injecting a DOS file does not change it.
    std::string path = tmp / "unix";
    writebytes(path, lines(50, 20) + std::string(600, 'z') + "\r\n" + "a\r\nb\r\n");
    std::string dos = tmp / "dos";
    writebytes(dos, "x\r\ny\r\n");
    int slot = qxtest::openfile(path);
    EXPECT_EQ(intexttype, 3);
    for (int n = 0; getmeminfoindex(slot, n) >= 0; n++) {}
    EXPECT_EQ(intexttype, 3);
    std::strcpy(sysv, dos.c_str());
    ASSERT_EQ(injectFile(sysv), 0);
    EXPECT_EQ(intexttype, 3);
    EXPECT_EQ(outtexttype, 3);
    EXPECT_EQ(filekind, 1) << "the injected type is only reported";

    // A one-line file without an end loaded while a MAC file is current
    // takes the default type, not the current file's.
    std::string mac = tmp / "mac";
    writebytes(mac, "m\rn\r");
    qxtest::openfile(mac);
    ASSERT_EQ(intexttype, 2);
    std::string one = tmp / "one";
    writebytes(one, "abc");
    qxtest::openfile(one);
    EXPECT_EQ(intexttype, finfo[0].intexttype);
    qxtest::switchslot(slot);
    EXPECT_EQ(intexttype, 3);
}

// The line ends found at the ends of the read chunks are reported when
// they differ from the type of the file being edited while it loads.
TEST_F(Loading, DetectedTypeIsComparedWithTheFileBeingEdited)
{
    // Each file spans two chunks; what ends the first chunk is the kind.
    std::string dos;
    for (int i = 0; i < 60; i++) dos += std::string(19, 'b') + "\r\n";
    const struct {
        const char *what;
        std::string bytes;
        int current;   // type of the file being edited
        int reported;  // filekind, 0 for nothing
    } cases[] = {
        {"UNIX file while a DOS file is edited", lines(60, 19), 1, 3},
        {"UNIX file while a UNIX file is edited", lines(60, 19), 3, 0},
        {"DOS ends after an LF while a DOS file is edited", "a\n" + dos, 1, 0},
        {"DOS ends after an LF while a UNIX file is edited", "a\n" + dos, 3, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = tmp / ("kind" + std::to_string(n++));
        writebytes(path, c.bytes);
        ASSERT_GT(c.bytes.size(), (size_t)SIZEBLOCK);
        intexttype = outtexttype = c.current;
        filekind = 0;
        char name[MAXFN];
        std::strcpy(name, path.c_str());
        int slot = getafile(name).slot;
        ASSERT_GT(slot, 1);
        EXPECT_EQ(filekind, c.reported);
        EXPECT_EQ(intexttype, c.current) << "the edited file keeps its type";
        scrapfile(slot);
    }
}

TEST_F(Loading, OnlyRegularFilesAreRead)
{
    // Each of these would block the open or the reads, never end, or holds
    // no text: refused before a slot or a block is taken.
    std::string fifo = tmp / "fifo", sock = tmp / "sock", dir = tmp / "dir", blk = tmp / "blk";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(symlink(fifo.c_str(), (tmp / "tofifo").c_str()), 0);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, sock.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    std::vector<std::string> refused = {fifo, tmp / "tofifo", sock, dir, "/dev/null", "/dev/zero", "/dev/tty"};
    // Making a block device node needs the right to do so.
    if (mknod(blk.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0) refused.push_back(blk);
    const int files = usedfiles(), blocks = USEDBLOCK;
    for (const std::string &path : refused) {
        char name[MAXFN];
        std::strcpy(name, path.c_str());
        EXPECT_EQ(getafile(name).result, LOAD_NOTAFILE) << path;
        EXPECT_STREQ(name, path.c_str());
        EXPECT_EQ(usedfiles(), files) << path;
        EXPECT_EQ(USEDBLOCK, blocks) << path;
    }
    close(s);

    // A link to a regular file is that file.
    writebytes(tmp / "real", "r1\nr2\n");
    ASSERT_EQ(symlink((tmp / "real").c_str(), (tmp / "toreal").c_str()), 0);
    char name[MAXFN];
    std::strcpy(name, (tmp / "toreal").c_str());
    int slot = getafile(name).slot;
    ASSERT_GT(slot, 1);
    EXPECT_EQ(finfo[slot].lastline, 2);
}

TEST_F(Loading, OpeningSomethingElseOnlyTellsSo)
{
    // Through the open command: a message and a key, no "New File" offer
    // (it would later write over the FIFO's name), the current file stays.
    std::string fifo = tmp / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int before = curfile, files = usedfiles();
    answer("y");   // a "New File" question would take it; the message drops it
    qxtest::openfile(fifo);
    EXPECT_EQ(curfile, before);
    EXPECT_EQ(usedfiles(), files);

    // Injecting one leaves the text as it was.
    qxtest::puttext({"a", "b"});
    row = 1;
    lncount = 2;
    std::strcpy(sysv, fifo.c_str());
    EXPECT_EQ(injectFile(sysv), LOAD_NOTAFILE);
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(usedfiles(), files);
}

TEST_F(Loading, ReadErrorLoadsAPartialFileWithoutItsName)
{
    // Reading this file fails at once with an I/O error.
    char name[MAXFN] = "/proc/self/mem";
    int slot = getafile(name).slot;
    ASSERT_GT(slot, 1);
    EXPECT_STREQ(name, "") << "the load tail names it UnTitled";
    EXPECT_EQ(finfo[slot].lastline, 0);
}

TEST_F(Loading, NamesAreTakenAsGiven)
{
    writebytes(tmp / "present.txt", "p\n");
    char name[MAXFN];
    std::strcpy(name, (tmp / "pres").c_str());
    EXPECT_EQ(getfile(name).result, LOAD_CANTOPEN) << "no completion to another file";
    std::string doubled = tmp.path() + "//present.txt";
    std::strcpy(name, doubled.c_str());
    EXPECT_GT(getfile(name).slot, 1) << "\"//\" inside a name is only a folder separator";
    std::strcpy(name, tmp.path().c_str());
    EXPECT_EQ(getfile(name).result, LOAD_NOTAFILE) << "a folder is no file";
}

TEST_F(Loading, SameFileUnderAnotherSpellingIsAlreadyLoaded)
{
    std::string path = tmp / "same.txt";
    writebytes(path, "s\n");
    int slot = qxtest::openfile(path);
    std::string other = tmp.path() + "/./same.txt";
    char name[MAXFN];
    std::strcpy(name, other.c_str());
    EXPECT_EQ(getfile(name).result, LOAD_DECLINED) << "the question was answered no";
    EXPECT_EQ(sysarg, slot);
    std::string link = tmp / "link.txt";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    std::strcpy(name, link.c_str());
    EXPECT_EQ(getfile(name).result, LOAD_DECLINED);
}

TEST_F(Loading, InjectGoesInAtTheCursorRow)
{
    std::string path = tmp / "three";
    writebytes(path, "i1\ni2\ni3\n");
    std::vector<std::string> text;
    for (int i = 1; i <= 8; i++) text.push_back("t" + std::to_string(i));
    qxtest::puttext(text);
    row = 5;
    lncount = 6;
    std::strcpy(sysv, path.c_str());
    ASSERT_EQ(injectFile(sysv), 0);
    EXPECT_STREQ(line[5], "i1");
    EXPECT_STREQ(line[8], "t6");
    EXPECT_EQ(lastline, 11);
    std::vector<std::string> want = {"t1", "t2", "t3", "t4", "t5", "i1", "i2", "i3", "t6", "t7", "t8"};
    EXPECT_EQ(qxtest::gettext(), want);

    // Below the end of the text the rows up to the cursor become lines.
    qxtest::puttext({"a", "b"});
    row = 4;
    lncount = 5;
    std::strcpy(sysv, path.c_str());
    ASSERT_EQ(injectFile(sysv), 0);
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"a", "b", "", "", "i1", "i2", "i3"}));
    EXPECT_STREQ(line[4], "i1");

    // An empty file adds nothing, not even those rows.
    writebytes(tmp / "empty", "");
    qxtest::puttext({"a"});
    row = 4;
    lncount = 5;
    std::strcpy(sysv, (tmp / "empty").c_str());
    ASSERT_EQ(injectFile(sysv), 0);
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"a"}));
    std::strcpy(sysv, (tmp / "missing").c_str());
    EXPECT_EQ(injectFile(sysv), -1);
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"a"}));
}

TEST_F(Loading, OutOfBlocksAsksWhetherToKeepThePartRead)
{
    smallpool();
    std::string path = tmp / "big", name;
    writebytes(path, lines(400, 30));
    EXPECT_EQ(load(path, name).result, LOAD_NOBLOCKS) << "answered no";
    EXPECT_EQ(USEDBLOCK, 0);
    EXPECT_EQ(usedfiles(), 2) << "the slot is free again";

    answer("y");
    int slot = load(path, name).slot;
    ASSERT_GT(slot, 1);
    EXPECT_EQ(name, UNTITLED);
    EXPECT_TRUE(finfo[slot].partial);
    EXPECT_EQ(LOADRESERVE, 1) << "a pool of five blocks keeps one to leave the file";
    EXPECT_EQ(finfo[slot].blocks, 4);
    EXPECT_EQ(MAXBLOCK - USEDBLOCK, LOADRESERVE);
    EXPECT_GT(finfo[slot].lastline, 0);
    EXPECT_LT(finfo[slot].lastline, 400);
}

// Converting a raw block takes another block, which may make the pool's
// tables grow and move: the conversion still lands in the right entry.
TEST_F(Loading, ConvertingWhileThePoolsTablesGrow)
{
    std::string path = tmp / "one";
    writebytes(path, "a\r\nb\r\n");
    // Each pass takes the block freed by the pass before for the file and
    // a new one for its conversion, so one pass meets each size of tables.
    for (int pass = 0; pass < 300; pass++) {
        std::string name;
        int slot = load(path, name).slot;
        ASSERT_GT(slot, 0) << pass;
        int p = getmeminfoindex(slot, 0);
        ASSERT_GE(p, 0);
        ASSERT_EQ(meminfo[p].raw, 0) << pass;
        ASSERT_EQ(meminfo[p].lines, 2) << pass;
        ASSERT_EQ(std::string(getmemblock(meminfo[p].block), 4), std::string("a\0b\0", 4)) << pass;
        if (pass % 2) scrapfile(slot);   // and keep half of them, so the pool grows
    }
}

// Loading takes no new block that would leave the machine short of memory:
// it stops as when the pool is full. Blocks freed before cost nothing and
// are still taken.
TEST_F(Loading, LoadingLeavesTheMachineItsMemory)
{
    LOADFLOOR = 1LL << 62;   // more than any machine has
    std::string path = tmp / "big", name;
    writebytes(path, lines(400, 30));
    EXPECT_EQ(load(path, name).result, LOAD_NOBLOCKS) << "no new block, and the part was not kept";
    EXPECT_EQ(USEDBLOCK, 0);

    std::vector<int> taken;
    for (int i = 0; i < 20; i++) taken.push_back(crBLOCK());
    for (int b : taken) ASSERT_EQ(rlBLOCK(b), 0);
    int whole = load(path, name).slot;
    ASSERT_GT(whole, 0) << "the freed blocks are taken again";
    EXPECT_EQ(name, path);
    EXPECT_FALSE(finfo[whole].partial);
    const int blocks = finfo[whole].blocks;
    ASSERT_LT(blocks, 20);

    answer("y");
    int part = load(path, name).slot;
    ASSERT_GT(part, 0);
    EXPECT_EQ(name, UNTITLED);
    EXPECT_EQ(finfo[part].blocks, 20 - blocks);
    EXPECT_TRUE(finfo[part].partial);
}

// The part of a file that fitted is never saved over that file (by any of
// its names) without the user being told that it is only a part.
TEST_F(Loading, ThePartReadIsNotSavedOverItsFileUnasked)
{
    smallpool();
    const std::string path = tmp / "big", hard = tmp / "hard", other = tmp / "other";
    const std::string whole = lines(400, 30);
    writebytes(path, whole);
    ASSERT_EQ(link(path.c_str(), hard.c_str()), 0);
    answer("y");   // No blocks. Proceed
    int slot = qxtest::openfile(path);
    ASSERT_GT(slot, 1);
    ASSERT_STREQ(finfo[slot].name, UNTITLED);
    ASSERT_TRUE(finfo[slot].partial);
    char name[MAXFN];
    for (const std::string &target : {path, hard}) {
        answer("n");
        std::strcpy(name, target.c_str());
        EXPECT_EQ(writeFile(name), SAVE_FAILED) << target;
        EXPECT_EQ(readbytes(path), whole);
    }
    // Another file takes the part without a question (a Return would be a no).
    std::strcpy(name, other.c_str());
    EXPECT_EQ(writeFile(name), SAVE_DONE);
    const std::string part = readbytes(other);
    EXPECT_LT(part.size(), whole.size());
    EXPECT_EQ(whole.substr(0, part.size()), part);
    // Told, the user may still want it.
    answer("y");
    std::strcpy(name, path.c_str());
    EXPECT_EQ(writeFile(name), SAVE_DONE);
    EXPECT_EQ(readbytes(path), part);
}

TEST_F(Loading, TypeOfAFirstChunk)
{
    // whole: the chunk is the whole file. 0: the default types stay.
    struct {
        const char *what;
        std::string bytes;
        int whole, type;
    } cases[] = {
        {"CR LF", "ab\r\n", 1, 1},
        {"CR", "ab\rc", 1, 2},
        {"CR ending the file", "ab\r", 1, 2},
        {"LF", "ab\n", 1, 3},
        {"mixed: CR LF first", "a\r\nb\rc\nd", 1, 1},
        {"mixed: CR first", "a\rb\r\nc\n", 1, 2},
        {"mixed: LF first", "a\nb\r\n", 1, 3},
        {"NUL before the LF", std::string("a\0b\n", 4), 1, 3},
        {"NUL line ends only", std::string("a\0b\0", 4), 1, 4},
        {"NUL line ends with 8-bit bytes", std::string("\xe9\0\xff\0", 4), 1, 4},
        {"no line end", "abc", 1, 0},
        {"no line end in a chunk that is not the whole file", "abc", 0, 4},
        {"Latin-1", "caf\xe9\nbar\n", 1, 3},
        {"Latin-1 with CR LF", "caf\xe9\r\n", 1, 1},
        {"Latin-1 with CR", "\xff\xfe\rx", 1, 2},
        {"Latin-1 without a line end", "caf\xe9", 1, 0},
        {"UTF-8", "\xc3\xa9\xe2\x82\xac\n", 1, 3},
        {"invalid UTF-8: lone lead byte", "\xc3\n", 1, 3},
        {"invalid UTF-8: surrogate", "\xed\xa0\x80\r\n", 1, 1},
        {"invalid UTF-8: above U+10FFFF", "\xf4\x90\x80\x80\n", 1, 3},
        {"cut UTF-8 sequence without a line end", "\xe2\x82", 1, 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(determineFtype(c.bytes.data(), (int)c.bytes.size(), c.whole), c.type) << c.what;
}

}  // namespace
