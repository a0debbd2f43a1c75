// Random editing over the whole command set, with the checks of
// commandsoak.h after every step. The test run takes fixed seeds and a fixed
// number of steps each; by hand, from build-test/:
//
//   QX_SOAK_SECONDS=600 ./qx_unit --gtest_filter='CommandSoak.Files*'
//       seeds from QX_SOAK_SEED (else the clock) on, for that long (the
//       screen test: --gtest_filter=CommandSoak.ScreenEqualsRedraw)
//   QX_SOAK_SEED=N ./qx_unit --gtest_filter='CommandSoak.Files*'
//       that seed alone (QX_SOAK_STEPS steps, 400 by default)
//   QX_SOAK_CHECKS=marks,shown,joins,rows,pairs,walk,search,screen
//       only those checks (all but screen by default, all in the screen
//       test; "none" leaves the sanitizers, hangs and the save command's
//       file)
//   QX_SOAK_LIN=N
//       the editor's line limit (80 by default, the least the settings
//       accept: below it the test cannot run); the files are made for it,
//       so their long lines are cut at every limit
//   QX_SOAK_FAILURES=N
//       stop after N failing seeds (10 by default)
//   QX_SOAK_MINIMISE=1
//       each failure shrunk to the fewest steps and file lines that still
//       fail the same check, and printed again (a failure of the screen
//       test also as a row for ScreenShortSequences)
//   QX_SOAK_TRACE=1
//       every step and the text it left; in the screen test also the
//       bytes written to the terminal
//   QX_SOAK_UTF8=1
//       the screen test on a terminal that reads UTF-8
//
// A failure prints the seed, the settings, the file, every step and the
// window; the same seed and checks fail the same way again.
#include <gtest/gtest.h>

#include <cctype>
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

// A string as a C++ literal.
std::string literal(const std::string &t)
{
    std::string s = "\"";
    bool hex = false;   // a hex escape goes on through the hex digits after it
    for (unsigned char c : t) {
        const bool hexdigit = std::isxdigit(c) != 0;
        if (c == '"' || c == '\\') s += std::string("\\") + (char)c;
        else if (c >= 0x20 && c < 0x7f && !(hex && hexdigit)) s += (char)c;
        else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            s += b;
            hex = true;
            continue;
        }
        hex = false;
    }
    s += "\"";
    // A NUL would end the text where a char pointer makes the string.
    if (t.find('\0') != std::string::npos) return "std::string(" + s + ", " + std::to_string(t.size()) + ")";
    return s;
}

// A step as it is written in the tables below.
std::string written(const Step &st)
{
    switch (st.kind) {
    case Step::go: return "S::place(" + std::to_string(st.line) + ", " + std::to_string(st.column) + ")";
    case Step::mark: return "S::marked(" + literal(st.pair) + ")";
    case Step::same: return "S::compared()";
    case Step::key: break;
    }
    const qx::KeycodeInfo *k = st.code > 255 ? qx::keycodeinfo(st.code) : nullptr;
    std::string code = k ? k->name : st.code >= 32 && st.code < 127 && st.code != '\'' && st.code != '\\'
                                         ? "'" + std::string(1, (char)st.code) + "'"
                                         : std::to_string(st.code);
    std::string answers = st.answers.empty() ? "" : ", " + literal(st.answers);
    return st.enter ? "S::entered(" + code + ", " + literal(st.arg) + answers + ")" : "S::press(" + code + answers + ")";
}

