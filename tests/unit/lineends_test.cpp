// Line ends: every line keeps the line end it was read with, so an
// unedited file comes back byte for byte; lines made in the editor take the
// file's type, splits and joins decide as the line's end mark does, lines
// carry their end wherever they go, and the Export-import dialog makes a
// file one type again.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commandsoak.h"
#include "roundtrip.h"

#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/commands/notepad.h"
#include "engine/files/loading.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::openfile;
using qxtest::readbytes;
using qxtest::shown;
using qxtest::writebytes;

// A literal's bytes, the NULs in it included.
template <size_t N> std::string bytes(const char (&s)[N]) { return std::string(s, N - 1); }

class LineEnds : public qxtest::FileTest {
protected:
    // Loads and saves the bytes, then again after every line passed
    // through the rows: what must come back, "" when it did.
    std::string trip(const std::string &in, const std::string &name = "f")
    {
        return qxtest::tripfaults(in, qxtest::loadsave(tmp / name, in, answer), 0);
    }

    // A command as the key loop runs it.
    static void press(int code)
    {
        lastkeycode = loop.keycode;
        loop.keycode = code;
        int k = code;
        dispatchstages(k);
    }

    static void at(int n, int c)
    {
        Crefreshh(n - lncount);
        homeit();
        curfix(c + 1, 0);
    }

    std::string saved(const std::string &path)
    {
        EXPECT_EQ(savecurrent(), SAVE_DONE) << path;
        return readbytes(path);
    }
};

// Files whose line ends differ from line to line come back byte for byte;
// each case lost or changed bytes while the save wrote the file's one type.
TEST_F(LineEnds, UneditedFilesComeBackByteForByte)
{
    std::string many;   // named line ends grow a block: it keeps fewer bytes
    for (int i = 0; i < 2000; i++) many += "a\n";
    const struct {
        const char *what;
        std::string in;
    } cases[] = {
        {"CR NUL ends a line", bytes("a\r\0b\n")},
        {"a stray CR in the first line of an LF file", "x\ry\nz\nw\n"},
        {"a lone CR inside a line of an LF file", "key=ab\rcd\nnext\n"},
        {"one LF line, then CR LF lines", "one\ntwo\r\nthree\r\n"},
        {"a NUL in a CR LF file", bytes("a\r\nb\0c\r\n")},
        {"a NUL in an LF file", bytes("a\nb\0c\n")},
        {"a NUL in a CR file", bytes("a\rb\0c\r")},
        {"every kind", bytes("lf\ncrlf\r\ncr\rcrnul\r\0nul\0")},
        {"a long line with an end of its own", "top\n" + std::string(200, 'x') + "\r\nend\n"},
        {"a CR file of LF lines", "x\r" + many},
        {"NUL lines before the first LF", std::string(300, '\0') + many},
        {"NUL lines in a CR file: each line three bytes for one", "x\r" + std::string(3000, '\0')},
        {"a last line without an end gets the type's", "a\r\nb\nc"},
    };
    int i = 0;
    for (const auto &c : cases) EXPECT_EQ(trip(c.in, "f" + std::to_string(i++)), "") << c.what << ": " << shown(c.in, 0, 80);
}

// Converted where it lies, with no block free, a block of lines with
// their own line ends still fits, and the lines written never overtake the
// bytes still to be read: lines that grow (LF lines in a CR LF file) before
// lines that shrink (its own CR LF lines).
TEST_F(LineEnds, BlocksConvertedInPlaceKeepTheirLines)
{
    std::string growing = "x\r";
    for (int i = 0; i < 1500; i++) growing += std::to_string(i % 10) + (i % 3 ? "\n" : "\r");
    std::string peak = "x\r\n";
    for (int k = 0; k < 6; k++) {
        for (int i = 0; i < 150; i++) peak += "a\n";
        for (int i = 0; i < 200; i++) peak += "bb" + std::to_string(i % 10) + "\r\n";
    }
    const std::string cases[] = {growing, peak};
    int n = 0;
    for (const std::string &in : cases) {
        qxtest::teardown();
        qxtest::headless();
        const std::string path = tmp / ("tight" + std::to_string(n++));
        writebytes(path, in);
        char name[MAXFN];
        std::strcpy(name, path.c_str());
        const int slot = getafile(name).slot;
        ASSERT_GT(slot, 0);
        while (crBLOCK() >= 0) {}
        std::string got;
        for (int k = 0; getmeminfoindex(slot, k) >= 0; k++) {
            const BlockInfo &e = meminfo[getmeminfoindex(slot, k)];
            ASSERT_LE(e.bytes, SIZEBLOCK);
            const char *b = getmemblock(e.block);
            for (const std::string &l : qxtest::splitlines(b, b + e.bytes)) {
                // A long line's parts before its last end at a cut.
                const LineMarks m = storedmarks(l.c_str());
                got += storedtext(l.c_str());
                if (!(m.bits & MARK_CUTEND)) got += qxtest::soak::endbytes(m.end, finfo[slot].outtexttype);
            }
        }
        EXPECT_EQ(shown(got), shown(in)) << "case " << n;
    }
}

