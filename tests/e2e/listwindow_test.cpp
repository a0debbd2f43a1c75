// The list window in each of its key sets, the editor inside this process
// with its output on a terminal emulator's screen and its keys typed one at
// a time, as the list window reads them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../unit/headless.h"
#include "../unit/keyboard.h"
#include "../unit/tempfolder.h"
#include "harness.h"
#include "keys.h"
#include "onscreen.h"

#include "console/config/keytutor.h"
#include "console/dialogs/browser.h"
#include "console/dialogs/listwindow.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/windows.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::OnScreen;

// A list of entries with their keycodes and hidden texts, as the list
// window takes it.
struct Entries {
    std::vector<std::string> texts, hiddens;
    std::vector<MenuItem> items;

    Entries(std::vector<std::string> t, std::vector<int> codes = {}, std::vector<std::string> h = {})
        : texts(std::move(t)), hiddens(std::move(h))
    {
        for (size_t i = 0; i < texts.size(); i++)
            items.push_back({texts[i].c_str(), i < codes.size() ? codes[i] : 2000 + (int)i,
                             i < hiddens.size() ? hiddens[i].c_str() : nullptr});
        items.push_back({nullptr, 0});
    }
    int count() const { return (int)texts.size(); }
};

std::vector<std::string> numbered(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; i++) v.push_back("e" + std::to_string(i));
    return v;
}

// The screen as the user saw it while the list waited for a key: every
// row, and of every row the characters shown in reverse video.
struct Look {
    std::vector<std::string> rows, lit;
};

class ListWindow : public testing::Test {
protected:
    std::unique_ptr<OnScreen> t;
    char result[4096] = "untouched";
    std::vector<Look> seen;   // before each key of the last run

    void SetUp() override
    {
        t = std::make_unique<OnScreen>(22, 78);
        sorttable();
    }
    void TearDown() override
    {
        selectionopen = 0;
        t.reset();
    }

    // A box whose interior starts at window row 6, column 4: the place of a
    // pull-down under "File".
    void place(WindowBox &w, int width, int rows)
    {
        w.toprow = 5;
        w.topcol = 3;
        w.botrow = 5 + rows + 1;
        w.botcol = 3 + width + 2;
    }

    // Runs the list in a box over the entries, the keys typed one by one.
    int run(const Entries &e, int keyset, int rows, int &index, std::vector<std::string> keys, int width = 12,
            WindowBox &w = tmpwin)
    {
        place(w, width, rows);
        EXPECT_TRUE(winopen(w));
        qxtest::Keyboard kb;
        seen.clear();
        kb.type(keys, [this](int) { seen.push_back(look()); });
        int r = scrollWind(nullptr, &w, e.items.data(), e.count(), width, rows, &index, result, keyset, 0);
        EXPECT_EQ(kb.finish(), (int)keys.size()) << "every key read";
        winclose(w);
        t->show();
        return r;
    }
    // Called while the editor waits for a key, on the keyboard's thread.
    Look look()
    {
        t->take();
        Look l;
        for (int r = 0; r < t->screen->rows(); r++) {
            l.rows.push_back(t->screen->row(r));
            std::string rev;
            for (int c = 0; c < t->screen->cols(); c++)
                if (t->screen->cell(r, c).reverse) rev += t->screen->cell(r, c).ch;
            l.lit.push_back(rev);
        }
        return l;
    }
};

TEST_F(ListWindow, PagesOfTenRows)
{
    const Entries e(numbered(25));
    const struct {
        int start;
        std::string key;
        int end;
    } cases[] = {
        {3, keys::PGDN, 10},   {23, keys::PGDN, 23}, {12, keys::PGUP, 9},  {5, keys::PGUP, 5},
        {20, keys::END, 24},   {12, keys::END, 19},  {15, keys::HOME, 10}, {24, keys::DOWN, 24},
        {10, keys::UP, 9},     {0, keys::UP, 0},     {9, keys::DOWN, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + e2e::visible(c.key));
        int index = c.start;
        EXPECT_EQ(run(e, KEYSET_MENU, 10, index, {c.key, " "}), LIST_CANCELLED);
        EXPECT_EQ(index, c.end);
    }
}

