// The menu's data and its parts that need no screen: the ten lists, the
// keys of the bar, where a pull-down goes, and the Tools list built from
// the rc file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard.h"
#include "tempfolder.h"

#include "console/config/rcfile.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/windows.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace {

using namespace qx;

class Menus : public testing::Test {
protected:
    qxtest::TempFolder dir;
    char *saveduserfile = nullptr;

    void SetUp() override
    {
        qxtest::headless({.rowmax = 22, .colmax = 78});
        saveduserfile = USERFILE;
        USERFILE = nullptr;
    }
    void TearDown() override
    {
        killUserTools();
        std::free(USERFILE);
        USERFILE = saveduserfile;
        qxtest::teardown();
    }
    // The user rc file holds text.
    void rcfile(const std::string &text)
    {
        qxtest::writebytes(dir / "rc", text);
        std::free(USERFILE);
        newcore(&USERFILE, (dir / "rc").c_str());
    }
    struct Entry {
        std::string text;
        int code;
        bool operator==(const Entry &) const = default;
        friend void PrintTo(const Entry &e, std::ostream *os) { *os << "{\"" << e.text << "\", " << e.code << "}"; }
    };
    std::vector<Entry> tools()
    {
        std::vector<Entry> v;
        for (int i = 0; UserTools && UserTools[i].text; i++) v.push_back({UserTools[i].text, UserTools[i].code});
        return v;
    }
};

// Every entry of every list runs a command (or is a heading), and the
// lists hold as many entries as the pull-downs show.
TEST_F(Menus, EveryEntryNamesACommand)
{
    const int counts[MENUTITLES] = {16, 8, 5, 8, 17, 12, 9, 15, 12, 6};
    int headings = 0;
    for (int t = 0; t < MENUTITLES; t++) {
        SCOPED_TRACE(Maininfo[t].title);
        int n = 0;
        for (const MenuItem *e = Maininfo[t].items; e->text; e++, n++) {
            if (e->code == MENU_HEADING) {
                headings++;
                EXPECT_EQ(*e->text, '=') << "a heading says Space leaves it";
                continue;
            }
            EXPECT_TRUE(keycodeinfo(e->code) || e->code == KC_MACROSAVE) << e->text << " " << e->code;
            EXPECT_NE(stageof(e->code), Stage::none) << e->text;
        }
        EXPECT_EQ(n, counts[t]);
        EXPECT_EQ(Maininfo[t].lastpick, 1);
    }
    EXPECT_EQ(headings, 1);
}

TEST_F(Menus, KeysOfTheBar)
{
    const struct {
        int key, cur;
        int result, after;
    } cases[] = {
        {KC_LEFT, 0, BAR_STAY, 9},  {127, 3, BAR_STAY, 2},       {8, 0, BAR_STAY, 9},
        {KC_RIGHT, 9, BAR_STAY, 0}, {KC_TAB, 4, BAR_STAY, 5},    {KC_RETURN, 4, 5, 4},
        {KC_UP, 0, 1, 0},           {KC_DOWN, 9, 10, 9},         {KC_NEWLINE, 2, 3, 2},
        {' ', 1, BAR_LEAVE, 1},     {KC_ENTERARG, 1, BAR_LEAVE, 1}, {KC_MENU, 1, BAR_LEAVE, 1},
        {KC_SUSPEND, 1, BAR_LEAVE, 1},
        // First letters in either case; no title holds an upper-case L.
        {'e', 0, 5, 0},             {'E', 7, 5, 7},              {'h', 0, 10, 0},
        {'l', 0, BAR_NONE, 0},      {'x', 0, BAR_NONE, 0},
        // A command's keycode cut to a byte is no letter: 1094 would be 'F'.
        {KC_BRIEFMANUAL, 3, BAR_NONE, 3}, {KC_PASTELINE, 3, BAR_NONE, 3}, {0, 3, BAR_NONE, 3},
        {KC_NOOP, 3, BAR_NONE, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " on " + std::to_string(c.cur));
        int cur = c.cur;
        EXPECT_EQ(translate(c.key, cur, MENUTITLES), c.result);
        EXPECT_EQ(cur, c.after);
    }
    // The search starts at the current title and wraps round; a small s is
    // in Keys, Tools and Values.
    EXPECT_EQ(menusearch('O', 9, MENUTITLES), 9);
    EXPECT_EQ(menusearch('s', 0, MENUTITLES), 2);
    EXPECT_EQ(menusearch('s', 2, MENUTITLES), 3);
    EXPECT_EQ(menusearch('s', 3, MENUTITLES), 8);
    EXPECT_EQ(menusearch('s', 8, MENUTITLES), 2) << "round to Keys";
    EXPECT_EQ(menusearch(256 + 'F', 0, MENUTITLES), BAR_NONE);
}

