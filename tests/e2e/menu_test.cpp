// The menu as the user meets it: the bar, its ten pull-downs, the Tools
// list from the rc file, typed through the terminal with the default keys
// and read off the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string MENU = "\x1f";   // ^_
const std::string BAR = "  File  Keys  Tools  Search  Edit  Word  Block  Values  Other  Help  ";
const std::string BARROW = " " + BAR.substr(0, BAR.size() - 2);   // the bar's row, with no text beside it

// The list window throws away what is typed ahead of the key it reads, so
// every key of a menu goes alone.
testing::AssertionResult press(Qx &q, const std::string &key)
{
    q.send(key);
    return q.waitIdle();
}

// The reverse-video text of a row between two columns (borders are reverse
// too, so a caller looks inside a box).
std::string reversed(const Qx &q, int row, int from, int to)
{
    std::string s;
    for (int c = from; c <= to; c++)
        if (q.cell(row, c).reverse) s += q.cell(row, c).ch;
    return s;
}

// 30 lines of 78 characters, each of one letter, so whatever a box leaves
// of the text shows where it stands.
std::string lettered()
{
    std::string text;
    for (int i = 0; i < 30; i++) text += std::string(78, (char)('a' + i % 26)) + "\n";
    return text;
}

std::string textline(int i) { return std::string(78, (char)('a' + i % 26)); }

TEST(Menu, EachKeyAndTheStartWithoutAFileOpenTheFilePullDown)
{
    const struct {
        const char *what;
        std::string keys;   // "" : qx started without a file
    } ways[] = {
        {"^_", MENU},
        {"keypad 5", "\x1bOE"},
        {"ESC [ E", "\x1b[E"},
        {"four ESC", ENTER + ENTER},
        {"start without a file", ""},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        Qx q(w.keys.empty() ? e2e::Options{} : withfile("one\n"));
        ASSERT_TRUE(q.waitIdle());
        if (!w.keys.empty()) q.send(w.keys);
        ASSERT_TRUE(q.waitFor("File Menu"));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(2), BARROW) << q.dump();
        EXPECT_EQ(reversed(q, 5, 3, 24), "Open") << "the first entry is current";
        EXPECT_EQ(reversed(q, 2, 1, 69), "File") << "its title is lit in the bar";
        EXPECT_EQ(q.row(0).find("Keymap="), 0u) << "the keys of Open: " << q.row(0);
    }
}

// The File pull-down over a text, every row of the screen as it shows.
TEST(Menu, TheFilePullDownOverTheText)
{
    Qx q(withfile(lettered()));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));

    const char *items[] = {"Open",          "New file",       "Create folder",         "Reload",
                           "Edit File Name", "Save to disk",   "Save a Copy as",        "Save & suspend",
                           "Save and close", "Close, optional save", "Inject a file", "Directory list inject",
                           "Print file",    "Find window",    "Export-import",         "Quit editor"};
    // Terminal row r shows text line r-1; the bar covers columns 0..70 of
    // rows 1..3, the pull-down columns 2..25 of rows 4..21.
    auto line = [](int r) { return textline(r - 1); };
    std::vector<std::string> want(24);
    want[1] = " " + std::string(29, '=') + " Qx Editor " + std::string(29, '=') + " " + line(1).substr(71);
    want[2] = " " + BAR + " " + line(2).substr(71);
    want[3] = " " + std::string(69, '=') + " " + line(3).substr(71);
    want[4] = line(4).substr(0, 2) + " " + std::string(6, '=') + "File Menu" + std::string(7, '=') + " " +
              line(4).substr(26);
    for (int r = 5; r <= 20; r++) {
        std::string item = items[r - 5];
        want[r] = line(r).substr(0, 2) + " " + item + std::string(22 - item.size(), ' ') + " " + line(r).substr(26);
    }
    want[21] = line(21).substr(0, 2) + " " + std::string(22, '=') + " " + line(21).substr(26);
    want[22] = line(22);
    want[23] = line(23);
    for (int r = 1; r < 24; r++) EXPECT_EQ(q.row(r), want[r]) << "row " << r << "\n" << q.dump();

    // Only the current entry's text is reverse inside the box.
    for (int r = 5; r <= 20; r++) EXPECT_EQ(reversed(q, r, 3, 24), r == 5 ? "Open" : "") << "row " << r;

    // Leaving puts every row of the text back.
    ASSERT_TRUE(press(q, " "));
    ASSERT_TRUE(press(q, " "));
    for (int r = 1; r < 24; r++) EXPECT_EQ(q.row(r), line(r)) << "row " << r;
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
}

