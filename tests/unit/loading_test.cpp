// Loading: files come back byte for byte (up to the normal line ends of
// their type) when saved unedited, whatever their line ends, long lines,
// odd bytes and sizes; the text type is found once and kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>

#include "roundtrip.h"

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
        {"CR NUL is one line end", std::string("a\r\0b\r\0", 6), "a\rb\r", 2},
        {"mixed ends: the first decides", std::string("a\r\nb\rc\nd\0e", 11), "a\r\nb\r\nc\r\nd\r\ne\r\n", 1},
        {"no final line end", "a\nb", "a\nb\n", 3},
        {"one line without an end keeps the default type", "abc", "abc\n", 3},
        {"NUL before the first LF decides nothing", std::string("x\0y\nz\n", 6), "x\ny\nz\n", 3},
        {"byte 0x80 in the first line", "\x80" "abc\nd\n", std::string("\x80" "abc\0d\0", 7), 4},
        {"invalid UTF-8 in the first line", "\xc3(\n", std::string("\xc3(\0", 3), 4},
        {"UTF-8 in the first line is text", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n\x80\n",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n\x80\n", 3},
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
    // unedited they hold the same lines, each ended by the type's line end.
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
    int slot = getafile(name);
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
    int slot = getafile(name);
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
            if (!l.empty() && l[0] == 0x02) joined += l.substr(1);
            else joined += (joined.empty() ? "" : "\n") + l;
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

TEST_F(Loading, ShortReadsAreNotTheEnd)
{
    // A pipe hands the data over in small pieces.
    std::string path = tmp / "fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string text = lines(300, 12);
    std::thread writer([&] {
        int fd = open(path.c_str(), O_WRONLY);
        for (size_t i = 0; i < text.size(); i += 97) {
            size_t n = std::min<size_t>(97, text.size() - i);
            if (write(fd, text.data() + i, n) != (ssize_t)n) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        close(fd);
    });
    char name[MAXFN];
    std::strcpy(name, path.c_str());
    int slot = getafile(name);
    writer.join();
    ASSERT_GT(slot, 1);
    EXPECT_EQ(finfo[slot].lastline, 300);
    EXPECT_STREQ(name, path.c_str());
}

TEST_F(Loading, ReadErrorLoadsAPartialFileWithoutItsName)
{
    // Reading this file fails at once with an I/O error.
    char name[MAXFN] = "/proc/self/mem";
    int slot = getafile(name);
    ASSERT_GT(slot, 1);
    EXPECT_STREQ(name, "") << "the load tail names it UnTitled";
    EXPECT_EQ(finfo[slot].lastline, 0);
}

TEST_F(Loading, NamesAreTakenAsGiven)
{
    writebytes(tmp / "present.txt", "p\n");
    char name[MAXFN];
    std::strcpy(name, (tmp / "pres").c_str());
    EXPECT_EQ(getfile(name), -2) << "no completion to another file";
    std::string doubled = tmp.path() + "//present.txt";
    std::strcpy(name, doubled.c_str());
    EXPECT_GT(getfile(name), 1) << "\"//\" inside a name is only a folder separator";
    std::strcpy(name, tmp.path().c_str());
    EXPECT_EQ(getfile(name), -2) << "a folder is no file";
}

TEST_F(Loading, SameFileUnderAnotherSpellingIsAlreadyLoaded)
{
    std::string path = tmp / "same.txt";
    writebytes(path, "s\n");
    int slot = qxtest::openfile(path);
    std::string other = tmp.path() + "/./same.txt";
    char name[MAXFN];
    std::strcpy(name, other.c_str());
    EXPECT_EQ(getfile(name), -3) << "the question was answered no";
    EXPECT_EQ(sysarg, slot);
    std::string link = tmp / "link.txt";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    std::strcpy(name, link.c_str());
    EXPECT_EQ(getfile(name), -3);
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
    qxtest::teardown();
    qxtest::Sizes small;
    small.xms = 5;
    qxtest::headless(small);
    std::string path = tmp / "big";
    writebytes(path, lines(400, 30));
    char name[MAXFN];
    std::strcpy(name, path.c_str());
    EXPECT_EQ(getafile(name), -4) << "answered no";
    EXPECT_EQ(USEDBLOCK, 0);
    EXPECT_EQ(usedfiles(), 2) << "the slot is free again";

    answer("y");
    std::strcpy(name, path.c_str());
    int slot = getafile(name);
    ASSERT_GT(slot, 1);
    EXPECT_STREQ(name, UNTITLED);
    EXPECT_EQ(finfo[slot].blocks, 5);
    EXPECT_GT(finfo[slot].lastline, 0);
    EXPECT_LT(finfo[slot].lastline, 400);
}

TEST_F(Loading, TypeOfAFirstChunk)
{
    struct {
        std::string bytes;
        int whole, type;
    } cases[] = {
        {"ab\r\n", 1, 1}, {"ab\rc", 1, 2}, {"ab\r", 1, 2}, {"ab\n", 1, 3},
        {std::string("a\0b\n", 4), 1, 3}, {std::string("a\0b", 3), 1, 4}, {"abc", 1, 0},
        {"abc", 0, 4}, {"\xc3\xa9\n", 1, 3}, {"\xc3\n", 1, 4}, {"\xed\xa0\x80\n", 1, 4},
        {"\xf4\x90\x80\x80\n", 1, 4}, {"\xe2\x82", 1, 4},
    };
    for (auto &c : cases)
        EXPECT_EQ(determineFtype(c.bytes.data(), (int)c.bytes.size(), c.whole), c.type) << c.bytes;
}

}  // namespace
