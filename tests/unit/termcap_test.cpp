// The termcap reader: finding an entry, tc= links, decoding capabilities,
// the built-in entry, sizes, tgoto, and the limits of every buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "inchild.h"
#include "tempfolder.h"

#include "console/terminal/display.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

const std::string mainfile = std::string(QX_TEST_DATA) + "/termcap/main.tc";

// Every test starts without TERMCAP, TERM and QXEINIT and with the sizes of
// the default settings; all of it is put back afterwards.
class Termcap : public ::testing::Test {
protected:
    static constexpr const char *vars[3] = {"TERMCAP", "TERM", "QXEINIT"};
    std::optional<std::string> saved[3];
    int rowmax = ROWMAX, colmax = COLMAX, maxln = MAXLN, savednodisp = nodisp, savedtermout = termout;
    std::string tempfile;

    void SetUp() override
    {
        for (int i = 0; i < 3; i++) {
            if (const char *v = std::getenv(vars[i])) saved[i] = v;
            unsetenv(vars[i]);
        }
        MAXLN = 2048;
    }

    void TearDown() override
    {
        for (int i = 0; i < 3; i++) {
            if (saved[i])
                setenv(vars[i], saved[i]->c_str(), 1);
            else
                unsetenv(vars[i]);
        }
        nodisp = 1;
        termout = -1;
        decodetermcap(-1, "");   // the built-in description again, for the tests that follow
        ROWMAX = rowmax, COLMAX = colmax, MAXLN = maxln, nodisp = savednodisp, termout = savedtermout;
        if (!tempfile.empty()) unlink(tempfile.c_str());
    }

    // A termcap file holding the text; TERMCAP names it.
    void usefile(const std::string &text)
    {
        char name[] = "/tmp/qx-termcap-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
        close(fd);
        tempfile = name;
        setenv("TERMCAP", name, 1);
    }

    // Looks the terminal up and decodes it, as start-up does after naming it.
    int load(const char *name)
    {
        int r = tgetent(mytermcapbuf, name);
        decodetermcap(r, name);
        return r;
    }

    // Decodes with output on, returning what went to the terminal.
    std::string loadshown(const char *name)
    {
        int fd[2];
        EXPECT_EQ(pipe(fd), 0);
        nodisp = 0;
        termout = fd[1];
        load(name);
        flushout();
        termout = -1;
        nodisp = 1;
        close(fd[1]);
        std::string out;
        char buf[256];
        ssize_t n;
        while ((n = read(fd[0], buf, sizeof buf)) > 0) out.append(buf, n);
        close(fd[0]);
        return out;
    }
};

std::string entrytext(const char *text)
{
    std::strcpy(mytermcapbuf, text);
    eebuf = mytermcapbuf;
    return mytermcapbuf;
}

std::string cap(const char *id)
{
    char area[TCAPVALUE], *p = area;
    const char *v = tgetstr(id, &p);
    return v ? std::string(v) : std::string("<absent>");
}

TEST_F(Termcap, EntryFoundByAnyOfItsNamesAndJoinedFromItsLines)
{
    setenv("TERMCAP", mainfile.c_str(), 1);
    for (const char *name : {"ansi", "ansi-xx", "generic ansi"}) {
        ASSERT_EQ(tgetent(mytermcapbuf, name), 1) << name;
        // Continuation lines lose their backslash and leading blanks; the
        // comment and the empty line inside the entry are passed over.
        EXPECT_EQ(std::string(mytermcapbuf),
                  "ansi|ansi-xx|generic ansi::cm=\\E[%i%d;%dH:co#100:li#30::al=\\E[L:dl=\\E[M:ce=\\E[K:"
                  "cd=\\E[J::cs=\\E[%i%d;%dr:sf=\\ED:sr=\\EM::so=\\E[7m:se=\\E[27m:me=\\E[0m:md=\\E[1m:"
                  ":rs=\\Ec:ks=\\E[?1h:ke=\\E[?1l:bl=^G:")
            << name;
    }
    for (const char *name : {"ans", "ansi-x", "cm=\\E[%i%d;%dH", ""}) {
        EXPECT_EQ(tgetent(mytermcapbuf, name), *name ? 0 : -1) << name;
        EXPECT_STREQ(mytermcapbuf, "") << name;
    }
}

