// Screen output as bytes: control bytes in reverse video, the clipping of a
// row, and the full redraw composed into one write and deferred while keys
// wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "headless.h"

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

// Control bytes written out, for the traces of failures.
std::string shown(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) out += c < 32 ? "^" + std::string(1, (char)(c + 64)) : std::string(1, (char)c);
    return out;
}

const std::string REV = "\x1b[7m", TEXT = "\x1b[0;30;106m", CE = "\x1b[K";

// Each write to the terminal arrives as one message, so a test sees how the
// output was cut into writes.
class Display : public ::testing::Test {
protected:
    int sock[2] = {-1, -1};
    void SetUp() override
    {
        qxtest::Sizes s;
        s.rowmax = 2;
        s.colmax = 9;
        qxtest::headless(s);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sock), 0);
        fcntl(sock[0], F_SETFL, O_NONBLOCK);
        termout = sock[1];
        nodisp = halfdone = 0;
        setansicolors();
    }
    void TearDown() override
    {
        termout = -1;
        nodisp = 1;
        close(sock[0]);
        close(sock[1]);
        qxtest::teardown();
    }
    std::vector<std::string> writes()
    {
        flushout();
        std::vector<std::string> all;
        std::vector<char> buf(1 << 16);
        for (ssize_t n; (n = recv(sock[0], buf.data(), buf.size(), 0)) > 0;) all.emplace_back(buf.data(), (size_t)n);
        return all;
    }
    std::string output()
    {
        std::string s;
        for (auto &w : writes()) s += w;
        return s;
    }
};

TEST_F(Display, ControlBytesShowAsReverseLetters)
{
    auto L = [](const std::string &c) { return REV + c + TEXT; };
    const std::string F = ".";   // a filler
    const struct {
        bool utf8;   // the terminal reads UTF-8
        const char *text;
        std::string shown;
    } cases[] = {
        {false, "a\x01" "b", "a" + L("A") + "b"},
        {false, "\t\x1b\x1f", L("I") + L("[") + L("_")},
        {false, "", ""},
        // DEL, and C1 controls, on an 8-bit terminal the single bytes
        // 0x80..0x9F; the bytes above them are the terminal's letters.
        {false, "\x7f\x80\x9b\x9d\x9f\xa0\xff", L("?") + L("@") + L("[") + L("]") + L("_") + "\xa0\xff"},
        {false, "\xc2\x9b" "2J", "\xc2" + L("[") + "2J"},
        {false, "\xc3\xa9\xe4\xb8\xad", "\xc3\xa9\xe4\xb8\xad"},
        // On a UTF-8 terminal a character shows as itself and a filler for
        // each byte it has more than columns, neighbouring marks and fillers
        // in one stretch of reverse video.
        {true, "\xc3\xa9 \xe2\x82\xac \xd0\xb6", "\xc3\xa9" + L(F) + " \xe2\x82\xac" + L(F + F) + " \xd0\xb6" + L(F)},
        {true, "\xe4\xb8\xad\xf0\x9f\x98\x80" "a", "\xe4\xb8\xad" + L(F) + "\xf0\x9f\x98\x80" + L(F + F) + "a"},
        // A C1 control in its two-byte form, and every byte that forms no
        // character (stray, after an overlong form, a surrogate, a character
        // cut short): marks, 80..9F the letters of their C0 partners, A0..FF
        // their Latin-1 letters.
        {true, "\xc2\x9b" "2J\xc2\x9d" "0;t\x07", L("\xc3\x82[") + "2J" + L("\xc3\x82]") + "0;t" + L("G")},
        {true, "\x9b\xe0\x82\x9b\xc0\x9b\xed\xa0\x80",
         L("[\xc3\xa0" "B[\xc3\x80[\xc3\xad\xc2\xa0@")},
        {true, "\xe2\x82", L("\xc3\xa2" "B")},
        {true, "\x01\xa9\x7f", L("A\xc2\xa9?")},
        // No column of its own, or none known: marks.
        {true, "e\xcc\x81", "e" + L("\xc3\x8c" "A")},
        {true, "\xf4\x8f\xbf\xbf", L("\xc3\xb4O\xc2\xbf\xc2\xbf")},
    };
    for (auto &c : cases) {
        usecharset(c.utf8 ? "C.UTF-8" : "C");
        ePrint(c.text);
        EXPECT_EQ(shown(output()), shown(c.shown)) << c.utf8 << " " << shown(c.text);
    }
    usecharset("C.UTF-8");
    // A row cut inside a character shows the bytes in view as fillers; a
    // wide character at the last column has no room for its glyph.
    ePrint("abcdefghi\xc3\xa9");
    EXPECT_EQ(output(), "abcdefghi\xc3\xa9");
    ePrint("abcdefghi\xe4\xb8\xad");
    EXPECT_EQ(output(), "abcdefghi" + L(F));
    std::string out;
    convertfrom(out, "\xe2\x82\xac" "ab", 1, 4, TEXT.c_str());
    EXPECT_EQ(out, L(F + F) + "ab") << "a character begun before what is shown";
    out.clear();
    convertfrom(out, "\xc2\x9b" "ab", 1, 3, TEXT.c_str());
    EXPECT_EQ(out, L("[") + "ab") << "one that shows as marks";
    // Messages show them so too, file names in them included.
    banner(outsidetext("f\xc2\x9b" "2J\xc3\xa9").c_str());
    out = output();
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos) << shown(out);
    EXPECT_NE(out.find("f" + L("\xc3\x82[") + "2J\xc3\xa9" + L(F)), std::string::npos) << shown(out);
    usecharset("C");

    // Without text colours the letter is ended by the attributes-off string.
    ansimode = 0;
    setansicolors();
    ePrint("\x02");
    EXPECT_EQ(output(), REV + "B" + NORMVIDEO);
}