// The box's top border is terminal row 4; its rows begin at terminal row
// 5, column 3, between borders that are blanks in reverse video.
TEST_F(ListWindow, TheLastPageShowsBlankRowsBelowItsEntries)
{
    const Entries e(numbered(25));
    int index = 20;
    run(e, KEYSET_MENU, 10, index, {keys::END, " "});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].lit[5], " e20 ") << "the entry started on, lit";
    for (int r = 0; r < 10; r++) {
        EXPECT_EQ(seen[1].rows[5 + r], r < 5 ? "   e2" + std::to_string(r) : "") << "window row " << r + 1;
        EXPECT_EQ(seen[1].lit[5 + r], r == 4 ? " e24 " : "  ") << "window row " << r + 1;
    }
    EXPECT_EQ(index, 24);
}

TEST_F(ListWindow, FirstLetters)
{
    const Entries e({"alpha", "taxi", "Beta", "bravo"});
    // A keycode of a command whose low byte is a letter of the entries.
    std::string centre;
    for (int s = 0; s < MAXKEYS; s++)
        if (ourkeys[s].keycode == KC_CENTER) centre = keysequence(s);
    ASSERT_EQ(KC_CENTER & 0xFF, 'B');
    ASSERT_FALSE(centre.empty());

    const struct {
        int start;
        std::vector<std::string> keys;
        int end;
    } cases[] = {
        {0, {"b"}, 2},
        {0, {"b", "b"}, 3},
        {0, {"b", "b", "b"}, 2},   // round to the start
        {0, {"B"}, 2},
        {0, {"x"}, 1},             // taxi holds it
        {2, {"x"}, 2},             // only the entries after the current one are looked into
        {3, {"a"}, 0},
        {0, {centre}, 0},          // a command key searches nothing
        {0, {"\x0b\x0e"}, 0},      // nor does ^K^N, nor an unbound key
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + e2e::visible(c.keys[0]));
        int index = c.start;
        std::vector<std::string> keys = c.keys;
        keys.push_back(" ");
        run(e, KEYSET_MENU, 4, index, keys);
        EXPECT_EQ(index, c.end);
    }
}

TEST_F(ListWindow, HowAPullDownIsLeft)
{
    const Entries e({"first", "=heading=", "third"}, {1032, 0, 1087});
    const struct {
        const char *what;
        std::vector<std::string> keys;
        int result, index;
    } cases[] = {
        {"Return", {keys::RET}, LIST_CHOSEN, 0},
        {"^J", {keys::DOWN, keys::DOWN, keys::LF}, LIST_CHOSEN, 2},
        {"Return on a heading does nothing", {keys::DOWN, keys::RET, keys::DOWN, keys::RET}, LIST_CHOSEN, 2},
        {"Left", {keys::DOWN, keys::LEFT}, LIST_LEFT, 1},
        {"Right", {keys::RIGHT}, LIST_RIGHT, 0},
        {"Space", {keys::DOWN, " "}, LIST_CANCELLED, 1},
        {"Esc Esc", {keys::ENTER}, LIST_CANCELLED, 0},
        {"the menu key", {"\x1f"}, LIST_CANCELLED, 0},
        {"the suspend key", {"\x15\x15"}, LIST_CANCELLED, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int index = 0;
        EXPECT_EQ(run(e, KEYSET_MENU, 3, index, c.keys), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_STREQ(result, "untouched");
    }
}

// The status row names the keys of the current entry while the list runs.
TEST_F(ListWindow, TheBannerNamesTheKeys)
{
    const Entries e({"save", "=heading=", "plain heading", "nothing bound"}, {KC_SAVE, 0, 0, KC_MOUSEON});
    int index = 0;
    run(e, KEYSET_MENU, 4, index, {keys::DOWN, keys::DOWN, keys::DOWN, " "}, 16);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].rows[0].rfind("Keymap=", 0), 0u) << seen[0].rows[0];
    EXPECT_NE(seen[0].rows[0].find("^K^S"), std::string::npos) << seen[0].rows[0];
    EXPECT_EQ(seen[1].rows[0], "SPACEBAR quits");
    EXPECT_EQ(seen[2].rows[0], "No keymap");
    EXPECT_EQ(seen[3].rows[0], "Zero keymaps");
    verbMode = 1;
    index = 2;
    run(e, KEYSET_MENU, 4, index, {" "}, 16);
    EXPECT_EQ(seen[0].rows[0], "No keycode, no keymap");
    verbMode = 0;
    // The status row is the editor's again afterwards.
    EXPECT_EQ(t->screen->row(0).find("File 1: text"), 0u) << t->screen->row(0);
}

// X10 mouse reports: ESC [ M, then button, column and row, each + 32, the
// column and row counted from 1.
std::string report(int button, int col, int row)
{
    return std::string("\x1b[M") + (char)(button + 32) + (char)(col + 32) + (char)(row + 32);
}

