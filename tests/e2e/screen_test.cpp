// The screen primitives inside this process, their output fed to the
// harness's terminal emulator: what the user would see after each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../unit/headless.h"
#include "harness.h"
#include "onscreen.h"

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/inlineedit.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::OnScreen;

// ---- Scrolling: three ways, one result ----

struct Caps {
    const char *name;
    char *al, *dl, *cs;
    int insertline, deleteline, scroll;
};

char cap_al[] = "\x1b[L", cap_dl[] = "\x1b[M", cap_cs[] = "\x1b[%i%d;%dr", cap_none[] = "";
const Caps capsets[] = {
    {"insert and delete line", cap_al, cap_dl, cap_none, 1, 1, 0},
    {"scroll region", cap_none, cap_none, cap_cs, 0, 0, 1},
    {"neither: repaint", cap_none, cap_none, cap_none, 0, 0, 0},
};

// Puts a terminal description's line capabilities in place for one scope.
struct UseCaps {
    char *al = al_termcap, *dl = dl_termcap, *cs = cs_termcap;
    int i = HASINSERTLINE, d = HASDELETELINE, s = HASSCROLL;
    explicit UseCaps(const Caps &c)
    {
        al_termcap = c.al;
        dl_termcap = c.dl;
        cs_termcap = c.cs;
        HASINSERTLINE = c.insertline;
        HASDELETELINE = c.deleteline;
        HASSCROLL = c.scroll;
    }
    ~UseCaps()
    {
        al_termcap = al;
        dl_termcap = dl;
        cs_termcap = cs;
        HASINSERTLINE = i;
        HASDELETELINE = d;
        HASSCROLL = s;
    }
};

TEST(Scrolling, EveryWayOfTheTerminalShowsTheSameRows)
{
    enum Op { Insert, Delete, Rev, Fwd };
    const struct {
        const char *what;
        Op op;
        int at;
        std::vector<std::string> rows;   // text rows 0..5 afterwards
        bool wholescreen;                // the repaint way may redo the status row too
    } cases[] = {
        {"insert at row 2", Insert, 2, {"line1", "line2", "", "line3", "line4", "line5"}, false},
        {"insert at row 0", Insert, 0, {"", "line1", "line2", "line3", "line4", "line5"}, true},
        {"delete at row 2", Delete, 2, {"line1", "line2", "line4", "line5", "line6", ""}, false},
        {"delete at row 0", Delete, 0, {"line2", "line3", "line4", "line5", "line6", ""}, true},
        {"delete at the last row", Delete, 5, {"line1", "line2", "line3", "line4", "line5", ""}, false},
        {"reverse index", Rev, 0, {"", "line1", "line2", "line3", "line4", "line5"}, true},
        {"forward index", Fwd, 0, {"line2", "line3", "line4", "line5", "line6", ""}, true},
    };
    for (const Caps &caps : capsets) {
        for (auto &c : cases) {
            SCOPED_TRACE(std::string(caps.name) + ", " + c.what);
            OnScreen t(5, 20);
            UseCaps use(caps);
            DOSTATUS = 0;   // the status row's own repaint is not what is tested here
            qxtest::puttext({"line1", "line2", "line3", "line4", "line5", "line6", "line7"});
            drawall();
            banner("status");
            row = c.at;
            col = 3;
            lncount = row + 1;
            curses();   // commands start with the cursor at the editing position
            switch (c.op) {
            case Insert: lineinsert(); break;
            case Delete: linedelete(); break;
            case Rev: revindex(); break;
            case Fwd: fwdindex(); break;
            }
            t.show();
            EXPECT_EQ(t.textrows(), c.rows) << t.screen->dump();
            if (caps.scroll || caps.insertline || !c.wholescreen) {
                EXPECT_EQ(t.screen->row(0), "status") << "the status row stays";
            }
            if (c.op == Insert) {
                EXPECT_EQ(t.screen->cursor(), std::make_pair(c.at + 1, 0));
            }
            if (c.op == Delete) {
                EXPECT_EQ(t.screen->cursor(), std::make_pair(c.at + 1, 3));
            }
        }
    }
}

