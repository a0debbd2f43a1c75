// Settings changed while editing, as the user meets them: each toggle's
// effect in the text or on the status row, the tab and detab questions,
// the Export-import dialog's line ends, the window shrunk and restored,
// colours, the Internal info screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

// The settings commands without a default key, bound by the rc file.
const std::string HIGHSTRIP = "\x0f" "1", STRIPPING = "\x0f" "2", INFO = "\x0f" "3", SHRINK = "\x0f" "4";
const std::string SETDETAB = "\x0f" "5", SETTABS = "\x0f" "6", BANNERERRORS = "\x0f" "7", BOXSET = "\x0f" "8";
const std::string COLORS = "\x0f" "9", RESIZE = "\x0fQ";
const char BINDINGS[] =
    "1052 High strip\n key=^O1\n"
    "1179 Stripping\n key=^O2\n"
    "1053 Internal info\n key=^O3\n"
    "1109 Window size\n key=^O4\n"
    "1051 Detab\n key=^O5\n"
    "1037 Tabs\n key=^O6\n"
    "1195 Banner errors\n key=^O7\n"
    "1178 Menu box\n key=^O8\n"
    "1131 Colours\n key=^O9\n"
    "1168 Resize\n key=^OQ\n";

// With their default keys.
const std::string WORDWRAP = "\x0f\x17", AUTOINDENT = "\x0f\t", HANGING = "\x0f\x15";
const std::string TABSETUP = "\x0f\x14", EXPORTIMPORT = "\x0b\x14", PRINTER = "\x0fP";

// qx editing a.txt, which holds text, with the bindings above.
e2e::Options editing(const std::string &text)
{
    e2e::Options o = withfile(text);
    o.files.push_back({".qxrc", BINDINGS});
    return o;
}

std::string numbered(int n)
{
    std::string text;
    for (int i = 1; i <= n; i++) text += "line " + std::to_string(i) + "\n";
    return text;
}

// Answers the question on the status row, which shows question byte for
// byte (the screen's rows drop trailing blanks, the output keeps them).
testing::AssertionResult answer(Qx &q, const std::string &question, const std::string &typed)
{
    // A long one shows its end only.
    const size_t most = 78 * 7 / 10;
    const std::string written = question.size() >= most + 4 ? " .. " + question.substr(question.size() - most) : question;
    const std::string shown = written.substr(0, written.find_last_not_of(' ') + 1);
    if (auto r = q.waitFor(shown); !r) return r;
    if (auto r = q.waitIdle(); !r) return r;
    if (q.row(0) != shown) return testing::AssertionFailure() << "status row: " << q.row(0);
    if (q.raw().find(written) == std::string::npos) return testing::AssertionFailure() << "not written: " << written;
    q.send(typed + RET);
    return testing::AssertionSuccess();
}

TEST(SettingsCommands, EachToggleShowsItsStateAndFlipsBack)
{
    const struct {
        std::string key, label;
        bool startson;
    } cases[] = {
        {WORDWRAP, "Word wrap", false},
        {AUTOINDENT, "Indent", true},
        {HANGING, "Hanging indent", true},
        {HIGHSTRIP, "High strip", false},
        {STRIPPING, "Stripping", false},
    };
    Qx q(editing("text\n"));
    ASSERT_TRUE(q.waitIdle());
    for (const auto &c : cases) {
        for (bool on : {!c.startson, c.startson}) {
            q.send(c.key);
            ASSERT_TRUE(q.waitFor(c.label + (on ? " ON" : " OFF")));
            ASSERT_TRUE(q.waitIdle());
            EXPECT_EQ(q.row(0), c.label + (on ? " ON" : " OFF"));
            EXPECT_EQ(q.row(1), "text") << "the text is not redrawn";
            EXPECT_EQ(q.cursor(), std::make_pair(1, 0)) << "the cursor goes back to the text";
        }
    }
}

