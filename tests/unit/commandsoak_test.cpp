// Random editing over the whole command set, with the checks of
// commandsoak.h after every step. The test run takes fixed seeds and a fixed
// number of steps each; by hand, from build-test/:
//
//   QX_SOAK_SECONDS=600 ./qx_unit --gtest_filter='CommandSoak.Files*'
//       seeds from QX_SOAK_SEED (else the clock) on, for that long
//   QX_SOAK_SEED=N ./qx_unit --gtest_filter='CommandSoak.Files*'
//       that seed alone (QX_SOAK_STEPS steps, 400 by default)
//   QX_SOAK_CHECKS=marks,shown,joins,rows,pairs,walk,search
//       only those checks (all by default; "none" leaves the sanitizers,
//       hangs and the save command's file)
//   QX_SOAK_LIN=N
//       the editor's line limit (80 by default, the least the settings
//       accept: below it the test cannot run); the files are made for it,
//       so their long lines are cut at every limit
//   QX_SOAK_FAILURES=N
//       stop after N failing seeds (10 by default)
//   QX_SOAK_MINIMISE=1
//       each failure shrunk to the fewest steps and file lines that still
//       fail the same check, and printed again
//
// A failure prints the seed, the settings, the file, every step and the
// window; the same seed and checks fail the same way again.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "commandsoak.h"

#include "engine/base/keycodes.h"

namespace {

using namespace qxtest::soak;

unsigned envnumber(const char *name, unsigned otherwise)
{
    const char *v = std::getenv(name);
    return v && *v ? (unsigned)std::strtoul(v, nullptr, 10) : otherwise;
}

class CommandSoak : public testing::Test {
protected:
    qxtest::TempFolder tmp;
    std::unique_ptr<qxtest::EnvVar> home;
    unsigned checks = checksnamed(std::getenv("QX_SOAK_CHECKS"));

    void SetUp() override { home = std::make_unique<qxtest::EnvVar>("HOME", tmp.path()); }
    void TearDown() override { onstuck() = nullptr; }

    // One seed: a file made from it, then that many random steps. The
    // report of what failed, "" when nothing did.
    std::string one(unsigned seed, bool markers, size_t steps, int lin)
    {
        RandomChooser ch(seed);
        // The editor runs only at row lengths the settings accept: 80 and
        // more. The file is made for the row length it is loaded with, so
        // its tabs and tagged bytes stand at the cuts.
        lin = (int)envnumber("QX_SOAK_LIN", (unsigned)lin);
        if (lin < 80) return "QX_SOAK_LIN=" + std::to_string(lin) + ": the settings accept no row length below 80";
        Start run = FileMaker(ch).make(markers, lin);
        run.seed = seed;
        std::string report;
        std::vector<std::vector<Step>> done;
        std::string kind;
        {
            Session s(run, tmp.path(), checks);
            if (!s.loaded) return "seed " + std::to_string(seed) + ": the file was not loaded";
            onstuck() = [&s] { std::fprintf(stderr, "\n%s\n", s.report().c_str()); };
            Walker(ch, s).run(steps);
            onstuck() = nullptr;
            if (!s.failed()) return "";
            report = s.report();
            done = s.donemoves();
            kind = s.kind();
        }
        if (envnumber("QX_SOAK_MINIMISE", 0)) {
            auto least = minimise(run, tmp.path(), checks, done, kind);
            Start small = minimisefile(run, tmp.path(), checks, least, kind);
            Session s(small, tmp.path(), checks);
            replay(s, least);
            report += "\n\nshrunk to:\n" + s.report();
        }
        return report;
    }