TEST(Clearing, WithOrWithoutClearToEndOfScreen)
{
    static char cd[] = "\x1b[J", nocd[] = "";
    for (char *with : {cd, nocd}) {
        for (int from : {-1, 0}) {
            SCOPED_TRACE(std::string(*with ? "cd" : "no cd") + (from < 0 ? ", whole screen" : ", text rows"));
            OnScreen t(5, 20);
            char *saved = cd_termcap;
            cd_termcap = with;
            DOSTATUS = 0;
            qxtest::puttext({"line1", "line2", "line3", "line4", "line5", "line6", "line7"});
            drawall();
            banner("status");
            clearlines(from);
            cd_termcap = saved;
            t.show();
            EXPECT_EQ(t.textrows(), std::vector<std::string>(6, "")) << t.screen->dump();
            EXPECT_EQ(t.screen->row(0), from < 0 ? "" : "status");
            EXPECT_EQ(t.screen->cursor(), std::make_pair(from + 1, 0)) << "at the start of the first row cleared";
        }
    }
}

// A terminal that clears to the end of the screen but not of a line: every
// erase of a row's end still leaves nothing of the longer text it covers,
// and the cursor where the erase found it.
TEST(Clearing, WithoutClearToEndOfLine)
{
    static char noce[] = "";
    OnScreen t(5, 60);
    char *savedce = ce_termcap;
    ce_termcap = noce;
    const std::string longer(61, 'w');

    qxtest::puttext({longer, longer, longer, longer});
    drawall();
    banner(longer.c_str());
    t.show();
    ASSERT_EQ(t.screen->row(1), longer);

    banner("short");
    t.show();
    EXPECT_EQ(t.screen->row(0), "short");
    EXPECT_EQ(t.screen->cursor(), std::make_pair(0, 5));

    bbanner("Name:", "x");
    t.show();
    EXPECT_EQ(t.screen->row(0), "Name:x");

    putcursor(0, 3);
    eraseol();
    t.show();
    EXPECT_EQ(t.screen->row(1), "www");
    EXPECT_EQ(t.screen->cursor(), std::make_pair(1, 3)) << "the cursor stays";

    std::strcpy(line[1], "two");
    printrow(1);
    t.show();
    EXPECT_EQ(t.screen->row(2), "two");

    // A redraw over longer rows, control bytes among the shorter ones.
    qxtest::puttext({"a\x1b" "b", "", "c"});
    drawall();
    t.show();
    EXPECT_EQ(t.textrows(), (std::vector<std::string>{"a[b", "", "c", "", "", ""})) << t.screen->dump();
    EXPECT_EQ(t.screen->cursor(), std::make_pair(1, 0));

    // The file part of the status row loses its insert tag.
    DOSTATUS = 1;
    std::strcpy(sysfile, "f");
    insmode = 0;
    statblank = 1;
    repaintstatus();
    t.show();
    ASSERT_EQ(t.screen->row(0).find("File 1: f [Menu=four ESC] [NoInsert]"), 0u);
    insmode = 1;
    statblank = 1;
    repaintstatus();
    t.show();
    EXPECT_EQ(t.screen->row(0), "File 1: f [Menu=four ESC]" + std::string(15, ' ') + "Line 1 [1,1]") << t.screen->dump();
    ce_termcap = savedce;
}

// ---- Banner row ----

TEST(Banners, StayOnTheirRowWithinTheWidth)
{
    const std::string longtext(200, 'w');
    const struct {
        const char *what;
        void (*show)(const std::string &);
        int row;   // text row
    } cases[] = {
        {"banner", [](const std::string &s) { banner(s.c_str()); }, -1},
        {"red banner", [](const std::string &s) { bannerRed(s.c_str()); }, -1},
        {"two-part banner", [](const std::string &s) { bbanner(s.c_str(), s.c_str()); }, -1},
        {"two-part banner, short first text", [](const std::string &s) { bbanner("Name:", s.c_str()); }, -1},
        {"two-part banner on the last row", [](const std::string &s) { bbannerRow("Name:", s.c_str(), ROWMAX); }, 22},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        OnScreen t(22, 78);
        qxtest::puttext({"first", "second"});
        for (int r = 2; r <= ROWMAX; r++) snprintf(line[r], MAXLN, "row%d", r);
        lastline = ROWMAX + 1;
        drawall();
        t.show();
        std::vector<std::string> before = t.textrows();
        c.show(longtext);
        t.show();
        int shown = c.row + 1;
        EXPECT_EQ(t.screen->row(shown).size(), 79u) << t.screen->dump();
        EXPECT_EQ(t.screen->cell(shown, 79).ch, " ") << "the last column is never written";
        EXPECT_EQ(t.screen->cursor().first, shown) << "no line break";
        std::vector<std::string> after = t.textrows();
        for (int r = 0; r <= ROWMAX; r++)
            if (r != c.row) {
                EXPECT_EQ(after[r], before[r]) << "text row " << r << " untouched, nothing scrolled";
            }
    }
}