// The character set is the C library's reading of the locale; the
// editor's own rules for bytes stay those of the C locale.
TEST(Charset, TheLocalesCharacterSet)
{
    const struct {
        const char *locale;
        bool utf8;
    } cases[] = {{"C.UTF-8", true}, {"C.utf8", true}, {"C", false}, {"POSIX", false}, {"xx_NOWHERE.UTF-8", false}};
    for (const auto &c : cases) {
        EXPECT_EQ(usecharset(c.locale), c.utf8) << c.locale;
        EXPECT_EQ(utf8terminal, c.utf8) << c.locale;
        EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C") << c.locale;
    }
    usecharset("C.UTF-8");
    const struct {
        const char *bytes;
        int length, width;
    } chars[] = {
        {"a", 0, -1},   {"\xc3\xa9", 2, 1},         {"\xe4\xb8\xad", 3, 2}, {"\xf0\x9f\x98\x80", 4, 2},
        {"\xcc\x81", 2, -1}, {"\xc2\x9b", 2, -1},   {"\xc0\x80", 0, -1},    {"\xed\xa0\x80", 0, -1},
        {"\xe2\x82", 0, -1}, {"\xf4\x90\x80\x80", 0, -1},
    };
    for (const auto &c : chars) {
        int w;
        EXPECT_EQ(utf8char(reinterpret_cast<const unsigned char *>(c.bytes), w), c.length) << shown(c.bytes);
        if (c.length) {
            EXPECT_EQ(w, c.width) << shown(c.bytes);
        }
    }
    usecharset("C");
}

TEST_F(Display, ARowShowsAtMostTheScreenWidth)
{
    // COLMAX 9: ten characters of text, however many bytes they become.
    ePrint("abcdefghijklmn");
    EXPECT_EQ(output(), "abcdefghij");
    ePrint("\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01");
    std::string ten;
    for (int i = 0; i < 10; i++) ten += REV + "A" + TEXT;
    EXPECT_EQ(output(), ten);

    // xPrint leaves room for what stands left of its column.
    xPrint("abcdefghijklmn", 1, 7);
    EXPECT_EQ(output(), "\x1b[3;8Habc");
    // At the last column or beyond: the cursor goes there, nothing is written.
    xPrint("abc", 0, 10);
    EXPECT_EQ(output(), "\x1b[2;11H");
    xPrint("abc", 0, 40);
    EXPECT_EQ(output(), "") << "the cursor stands there already";
}

TEST_F(Display, NothingIsWrittenWhileOutputIsSuppressed)
{
    nodisp = 1;
    ePrint("abc");
    xPrint("abc", 1, 1);
    strinvvideo("abc");
    drawall();
    EXPECT_TRUE(writes().empty());
}

// The rows composed by a redraw: from the status row's start to the end of
// the last row (which ends without a line break).
std::string rowsof(const std::string &out)
{
    size_t from = out.find("\x1b[1;1H\r\n");
    if (from == std::string::npos) return "<no redraw>";
    from += 6;
    size_t to = from;
    for (int r = 0; r <= ROWMAX; r++) to = out.find(CE, to) + CE.size();
    return out.substr(from, to - from);
}

TEST_F(Display, RedrawIsOneWriteOfEveryRow)
{
    qxtest::puttext({"one", "t\x01o", "a line longer than the row"});
    row = 1;
    col = 2;
    drawall();
    std::vector<std::string> w = writes();
    ASSERT_EQ(w.size(), 1u) << "the rows, the status row and the cursor in one write";
    EXPECT_EQ(w[0].find("\x1b[1;1H\r\n"), 0u) << "from the status row";
    EXPECT_EQ(rowsof(w[0]), "\r\none" + CE + "\r\nt" + REV + "A" + TEXT + "o" + CE + "\r\na line lon" + CE)
        << "no line break after the last row";
    EXPECT_NE(w[0].find("Line 1 [2,"), std::string::npos) << "the status row is repainted, as far as 10 columns hold it";
    EXPECT_EQ(w[0].substr(w[0].size() - 6), "\x1b[3;3H") << "the cursor back at the editing position";
    EXPECT_EQ(halfdone, 0);

    // Rows start at the horizontal offset; rows past the text are empty.
    qxtest::puttext({"abcdef"});
    curoff = 3;
    drawall();
    EXPECT_EQ(rowsof(output()), "\r\ndef" + CE + "\r\n" + CE + "\r\n" + CE);
}

