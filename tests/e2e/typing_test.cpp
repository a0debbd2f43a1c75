// Typing and the editing keys, driven through the terminal by the bytes the
// default key table binds; the text is checked in the saved file.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

TEST(Typing, EditingKeysChangeTheLineAsSaved)
{
    const std::string start = "abc\ndef\n";
    const struct {
        const char *what;
        std::string keys, file;
    } cases[] = {
        {"insert", "xy", "xyabc\ndef\n"},
        {"overwrite", INS + "xy", "xyc\ndef\n"},
        {"overwrite lengthens only at the end", INS + END + "gh", "abcgh\ndef\n"},
        {"typing past the end pads with blanks", TAB + "x", "abc     x\ndef\n"},
        {"backspace", RIGHT + BS, "bc\ndef\n"},
        {"backspace in overwrite blanks the character", INS + RIGHT + RIGHT + BS, "a c\ndef\n"},
        {"backspace at column 0 joins", DOWN + BS, "abcdef\n"},
        {"backspace at column 0 in overwrite does nothing", INS + DOWN + BS, start},
        {"delete", RIGHT + DEL, "ac\ndef\n"},
        {"delete at the end does not join", END + DEL, start},
        {"Return moves, never splits", RIGHT + RET + "x", "abc\nxdef\n"},
        {"^J splits and moves to the new line", RIGHT + LF + "x", "a\nxbc\ndef\n"},
        {"split keeps the cursor", RIGHT + SPLIT + "x", "ax\nbc\ndef\n"},
        {"split at column 0 leaves the cursor on the new line", SPLIT + "x", "x\nabc\ndef\n"},
        {"^J at the end adds a line", DOWN + END + LF + "g", "abc\ndef\ng\n"},
        {"^X types any byte", LITERAL + "\x01" + LITERAL + "\x7f", "\x01\x7f" "abc\ndef\n"},
        {"UTF-8 and Latin-1 are typed byte for byte", "\xc3\xa9\xe2\x82\xac\xe9\x81\xfe",
         "\xc3\xa9\xe2\x82\xac\xe9\x81\xfe" "abc\ndef\n"},
        {"0xFF is a key that does nothing", "\xff", start},
        {"rows past the end are no lines", DOWN + DOWN + DOWN, start},
        {"typing past the end makes the lines up to it", DOWN + DOWN + DOWN + "z", "abc\ndef\n\nz\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(start, {c.keys})), e2e::visible(c.file));
    }
}

// Home, End and the arrows as tmux, GNU screen, the Linux console, xterm
// and rxvt send them while the terminal is not in keypad transmit mode,
// which a description without ks leaves it in. The keys come typed ahead,
// and none throws away the ones after it.
TEST(Typing, MovingKeysAsOtherTerminalsSendThem)
{
    const struct {
        const char *terminal;
        std::string home, end;
    } cases[] = {
        {"tmux, screen, Linux console", "\x1b[1~", "\x1b[4~"},
        {"xterm", "\x1b[H", "\x1b[F"},
        {"rxvt", "\x1b[7~", "\x1b[8~"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.terminal);
        e2e::Options o = withfile("middle\nnext\n");
        o.env = {{"TERM", "linux"},
                 {"TERMCAP", "linux|a console without keypad transmit:co#80:li#24:cm=\\E[%i%d;%dH:ce=\\E[K:cd=\\E[J:"}};
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send(c.end + "<" + c.home + ">" + "\x1b[B" + "[" + "\x1b[A" + c.end + "|" + "\x1b[D" + "\x1b[D" + "-" +
               "\x1b[C" + "+");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_FALSE(q.screen().contains("Console cleared")) << q.dump();
        EXPECT_EQ(saved(q), ">middle-<+|\nn[ext\n");
    }
}

// What the screen shows while typing: the echo, the cursor and the counter.
TEST(Typing, ScreenFollowsTheEdits)
{
    Qx q(withfile("abc\ndef\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("xy");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "xyabc");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 2));
    EXPECT_NE(q.row(0).find(counter(1, 1, 3)), std::string::npos) << q.row(0);

    q.send(LF);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "xy");
    EXPECT_EQ(q.row(2), "abc");
    EXPECT_EQ(q.row(3), "def");
    EXPECT_EQ(q.cursor(), std::make_pair(2, 0));
    EXPECT_NE(q.row(0).find(counter(2, 2, 1)), std::string::npos) << q.row(0);

    q.send(BS);   // joins again
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "xyabc");
    EXPECT_EQ(q.row(2), "def");
    EXPECT_EQ(q.row(3), "");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 2));

    // A control byte shows as a reverse-video letter.
    q.send(LITERAL + "\x01");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "xyAabc");
    EXPECT_TRUE(q.cell(1, 2).reverse);
    EXPECT_FALSE(q.cell(1, 3).reverse);

    // Tab only moves to the next stop.
    q.send(HOME + TAB);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(1, 8));
    EXPECT_NE(q.row(0).find(counter(1, 1, 9)), std::string::npos) << q.row(0);

    // The notice of the save is cleared from the text rows afterwards.
    EXPECT_EQ(saved(q), "xy\x01" "abc\ndef\n");
    EXPECT_EQ(q.row(22), "");
    EXPECT_EQ(q.row(23), "");
}