TEST_F(Termcap, EntryLinesAndTheEndOfTheFile)
{
    setenv("TERMCAP", mainfile.c_str(), 1);
    // A head line where a continuation was due ends the entry.
    ASSERT_EQ(tgetent(mytermcapbuf, "cut"), 1);
    EXPECT_STREQ(mytermcapbuf, "cut|continued past the end:cm=\\E[%i%d;%dH::ce=\\E[K:");
    ASSERT_EQ(tgetent(mytermcapbuf, "next"), 1);
    EXPECT_STREQ(mytermcapbuf, "next|the next entry:cm=\\E[H:ce=\\E[K:");
    // The file ends where a continuation was due.
    EXPECT_EQ(tgetent(mytermcapbuf, "broken"), -1);

    // An unterminated last line is still an entry; a head line is never one
    // that begins with a blank.
    usefile("x|y:cm=A:ce=B:\n y|z:cm=C:\ny|w:cm=D:");
    EXPECT_EQ(tgetent(mytermcapbuf, "y"), 1);
    EXPECT_STREQ(mytermcapbuf, "x|y:cm=A:ce=B:");
    EXPECT_EQ(tgetent(mytermcapbuf, "w"), 1);
    EXPECT_STREQ(mytermcapbuf, "y|w:cm=D:");
    EXPECT_EQ(tgetent(mytermcapbuf, "z"), 0);
}

TEST_F(Termcap, TheSourceTermcapNames)
{
    // A path, or a value whose second character is ':', names a file.
    setenv("TERMCAP", "/nonexistent/termcap", 1);
    EXPECT_EQ(tgetent(mytermcapbuf, "ansi"), -1);
    setenv("TERMCAP", "x:/nonexistent", 1);
    EXPECT_EQ(tgetent(mytermcapbuf, "x"), -1);

    // Anything else is the entry itself, when it names the terminal.
    setenv("TERMCAP", "xterm|vs100|xterm terminal:co#132:cm=\\E[%i%d;%dH:ce=\\E[K:", 1);
    ASSERT_EQ(tgetent(mytermcapbuf, "vs100"), 1);
    EXPECT_STREQ(mytermcapbuf, "xterm|vs100|xterm terminal:co#132:cm=\\E[%i%d;%dH:ce=\\E[K:");
    decodetermcap(1, "vs100");
    EXPECT_EQ(COLMAX, 130);
    EXPECT_STREQ(termtype, "vs100");
}

TEST_F(Termcap, TcJoinsTheReferencedEntry)
{
    setenv("TERMCAP", mainfile.c_str(), 1);
    ASSERT_EQ(tgetent(mytermcapbuf, "child"), 1);
    EXPECT_STREQ(mytermcapbuf, "child|child of vt100:co#132:vt100|vt100-am|dec vt100::cm=5\\E[%i%d;%dH:co#80:"
                               "li#24:ce=3*\\E[K:cd=2.5*\\E[J:al=.5\\E[L:");
    decodetermcap(1, "child");
    EXPECT_EQ(COLMAX, 130);   // its own co comes first
    EXPECT_EQ(ROWMAX, 22);
    EXPECT_STREQ(cm_termcap, "\x1b[%i%d;%dH");

    // The joined entry's names take no part in lookups: "linux" must not
    // hide li.
    ASSERT_EQ(load("mine"), 1);
    EXPECT_EQ(tgetnum("li"), 25);
    EXPECT_EQ(COLMAX, 88);
    EXPECT_EQ(ROWMAX, 23);

    // Only one level is followed.
    ASSERT_EQ(tgetent(mytermcapbuf, "grand"), 1);
    EXPECT_NE(std::strstr(mytermcapbuf, ":tc=vt100:"), nullptr);
    EXPECT_EQ(tgetnum("li"), 40);
    EXPECT_EQ(tgetnum("co"), 132);
    EXPECT_EQ(cap("cm"), "<absent>");

    // A reference that is not there, or is empty, leaves no entry.
    EXPECT_EQ(tgetent(mytermcapbuf, "lost"), 0);
    usefile("e|empty tc:cm=A:ce=B:tc=:\n");
    EXPECT_EQ(tgetent(mytermcapbuf, "e"), -1);
}