TEST_F(Display, RedrawWaitsWhileKeysAreTypedAhead)
{
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    termin = keys[0];
    ASSERT_EQ(write(keys[1], "k", 1), 1);

    drawall();
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(halfdone, 1);
    EXPECT_EQ(nodisp, 1);
    EXPECT_EQ(savcount, 1) << "the waiting key went into the type-ahead buffer";

    // Once the keys are used up, the owed redraw paints the whole screen.
    clrcon();
    nodisp = 0;
    drawall();
    EXPECT_NE(rowsof(output()), "<no redraw>");
    EXPECT_EQ(halfdone, 0);
    EXPECT_EQ(nodisp, 0);

    termin = -1;
    close(keys[0]);
    close(keys[1]);
}

TEST_F(Display, CompositionHasRoomForRowsFullOfControlBytes)
{
    // Every column a control byte, in the widest colours there are.
    textfgcolor = 2147483647;
    textbgcolor = -2147483647;
    setansicolors();
    setdrawbuff();
    std::string row(20, '\x1b');
    qxtest::puttext({row, row, row});
    drawall();
    std::string one = REV + "[" + UNIXtextfgbg;
    std::string expect;
    for (int i = 0; i < 10; i++) expect += one;
    EXPECT_EQ(rowsof(output()), "\r\n" + expect + CE + "\r\n" + expect + CE + "\r\n" + expect + CE);
    defaultsettings();
}

TEST_F(Display, ReverseVideoText)
{
    strinvvideo("\x01label");
    EXPECT_EQ(output(), REV + "\x01label" + TEXT) << "written as it is";
}

// Without clear-to-end-of-line the erase writes blanks from where the
// output left the cursor to the row's last column (9 here), then puts the
// cursor back; attribute and other sequences take no column.
TEST_F(Display, EraseWithoutClearToEndOfLineFollowsTheCursor)
{
    static char noce[] = "";
    char *savedce = ce_termcap;
    ce_termcap = noce;
    const struct {
        const char *written;
        int column;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\x1b[7mA\x1b[0;30;106mb", 2},   // a control byte shown, in colours
        {"a\x1b]12;black\x07" "b", 2},    // the cursor colour
        {"a\x1b(Bb\x1b=", 2},             // a character set and the keypad
        {"abcd\b \b", 3},                 // a character rubbed out
        {"abc\r", 0},
        {"abcdefghijkl", 10},             // no further than the last column
    };
    for (auto &c : cases) {
        SCOPED_TRACE(shown(c.written));
        putcursor(1, 0);
        etype(c.written);
        output();
        eraseol();
        std::string want = std::string((size_t)std::max(0, 10 - c.column), ' ') + "\x1b[3;" +
                           std::to_string(c.column + 1) + "H";
        EXPECT_EQ(output(), want);
    }
    // A full redraw pads each row instead.
    qxtest::puttext({"abc", "", "a\x01"});
    drawall();
    const std::string rows = "\r\nabc" + std::string(7, ' ') + "\r\n" + std::string(10, ' ') + "\r\na" + REV + "A" +
                             TEXT + std::string(8, ' ');
    EXPECT_NE(output().find("\x1b[1;1H" + rows), std::string::npos);
    ce_termcap = savedce;
}

// Silent work nests: each scope puts back what was in force when it began,
// however it is left.
TEST(NodispGuard, NestedScopesEachPutBackTheirOwn)
{
    nodisp = 0;
    {
        NodispGuard outer(1);
        {
            NodispGuard inner(0);
            EXPECT_EQ(nodisp, 0);
            {
                NodispGuard innermost(1);
                EXPECT_EQ(nodisp, 1);
            }
            EXPECT_EQ(nodisp, 0);
        }
        EXPECT_EQ(nodisp, 1) << "the outer state survives the inner scopes";
        [] {
            NodispGuard left(0);
            return;
        }();
        EXPECT_EQ(nodisp, 1);
    }
    EXPECT_EQ(nodisp, 0);
}

TEST(Toprint, ARowShowsFromTheHorizontalOffset)
{
    qxtest::headless();
    curoff = 2;
    EXPECT_EQ(std::string(toprint("abcd")), "cd");
    EXPECT_EQ(std::string(toprint("a")), "") << "a line shorter than the offset shows nothing";
    curoff = 0;
    qxtest::teardown();
}

}  // namespace