// Steps run on a file of mixed line ends by the random command test's
// session, which checks the text after each as it does there.
class LineEndSteps : public testing::Test {
protected:
    qxtest::TempFolder tmp;
    std::unique_ptr<qxtest::EnvVar> home;

    void SetUp() override { home = std::make_unique<qxtest::EnvVar>("HOME", tmp.path()); }

    // What the save wrote after the steps, "?" when a check failed.
    std::string after(const qxtest::soak::Start &run, const std::vector<qxtest::soak::Step> &steps,
                      const char *what)
    {
        qxtest::soak::Session s(run, tmp.path(), qxtest::soak::CHECK_ALL);
        EXPECT_TRUE(s.loaded) << what;
        std::vector<std::vector<qxtest::soak::Step>> moves;
        for (const qxtest::soak::Step &st : steps) moves.push_back({st});
        qxtest::soak::replay(s, moves);
        EXPECT_FALSE(s.failed()) << what << ":\n" << s.report();
        return shown(s.last);
    }
};

// Edits in a file of mixed line ends: what the save writes after each.
TEST_F(LineEndSteps, EditsKeepEachLinesEnd)
{
    using qxtest::soak::Step;
    using S = Step;
    const std::vector<std::string> lines = {"one", "two", "three", "four", "five"};
    const std::map<size_t, std::string> ends = {{1, "\r\n"}, {2, "\r"}, {3, std::string(1, '\0')}};
    const std::string a200(200, 'a');
    const struct {
        const char *what;
        std::vector<Step> steps;
        std::string saved;
    } cases[] = {
        {"as read", {}, bytes("one\ntwo\r\nthree\rfour\0five\n")},
        {"a line made in the editor takes the file's type", {S::place(2, 0), S::press(KC_INSERTLINE), S::press('x')},
         bytes("one\nx\ntwo\r\nthree\rfour\0five\n")},
        {"a split leaves the end on the second part", {S::place(2, 1), S::press(KC_SPLITLINE)},
         bytes("one\nt\nwo\r\nthree\rfour\0five\n")},
        {"a split at the line's start opens a line of the file's type", {S::place(3, 0), S::press(KC_SPLITLINE)},
         bytes("one\ntwo\r\n\nthree\rfour\0five\n")},
        {"a join keeps the end of the line joined in", {S::place(3, 0), S::press(KC_BACKSPACE)},
         bytes("one\ntwothree\rfour\0five\n")},
        {"a line end killed: the same", {S::place(2, 3), S::press(KC_KILLTOEND)},
         bytes("one\ntwothree\rfour\0five\n")},
        {"a line end killed goes into the kill list with its bytes",
         {S::place(2, 3), S::press(KC_KILLTOEND), S::place(4, 0), S::press(KC_PASTELINE)},
         bytes("one\ntwothree\rfour\0\r\nfive\n")},
        {"a line deleted and pasted elsewhere", {S::place(2, 0), S::press(KC_DELETELINE), S::place(4, 0), S::press(KC_PASTELINE)},
         bytes("one\nthree\rfour\0two\r\nfive\n")},
        {"lines exchanged", {S::place(3, 0), S::press(KC_LINETRANSPOSE)}, bytes("one\nthree\rtwo\r\nfour\0five\n")},
        {"lines moved through the NotePad",
         {S::place(2, 0), S::press(KC_MARKBLOCK), S::place(3, 0), S::press(KC_MOVEBLOCK, "y"), S::place(3, 0),
          S::press(KC_PASTEBLOCK, "1y")},
         bytes("one\nfour\0two\r\nthree\rfive\n")},
        {"a line copied through the NotePad", {S::place(4, 0), S::press(KC_DUPTONOTEPAD), S::place(1, 0), S::press(KC_PASTEBLOCK, "1y")},
         bytes("four\0one\ntwo\r\nthree\rfour\0five\n")},
        {"Export-import: every line the chosen type", {S::press(KC_EXPORTIMPORT, "\r1\r\r\r")},
         "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n"},
        {"Export-import: the type the file has, chosen", {S::press(KC_EXPORTIMPORT, "\r3\r\r\r")},
         "one\ntwo\nthree\nfour\nfive\n"},
        {"Export-import answered with nothing changes no line", {S::press(KC_EXPORTIMPORT, "\r\r\r\r")},
         bytes("one\ntwo\r\nthree\rfour\0five\n")},
    };
    for (const auto &c : cases) {
        qxtest::soak::Start run;
        run.lines = lines;
        run.ends = ends;
        EXPECT_EQ(after(run, c.steps, c.what), shown(c.saved)) << c.what;
    }
}