TEST_F(ListWindow, TheMouseInAPullDown)
{
    // Twelve entries, five rows: the third page holds two.
    const Entries e(numbered(12));
    const int inside = 6;   // a column inside the box (window columns 4 .. 15)
    const struct {
        const char *what;
        int start;
        std::string click;
        int result, index;
    } cases[] = {
        {"on the third row", 0, report(0, inside, 8), LIST_CANCELLED, 2},
        {"on a later page", 7, report(0, inside, 6), LIST_CANCELLED, 5},
        {"below the last entry", 10, report(0, inside, 9), LIST_CANCELLED, 11},
        {"wheel down", 4, report(65, inside, 20), LIST_CANCELLED, 5},
        {"wheel up", 4, report(64, inside, 20), LIST_CANCELLED, 3},
        {"on the border", 0, report(0, 3, 8), LIST_CANCELLED, 0},
        {"beside the box", 0, report(0, 40, 8), LIST_CANCELLED, 0},
        {"above the box", 0, report(0, inside, 4), LIST_CANCELLED, 0},
    };
    selectionopen = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int index = c.start;
        EXPECT_EQ(run(e, KEYSET_MENU, 5, index, {c.click, " "}), c.result);
        EXPECT_EQ(index, c.index);
    }
    // A click on the bar row leaves the pull-down.
    int index = 3;
    EXPECT_EQ(run(e, KEYSET_MENU, 5, index, {report(0, 20, 3)}), LIST_CANCELLED);
    EXPECT_EQ(index, 3);
}

// The report's three bytes come with its lead-in; what is typed ahead after
// it is thrown away, the report is not.
TEST_F(ListWindow, AMouseReportIsReadBeforeTheTypeAheadGoes)
{
    const Entries e(numbered(5));
    selectionopen = 1;
    int index = 0;
    EXPECT_EQ(run(e, KEYSET_MENU, 5, index, {report(0, 6, 9) + "xyz", keys::RET}), LIST_CHOSEN);
    EXPECT_EQ(index, 3);
}