TEST(Typing, WordWrapAtTheMargin)
{
    e2e::Options o = withfile("");
    o.files.push_back({".qxrc", "wor=1\nrig=10\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    // The 11th character stands past the margin: the word it belongs to
    // moves to a new line, the blank before it stays.
    q.send("aaaa bbbb cccc dd");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "aaaa bbbb");
    EXPECT_EQ(q.row(2), "cccc dd");
    EXPECT_EQ(q.cursor(), std::make_pair(2, 7));
    // A word longer than the margin is never broken.
    q.send(RET + "xxxxxxxxxxxxxx");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), "aaaa bbbb \ncccc dd\nxxxxxxxxxxxxxx\n");
}

// The cursor stops at the file's edges; below the last line it moves over
// empty rows that are no text.
TEST(Typing, CursorMotionAtTheEdges)
{
    Qx q(withfile("one\ntwo\nthree\n"));
    ASSERT_TRUE(q.waitIdle());
    const struct {
        const char *what;
        std::string keys;
        int line, row, col;
    } steps[] = {
        {"up on the first line", UP, 1, 1, 1},
        {"left in column 0", LEFT, 1, 1, 1},
        {"end of line", END, 1, 1, 4},
        {"right past the end", RIGHT + RIGHT, 1, 1, 6},
        {"down keeps the column", DOWN, 2, 2, 6},
        {"file end", FILEEND, 3, 3, 6},
        {"down past the last line", DOWN + DOWN, 5, 5, 6},
        {"home", HOME, 5, 5, 1},
        {"file top", FILETOP, 1, 1, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        q.send(s.keys);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_NE(q.row(0).find(counter(s.line, s.row, s.col)), std::string::npos) << q.row(0);
        EXPECT_EQ(q.cursor(), std::make_pair(s.row, s.col - 1));
    }
    EXPECT_EQ(saved(q), "one\ntwo\nthree\n");
}

TEST(Typing, PageAndScreenMoves)
{
    std::string text;
    for (int i = 1; i <= 100; i++) text += "L" + std::to_string(i) + "\n";
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    // Each step: the keys, the line in the top text row, the cursor's line
    // and screen row (1-based, as the counter shows them).
    const struct {
        const char *what;
        std::string keys;
        int top, line, row;
    } steps[] = {
        {"page down keeps the screen row", DOWN + PGDN, 24, 25, 2},
        {"page up", PGUP, 1, 2, 2},
        {"screen bottom", SCREENBOTTOM, 1, 23, 23},
        {"screen top", SCREENTOP, 1, 1, 1},
        {"scroll forward on row 1 takes the next line", SCROLLFWD, 2, 2, 1},
        {"scroll back keeps the cursor on its line", SCROLLBACK, 1, 2, 2},
        {"file end shows the last line on the centring row", FILEEND, 89, 100, 12},
        {"the window's top never passes the last line", PGDN + PGDN, 100, 111, 12},
        {"scrolling there does nothing at all", SCROLLFWD + SCROLLFWD, 100, 111, 12},
        {"file top", FILETOP, 1, 1, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        q.send(s.keys);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "L" + std::to_string(s.top));
        EXPECT_NE(q.row(0).find("Line " + std::to_string(s.line) + " [" + std::to_string(s.row) + ","),
                  std::string::npos)
            << q.row(0);
        EXPECT_EQ(q.cursor().first, s.row);
    }
    EXPECT_EQ(saved(q), text);
}

// What the screen shows of the cursor line after commands that leave the
// terminal's cursor elsewhere or move the text cursor on their own is what
// is saved.
TEST(Typing, ScreenAndSavedTextAgree)
{
    const std::string clearline = "\x11\x19";   // ^Q^Y
    const struct {
        const char *what;
        std::string keys, row1;
        std::pair<int, int> cursor;
        std::string file;
    } cases[] = {
        // The Insert key's banner leaves the cursor on the status row; the
        // backspace after it must blank the text, not the banner.
        {"Insert, then backspace in overwrite", RIGHT + RIGHT + RIGHT + INS + BS, "ab def", {1, 2}, "ab def\nnext\n"},
        {"Insert twice, then backspace", RIGHT + RIGHT + RIGHT + INS + INS + BS, "abdef", {1, 2}, "abdef\nnext\n"},
        {"^Q^Y in the middle of a line", RIGHT + RIGHT + RIGHT + clearline, "", {1, 0}, "\nnext\n"},
        {"^Q^Y at its end", END + LEFT + clearline, "", {1, 0}, "\nnext\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qx q(withfile("abcdef\nnext\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(c.keys);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), c.row1);
        EXPECT_EQ(q.row(2), "next");
        EXPECT_EQ(q.cursor(), c.cursor);
        EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << "the status row is whole: " << q.row(0);
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(c.file));
    }
}