// Walking right from File opens each title in turn, each pull-down under its
// title (or moved left to end at column 71), and Right on Help wraps to File.
TEST(Menu, EveryTitleRightAndLeftWithWrap)
{
    const struct {
        const char *wintitle, *first;
        int left, right, bottom;   // terminal columns of the side borders, row of the bottom border
    } pulldowns[] = {
        {"File Menu", "Open", 2, 25, 21},
        {"Keyboard", "Start/stop recording keys", 8, 39, 13},
        {"Custom Tools", "Execute program, inform", 14, 39, 10},
        {"Search", "Define a string and search", 21, 60, 13},
        {"Edit Line", "Goto line #", 29, 46, 22},
        {"Word Operations", "Bookmarks", 25, 70, 17},
        {"Block Operations", "Begin block set mark", 41, 68, 14},
        {"Set Values", "Word wrap", 40, 70, 20},
        {"Other", "Window resize", 42, 70, 17},
        {"Help", "Internal info", 55, 70, 11},
    };
    const char *titles[] = {"File", "Keys", "Tools", "Search", "Edit", "Word", "Block", "Values", "Other", "Help"};
    Qx q(withfile("one\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    auto check = [&](int i) {
        const auto &p = pulldowns[i];
        SCOPED_TRACE(p.wintitle);
        EXPECT_NE(q.row(4).find(p.wintitle), std::string::npos) << q.dump();
        EXPECT_EQ(q.row(5).substr((size_t)p.left + 1).rfind(p.first, 0), 0u) << q.dump();
        for (int c : {p.left, p.right}) EXPECT_TRUE(q.cell(4, c).reverse) << "border at " << c;
        EXPECT_FALSE(q.cell(4, p.right + 1).reverse) << "nothing right of the border";
        EXPECT_FALSE(q.cell(4, p.left - 1).reverse) << "nothing left of the border";
        EXPECT_EQ(q.row(p.bottom).substr((size_t)p.left + 1, 3), "===");
        EXPECT_EQ(q.row(p.bottom + 1), "") << "the box ends there";
        EXPECT_EQ(reversed(q, 2, 1, 69), titles[i]) << "its title lit in the bar";
    };
    for (int i = 0; i < 10; i++) {
        check(i);
        ASSERT_TRUE(press(q, RIGHT));
    }
    check(0);   // Right on Help wrapped to File
    ASSERT_TRUE(press(q, LEFT));
    check(9);   // and Left on File goes to Help
}

TEST(Menu, TheBarLoop)
{
    Qx q(withfile("one\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    ASSERT_TRUE(press(q, LEFT));   // Help
    ASSERT_TRUE(press(q, " "));    // closes the pull-down: the bar, Help lit
    EXPECT_FALSE(q.screen().contains("Internal info"));
    EXPECT_EQ(reversed(q, 2, 1, 69), "Help");

    // Tab on Help lights File without opening it; Left goes back round.
    ASSERT_TRUE(press(q, TAB));
    EXPECT_EQ(reversed(q, 2, 1, 69), "File");
    EXPECT_FALSE(q.screen().contains("File Menu"));
    ASSERT_TRUE(press(q, LEFT));
    EXPECT_EQ(reversed(q, 2, 1, 69), "Help");

    // A letter in either case opens its title; one no title holds does nothing.
    ASSERT_TRUE(press(q, "l"));
    EXPECT_EQ(reversed(q, 2, 1, 69), "Help");
    EXPECT_EQ(q.row(4), "");
    ASSERT_TRUE(press(q, "e"));
    EXPECT_TRUE(q.screen().contains("Edit Line")) << q.dump();
    ASSERT_TRUE(press(q, " "));
    ASSERT_TRUE(press(q, "W"));
    EXPECT_TRUE(q.screen().contains("Word Operations")) << q.dump();
    ASSERT_TRUE(press(q, " "));

    // Down opens the lit title; Space twice leaves the menu.
    ASSERT_TRUE(press(q, DOWN));
    EXPECT_TRUE(q.screen().contains("Word Operations"));
    ASSERT_TRUE(press(q, " "));
    ASSERT_TRUE(press(q, " "));
    EXPECT_EQ(q.row(2), "");
    EXPECT_EQ(q.row(1), "one");
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
}

// In a pull-down Up and Down stop at the ends, Home and End keep to the
// page, a first letter jumps, and the entry left current is where the
// pull-down opens next time, also after a command ran from it.
TEST(Menu, MovingInAPullDownAndTheEntryRemembered)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    ASSERT_TRUE(press(q, UP));
    EXPECT_EQ(reversed(q, 5, 3, 24), "Open") << "no wrap at the top";
    ASSERT_TRUE(press(q, END));
    EXPECT_EQ(reversed(q, 20, 3, 24), "Quit editor");
    ASSERT_TRUE(press(q, DOWN));
    EXPECT_EQ(reversed(q, 20, 3, 24), "Quit editor") << "no wrap at the bottom";
    ASSERT_TRUE(press(q, HOME));
    EXPECT_EQ(reversed(q, 5, 3, 24), "Open");
    ASSERT_TRUE(press(q, "s"));
    EXPECT_EQ(reversed(q, 10, 3, 24), "Save to disk");
    EXPECT_EQ(reversed(q, 5, 3, 24), "") << "the entry left is drawn plain";
    ASSERT_TRUE(press(q, "s"));
    EXPECT_EQ(reversed(q, 11, 3, 24), "Save a Copy as");

    // Types over the text, then saves from the menu.
    ASSERT_TRUE(press(q, " "));
    ASSERT_TRUE(press(q, " "));
    q.send("X");
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    EXPECT_EQ(reversed(q, 11, 3, 24), "Save a Copy as") << "opens where it was left";
    ASSERT_TRUE(press(q, UP));
    q.send(RET);
    ASSERT_TRUE(q.waitFor("File saved"));
    ASSERT_TRUE(press(q, RET));
    EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "Xabc\n");

    ASSERT_TRUE(press(q, MENU));
    EXPECT_EQ(reversed(q, 10, 3, 24), "Save to disk") << "the command chosen is the entry it opens on";
}

// A command that asks and moves the cursor, chosen from the Edit title.
TEST(Menu, ReturnRunsTheEntrysCommand)
{
    std::string text;
    for (int i = 1; i <= 40; i++) text += "L" + std::to_string(i) + "\n";
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    ASSERT_TRUE(press(q, RIGHT));
    ASSERT_TRUE(press(q, RIGHT));
    ASSERT_TRUE(press(q, RIGHT));
    ASSERT_TRUE(press(q, RIGHT));
    ASSERT_TRUE(q.screen().contains("Edit Line"));
    q.send(RET);   // "Goto line # "
    ASSERT_TRUE(q.waitFor("GOTO line number:"));
    EXPECT_EQ(q.row(2), "L2") << "the menu closed before the command ran";
    q.send("30" + RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Line 30 ["), std::string::npos) << q.row(0);
}

// Esc (the ENTER key, Esc Esc) closes the pull-down, then the bar; nothing
// runs and the text stays as it was, also after a heading met Return.
TEST(Menu, EscAndAHeadingLeaveTheTextAlone)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    ASSERT_TRUE(press(q, ENTER));   // back to the bar
    ASSERT_TRUE(press(q, "s"));     // Search
    ASSERT_TRUE(q.screen().contains("Define a string and search")) << q.dump();
    ASSERT_TRUE(press(q, DOWN));
    ASSERT_TRUE(press(q, DOWN));
    EXPECT_EQ(reversed(q, 7, 22, 59), "==Search again for a defined string==");
    EXPECT_EQ(q.row(0), "SPACEBAR quits");
    ASSERT_TRUE(press(q, RET));
    EXPECT_TRUE(q.screen().contains("Define a string and search")) << "a heading is not chosen";
    EXPECT_EQ(reversed(q, 7, 22, 59), "==Search again for a defined string==");
    ASSERT_TRUE(press(q, ENTER));
    ASSERT_TRUE(press(q, ENTER));
    EXPECT_EQ(q.row(1), "abc");
    EXPECT_EQ(q.row(2), "");
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_EQ(saved(q), "abc\n");
}

// Two tools of the user's rc file follow the five built-in ones; choosing
// one runs the keycode of its block.
TEST(Menu, TheToolsListFromTheRcFile)
{
    Umask mask(022);
    e2e::Options o = withfile("abc\n");
    o.files.push_back({".qxrc", "# my tools\n"
                                " tool=Before any block\n"
                                "1032 save the file\n"
                                " tool=Save it now\n"
                                "1087 go to a line\n"
                                " tool=  Goto, indented\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    ASSERT_TRUE(press(q, RIGHT));
    ASSERT_TRUE(press(q, RIGHT));
    ASSERT_TRUE(q.screen().contains("Custom Tools"));
    const std::string want[] = {"Execute program, inform", "Execute program, quiet", "Command shell",
                                "Inject command pipe",     "Suspend editor",         "Save it now",
                                "  Goto, indented"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(q.row(5 + i).substr(15), want[i]) << q.dump();
    EXPECT_EQ(q.row(12).substr(15, 3), "===") << "seven entries";
    EXPECT_FALSE(q.screen().contains("Before any block"));

    ASSERT_TRUE(press(q, END));
    ASSERT_TRUE(press(q, UP));
    EXPECT_EQ(q.row(0).find("Keymap="), 0u) << "the banner names the block's keys: " << q.row(0);
    q.send(RET);
    ASSERT_TRUE(q.waitFor("File saved"));
    ASSERT_TRUE(press(q, RET));
    EXPECT_EQ(readfile(q.workdir() + "/a.txt"), "abc\n");
}

TEST(Menu, OnASmallTerminal)
{
    {
        // Nothing opens, and the status row says why.
        SCOPED_TRACE("too narrow for the bar");
        e2e::Options o = withfile("abc\n");
        o.cols = 60;
        o.rows = 20;
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        const size_t mark = q.raw().size();
        ASSERT_TRUE(press(q, MENU));
        EXPECT_EQ(q.row(1), "abc");
        EXPECT_EQ(q.row(2), "");
        EXPECT_EQ(q.row(0), "The menu needs 72 columns and 5 rows");
        EXPECT_NE(q.raw().find('\a', mark), std::string::npos) << "a bell";
        EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
        q.send("X");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "Xabc");
        EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    }
    {
        SCOPED_TRACE("too low for a pull-down");
        e2e::Options o = withfile("abc\n");
        o.rows = 7;
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        const size_t mark = q.raw().size();
        ASSERT_TRUE(press(q, MENU));
        EXPECT_EQ(q.row(2), BARROW);
        EXPECT_EQ(reversed(q, 2, 1, 69), "File") << "the bar takes the keys";
        EXPECT_NE(q.raw().find('\a', mark), std::string::npos) << "a bell for the pull-down";
        ASSERT_TRUE(press(q, TAB));
        EXPECT_EQ(reversed(q, 2, 1, 69), "Keys");
        ASSERT_TRUE(press(q, " "));
        EXPECT_EQ(q.row(1), "abc");
        q.send("X");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "Xabc");
    }
    {
        SCOPED_TRACE("a pull-down of one row");
        e2e::Options o = withfile("abc\n");
        o.rows = 8;
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(press(q, MENU));
        EXPECT_EQ(q.row(5), "   Open");
        EXPECT_NE(q.row(6).find(" + "), std::string::npos) << "more than the window shows: " << q.dump();
        ASSERT_TRUE(press(q, DOWN));
        EXPECT_EQ(q.row(5), "   New file");
        EXPECT_EQ(reversed(q, 5, 3, 24), "New file");
    }
}

// The menu open while the terminal shrinks and grows: a pull-down cut to a
// lower window is whole again when the window grows back; a window too
// narrow for the bar hides the whole menu, bar and pull-down, and says why;
// grown back before a key, the menu is there as it was; a key while it is
// hidden leaves it and does nothing else.
TEST(Menu, AResizeWhileItIsOpen)
{
    Qx q(withfile(lettered()));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    ASSERT_TRUE(press(q, DOWN));
    const std::vector<std::string> whole = [&] {
        std::vector<std::string> rows;
        for (int r = 0; r < 24; r++) rows.push_back(q.row(r));
        return rows;
    }();
    ASSERT_EQ(whole[20].find("Quit editor"), 3u) << q.dump();

    q.resize(16, 80);
    ASSERT_TRUE(q.waitUntil([&] { return q.row(13).find("Save and close") == 3; }, "a shorter pull-down")) << q.dump();
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(14).find(" + "), std::string::npos) << "more entries than rows: " << q.dump();
    q.resize(24, 80);
    ASSERT_TRUE(q.waitUntil([&] { return q.row(20).find("Quit editor") == 3; }, "the pull-down whole"))
        << q.dump();
    ASSERT_TRUE(q.waitIdle());
    for (int r = 1; r < 24; r++) EXPECT_EQ(q.row(r), whole[(size_t)r]) << "row " << r << q.dump();
    EXPECT_EQ(reversed(q, 6, 3, 24), "New file");

    q.resize(20, 60);
    ASSERT_TRUE(q.waitFor("The menu needs 72 columns and 5 rows"));
    ASSERT_TRUE(q.waitIdle());
    for (int r = 1; r < 20; r++) EXPECT_EQ(q.row(r), textline(r - 1).substr(0, 59)) << "row " << r << q.dump();
    q.resize(24, 80);
    ASSERT_TRUE(q.waitFor("Qx Editor"));
    ASSERT_TRUE(q.waitIdle());
    for (int r = 1; r < 24; r++) EXPECT_EQ(q.row(r), whole[(size_t)r]) << "row " << r << q.dump();

    q.resize(20, 60);
    ASSERT_TRUE(q.waitFor("The menu needs 72 columns and 5 rows"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, RET));
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << "left, the text's status row: " << q.dump();
    for (int r = 1; r < 20; r++) EXPECT_EQ(q.row(r), textline(r - 1).substr(0, 59)) << "row " << r;
    q.send("X");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "X" + textline(0).substr(0, 58)) << "the key that left ran nothing";
}

// A paste means nothing in the menu: its bytes are read and dropped, so a
// pasted Return, even one arriving apart from the rest, chooses nothing.
TEST(Menu, APasteIsDropped)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    ASSERT_TRUE(press(q, "\x1b[200~s"));
    ASSERT_TRUE(press(q, "s\r\x1b[201~"));
    EXPECT_EQ(reversed(q, 5, 3, 24), "Open");
    ASSERT_TRUE(press(q, ENTER));   // the bar
    ASSERT_TRUE(press(q, "\x1b[200~h\r"));
    ASSERT_TRUE(press(q, "\r\x1b[201~"));
    EXPECT_EQ(reversed(q, 2, 1, 69), "File");
    EXPECT_EQ(q.row(4), "") << "no pull-down opened";
    ASSERT_TRUE(press(q, " "));
    EXPECT_EQ(q.row(1), "abc");
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
}