// Key set 0: the browser's names, each with its status byte after the NUL.
TEST_F(ListWindow, TheBrowsersKeys)
{
    qxtest::TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string folder = dir.path() + "/";
    std::vector<std::vector<char>> store;
    auto names = [&](std::vector<std::string> v) {
        store.clear();
        for (auto &s : v) {
            std::vector<char> n(s.begin(), s.end());
            n.push_back(0);
            n.push_back(' ');
            store.push_back(n);
        }
        std::vector<char *> p;
        for (auto &n : store) p.push_back(n.data());
        return p;
    };
    listedfolder = folder;
    const struct {
        const char *what;
        int start;
        std::vector<std::string> keys;
        int result, index;
        std::string text;
    } cases[] = {
        {"Space on the first entry", 0, {" "}, LIST_CANCELLED, 0, "untouched"},
        {"Esc Esc elsewhere", 2, {keys::ENTER}, LIST_CANCELLED, 2, "untouched"},
        {"Return on the first entry", 0, {keys::RET}, LIST_PICKEDFIRST, 0, folder + "../"},
        {"Return on a file", 1, {keys::DOWN, keys::RET}, LIST_PICKED, 2, folder + "b.txt"},
        {"a first letter", 0, {"b", keys::LF}, LIST_PICKED, 2, folder + "b.txt"},
        {"Left and Right do nothing", 1, {keys::LEFT, keys::RIGHT, keys::RET}, LIST_PICKED, 1, folder + "a.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char *> list = names({"../", "a.txt", "b.txt"});
        std::strcpy(result, "untouched");
        int index = c.start;
        place(DirListWin, 12, 3);
        ASSERT_TRUE(winopen(DirListWin));
        qxtest::Keyboard kb;
        kb.type(c.keys);
        EXPECT_EQ(scrollWind(list.data(), &DirListWin, nullptr, 3, 12, 3, &index, result, KEYSET_BROWSER, 1), c.result);
        kb.finish();
        winclose(DirListWin);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(result, c.text);
    }

    // ^D marks an entry for removal and moves on; ^N takes the mark away.
    std::vector<char *> list = names({"../", "a.txt", "b.txt"});
    int index = 1;
    place(DirListWin, 12, 3);
    ASSERT_TRUE(winopen(DirListWin));
    qxtest::Keyboard kb;
    kb.type({"\x04", "\x04", keys::UP, "\x0e", " "});
    scrollWind(list.data(), &DirListWin, nullptr, 3, 12, 3, &index, result, KEYSET_BROWSER, 1);
    EXPECT_EQ(kb.finish(), 5);
    t->show();
    EXPECT_EQ(*statbyte(list[1]), ' ');
    EXPECT_EQ(*statbyte(list[2]), 'D');
    EXPECT_EQ(index, 2);
    // The status column stands right of the names.
    EXPECT_EQ(t->screen->row(6).substr(3), "a.txt");
    EXPECT_EQ(t->screen->row(7).substr(3), "b.txt       D");
    winclose(DirListWin);
    listedfolder.clear();
}

// Key set 2: keys look up the entries that they run, letters act.
TEST_F(ListWindow, TheTutorsKeys)
{
    const Entries e({"PgDn      page down", "^K^S      save", "=heading=", "F5        other"},
                    {KC_PAGEDOWN, KC_SAVE, 0, KC_QUIT}, {" [pages]{1016}", " [writes]{1032}", "", ""});
    {
        SCOPED_TRACE("a key shows the entry it runs");
        int index = 0;
        EXPECT_EQ(run(e, KEYSET_TUTOR, 4, index, {keys::SAVE, " "}, 20), LIST_CANCELLED);
        EXPECT_EQ(index, 1);
        index = 3;
        EXPECT_EQ(run(e, KEYSET_TUTOR, 4, index, {keys::PGDN, keys::DOWN, " "}, 20), LIST_CANCELLED);
        EXPECT_EQ(index, 1);
    }
    {
        SCOPED_TRACE("the chosen keycode");
        int index = 0;
        keysflag = 0;
        EXPECT_EQ(run(e, KEYSET_TUTOR, 4, index, {keys::DOWN, "."}, 20), LIST_ACTED);
        EXPECT_STREQ(result, "1032");
        EXPECT_EQ(keysflag, KC_SAVE);
        EXPECT_EQ(index, 0) << "the index stays as it came";
    }
    {
        SCOPED_TRACE("an unmapped key waits for Return");
        int index = 0;
        EXPECT_EQ(run(e, KEYSET_TUTOR, 4, index, {"\x01", "x", "\r", " "}, 20), LIST_CANCELLED);
        EXPECT_STREQ(result, "\x01");
        EXPECT_NE(t->raw.find(" Unmapped key. Press RETURN: ^A"), std::string::npos);
    }
    {
        SCOPED_TRACE("the mouse");
        int index = 0;
        EXPECT_EQ(run(e, KEYSET_TUTOR, 4, index, {report(65, 10, 10), report(0, 10, 5), " "}, 20), LIST_CANCELLED);
        EXPECT_EQ(index, 2) << "down one, then the third row";
    }
    {
        SCOPED_TRACE("verbose mode and find");
        verbMode = 0;
        int index = 0;
        srcharg[0] = 0;
        const size_t mark = t->raw.size();
        EXPECT_EQ(run(e, KEYSET_TUTOR, 4, index, {"v", "f", "writes\r", "\x03", " "}, 20), LIST_CANCELLED);
        EXPECT_EQ(verbMode, 1);
        EXPECT_EQ(index, 1) << "found by its hidden text";
        EXPECT_NE(t->raw.find("[Ctrl-C exits] Find text: ", mark), std::string::npos);
        EXPECT_NE(t->raw.find(" [writes]{1032} Keymap=", mark), std::string::npos) << "the hidden text shown";
        closehelpsheet();
        verbMode = 0;
    }
}

TEST_F(ListWindow, AWindowThatDoesNotFitOrAnEmptyList)
{
    const Entries e(numbered(3));
    WindowBox w;
    w.toprow = 5;
    w.topcol = 3;
    w.botrow = 30;   // below the screen
    w.botcol = 20;
    int index = 1;
    EXPECT_EQ(scrollWind(nullptr, &w, e.items.data(), 3, 12, 3, &index, result, KEYSET_MENU, 0), LIST_CANCELLED);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(scrollWind(nullptr, &w, e.items.data(), 0, 12, 3, &index, result, KEYSET_MENU, 0), LIST_CANCELLED);
}

// A row shows at most the width it was given: a longer text would run over
// the border, where closing the box repaints nothing.
TEST_F(ListWindow, ARowIsCutToItsWidth)
{
    const Entries e({std::string(60, 'x'), "short"});
    int index = 0;
    run(e, KEYSET_MENU, 2, index, {keys::DOWN, " "});
    ASSERT_EQ(seen.size(), 2u);
    for (const Look &l : seen) EXPECT_EQ(l.rows[5], "   " + std::string(12, 'x'));
    EXPECT_EQ(seen[0].lit[5], " " + std::string(12, 'x') + " ") << "cut in reverse too, between the borders";
}

}  // namespace