// The Insert key's banner stays, with the cursor back in the text.
TEST(Typing, InsertKeyShowsTheModeAndPutsTheCursorBack)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(RIGHT + INS);
    ASSERT_TRUE(q.waitFor("Insert OFF"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "Insert OFF");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 1));
    q.send(INS);
    ASSERT_TRUE(q.waitFor("Insert ON"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(1, 1));
}

// An unbound sequence is reported and the keys typed after it in the same
// burst are thrown away.
TEST(Typing, UnboundSequenceIsReportedAndTheTypeAheadDropped)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send("\x0bZxyz");   // ^K Z is no key
    ASSERT_TRUE(q.waitFor("Ignored"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "Console cleared. Ignored '^KZ'");
    EXPECT_EQ(q.cell(0, 0).fg, 9) << "in bright red";
    EXPECT_EQ(q.row(1), "abc");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
    // The next key is read afresh and the status row comes back.
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "qabc");
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
}

}  // namespace

// A row reprinted from the cursor after an edit stops at the text area's
// right edge: nothing spills into the spare column or wraps onto the next row.
TEST(Typing, ReprintedRowsStopAtTheRightEdge)
{
    std::string digits;
    for (int i = 0; i < 10; i++) digits += "0123456789";
    const std::string start = "ab\n" + digits + "\nnext\n";
    const struct {
        const char *what;
        std::string keys, row1, row2;
    } cases[] = {
        {"insert before the end", DOWN + RIGHT + "x", "ab", "0x" + digits.substr(1, 77)},
        {"delete", DOWN + RIGHT + DEL, "ab", "0" + digits.substr(2, 78)},
        {"backspace joins", DOWN + BS, "ab" + digits.substr(0, 77), "next"},
        {"tab inserts blanks", DOWN + RIGHT + TAB, "ab", "0       " + digits.substr(1, 71)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = withfile(start);
        o.files.push_back({".qxrc", "tab=1\ndet=1\n"});
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send(c.keys);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), c.row1);
        EXPECT_EQ(q.row(2), c.row2);
        EXPECT_EQ(q.row(3), c.row2 == "next" ? "" : "next");
    }
}