TEST(Banners, TwoPartBannerShortensItsFirstText)
{
    OnScreen t(22, 78);
    std::string s1;
    for (int i = 0; i < 80; i++) s1 += (char)('a' + i % 26);
    bbanner(s1.c_str(), "?");
    t.show();
    // 78*7/10 = 54: " .. " and the last 54 characters, then the second text.
    EXPECT_EQ(t.screen->row(0), " .. " + s1.substr(80 - 54) + "?");
    EXPECT_TRUE(t.screen->cell(0, 1).bold);
    EXPECT_EQ(t.screen->cell(0, 1).bg, 0) << "the first text in bright cyan on black";
    EXPECT_EQ(t.screen->cell(0, 1).fg, 14);
    EXPECT_FALSE(t.screen->cell(0, 58).bold) << "the second one plain";
}

TEST(Banners, ControlBytesFromOutsideShowAsReverseLetters)
{
    OnScreen t(5, 40);
    qxtest::puttext({"keep me"});
    drawall();
    // Even written straight into a message, a screen clear, a bell and a
    // line feed do nothing.
    banner("File x\x1b[2J\x07y\nz");
    t.show();
    EXPECT_EQ(t.screen->row(0), "File x[[2JGyJz");
    EXPECT_EQ(t.screen->row(1), "keep me");
    for (int c : {6, 10, 12}) EXPECT_TRUE(t.screen->cell(0, c).reverse) << c;
    for (int c : {5, 7, 11, 13}) EXPECT_FALSE(t.screen->cell(0, c).reverse) << c;
}