TEST(SettingsCommands, WordWrapAndTheMarginChangeTheTyping)
{
    Qx q(editing("\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(SETTABS);
    ASSERT_TRUE(answer(q, "Tab stop for keyboard input [8]: ", ""));
    ASSERT_TRUE(answer(q, "Right margin [72]: ", "20"));
    ASSERT_TRUE(q.waitIdle());
    q.send(WORDWRAP);
    ASSERT_TRUE(q.waitFor("Word wrap ON"));
    q.send("alpha beta gamma delta epsilon");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "alpha beta gamma");
    EXPECT_EQ(q.row(2), "delta epsilon");

    // Off again: the line grows past the margin.
    q.send(WORDWRAP);
    ASSERT_TRUE(q.waitFor("Word wrap OFF"));
    q.send(" zeta eta theta iota");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(2), "delta epsilon zeta eta theta iota");
}

TEST(SettingsCommands, AutoIndentOffStartsANewLineAtTheLeft)
{
    Qx q(editing("    indented\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(END + RET + "x");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(2), "    x");
    q.send(AUTOINDENT);
    ASSERT_TRUE(q.waitFor("Indent OFF"));
    q.send(RET + "y");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(3), "y");
}

TEST(SettingsCommands, HighStripClearsBit7OfLinesComingOntoTheScreen)
{
    std::string text = numbered(30);
    text.insert(text.find("line 28"), "caf\xC3\xA9 ");
    Qx q(editing(text));
    ASSERT_TRUE(q.waitIdle());
    q.send(HIGHSTRIP);
    ASSERT_TRUE(q.waitFor("High strip ON"));
    q.send(FILEEND);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("cafC) line 28")) << q.dump();
}

TEST(SettingsCommands, StrippingDropsTrailingBlanksOfTheSavedLines)
{
    Qx q(editing("a   \nb \n"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "a   \nb \n");
    q.send(STRIPPING);
    ASSERT_TRUE(q.waitFor("Stripping ON"));
    q.send("x");
    EXPECT_EQ(saved(q), "xa\nb\n");
}

// The detab stop changes how lines with tabs come onto the screen; a line
// shown before keeps its tabs in the file.
TEST(SettingsCommands, TabAndDetabQuestions)
{
    std::string text = "a\tb\nke\tme\n" + numbered(40) + "c\td\n";
    Qx q(editing(text));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "a       b");
    q.send(TABSETUP);
    ASSERT_TRUE(answer(q, "Detab  ON. Toggle 1=ON, 0=OFF [1]: ", ""));
    ASSERT_TRUE(answer(q, "Current detab stop=8. Set new detab stop [8]: ", "3"));
    // The rule of the rc file holds here too.
    ASSERT_TRUE(q.waitFor("Setting fil=3 refused: not a power of two - Press a key:"));
    q.send(" ");
    ASSERT_TRUE(answer(q, "Tab stop for keyboard input [8]: ", "3"));
    ASSERT_TRUE(answer(q, "Right margin [72]: ", "0"));
    ASSERT_TRUE(q.waitIdle());

    q.send(SETDETAB);
    ASSERT_TRUE(answer(q, "Detab  ON. Toggle 1=ON, 0=OFF [1]: ", ""));
    ASSERT_TRUE(answer(q, "Current detab stop=8. Set new detab stop [8]: ", "4"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "a       b") << "the text is not redrawn";

    // The Tab key's stops are now 3 apart.
    q.send(TAB + "x");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "a  x     b");

    q.send(FILEEND);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("c   d")) << q.dump();

    // The margin kept at 72: the question shows it.
    q.send(SETTABS);
    ASSERT_TRUE(answer(q, "Tab stop for keyboard input [3]: ", ""));
    ASSERT_TRUE(answer(q, "Right margin [72]: ", ""));

    // The edited line is saved as shown; the one shown before the change
    // and not edited keeps its tab.
    std::string want = text;
    want.replace(0, 4, "a  x     b\n");
    EXPECT_EQ(saved(q), want);
}