    // The seeds given, or by hand the ones the environment asks for.
    void seeds(bool markers, unsigned first, unsigned count, size_t steps, int lin = 80)
    {
        const unsigned seconds = envnumber("QX_SOAK_SECONDS", 0);
        const char *seed = std::getenv("QX_SOAK_SEED");
        if (seconds || (seed && *seed)) {
            steps = envnumber("QX_SOAK_STEPS", 400);
            first = envnumber("QX_SOAK_SEED", (unsigned)std::time(nullptr));
            count = seconds ? UINT_MAX : 1;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int failures = 0;
        for (unsigned i = 0; i < count; i++) {
            if (seconds && std::chrono::steady_clock::now() > end) break;
            const std::string r = one(first + i, markers, steps, lin);
            if (r.empty()) continue;
            ADD_FAILURE() << r;
            if (++failures >= (int)envnumber("QX_SOAK_FAILURES", 10)) break;
        }
    }
};

// Files with no byte like the editor's own marks, nothing typed like them:
// any mark byte saved is the editor's.
TEST_F(CommandSoak, FilesWithoutMarkBytes) { seeds(false, 1000, 20, 400); }

// Files holding 0x01, 0x02 at line starts and lines in the bookmark form
// beside lines cut at load.
TEST_F(CommandSoak, FilesWithTheirOwnMarkBytes) { seeds(true, 5000, 6, 300); }

// The window walks the text and room is made in the line store at every
// row length the settings accept: lines near half a block at 1000 and 2000.
TEST_F(CommandSoak, LongRowLengths)
{
    seeds(false, 7158, 1, 150, 1000);
    seeds(false, 7200, 1, 150, 1000);
    seeds(false, 7335, 6, 150, 2000);
}

// Short sequences the random steps found, each shrunk to the few steps
// that show one way text went wrong, with the check that caught it. The
// line limit is 80: a line of 100 is a row of 79 and a piece of 21 after
// its 0x02.
TEST_F(CommandSoak, ShortSequences)
{
    using namespace qx;
    const std::string a100(100, 'a'), a200(200, 'a');
    using S = Step;
    const struct {
        const char *what;
        std::vector<std::string> lines;
        std::vector<Step> steps;
        unsigned checks;
        int insert = 1;
    } cases[] = {
        // Lines put in above a piece.
        {"^N above a piece", {a100, "end"}, {S::place(2, 0), S::press(KC_INSERTLINE), S::press('x')}, CHECK_ROWS},
        {"the kill list pasted above a piece",
         {a100, "end", "xyz"},
         {S::place(4, 0), S::press(KC_DELETELINE), S::place(2, 0), S::press(KC_PASTELINE)},
         CHECK_ROWS},
        {"a NotePad paste of lines above a piece",
         {a100, "end", "xyz"},
         {S::place(4, 0), S::entered(KC_KILLTONOTEPAD, "-1"), S::place(2, 0), S::press(KC_PASTEBLOCK, "1y")},
         CHECK_ROWS},
        {"the recover dialog above a piece",
         {a100, "end", "xyz"},
         {S::place(4, 0), S::press(KC_DELETELINE), S::place(3, 0), S::press(KC_COPYLINE), S::place(2, 0),
          S::press(KC_RECOVERLINES, "y")},
         CHECK_ROWS},
        // Edits inside a piece's row that take its cut mark.
        {"^O^E inside a piece", {a100, "end"}, {S::place(2, 5), S::press(KC_KILLTOSTART)}, CHECK_ROWS},
        {"^Delete on a piece's mark", {a100, "end"}, {S::place(2, 0), S::press(KC_WORDERASE)}, CHECK_ROWS},
        {"Delete on a piece's mark", {a100, "end"}, {S::place(2, 0), S::press(KC_DELCHAR)}, CHECK_ROWS},
        {"BackSp just after a piece's mark", {a100, "end"}, {S::place(2, 1), S::press(KC_BACKSPACE)}, CHECK_ROWS},
        {"BackSp just after a piece's mark, overwriting",
         {a100, "end"},
         {S::place(2, 1), S::press(KC_BACKSPACE)},
         CHECK_ROWS,
         0},
        {"kill to the end from a piece's mark", {a100, "end"}, {S::place(2, 0), S::press(KC_KILLTOEND)},
         CHECK_ROWS},
        {"clearing a piece's row", {a100, "end"}, {S::place(2, 5), S::press(KC_CLEARLINE)}, CHECK_ROWS},
        // Lines deleted before a piece.
        {"the first row of a long line deleted: its piece's tab",
         {std::string(79, 'x') + "\tTAIL", "end"},
         {S::place(1, 0), S::press(KC_DELETELINE)},
         CHECK_ROWS},
        {"the first row of a long line to the NotePad: its piece's tab",
         {std::string(79, 'x') + "\tTAIL", "end"},
         {S::place(1, 0), S::press(KC_KILLTONOTEPAD)},
         CHECK_ROWS},
        {"a bookmark between a piece and its line deleted",
         {a100, "end"},
         {S::place(2, 0), S::press(KC_SETBOOKMARK), S::place(2, 0), S::press(KC_DELETELINE)},
         CHECK_ROWS},
        // Pairs that must give the file back.
        {"^N and ^D on a piece",
         {"a", "b", a100, "end"},
         {S::place(4, 0), S::marked(PAIR_INSERT), S::press(KC_INSERTLINE), S::press(KC_DELETELINE), S::compared()},
         CHECK_PAIRS},
        {"a NotePad paste above a piece answered N",
         {a100, "end", "xyz"},
         {S::place(4, 0), S::entered(KC_KILLTONOTEPAD, "-1"), S::place(2, 0), S::marked(PAIR_NOTEPADN),
          S::press(KC_PASTEBLOCK, "1n"), S::compared()},
         CHECK_PAIRS},
        {"ENTER 1 F10 above a piece answered N",
         {a100, "end", "xyz"},
         {S::place(4, 0), S::entered(KC_KILLTONOTEPAD, "-1"), S::place(2, 0), S::marked(PAIR_ENTERPASTEN),
          S::entered(KC_PASTELINE, "1", "n"), S::compared()},
         CHECK_PAIRS},
        {"the recover dialog above a piece answered N",
         {a100, "end", "xyz"},
         {S::place(4, 0), S::press(KC_DELETELINE), S::place(3, 0), S::press(KC_COPYLINE), S::place(2, 0),
          S::marked(PAIR_RECOVERN), S::press(KC_RECOVERLINES, "n"), S::compared()},
         CHECK_PAIRS},
        {"a piece deleted and pasted back",
         {a200, "end"},
         {S::place(2, 0), S::marked(PAIR_DELETEPASTE), S::press(KC_HOME), S::press(KC_DELETELINE),
          S::press(KC_PASTELINE), S::compared()},
         CHECK_PAIRS},
        {"^J on a piece's mark, then BackSp",
         {a100, "end"},
         {S::place(2, 0), S::marked(PAIR_NEWLINE), S::press(KC_NEWLINE), S::press(KC_BACKSPACE).incolumn(0),
          S::compared()},
         CHECK_PAIRS},
        {"a piece to the NotePad and back",
         {a200, "end"},
         {S::place(2, 0), S::marked(PAIR_KILLNOTEPAD), S::entered(KC_KILLTONOTEPAD, "-1"),
          S::press(KC_PASTEBLOCK, "1y"), S::compared()},
         CHECK_PAIRS},
        {"lines from a piece on to the NotePad and back",
         {a100, "end", "xyz"},
         {S::place(2, 0), S::press(KC_MARKBLOCK), S::place(3, 0), S::marked(PAIR_BLOCK), S::press(KC_MOVEBLOCK, "y"),
          S::place(2, 0), S::press(KC_PASTEBLOCK, "1y"), S::compared()},
         CHECK_PAIRS},
        // A long line of the NotePad pasted above a piece of another: the
        // bytes 0xA0.. and 0xA8.. tell the two lines apart.
        {"a long line through the NotePad above another's piece",
         {std::string(100, '\xa0'), "x", std::string(100, '\xa8')},
         {S::place(1, 0), S::entered(KC_DELETELINE, "2"), S::place(3, 0), S::press(KC_PASTEBLOCK, "1y")},
         CHECK_JOINS},
        // Marks of the editor's own saved.
        {"a paint-over of NotePad lines holding a piece",
         {std::string(100, 'A') + std::string(100, 'B'), "x1", "x2", "x3"},
         {S::place(2, 0), S::entered(KC_DUPTONOTEPAD, "2"), S::place(5, 0), S::press(KC_PASTEBLOCK, "3y")},
         CHECK_MARKS},
        {"a bookmark killed and pasted at a line's end",
         {"cat one", "bat two", "rat three"},
         {S::place(2, 0), S::press(KC_SETBOOKMARK), S::press(KC_DELETELINE), S::press(KC_FILEEND),
          S::press(KC_PASTELINE)},
         CHECK_MARKS},
        {"a bookmark copied to the NotePad and painted over a line",
         {"cat one", "bat two", "rat three"},
         {S::place(2, 0), S::press(KC_SETBOOKMARK), S::press(KC_DUPTONOTEPAD), S::place(4, 0),
          S::press(KC_PASTEBLOCK, "3y")},
         CHECK_MARKS},
        // A piece split in two is two lines: whatever goes from between
        // them, the part after the split keeps its own piece, and joined
        // again they are one line, as loaded.
        {"a piece split at its mark, both parts deleted",
         {a200, "end"},
         {S::place(2, 0), S::press(KC_NEWLINE), S::press(KC_PREVWORD), S::press(KC_DELETELINE),
          S::press(KC_DELETELINE)},
         CHECK_ROWS},
        {"a piece split, a line put in, the next piece deleted",
         {a200, "end"},
         {S::place(2, 0), S::press(KC_NEWLINE), S::press(KC_INSERTLINE), S::place(5, 0), S::press(KC_DELETELINE)},
         CHECK_ROWS},
        {"a piece split and joined again, then deleted",
         {a200, "end"},
         {S::place(2, 1), S::press(KC_SPLITLINE), S::press(KC_KILLTOEND), S::place(2, 0), S::press(KC_HOME),
          S::press(KC_DELETELINE)},
         CHECK_ROWS},
        {"a full piece's text erased and pasted back",
         {std::string(79, 'A') + std::string(78, 'B') + std::string(10, 'C'), "next"},
         {S::place(2, 1), S::marked(PAIR_WORD), S::press(KC_WORDERASE), S::press(KC_PASTELINE), S::compared()},
         CHECK_PAIRS},
        {"a full line killed to its end and pasted back",
         {std::string(79, 'A') + std::string(10, 'C'), "next"},
         {S::place(1, 5), S::marked(PAIR_KILLEND), S::press(KC_KILLTOEND), S::press(KC_PASTELINE), S::compared()},
         CHECK_PAIRS},
        {"an empty line between a line's parts deleted and pasted back",
         {a100, "end"},
         {S::place(2, 0), S::press(KC_INSERTLINE), S::marked(PAIR_DELETEPASTE), S::press(KC_HOME),
          S::press(KC_DELETELINE), S::press(KC_PASTELINE), S::compared()},
         CHECK_PAIRS},
        {"a paste of nothing past the end of the text",
         {"XY", "ZW", "last"},
         {S::place(1, 0), S::entered(KC_DUPTONOTEPAD, "2"), S::place(9, 77), S::marked(PAIR_NOTEPADN),
          S::press(KC_PASTEBLOCK, "2n"), S::compared()},
         CHECK_PAIRS},
        {"columns pasted across a bookmark line",
         {"cat one", "bat two", "rat three"},
         {S::place(1, 0), S::entered(KC_DUPTONOTEPAD, "2"), S::place(2, 0), S::press(KC_SETBOOKMARK), S::place(1, 0),
          S::press(KC_PASTEBLOCK, "2y")},
         CHECK_MARKS},
        // Tabs, and undone NotePad pastes.
        {"a line with a tab deleted and pasted back",
         {"first", "\trecipe one", "last"},
         {S::place(2, 0), S::marked(PAIR_DELETEPASTE), S::press(KC_HOME), S::press(KC_DELETELINE),
          S::press(KC_PASTELINE), S::compared()},
         CHECK_PAIRS},
        {"a line with a tab to the NotePad and back",
         {"first", "\trecipe one", "\trecipe two", "last"},
         {S::place(2, 0), S::marked(PAIR_KILLNOTEPAD), S::entered(KC_KILLTONOTEPAD, "-1"),
          S::press(KC_PASTEBLOCK, "1y"), S::compared()},
         CHECK_PAIRS},
        {"a NotePad paste past the end answered N",
         {"XY", "ZW", "last"},
         {S::place(1, 0), S::entered(KC_DUPTONOTEPAD, "2"), S::place(9, 0), S::marked(PAIR_NOTEPADN),
          S::press(KC_PASTEBLOCK, "1n"), S::compared()},
         CHECK_PAIRS},
        {"a matrix pasted past a line's end answered N",
         {"XY", "ZW", "last"},
         {S::place(1, 0), S::entered(KC_DUPTONOTEPAD, "2"), S::place(3, 6), S::marked(PAIR_NOTEPADN),
          S::press(KC_PASTEBLOCK, "2n"), S::compared()},
         CHECK_PAIRS},
        // A row edited while its tabs did not fit expanded shows them
        // expanded once the window is drawn afresh, and a replacement in it
        // then keeps them so.
        {"a replacement in a row whose tabs showed unexpanded",
         {"", "", std::string(79, 'a') + "b\tc" + std::string(40, 'x') + " buq" + std::string(31, 'x') + "dd q"},
         {S::place(4, 70), S::press(KC_KILLTOEND), S::place(4, 10), S::press(KC_REPLACE, "q\rqj\rrq")},
         CHECK_SEARCH},
        // A row past the end is no line: a search finds nothing in it.
        {"a line search for a line end from a row past the end",
         {""},
         {S::press(KC_FILEEND), S::press(KC_UPPERCHAR), S::entered(KC_SEARCHFWDLINE, "\x80")},
         CHECK_SEARCH},
    };
    for (const auto &c : cases) {
        Start run;
        run.lines = c.lines;
        run.insert = c.insert;
        Session s(run, tmp.path(), c.checks);
        ASSERT_TRUE(s.loaded) << c.what;
        std::vector<std::vector<Step>> moves;
        for (const Step &st : c.steps) moves.push_back({st});
        replay(s, moves);
        EXPECT_FALSE(s.voided) << c.what << ": the sequence no longer reaches what it shows";
        EXPECT_FALSE(s.failed()) << c.what << ":\n" << s.report();
    }
}

}  // namespace