TEST_F(Termcap, CapabilityLookups)
{
    // Only the first field that begins with the name counts; the names
    // field is never searched.
    entrytext("li#99|linux:li#25:col=3:co#80:co#90:ab@:ab=x:cd:cd=y:n1#:n2#007x:");
    struct Case {
        const char *id;
        int num;
        const char *str;
    } cases[] = {
        {"li", 25, "<absent>"}, {"co", -1, "<absent>"}, {"ab", -1, "<absent>"}, {"cd", -1, "<absent>"},
        {"n1", 0, "<absent>"},  {"n2", 7, "<absent>"},  {"zz", -1, "<absent>"}, {"l", -1, "<absent>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tgetnum(c.id), c.num) << c.id;
        EXPECT_EQ(cap(c.id), c.str) << c.id;
    }
    char list[] = "xterm|vs100|xterm terminal:a|b:co#80:";
    EXPECT_EQ(findName(list, "vs100", '|'), list + 6);
    EXPECT_EQ(findName(list, "xterm terminal", '|'), list + 12);
    for (const char *n : {"term", "vs10", "b", ""}) EXPECT_EQ(findName(list, n, '|'), nullptr) << n;
    EXPECT_EQ(findName(list, "co", ':'), list + std::strlen("xterm|vs100|xterm terminal:a|b:co"));
}

TEST_F(Termcap, StringDecoding)
{
    entrytext("t:a1=\\E\\e\\b\\f\\n\\r\\t:a2=\\200\\072\\7\\0101:a3=\\:\\\\\\^\\q:a4=^[^H^h^::a5=x=y|z:"
              "a6=:a7=\\E\\:b:a9=\\2337m\\3771:a8=tail^");
    struct Case {
        const char *id, *value;
    } cases[] = {
        {"a1", "\x1b\x1b\b\f\n\r\t"},
        {"a2", "\x80:\a\b" "1"},   // three octal digits at most: \0101 is \010 and a 1
        {"a9", "\x9b" "7m\xff" "1"},   // an 8-bit CSI, then text
        {"a3", ":\\^q"},
        {"a4", "\x1b\b(\xfa"},   // no case folding; ^: is ':'-64, then the field ends
        {"a5", "x=y|z"},
        {"a6", ""},
        {"a7", "\x1b:b"},
        {"a8", "tail"},
    };
    for (const Case &c : cases) EXPECT_EQ(cap(c.id), c.value) << c.id;

    // Each value follows the one before in the caller's area.
    char area[TCAPVALUE], *p = area;
    char *a = tgetstr("a5", &p), *b = tgetstr("a7", &p);
    EXPECT_EQ(a, area);
    EXPECT_EQ(b, area + 6);
    EXPECT_EQ(p, area + 10);
    EXPECT_EQ(tgetstr("zz", &p), nullptr);
    EXPECT_EQ(p, area + 10);
}

TEST_F(Termcap, DelayPrefixesAreNeverSent)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"20\x1b[K", "\x1b[K"}, {"3*\x1b[K", "\x1b[K"}, {"2.5*x", "x"}, {".5x", "x"},
        {"*x", "*x"},           {"x5", "x5"},           {"12", ""},     {"", ""},
    };
    for (const Case &c : cases) EXPECT_STREQ(skipdelay(c.in), c.out) << c.in;

    setenv("TERMCAP", mainfile.c_str(), 1);
    ASSERT_EQ(load("vt100"), 1);
    EXPECT_STREQ(cm_termcap, "\x1b[%i%d;%dH");
    EXPECT_STREQ(ce_termcap, "\x1b[K");
    EXPECT_STREQ(cd_termcap, "\x1b[J");
    EXPECT_STREQ(al_termcap, "\x1b[L");

    int fd[2];
    ASSERT_EQ(pipe(fd), 0);
    nodisp = 0;
    termout = fd[1];
    etputs("10*\x1b[L", 5);
    flushout();
    termout = -1;
    nodisp = 1;
    close(fd[1]);
    char buf[16] = {};
    EXPECT_EQ(read(fd[0], buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "\x1b[L");
    close(fd[0]);
}

TEST_F(Termcap, DecodedDescription)
{
    setenv("TERMCAP", mainfile.c_str(), 1);
    ASSERT_EQ(load("ansi-xx"), 1);
    struct Case {
        const char *name, *got, *want;
    } cases[] = {
        {"cm", cm_termcap, "\x1b[%i%d;%dH"}, {"al", al_termcap, "\x1b[L"},   {"dl", dl_termcap, "\x1b[M"},
        {"ce", ce_termcap, "\x1b[K"},        {"cd", cd_termcap, "\x1b[J"},   {"cs", cs_termcap, "\x1b[%i%d;%dr"},
        {"sf", sf_termcap, "\x1b" "D"},      {"sr", sr_termcap, "\x1bM"},    {"rs", rs_termcap, "\x1b" "c"},
        {"ks", ks_termcap, "\x1b[?1h"},      {"ke", ke_termcap, "\x1b[?1l"}, {"so", REVVIDEO, "\x1b[7m"},
        {"me", NORMVIDEO, "\x1b[0m"},        {"md", BOLDF, "\x1b[1m"},       {"bl", bl_termcap, "\a"},
    };
    for (const Case &c : cases) EXPECT_STREQ(c.got, c.want) << c.name;
    EXPECT_EQ(HASINSERTLINE, 1);
    EXPECT_EQ(HASDELETELINE, 1);
    EXPECT_EQ(HASSCROLL, 1);
    EXPECT_EQ(COLMAX, 98);
    EXPECT_EQ(ROWMAX, 28);
    EXPECT_STREQ(termtype, "ansi-xx");

    // The least an entry may have: what it lacks is empty, or its default.
    ASSERT_EQ(load("bare"), 1);
    for (const char *s : {al_termcap, dl_termcap, ce_termcap, cs_termcap, sr_termcap, rs_termcap, ks_termcap,
                          ke_termcap, REVVIDEO, NORMVIDEO, BOLDF})
        EXPECT_STREQ(s, "");
    EXPECT_STREQ(sf_termcap, "\n");
    EXPECT_STREQ(bl_termcap, "\a");
    EXPECT_EQ(HASINSERTLINE + HASDELETELINE + HASSCROLL, 0);
    EXPECT_EQ(COLMAX, 79);
    EXPECT_EQ(ROWMAX, 22);

    // se stands for me when me is missing or empty.
    entrytext("t:cm=A:ce=B:se=S:me=:");
    decodetermcap(1, "t");
    EXPECT_STREQ(NORMVIDEO, "S");
}