// X10 mouse reports: ESC [ M, then button, column and row, each + 32.
std::string click(int col, int row, int button = 32)
{
    return std::string("\x1b[M") + (char)button + (char)(col + 33) + (char)(row + 33);
}

TEST(Menu, TheMouse)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(press(q, MENU));
    // On an entry: it becomes current. The report's bytes come in one piece
    // with its lead-in and are read as the report.
    ASSERT_TRUE(press(q, click(5, 9)));   // terminal row 9: "Edit File Name"
    EXPECT_EQ(reversed(q, 9, 3, 24), "Edit File Name");
    ASSERT_TRUE(press(q, click(5, 9, 96 + 1)));   // the wheel, down
    EXPECT_EQ(reversed(q, 10, 3, 24), "Save to disk");
    // On the bar the pull-down closes; in the bar a click opens its title.
    ASSERT_TRUE(press(q, click(30, 2)));
    EXPECT_FALSE(q.screen().contains("File Menu"));
    ASSERT_TRUE(press(q, click(23, 2)));   // on "Search"
    EXPECT_TRUE(q.screen().contains("Define a string and search")) << q.dump();
    // Below the last entry of the box: nothing; a click beside the titles
    // opens nothing.
    ASSERT_TRUE(press(q, click(30, 2)));
    ASSERT_TRUE(press(q, click(75, 10)));
    EXPECT_EQ(q.row(4), "");
    EXPECT_EQ(reversed(q, 2, 1, 69), "Search");
    ASSERT_TRUE(press(q, " "));
    EXPECT_EQ(q.row(1), "abc");
}

}  // namespace