TEST(SettingsCommands, DetabOffLeavesTabsAsTheyAre)
{
    std::string text = numbered(30) + "c\td\n";
    Qx q(editing(text));
    ASSERT_TRUE(q.waitIdle());
    q.send(SETDETAB);
    ASSERT_TRUE(answer(q, "Detab  ON. Toggle 1=ON, 0=OFF [1]: ", "0"));
    ASSERT_TRUE(answer(q, "Current detab stop=8. Set new detab stop [8]: ", ""));
    q.send(FILEEND);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("cId")) << "the tab shows as a control byte\n" << q.dump();
    q.send(SETDETAB);
    ASSERT_TRUE(answer(q, "Detab  OFF. Toggle 1=ON, 0=OFF [0]: ", ""));
    ASSERT_TRUE(answer(q, "Current detab stop=8. Set new detab stop [8]: ", ""));
    EXPECT_EQ(saved(q), text);
}

// An LF file becomes CR LF and back; other files keep their own types.
TEST(SettingsCommands, ExportImportChangesTheLineEndsOfTheNextSave)
{
    e2e::Options o = editing("one\ntwo\n");
    o.files.push_back({"b.txt", "three\n"});
    o.args = {"a.txt", "b.txt"};
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(EXPORTIMPORT);
    ASSERT_TRUE(answer(q, "(1=DOS,2=MAC,3=UNIX,4=BINARY) Input [3]: ", "1"));
    ASSERT_TRUE(answer(q, "(1=DOS,2=MAC,3=UNIX,4=BINARY) Output [3]: ", "1"));
    ASSERT_TRUE(answer(q, "(0=OFF,1=ON) Report import type [1]: ", ""));
    ASSERT_TRUE(answer(q, "(0=OFF,1=prompts ON) Block read [0]: ", "7"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "one\r\ntwo\r\n");

    // Out of range: the question keeps the type.
    q.send(EXPORTIMPORT);
    ASSERT_TRUE(answer(q, "(1=DOS,2=MAC,3=UNIX,4=BINARY) Input [1]: ", "3"));
    ASSERT_TRUE(answer(q, "(1=DOS,2=MAC,3=UNIX,4=BINARY) Output [1]: ", "5"));
    ASSERT_TRUE(answer(q, "(0=OFF,1=ON) Report import type [1]: ", ""));
    ASSERT_TRUE(answer(q, "(0=OFF,1=prompts ON) Block read [0]: ", ""));
    q.send("x");
    EXPECT_EQ(saved(q), "xone\r\ntwo\r\n");

    q.send(EXPORTIMPORT);
    ASSERT_TRUE(answer(q, "(1=DOS,2=MAC,3=UNIX,4=BINARY) Input [3]: ", ""));
    ASSERT_TRUE(answer(q, "(1=DOS,2=MAC,3=UNIX,4=BINARY) Output [1]: ", "3"));
    ASSERT_TRUE(answer(q, "(0=OFF,1=ON) Report import type [1]: ", ""));
    ASSERT_TRUE(answer(q, "(0=OFF,1=prompts ON) Block read [0]: ", ""));
    q.send(HOME + "y");
    EXPECT_EQ(saved(q), "yxone\ntwo\n");

    // The next file keeps its own types.
    q.send("\x0c");   // ^L
    ASSERT_TRUE(q.waitFor("b.txt"));
    q.send("z");
    EXPECT_EQ(saved(q, "b.txt"), "zthree\n");
}

TEST(SettingsCommands, TheWindowShrinksAndComesBackWithTheTextIntact)
{
    std::string text = numbered(40);
    Qx q(editing(text));
    ASSERT_TRUE(q.waitIdle());
    for (int i = 0; i < 15; i++) q.send(DOWN);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_NE(q.row(0).find(counter(16, 16, 1)), std::string::npos) << q.row(0);

    q.send(SHRINK);
    ASSERT_TRUE(answer(q, "New ROWS [23]: ", "10"));
    ASSERT_TRUE(answer(q, "New COLUMNS [79]: ", "30"));
    ASSERT_TRUE(q.waitIdle());
    // The top row keeps its line; the cursor comes to the last row.
    EXPECT_NE(q.row(0).find(counter(10, 10, 1)), std::string::npos) << q.row(0);
    for (int r = 1; r <= 10; r++) EXPECT_EQ(q.row(r), "line " + std::to_string(r)) << q.dump();
    for (int r = 11; r < 24; r++) EXPECT_EQ(q.row(r), "") << q.dump();
    q.send("Z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(10), "Zline 10");

    // No more than the terminal shows, nor lines past the editor's limit:
    // such answers keep the size.
    q.send(SHRINK);
    ASSERT_TRUE(answer(q, "New ROWS [10]: ", "24"));
    ASSERT_TRUE(answer(q, "New COLUMNS [30]: ", "80"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(11), "");
    q.send(SHRINK);
    ASSERT_TRUE(answer(q, "New ROWS [10]: ", "23"));
    ASSERT_TRUE(answer(q, "New COLUMNS [30]: ", "79"));
    ASSERT_TRUE(q.waitIdle());
    for (int r = 1; r <= 23; r++) EXPECT_EQ(q.row(r), r == 10 ? "Zline 10" : "line " + std::to_string(r));

    // The resize command gives the window the terminal's size.
    q.send(SHRINK);
    ASSERT_TRUE(answer(q, "New ROWS [23]: ", "5"));
    ASSERT_TRUE(answer(q, "New COLUMNS [79]: ", "20"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(6), "");
    q.send(RESIZE);
    ASSERT_TRUE(q.waitIdle());
    for (int r = 1; r <= 23; r++) EXPECT_EQ(q.row(r), r == 10 ? "Zline 10" : "line " + std::to_string(r));
    q.send(SHRINK);
    ASSERT_TRUE(answer(q, "New ROWS [23]: ", ""));
    ASSERT_TRUE(answer(q, "New COLUMNS [79]: ", ""));
    std::string want = text;
    want.insert(want.find("line 10"), "Z");
    EXPECT_EQ(saved(q), want);
}

TEST(SettingsCommands, InternalInfoShowsTheFigures)
{
    // 100,000 bytes read into seven blocks of 16 KB; the first one's lines
    // are taken into the line store, and the block goes back to the pool.
    std::string text;
    for (int i = 0; i < 1000; i++) text += std::string(99, 'x') + "\n";
    Qx q(editing(text));
    ASSERT_TRUE(q.waitIdle());
    q.send(INFO);
    ASSERT_TRUE(q.waitFor("SetUp="));
    ASSERT_TRUE(q.waitIdle());
    const std::vector<std::string> rows = {
        " Linux QX 25-June-2023 Static Library Version",
        "",
        " Max files    : 500",
        " Active Files : 2",
        " Max file name: 4096",
        " Blocks in use: 6",
        " Blocks total : 131072",
        " Block size   : 16384",
        " Max columns  : 2048",
        " Max rows     : 40",
        " Columns 0 to : 78",
        " Rows 0 to    : 22",
        "",
        "File size max = 2147483648 bytes",
    };
    for (size_t i = 0; i < rows.size(); i++) EXPECT_EQ(q.row((int)i + 1), rows[i]) << q.dump();
    EXPECT_EQ(q.row(15).find("Shared Text="), 0u) << q.dump();
    EXPECT_NE(q.row(15).find(", Private Data="), std::string::npos);
    EXPECT_NE(q.row(15).find(", Stack="), std::string::npos);
    EXPECT_EQ(q.row(16).find("TERM=vt100"), 0u);
    EXPECT_EQ(q.row(17).find("Keymap="), 0u);
    EXPECT_EQ(q.row(18).find("SrcDir="), 0u);
    EXPECT_EQ(q.row(19).find("SetUp="), 0u);

    // Any key brings the text back.
    q.send(" ");
    ASSERT_TRUE(q.waitIdle());
    for (int r = 1; r < 24; r++) EXPECT_EQ(q.row(r), std::string(79, 'x')) << q.dump();
}

TEST(SettingsCommands, ColoursOfTheTextArea)
{
    Qx q(editing("text\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(COLORS);
    ASSERT_TRUE(answer(q, "Screen attribute (0=std,7=mono,128=bold,112=rev video)  [7]: ", ""));
    ASSERT_TRUE(answer(q, "Window title attribute (0,7,128,112)  [128]: ", ""));
    ASSERT_TRUE(answer(q, "Window border attribute (0,7,128,112)  [112]: ", ""));
    ASSERT_TRUE(answer(q, "Text foreground color (0,30-37)  [30]: ", "31"));
    ASSERT_TRUE(answer(q, "Text background color (0,40-47)  [106]: ", "44"));
    ASSERT_TRUE(answer(q, "Menu foreground color (0,30-37)  [37]: ", "99"));
    ASSERT_TRUE(answer(q, "Menu background color (0,40-47)  [44]: ", ""));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "text");
    e2e::Cell c = q.cell(1, 0);
    EXPECT_EQ(c.fg, 1) << "red";
    EXPECT_EQ(c.bg, 4) << "blue";
    q.send(COLORS);
    ASSERT_TRUE(answer(q, "Screen attribute (0=std,7=mono,128=bold,112=rev video)  [7]: ", ""));
    ASSERT_TRUE(answer(q, "Window title attribute (0,7,128,112)  [128]: ", ""));
    ASSERT_TRUE(answer(q, "Window border attribute (0,7,128,112)  [112]: ", ""));
    ASSERT_TRUE(answer(q, "Text foreground color (0,30-37)  [31]: ", ""));
    ASSERT_TRUE(answer(q, "Text background color (0,40-47)  [44]: ", ""));
    ASSERT_TRUE(answer(q, "Menu foreground color (0,30-37)  [37]: ", ""));
}

TEST(SettingsCommands, QuestionsOfTheMenuBoxesAndTheKeyReports)
{
    Qx q(editing("text\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(BOXSET);
    ASSERT_TRUE(answer(q, "Menu box character set (0=Text,1=vga1,2=vga2,3=iso1,4=iso2)  [0]: ", "5"));
    ASSERT_TRUE(q.waitIdle());
    q.send(BOXSET);
    ASSERT_TRUE(answer(q, "Menu box character set (0=Text,1=vga1,2=vga2,3=iso1,4=iso2)  [0]: ", "2"));
    ASSERT_TRUE(q.waitIdle());
    q.send(BOXSET);
    ASSERT_TRUE(answer(q, "Menu box character set (0=Text,1=vga1,2=vga2,3=iso1,4=iso2)  [2]: ", ""));
    ASSERT_TRUE(q.waitIdle());

    // An unbound key is reported while the setting is 1, not after 0.
    const std::string UNBOUND = "\x1b[99~";
    q.send(UNBOUND);
    ASSERT_TRUE(q.waitFor("Ignored"));
    q.send(BANNERERRORS);
    ASSERT_TRUE(answer(q, "Report keyboard input error (banner) 1=on, 0=off [1]: ", "0"));
    ASSERT_TRUE(q.waitIdle());
    q.send(UNBOUND + "k");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("Ignored")) << q.dump();
    EXPECT_EQ(q.row(1), "ktext");
}

TEST(SettingsCommands, ThePrinterNotice)
{
    Qx q(editing("text\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(PRINTER);
    ASSERT_TRUE(q.waitFor("All print setup should be in shell script printfilter - Press a key:"));
    q.send(" ");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
}

}  // namespace