// A name that holds colour and attribute sequences, put into every kind of
// message: it shows as reverse letters and the message keeps its colours.
TEST(Banners, OutsideTextNeverSetsColours)
{
    const std::string name = outsidetext("a\x1b[31mb\x1b[7mc\x0e" "d");
    const std::string shown = "a[[31mb[[7mcNd";
    const std::vector<int> marked = {1, 7, 12};   // the reverse letters
    const struct {
        const char *what;
        std::function<void()> show;
        int at;          // first column of the name
        int fg, bg;      // the colours around it
        bool bold;
    } cases[] = {
        {"banner", [&] { banner(("Reading " + name).c_str()); }, 8, 0, 14, false},
        {"red banner", [&] { bannerRed(name.c_str()); }, 0, 9, 14, false},
        {"first text of a two-part banner", [&] { bbanner(name.c_str(), "?"); }, 0, 14, 0, true},
        {"second text of a two-part banner", [&] { bbanner("Name:", name.c_str()); }, 5, e2e::kDefault,
         e2e::kDefault, false},
        {"notice", [&] { pressany(name.c_str()); }, 0, 14, 0, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        OnScreen t(5, 40);
        qxtest::puttext({"keep me"});
        drawall();
        c.show();
        t.show();
        ASSERT_EQ(t.screen->row(0).substr((size_t)c.at, shown.size()), shown) << t.screen->dump();
        for (int i = 0; i < (int)shown.size(); i++) {
            e2e::Cell cell = t.screen->cell(0, c.at + i);
            bool rev = std::find(marked.begin(), marked.end(), i) != marked.end();
            EXPECT_EQ(cell.reverse, rev) << i;
            EXPECT_EQ(cell.fg, c.fg) << i;
            EXPECT_EQ(cell.bg, c.bg) << i;
            EXPECT_EQ(cell.bold, c.bold) << i;
        }
        EXPECT_EQ(t.screen->row(1), "keep me");
        EXPECT_EQ(t.screen->cell(1, 0).bg, 14) << "the text rows keep their colours";
    }
}

// The mark itself and the editor's own red, when a name holds them: still
// letters, one for each byte of the name.
TEST(Banners, NamesHoldingTheMarkOrTheEditorsColours)
{
    OnScreen t(5, 40);
    banner(outsidetext("x\x1b\x1b\x07\x1b[91my\x1b").c_str());
    t.show();
    EXPECT_EQ(t.screen->row(0), "x[[G[[91my[");
    for (int c = 0; c < 11; c++) {
        bool rev = c == 1 || c == 2 || c == 3 || c == 4 || c == 10;
        EXPECT_EQ(t.screen->cell(0, c).reverse, rev) << c;
        EXPECT_EQ(t.screen->cell(0, c).fg, 0) << c;
    }
}

// A first text cut to fit keeps the marks of what stays: a name's sequence
// right at the cut still shows as letters.
TEST(Banners, CutTextsKeepTheirMarks)
{
    OnScreen t(22, 78);
    std::string s1 = std::string(26, 'a') + outsidetext("\x1b[31m") + std::string(49, 'b');   // 80 columns
    bbanner(s1.c_str(), "?");
    t.show();
    EXPECT_EQ(t.screen->row(0), " .. [[31m" + std::string(49, 'b') + "?");
    EXPECT_TRUE(t.screen->cell(0, 4).reverse);
    EXPECT_FALSE(t.screen->cell(0, 5).reverse);
    EXPECT_EQ(t.screen->cell(0, 10).fg, 14) << "not red";
}

TEST(Banners, AttributeSequencesOfTheCallerAreKept)
{
    OnScreen t(5, 40);
    std::string label = std::string(REVVIDEO) + "Forward Search" + UNIXtextfgbg + ": " + outsidetext("p\x01q");
    banner(label.c_str());
    t.show();
    EXPECT_EQ(t.screen->row(0), "Forward Search: pAq");
    EXPECT_TRUE(t.screen->cell(0, 0).reverse);
    EXPECT_FALSE(t.screen->cell(0, 15).reverse);
    EXPECT_EQ(t.screen->cell(0, 15).bg, 14);
    EXPECT_TRUE(t.screen->cell(0, 17).reverse);
    EXPECT_FALSE(t.screen->cell(0, 18).reverse) << "back in the colours the message had set";
    EXPECT_EQ(t.screen->cell(0, 18).bg, 14);
}

// ---- The full redraw as seen ----

TEST(Redraw, ShowsControlBytesAndClipsLongLines)
{
    OnScreen t(3, 20);
    qxtest::puttext({"a\x01" "b\x02" "c\x1b" "d", std::string(40, 'x'), "last"});
    drawall();
    t.show();
    EXPECT_EQ(t.screen->row(1), "aAbBc[d");
    for (int c : {1, 3, 5}) EXPECT_TRUE(t.screen->cell(1, c).reverse) << c;
    for (int c : {0, 2, 4, 6}) {
        EXPECT_FALSE(t.screen->cell(1, c).reverse) << c;
        EXPECT_EQ(t.screen->cell(1, c).bg, 14) << "back in the text colours";
    }
    EXPECT_EQ(t.screen->row(2), std::string(21, 'x'));
    EXPECT_EQ(t.screen->row(3), "last");
    EXPECT_EQ(t.screen->row(4), "");
    EXPECT_EQ(t.screen->cursor(), std::make_pair(1, 0));
}

// ---- Rows on a UTF-8 terminal ----

struct Utf8Terminal {
    Utf8Terminal() { usecharset("C.UTF-8"); }
    ~Utf8Terminal() { usecharset("C"); }
};

// A row shown from any column, by its own buffer or a copy of its bytes,
// and a byte of it written at the cursor as a typed character is, with
// the row scrolled sideways by any offset, shows as the full redraw shows
// it: a character the window's left edge cuts as fillers, one the part
// shown begins inside from its first byte.
TEST(Utf8Rows, EveryPartOfARowShowsAsTheWholeRow)
{
    OnScreen t(4, 19);
    Utf8Terminal utf8;
    DOSTATUS = 0;
    const std::string text =
        "a\xcc\x81" "b\xe4\xb8\xad" "c\xc3\xa9\xe2\x82\xac" "d\x01" "e\xf0\x9f\x98\x80" "fghijklmnop";
    qxtest::puttext({text, "next"});
    curoff = 5;
    drawall();
    t.show();
    EXPECT_EQ(t.screen->look(1), "{..}c\xc3\xa9{.}\xe2\x82\xac{..}d{A}e\xf0\x9f\x98\x80{..}fghij");
    curoff = 2;
    drawall();
    t.show();
    EXPECT_EQ(t.screen->look(1), "{A}b\xe4\xb8\xad{.}c\xc3\xa9{.}\xe2\x82\xac{..}d{A}e\xf0\x9f\x98\x80{..}fg")
        << "a combining accent cut shows its mark";
    enum How { Buffer, Copy, AtCursor };
    for (int off = 0; off <= 11; off++) {
        curoff = off;
        drawall();
        t.show();
        const std::string whole = t.screen->look(1);
        const int shown = std::min((int)text.size() - off, COLMAX + 1);
        for (int c = 0; c < shown; c++) {
            for (How how : {Buffer, Copy, AtCursor}) {
                SCOPED_TRACE("offset " + std::to_string(off) + ", column " + std::to_string(c) + ", how " +
                             std::to_string(how));
                // Another text over the row from column c (over the one
                // column a typed character takes), then the row's part.
                putcursor(0, c);
                queueoutput(std::string(how == AtCursor ? 1 : (size_t)(shown - c), 'X').c_str());
                const char *p = line[0] + off + c;
                const std::string copy = p;
                if (how == Buffer) xPrint(p, 0, c);
                if (how == Copy) xPrint(copy.c_str(), 0, c);
                if (how == AtCursor) {
                    putcursor(0, c);
                    ePrint(copy.substr(0, 1).c_str());
                }
                t.show();
                ASSERT_EQ(t.screen->look(1), whole) << t.screen->dump();
            }
        }
    }
    curoff = 0;
}

// Terminals that can neither insert lines nor scroll repaint the rows
// below, each showing the line of the row above or below it.
TEST(Utf8Rows, RowsRepaintedFromTheirNeighbours)
{
    for (bool insert : {true, false}) {
        SCOPED_TRACE(insert ? "insert" : "delete");
        OnScreen t(4, 19);
        Utf8Terminal utf8;
        UseCaps use(capsets[2]);
        DOSTATUS = 0;
        qxtest::puttext({"\xc3\xa9one", "t\xe4\xb8\xadwo", "thr\xc3\xa9\xc3\xa9", "\x02" "four", "five"});
        drawall();
        row = 1;
        col = 0;
        curses();
        if (insert) lineinsert();
        else linedelete();
        t.show();
        const std::vector<std::string> rows =
            insert ? std::vector<std::string>{"\xc3\xa9{.}one", "", "t\xe4\xb8\xad{.}wo", "thr\xc3\xa9{.}\xc3\xa9{.}", "{B}four"}
                   : std::vector<std::string>{"\xc3\xa9{.}one", "thr\xc3\xa9{.}\xc3\xa9{.}", "{B}four", "five", ""};
        for (int r = 0; r < 5; r++) EXPECT_EQ(t.screen->look(r + 1), rows[r]) << t.screen->dump();
    }
}

// In reverse video a mark shows in the text's colours, so it stays a mark.
TEST(Utf8Rows, MarksInReverseVideoMessages)
{
    OnScreen t(5, 40);
    Utf8Terminal utf8;
    banner((std::string(REVVIDEO) + "r" + outsidetext("\x01") + "\xc3\xa9" + UNIXtextfgbg + "n" + outsidetext("\x01")).c_str());
    t.show();
    EXPECT_EQ(t.screen->look(0), "{r}A{\xc3\xa9}.n{A}") << t.screen->dump();
}

}  // namespace