// A click in the bar opens the title under it, whatever the row; beside
// the titles nothing opens.
TEST_F(Menus, AClickInTheBar)
{
    opnmain();
    const struct {
        int column;   // 0-based terminal column
        int result;
    } cases[] = {{3, 1}, {6, 1}, {23, 4}, {27, 4}, {64, 10}, {2, 1}, {69, BAR_STAY}, {75, BAR_STAY}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        qxtest::Keyboard kb;
        kb.type({std::string(" ") + (char)(c.column + 33) + (char)(3 + 33)});
        int cur = 6;
        EXPECT_EQ(translate(KC_MOUSE, cur, MENUTITLES), c.result);
        kb.finish();
        EXPECT_EQ(cur, 6);
    }
}

// Where each pull-down goes: under its title, or moved left to end at
// column 71; as low as the screen lets it, with " + " when it holds more.
TEST_F(Menus, WhereAPullDownGoes)
{
    const struct {
        int n, rowmax;
        int left, right, bottom;
        const char *footer;
    } cases[] = {
        {1, 22, 3, 26, 22, ""},  {6, 22, 26, 71, 18, ""},  {10, 22, 56, 71, 12, ""},
        {5, 22, 30, 47, 23, ""}, {5, 21, 30, 47, 22, " + "}, {1, 6, 3, 26, 7, " + "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.rowmax));
        ROWMAX = c.rowmax;
        ASSERT_TRUE(setupwindow(c.n));
        EXPECT_STREQ(tmpwin.title, Maininfo[c.n - 1].wintitle);
        EXPECT_EQ(tmpwin.toprow, 5);
        EXPECT_EQ(tmpwin.topcol, c.left);
        EXPECT_EQ(tmpwin.botcol, c.right);
        EXPECT_EQ(tmpwin.botrow, c.bottom);
        EXPECT_STREQ(tmpwin.footer, c.footer);
    }
    ROWMAX = 22;
}

TEST_F(Menus, TheToolsList)
{
    const std::vector<Entry> builtin = {{"Execute program, inform", KC_EXECINFORM},
                                        {"Execute program, quiet", KC_EXECQUIET},
                                        {"Command shell", KC_SHELL},
                                        {"Inject command pipe", KC_PIPEINJECT},
                                        {"Suspend editor", KC_SUSPEND}};
    const struct {
        const char *what;
        std::string rc;   // "-" for no rc file at all
        std::vector<Entry> more;
    } cases[] = {
        {"no rc file", "-", {}},
        {"no tools", "rig=70\n1032 save\n key=\\EOP\n", {}},
        {"two blocks, in file order",
         "15003 Macro 3 [MACROKEY+3]\n tool=Third\n macro=abc\n1032\n tool=  kept blanks tool=x\n",
         {{"Third", 15003}, {"  kept blanks tool=x", 1032}}},
        {"before any header, in a comment, in a block of no keycode",
         " tool=orphan\n#1032\n;tool=comment\n1032\n tool=a\n0 not a header\n tool=c\n99999 too big\n tool=b\n",
         {{"a", 1032}, {"c", 1032}}},
        {"the keyword only at a line's start", "1087 tool=Go\n macro=tool=x\n key=^Atool=y\n\ttool=Tabbed\n",
         {{"Tabbed", 1087}}},
        {"an empty title", "1032\ntool=\n", {{"", 1032}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rc != "-") rcfile(c.rc);
        getUserTools();
        std::vector<Entry> want = builtin;
        want.insert(want.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(tools(), want);
        EXPECT_EQ(UserToolsSize, (int)want.size() + 1) << "the terminating entry counted";
        killUserTools();
        EXPECT_EQ(UserTools, nullptr);
        EXPECT_EQ(UserToolsSize, 0);
    }
}

// The Tools title shows the list only while its pull-down is set up; a
// title of the longest line the rc file can hold still leaves the
// pull-down inside the bar's width, and its rows cut.
TEST_F(Menus, ALongToolTitle)
{
    rcfile("1032\n tool=" + std::string(505, 'T') + "\n");
    ASSERT_TRUE(setupwindow(TOOLSTITLE));
    EXPECT_EQ(Maininfo[TOOLSTITLE - 1].count, 6);
    EXPECT_EQ(Maininfo[TOOLSTITLE - 1].items, UserTools);
    EXPECT_EQ(std::strlen(UserTools[5].text), 505u);
    EXPECT_EQ(tmpwin.topcol, 1);
    EXPECT_EQ(tmpwin.botcol, 71);
    EXPECT_TRUE(winopen(tmpwin));
    winclose(tmpwin);
    killUserTools();
    EXPECT_NE(Maininfo[TOOLSTITLE - 1].items, nullptr);
    EXPECT_STREQ(Maininfo[TOOLSTITLE - 1].items[0].text, "Execute program, inform");
}

// The menu on a screen too low for any pull-down: a bell, the bar, and the
// Tools list it made for nothing released.
TEST_F(Menus, APullDownThatCannotOpen)
{
    ROWMAX = 5;
    qxtest::Keyboard kb;
    kb.type({"t", " "});
    EXPECT_EQ(menu(), KC_NOOP);
    EXPECT_EQ(kb.finish(), 2);
    EXPECT_EQ(UserTools, nullptr);
    EXPECT_EQ(selectionopen, 0);
    ROWMAX = 22;
}

}  // namespace