// A run shrunk, as a row of the table of ScreenShortSequences.
std::string written(const Start &r, const std::vector<std::vector<Step>> &moves)
{
    const Start d;
    std::string s = "{\"?\",\n {";
    auto field = [&](const char *name, int v, int otherwise) {
        if (v != otherwise) s += std::string(".") + name + " = " + std::to_string(v) + ", ";
    };
    field("maxln", r.maxln, d.maxln);
    field("kblock", r.kblock, d.kblock);
    field("rowmax", r.rowmax, d.rowmax);
    field("colmax", r.colmax, d.colmax);
    field("type", r.type, d.type);
    field("terminal", r.terminal, d.terminal);
    field("utf8", r.utf8, d.utf8);
    field("lastended", r.lastended, d.lastended);
    s += ".lines = {";
    for (size_t i = 0; i < r.lines.size(); i++) s += (i ? ", " : "") + literal(r.lines[i]);
    s += "}, ";
    field("insert", r.insert, d.insert);
    field("autoindent", r.autoindent, d.autoindent);
    field("wordwrap", r.wordwrap, d.wordwrap);
    field("detab", r.detab, d.detab);
    field("tabinsert", r.tabinsert, d.tabinsert);
    field("tstops", r.tstops, d.tstops);
    field("stops", r.stops, d.stops);
    field("margin", r.margin, d.margin);
    s += "},\n {";
    bool first = true;
    for (const std::vector<Step> &m : moves)
        for (const Step &st : m) {
            s += (first ? "" : ", ") + written(st);
            first = false;
        }
    return s + "}},";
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
        run.terminal = (int)(seed % qxtest::TERMINALKINDS);
        run.utf8 = qxtest::utf8asked();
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
            report += "\n\nshrunk to:\n" + s.report() + "\n\n" + written(small, least);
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

// The screen after every step, on each kind of terminal description in
// turn, as well as the text. Each step costs a process: the run is short
// by default; QX_SOAK_SECONDS makes it long.
TEST_F(CommandSoak, ScreenEqualsRedraw)
{
    checks = checksnamed(std::getenv("QX_SOAK_CHECKS"), CHECK_ALL | CHECK_SCREEN);
    seeds(false, 9000, 5, 25);
    seeds(true, 9500, 5, 25);
}

// Short sequences the random steps found, each shrunk to the few steps
// that show one way text went wrong, with the check that caught it. The
// line limit is 80: a line of 100 is a row of 79 and a piece of 21 after
// its 0x02.
TEST_F(CommandSoak, ShortSequences)
{
    using namespace qx;
    const std::string a100(100, 'a'), a200(200, 'a'), a100b(100, '\xb1');
    // Far down, a line of three rows whose last piece holds a tab.
    std::vector<std::string> tabbedpiece(20, "");
    tabbedpiece.push_back(std::string(79, 'x') + std::string(78, 'y') + "ab\tz\xfclc");
    tabbedpiece.push_back("last");
    using S = Step;
    const struct {
        const char *what;
        std::vector<std::string> lines;
        std::vector<Step> steps;
        unsigned checks;
        int insert = 1;
        bool markers = false;   // the file holds bytes like the editor's marks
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
        // A line split at its start and joined again, or a joined piece
        // split off at its cut and joined again, is the line as it came,
        // tabs and all, whatever the settings became while it was shown
        // with its tabs expanded.
        {"^J at the start of a tabbed line and BackSp",
         {"first", "ab\tz\xfclc", "last"},
         {S::place(2, 0), S::marked(PAIR_NEWLINE), S::press(KC_NEWLINE), S::press(KC_BACKSPACE).incolumn(0),
          S::compared()},
         CHECK_PAIRS},
        {"^J at the start of a tabbed line and BackSp, detab switched off before",
         {"first", "ab\tz\xfclc", "last"},
         {S::press(KC_SETDETAB, "0\r\r"), S::place(2, 0), S::marked(PAIR_NEWLINE), S::press(KC_NEWLINE),
          S::press(KC_BACKSPACE).incolumn(0), S::compared()},
         CHECK_PAIRS},
        {"^J at the start of a tabbed line and BackSp, the detab stop changed before",
         {"first", "ab\tz\xfclc", "last"},
         {S::press(KC_SETDETAB, "1\r4\r"), S::place(2, 0), S::marked(PAIR_NEWLINE), S::press(KC_NEWLINE),
          S::press(KC_BACKSPACE).incolumn(0), S::compared()},
         CHECK_PAIRS},
        {"^J at the start of a tabbed line and BackSp, high strip switched on before",
         {"first", "ab\tz\xfclc", "last"},
         {S::press(KC_HIGHSTRIP), S::place(2, 0), S::marked(PAIR_NEWLINE), S::press(KC_NEWLINE),
          S::press(KC_BACKSPACE).incolumn(0), S::compared()},
         CHECK_PAIRS},
        {"^J on the 0x02 of a tabbed piece and BackSp",
         tabbedpiece,
         {S::place(23, 1), S::marked(PAIR_NEWLINE), S::press(KC_NEWLINE), S::press(KC_BACKSPACE).incolumn(0),
          S::compared()},
         CHECK_PAIRS},
        {"^N on the 0x02 of a tabbed piece and the line end killed",
         tabbedpiece,
         {S::place(23, 1), S::marked(PAIR_SPLIT), S::press(KC_SPLITLINE),
          S::press(KC_KILLTOEND).incolumn(Step::AT_END), S::compared()},
         CHECK_PAIRS},
        // The file's own 0x02 is text wherever the user copies it, also in
        // front of a byte of a line that was cut, and as often as copied.
        {"a file's own 0x02 painted before a long line's byte and the line copied",
         {a100b, "\x02k", "x\xb1\xb1"},
         {S::place(3, 0), S::press(KC_MARKBLOCK), S::press(KC_COPYBLOCK, " y"), S::place(4, 1),
          S::press(KC_PASTEBLOCK, "3y"), S::press(KC_COPYLINE), S::press(KC_PASTELINE), S::press(KC_PASTELINE)},
         CHECK_MARKS,
         1,
         true},
    };
    for (const auto &c : cases) {
        Start run;
        run.lines = c.lines;
        run.insert = c.insert;
        run.markers = c.markers;
        Session s(run, tmp.path(), c.checks);
        ASSERT_TRUE(s.loaded) << c.what;
        std::vector<std::vector<Step>> moves;
        for (const Step &st : c.steps) moves.push_back({st});
        replay(s, moves);
        EXPECT_FALSE(s.voided) << c.what << ": the sequence no longer reaches what it shows";
        EXPECT_FALSE(s.failed()) << c.what << ":\n" << s.report();
    }
}

// Short sequences that left a screen other than a full redraw draws, each
// with the settings and terminal description it showed on (a failure of the
// screen test, shrunk, prints its row for this table).
TEST_F(CommandSoak, ScreenShortSequences)
{
    using namespace qx;
    using S = Step;
    const struct {
        const char *what;
        Start run;
        std::vector<Step> steps;
    } cases[] = {
        {"^Delete at a line's end",
         {.lines = {"abc", "def", "ghi"}},
         {S::place(1, 0), S::press(KC_END), S::press(KC_WORDERASE)}},
        {"Delete on a piece's mark",
         {.lines = {std::string(79, 'A') + std::string(21, 'B'), "short"}},
         {S::place(2, 0), S::press(KC_HOME), S::press(KC_DELCHAR)}},
        {"kill to the end at a line's end", {.lines = {"abc", "def", "ghi"}},
         {S::place(1, 0), S::press(KC_END), S::press(KC_KILLTOEND)}},
        {"a block command without a mark", {.lines = {"abc", "def"}}, {S::place(2, 1), S::press(KC_COPYBLOCK)}},
        {"a prompt closed on a piece's mark",
         {.lines = {std::string(79, 'a') + "rest"}},
         {S::place(2, 0), S::press(KC_SAVE)}},
        {"a line pasted where the terminal repaints the rows below",
         {.terminal = qxtest::TERM_REPAINT, .lines = {"one", "two", "three"}},
         {S::place(2, 0), S::press(KC_DELETELINE), S::press(KC_PASTELINE)}},
        {"a line copied and pasted where the terminal repaints the rows below",
         {.terminal = qxtest::TERM_REPAINT, .lines = {"one", "two", "three"}},
         {S::place(2, 0), S::press(KC_COPYLINE), S::press(KC_PASTELINE)}},
        {"tabs shown again after the detab setting changed, a row below filled again",
         {.lines = {"one", "a\tb\tc", "x\ty"}, .detab = 0},
         {S::place(2, 0), S::press(KC_SETDETAB, "1\r4\r"), S::press(KC_KILLTONOTEPAD)}},
        {"lines recovered and taken out again: a piece comes up into the last row",
         {.lines = {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", std::string(100, 'a')}},
         {S::place(3, 0), S::press(KC_DELETELINE), S::press(KC_COPYLINE), S::place(1, 0),
          S::press(KC_RECOVERLINES, "nq")}},
        // The piece's tab did not fit expanded until a byte went.
        {"a row filled again after the NotePad took a copy, its tab now expanded",
         {.lines = {std::string(79, 'a') + "ab\t" + std::string(71, 'k')}},
         {S::place(2, 5), S::press(KC_DELCHAR), S::press(KC_DUPTONOTEPAD)}},
        {"the keys of query-replace on a narrow status row",
         {.terminal = qxtest::TERM_NOCE, .lines = {"x", "dk yes"}},
         {S::press(KC_REPLACE, "dk\rfi\rrnrq")}},
        {"lines deleted at the top row where the terminal repaints",
         {.terminal = qxtest::TERM_REPAINT, .lines = {"l1", "l2", "l3", "l4", "l5"}},
         {S::entered(KC_DELETELINE, "2")}},
        {"a word wrapped from the last column",
         {.lines = {std::string(38, 'a') + " bbb"}, .wordwrap = 1, .margin = 40},
         {S::place(1, 0), S::press('x')}},
        // The box of the file type found stands over the row from column
        // 38; its border's blank equals the row's byte there.
        {"a message box over a row whose byte left of the box shows as a mark",
         {.colmax = 79, .type = 1, .terminal = qxtest::TERM_COLOURS, .utf8 = true,
          .lines = {"", "", "", "", "", "", std::string(37, 'a') + "\xfb  x"}},
         {S::place(1, 0)}},
        // The menu's box is wider than the piece's row under it.
        {"a menu closed over a short piece of a long line",
         {.lines = {std::string(79, 'a') + "x", "end"}},
         {S::place(1, 0), S::press(KC_GOTOBOOKMARK, "\x1b")}},
        {"characters exchanged with the cursor past the longest line",
         {.lines = {"x", std::string(78, 'a') + "bc"}},
         {S::place(2, 80), S::press(KC_CHARTRANSPOSE)}},
    };
    for (const auto &c : cases) {
        Session s(c.run, tmp.path(), CHECK_ALL | CHECK_SCREEN);
        ASSERT_TRUE(s.loaded) << c.what;
        std::vector<std::vector<Step>> moves;
        for (const Step &st : c.steps) moves.push_back({st});
        replay(s, moves);
        EXPECT_FALSE(s.voided) << c.what << ": the sequence no longer reaches what it shows";
        EXPECT_FALSE(s.failed()) << c.what << ":\n" << s.report();
    }
}

}  // namespace