TEST_F(Termcap, BuiltInEntryWhenNoSourceServes)
{
    setenv("TERMCAP", mainfile.c_str(), 1);
    struct Case {
        const char *name, *shown;
    } cases[] = {
        {"vt100internal", ""},
        {"nowhere", ""},
        {"broken", ""},
        {"lost", ""},
        {"nocm", "Bad TERMCAP cursor motion CM.\r\n"},
        {"emptycm", "Bad TERMCAP cursor motion CM.\r\n"},
        {"noclear", "Bad TERMCAP CE and CD.\r\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(loadshown(c.name), c.shown) << c.name;
        EXPECT_STREQ(termtype, "vt100internal") << c.name;
        EXPECT_STREQ(mytermcapbuf,
                     "vt100|vt100internal:cm=\\E[%i%d;%dH:co#80:li#24:al=\\E[L:cd=\\E[J:ce=\\E[K:"
                     "cl=\\E[H\\E[2J:dl=\\E[M:md=\\E[1m:me=\\E[m:mr=\\E[7m:sc=\\E7:rc=\\E8:sf=\n:"
                     "so=\\E[7m:se=\\E[m:sr=\\EM:ku=\\EOA:ks=\\E[?1h\\E=:ke=\\E[?1l\\E>:")
            << c.name;
        EXPECT_STREQ(cm_termcap, "\x1b[%i%d;%dH");
        EXPECT_STREQ(sf_termcap, "\n");
        EXPECT_STREQ(NORMVIDEO, "\x1b[m");
        EXPECT_STREQ(ks_termcap, "\x1b[?1h\x1b=");
        EXPECT_STREQ(ke_termcap, "\x1b[?1l\x1b>");
        EXPECT_STREQ(cs_termcap, "");
        EXPECT_EQ(HASINSERTLINE, 1);
        EXPECT_EQ(HASDELETELINE, 1);
        EXPECT_EQ(HASSCROLL, 0);
        EXPECT_EQ(COLMAX, 78);
        EXPECT_EQ(ROWMAX, 22);
    }
    char area[TCAPVALUE], *p = area;
    EXPECT_STREQ(tgetstr("cm", &p), "\x1b[%i%d;%dH");
    EXPECT_STREQ(tgoto(cm_termcap, 0, 0), "\x1b[1;1H");
}

TEST_F(Termcap, SizesFromCoAndLi)
{
    struct Case {
        const char *entry;
        int maxln, colmax, rowmax, newmaxln;
    } cases[] = {
        {"t:cm=A:ce=B:co#100:li#30:", 2048, 98, 28, 2048},
        {"t:cm=A:ce=B:", 2048, 79, 22, 2048},
        {"t:cm=A:ce=B:co#1:li#1:", 2048, 79, 22, 2048},   // negative: as if absent
        {"t:cm=A:ce=B:co#2:li#2:", 2048, 0, 0, 2048},
        {"t:cm=A:ce=B:co#100:", 80, 98, 22, 108},          // MAXLN follows a wider screen
        {"t:cm=A:ce=B:co#82:", 80, 80, 22, 90},            // and an equal one
        {"t:cm=A:ce=B:co#81:", 80, 79, 22, 80},
        // Huge numbers from outside stay within what the buffers can be made for.
        {"t:cm=A:ce=B:co#99999999999999999999:li#5000000000:", 2048, 8192, 1000, 8202},
        {"t:cm=A:ce=B:co#2147483647:li#1002:", 80, 8192, 1000, 8202},
    };
    for (const Case &c : cases) {
        entrytext(c.entry);
        MAXLN = c.maxln;
        decodetermcap(1, "t");
        EXPECT_EQ(COLMAX, c.colmax) << c.entry;
        EXPECT_EQ(ROWMAX, c.rowmax) << c.entry;
        EXPECT_EQ(MAXLN, c.newmaxln) << c.entry;
    }
    entrytext("t:co#99999999999999999999:");
    EXPECT_EQ(tgetnum("co"), INT_MAX);
}

TEST_F(Termcap, TgotoCodes)
{
    struct Case {
        const char *cap;
        int col, row;
        std::string want;
    } cases[] = {
        {"\x1b[%i%d;%dH", 0, 0, "\x1b[1;1H"},
        {"%d;%d", 5, 7, "7;5"},
        {"%r%d;%d", 5, 7, "5;7"},
        {"%i%r%d;%d", 5, 7, "6;8"},
        {"%d;%d;%d", 5, 7, "7;5;5"},        // the column stays pending
        {"%r%d;%d;%d", 5, 7, "5;7;7"},
        {"%2;%3", 123, 5, "05;123"},
        {"%2;%3", 4567, 123, "12;456"},     // longer values keep their first digits
        {"%3", 0, INT_MAX, "214"},
        {"%d", 0, INT_MIN, "-2147483648"},
        {"%.%.", 65, 0, "\x80" "A"},
        {"%.", 0, 256, "\x80"},
        {"%+ %+ ", 2, 1, "!\""},
        {"%+\xe0", 0, 0x20, "\x80"},
        {"%>9#%d;%>9#%d", 50, 60, "95;50"},
        {"%n%d", 0, 1, "97"},
        {"%B%d", 0, 25, "37"},
        {"%D%d", 0, 37, "27"},
        {"100%%", 0, 0, "100%"},
        {"a%xb", 0, 0, "aOOPSb"},
        {"a%", 0, 0, "aOOPS"},
        {"%+", 0, 0, "OOPS"},
        {"%>a", 0, 0, "OOPS"},
        {"%i%d", 0, INT_MAX, "-2147483648"},   // wraps, no overflow
    };
    for (const Case &c : cases) EXPECT_EQ(tgoto(c.cap, c.col, c.row), c.want) << c.cap;

    struct Edig {
        int value, width;
        const char *want;
    } digits[] = {{5, 2, "05"}, {123, 2, "123"}, {7, 15, "0000000007"}, {42, 0, "42"}, {-5, 3, "-05"},
                  {INT_MIN, 0, "-214748364"}};
    for (const Edig &d : digits) EXPECT_STREQ(edigits(d.value, d.width), d.want) << d.value;
}

TEST_F(Termcap, TgotoStaysWithinItsBuffer)
{
    // 87 characters at most, and a number is dropped whole.
    std::string plain(200, 'a');
    EXPECT_EQ(tgoto(plain.c_str(), 0, 0), std::string(87, 'a'));
    std::string many;
    for (int i = 0; i < 40; i++) many += "%d%3%2";
    std::string got = tgoto(many.c_str(), 12345, 67890);
    EXPECT_LE(got.size(), 87u);
    // The row goes first, the column after it every time.
    std::string expect;
    for (int i = 0;; i++) {
        std::string piece = std::to_string(i ? 12345 : 67890).substr(0, i % 3 == 0 ? 5 : i % 3 == 1 ? 3 : 2);
        if (expect.size() + piece.size() > 87) break;
        expect += piece;
    }
    EXPECT_EQ(got, expect);
    std::string oops;
    for (int i = 0; i < 40; i++) oops += "%x";
    EXPECT_EQ(tgoto(oops.c_str(), 0, 0), [] {
        std::string s;
        while (s.size() + 4 <= 87) s += "OOPS";
        return s;
    }());
}

// What the editor reads of the entry eebuf holds: each capability's value
// or absence.
std::string readcaps()
{
    std::string out;
    for (const char *id : {"cm", "al", "dl", "ce", "cd", "cs", "sf", "sr", "rs", "ks", "ke", "so", "se", "md", "bl", "me"})
        out += std::string(id) + "=" + cap(id) + "\n";
    for (const char *id : {"co", "li"}) out += std::string(id) + "#" + std::to_string(tgetnum(id)) + "\n";
    return out;
}

// The same, looked up in the whole text however long it is.
std::string readcapsof(std::string text)
{
    char *kept = eebuf;
    eebuf = text.data();
    std::string out = readcaps();
    eebuf = kept;
    return out;
}

TEST_F(Termcap, ALongEntryKeepsWhatTheEditorReads)
{
    // As the database writes an entry in full: what the editor reads lies
    // past the first 1535 bytes, among many fields it does not read.
    std::string text = "big|big one:am:xn:";
    for (int i = 0; text.size() < 1600; i++) text += "k" + std::to_string(i % 10) + "=\\E[" + std::to_string(i) + "~:";
    text += "cm=\\E[%i%d;%dH:ce=\\E[K:ks=\\E[?1h\\E=:ke=\\E[?1l\\E>:so=\\E[7m:me=\\E[0m:co#120:li#40:";
    setenv("TERMCAP", text.c_str(), 1);
    ASSERT_EQ(load("big"), 1);
    EXPECT_STREQ(mytermcapbuf, "big|big one:cm=\\E[%i%d;%dH:ce=\\E[K:ks=\\E[?1h\\E=:ke=\\E[?1l\\E>:so=\\E[7m:"
                               "me=\\E[0m:co#120:li#40:");
    EXPECT_STREQ(cm_termcap, "\x1b[%i%d;%dH");
    EXPECT_STREQ(ks_termcap, "\x1b[?1h\x1b=");
    EXPECT_STREQ(REVVIDEO, "\x1b[7m");
    EXPECT_EQ(COLMAX, 118);
    EXPECT_EQ(ROWMAX, 38);
    EXPECT_STREQ(termtype, "big");

    // Entries of every form a lookup can meet, read from TERMCAP: the first
    // field of a name decides, a cancelled one (cm@) included, and a field
    // may stand inside another's value after an escaped ':'.
    std::mt19937 random(31);
    auto pick = [&](std::initializer_list<const char *> from) { return *(from.begin() + random() % from.size()); };
    for (int n = 0; n < 300; n++) {
        std::string entry = "t|random entry:";
        while (entry.size() < 1400 + random() % 800) {
            const std::string id = pick({"cm", "al", "dl", "ce", "cd", "cs", "sf", "sr", "rs", "ks", "ke", "so", "se",
                                         "md", "bl", "me", "co", "li", "zz", "k1"});
            switch (random() % 6) {
            case 0: entry += id + "=" + pick({"\\E[K", "a\\:b", "a^:b", "\\\\", "", "\\072x", "^", "\\E\\"}); break;
            case 1: entry += id + "@"; break;
            case 2: entry += id + "#" + std::to_string(random() % 300) + pick({"", "x"}); break;
            case 3: entry += "xx=v\\:" + id + "=" + pick({"evil", "\\E[J", "5*\\EM"}); break;
            case 4: entry += id; break;
            default: entry += "zz=" + std::string(random() % 60, 'f'); break;
            }
            entry += ':';
        }
        setenv("TERMCAP", entry.c_str(), 1);
        ASSERT_EQ(tgetent(mytermcapbuf, "t"), 1);
        eebuf = mytermcapbuf;
        const std::string kept = mytermcapbuf;
        EXPECT_LE(kept.size(), 1535u);
        EXPECT_EQ(readcaps(), readcapsof(entry)) << entry << "\nkept: " << kept;
    }

    // From a file, over continuation lines, and joined through tc= with an
    // entry that is long too: the first field of each name decides (co#90),
    // and the joined entry's names (linux) hide no capability (li).
    std::string file = "linux|linux console:\\\n", filler;
    for (int i = 0; i < 60; i++) filler += "\t:y" + std::to_string(i % 10) + "=" + std::string(30, 'q') + ":\\\n";
    file += filler + "\t:li#25:co#80:cm=\\E[%i%d;%dH:ce=\\E[K:so=\\E[7m:\n";
    file += "small|s:co#90:\\\n" + filler + "\t:tc=linux:ks=\\E=:\n";
    usefile(file);
    ASSERT_EQ(load("small"), 1);
    EXPECT_STREQ(mytermcapbuf, "small|s:co#90:li#25:cm=\\E[%i%d;%dH:ce=\\E[K:so=\\E[7m:");
    EXPECT_EQ(tgetnum("li"), 25);
    EXPECT_EQ(COLMAX, 88);
    EXPECT_EQ(ROWMAX, 23);
    EXPECT_STREQ(ce_termcap, "\x1b[K");
    EXPECT_STREQ(REVVIDEO, "\x1b[7m");
    EXPECT_STREQ(ks_termcap, "") << "fields after tc= are replaced by the joined entry";
}

// A value at the very end of an entry may end in a backslash or a caret
// that escapes nothing, which the decoding drops: kept from an entry too
// long for the buffer it reads as in the whole text, never as the ':' that
// closes it.
TEST_F(Termcap, ALongEntrysLastValueEndingInALoneEscapeReadsAsInTheWholeText)
{
    std::string filler;
    for (int i = 0; filler.size() < 1600; i++) filler += "k" + std::to_string(i % 10) + "=\\E[" + std::to_string(i) + "~:";
    const struct {
        const char *tail, *ce;
    } cases[] = {
        {"ce=\\", ""}, {"ce=\\E[K\\", "\x1b[K"}, {"ce=^", ""}, {"ce=x^", "x"}, {"ce=\\\\\\", "\\"},
    };
    for (const auto &c : cases) {
        const std::string text = "t|long:" + filler + "cm=\\E[%i%d;%dH:" + c.tail;
        setenv("TERMCAP", text.c_str(), 1);
        ASSERT_EQ(tgetent(mytermcapbuf, "t"), 1);
        eebuf = mytermcapbuf;
        EXPECT_EQ(readcaps(), readcapsof(text)) << c.tail << "\nkept: " << mytermcapbuf;
        EXPECT_EQ(cap("ce"), c.ce) << c.tail;
    }
}

// What still does not fit, only the read capabilities being far too long,
// is cut after a whole field.
TEST_F(Termcap, AnEntryOfReadCapabilitiesTooLongIsCutAfterAWholeField)
{
    std::string text = "huge|h:cm=\\E[%i%d;%dH:ce=\\E[K:";
    for (const char *id : {"al", "dl", "cs", "sf", "sr", "rs"}) text += std::string(id) + "=" + std::string(300, 'v') + ":";
    text += "co#120:";
    setenv("TERMCAP", text.c_str(), 1);
    ASSERT_EQ(load("huge"), 1);
    const std::string kept = mytermcapbuf;
    EXPECT_LE(kept.size(), 1535u);
    EXPECT_GT(kept.size(), 1535u - 305u);   // no more than the field that did not fit is dropped
    EXPECT_EQ(kept, text.substr(0, kept.size()));
    EXPECT_EQ(kept.back(), ':');
    EXPECT_EQ(cap("rs"), "<absent>");   // not half of it
    EXPECT_STREQ(cm_termcap, "\x1b[%i%d;%dH");
}

TEST_F(Termcap, LongLinesAndCapabilities)
{
    // A file line is read whole however long it is: a comment to its end,
    // an entry with what follows a long value and its continuation, and an
    // entry written on one line longer than the entry buffer with the
    // capabilities at its end.
    std::string comment = "# " + std::string(520, 'c') + "evil|evil:cm=X:ce=Y:";
    std::string entry = "long|l:aa=" + std::string(600, 'a') + ":cm=\\E[H:ce=\\E[K:bb=B:\\\r\n\t:co#90:\n";
    std::string oneline = "wide|w:";
    for (int i = 0; oneline.size() < 2000; i++) oneline += "k" + std::to_string(i % 10) + "=\\E[" + std::to_string(i) + "~:";
    oneline += "cm=\\E[%i%d;%dH:ce=\\E[K:co#100:\n";
    usefile(comment + "\n" + entry + oneline);
    EXPECT_EQ(tgetent(mytermcapbuf, "evil"), 0);
    ASSERT_EQ(load("long"), 1);
    EXPECT_EQ(std::string(mytermcapbuf), "long|l:aa=" + std::string(600, 'a') + ":cm=\\E[H:ce=\\E[K:bb=B::co#90:");
    EXPECT_STREQ(cm_termcap, "\x1b[H");
    EXPECT_EQ(COLMAX, 88);
    ASSERT_EQ(load("wide"), 1);
    EXPECT_STREQ(termtype, "wide");
    EXPECT_STREQ(cm_termcap, "\x1b[%i%d;%dH");
    EXPECT_EQ(COLMAX, 98);

    // A value that does not fit a capability buffer counts as absent.
    std::string fits = "t:cm=A:ce=B:so=" + std::string(511, 'v') + ":se=" + std::string(512, 'w') + ":";
    entrytext(fits.c_str());
    EXPECT_EQ(cap("so"), std::string(511, 'v'));
    EXPECT_EQ(cap("se"), "<absent>");
    char *dst = nullptr;
    EXPECT_EQ(egetstr("se", &dst), 0);
    EXPECT_STREQ(dst, "");
    decodetermcap(1, "t");
    EXPECT_EQ(std::string(REVVIDEO), std::string(511, 'v'));
    EXPECT_STREQ(NORMVIDEO, "");
}

TEST_F(Termcap, TerminalNameChoice)
{
    setenv("TERMCAP", mainfile.c_str(), 1);
    char prog[] = "qx", t1[] = "-term:ansi", t2[] = "-t:linux", t3[] = "-t:", t4[] = "-tvt100", f[] = "file";
    struct Case {
        std::vector<char *> argv;
        const char *qxeinit, *term, *want;
    } cases[] = {
        {{prog, t1, f}, nullptr, "vt100", "ansi"},
        {{prog, t1, t2, t3, t4}, nullptr, nullptr, "linux"},   // the last that has a name
        {{prog, t3, t4}, "-dir:/x -t:ansi-xx -tfoo", "vt100", "ansi-xx"},
        {{prog, t1}, "-t:linux", nullptr, "ansi"},
        {{prog}, "-s:a   -t:linux  -k:b -t: ", nullptr, "linux"},
        {{prog}, nullptr, "child", "child"},
        {{prog}, "-set:x", "nowhere", "vt100internal"},
        {{prog}, nullptr, nullptr, "vt100internal"},
    };
    for (Case &c : cases) {
        if (c.qxeinit) setenv("QXEINIT", c.qxeinit, 1); else unsetenv("QXEINIT");
        if (c.term) setenv("TERM", c.term, 1); else unsetenv("TERM");
        loadtcap((int)c.argv.size(), c.argv.data());
        EXPECT_STREQ(termtype, c.want) << (c.qxeinit ? c.qxeinit : "") << " / " << (c.term ? c.term : "");
    }

    // TERMCAP holding an entry names its second name, before TERM.
    unsetenv("QXEINIT");
    setenv("TERM", "ansi", 1);
    setenv("TERMCAP", "  xterm|vs100|xterm terminal:cm=\\E[%i%d;%dH:ce=\\E[K:", 1);
    char *argv[] = {prog};
    loadtcap(1, argv);
    EXPECT_STREQ(termtype, "vs100");
    setenv("TERMCAP", "xterm:vs100|other:cm=A:ce=B:", 1);   // '|' after the first ':': TERM names it
    setenv("TERM", "qx-no-such-terminal", 1);
    loadtcap(1, argv);
    EXPECT_STREQ(termtype, "vt100internal");
}

TEST_F(Termcap, ATermcapThatIsNoRegularFileIsPassedOverAtOnce)
{
    namespace fs = std::filesystem;
    qxtest::TempFolder tmp;
    const std::string fifo = tmp / "fifo", folder = tmp / "folder", zerolink = tmp / "zero";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink("/dev/zero", zerolink);
    char prog[] = "qx";
    char *argv[] = {prog};
    for (const std::string &path : {fifo, std::string("/dev/zero"), folder, zerolink}) {
        setenv("TERMCAP", path.c_str(), 1);
        setenv("TERM", "vt100", 1);
        auto r = qxtest::inchild([&] {
            std::string out = std::to_string(tgetent(mytermcapbuf, "vt100"));
            loadtcap(1, argv);
            return out + " " + termtype;
        });
        ASSERT_TRUE(r) << path << ": the reader waited or read without end";
        EXPECT_EQ(*r, "-1 vt100internal") << path;
    }

    // An entry held in TERMCAP itself is no file and still serves.
    setenv("TERMCAP", "vs|mine:cm=\\E[%i%d;%dH:ce=\\E[K:co#100:", 1);
    loadtcap(1, argv);
    EXPECT_STREQ(termtype, "mine");
    EXPECT_EQ(COLMAX, 98);
}

TEST_F(Termcap, AHugeTermcapFileIsReadOnlyAsFarAsItsBound)
{
    qxtest::TempFolder tmp;
    // An entry, then a line that seems never to end: a hole of 10 GB.
    const std::string endless = tmp / "endless";
    qxtest::writebytes(endless, "first|one:cm=\\E[%i%d;%dH:ce=\\E[K:co#90:\n");
    if (truncate(endless.c_str(), 10LL << 30) != 0) GTEST_SKIP() << "no sparse files here";
    setenv("TERMCAP", endless.c_str(), 1);
    auto r = qxtest::inchild([&] {
        std::string out = std::to_string(tgetent(mytermcapbuf, "one")) + " ";
        out += mytermcapbuf;
        return out + " " + std::to_string(tgetent(mytermcapbuf, "elsewhere"));
    });
    ASSERT_TRUE(r) << "read without end";
    EXPECT_EQ(*r, "1 first|one:cm=\\E[%i%d;%dH:ce=\\E[K:co#90: 0");

    // An entry whose continuation the bound cuts is no entry.
    const std::string cut = tmp / "cut";
    std::string text(TERMCAPMOST - 20, '#');
    text += "\ncut|x:co#80:\\\n\t:cm=\\E[%i%d;%dH:ce=\\E[K:\n";
    qxtest::writebytes(cut, text);
    setenv("TERMCAP", cut.c_str(), 1);
    EXPECT_EQ(tgetent(mytermcapbuf, "x"), -1);
}

TEST_F(Termcap, LongNamesAreCut)
{
    // TERM and -term: keep 255 bytes; QXEINIT and TERMCAP's second name 127.
    std::string n255(255, 'n'), n127(127, 'm');
    usefile(n255 + "|long:cm=A:ce=B:\n" + n127 + "|longer:cm=A:ce=B:\n");
    char prog[] = "qx";
    char *argv[] = {prog};
    setenv("TERM", (n255 + "tail").c_str(), 1);
    loadtcap(1, argv);
    EXPECT_EQ(std::string(termtype), n255);

    std::string arg = "-term:" + n255 + "more";
    char *argv2[] = {prog, arg.data()};
    loadtcap(2, argv2);
    EXPECT_EQ(std::string(termtype), n255);

    setenv("QXEINIT", ("-t:" + n127 + "more").c_str(), 1);
    loadtcap(1, argv);
    EXPECT_EQ(std::string(termtype), n127);
}

}  // namespace