// A long line keeps one line end, its last piece's, however its pieces
// are split and joined.
TEST_F(LineEndSteps, ALongLineHasOneLineEnd)
{
    using qxtest::soak::Step;
    using S = Step;
    const std::string a100(100, 'a'), b200 = std::string(100, 'b') + std::string(100, 'c');
    const struct {
        const char *what;
        std::vector<Step> steps;
        std::string saved;
    } cases[] = {
        {"as read", {}, "top\n" + b200 + "\r\n" + a100 + "\rend\n"},
        {"its last piece split off", {S::place(4, 5), S::press(KC_SPLITLINE)},
         "top\n" + b200.substr(0, 79 + 78 + 4) + "\n" + b200.substr(79 + 78 + 4) + "\r\n" + a100 + "\rend\n"},
        {"deleted and pasted back", {S::place(5, 0), S::press(KC_DELETELINE), S::press(KC_DELETELINE), S::place(2, 0), S::press(KC_PASTELINE)},
         "top\n" + a100 + "\r" + b200 + "\r\nend\n"},
    };
    for (const auto &c : cases) {
        qxtest::soak::Start run;
        run.lines = {"top", b200, a100, "end"};
        run.ends = {{1, "\r\n"}, {2, "\r"}};
        EXPECT_EQ(after(run, c.steps, c.what), shown(c.saved)) << c.what;
    }
}

// Lines taken to another file keep their line ends there, whatever its
// type: through a kill list, the NotePad, and a file injected.
TEST_F(LineEnds, LinesKeepTheirEndsInAnotherFile)
{
    const std::string a = tmp / "a", b = tmp / "b", c = tmp / "c";
    writebytes(a, "a1\na2\r\na3\n");
    writebytes(b, "b1\r\nb2\r\n");
    writebytes(c, bytes("c1\nc2\0"));
    openfile(a);
    at(1, 0);
    press(KC_DELETELINE);
    press(KC_DELETELINE);   // a1 (the file's LF) and a2 (CR LF) in one list
    press(KC_DUPTONOTEPAD);   // a3
    EXPECT_EQ(saved(a), "a3\n");
    openfile(b);
    at(2, 0);
    press(KC_PASTELINE);
    loop.keycode = KC_NOOP;
    at(1, 0);
    answer("1y");
    press(KC_PASTEBLOCK);
    EXPECT_EQ(shown(saved(b)), shown("a3\nb1\r\na1\na2\r\nb2\r\n"));
    at(5, 0);
    std::strcpy(sysv, c.c_str());
    press(KC_INJECT + ENTERFORM);
    EXPECT_EQ(shown(saved(b)), shown(bytes("a3\nb1\r\na1\na2\r\nc1\nc2\0b2\r\n")));
}

}  // namespace
