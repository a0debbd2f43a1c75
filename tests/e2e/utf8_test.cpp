// Rows on a UTF-8 terminal: byte i of a line stands in column i. A
// character of several bytes shows as itself followed by fillers, every
// byte that forms no printable character as a reverse-video mark, so that
// the cursor, which moves byte by byte, stands where the screen says.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string UTF8 = "C.UTF-8";
const std::string MARK = "\x11\r", REVEAL = "\x0bs", RENAME = "\x0b\x0e", KILLEND = "\x0f\x0b";

e2e::Options utf8file(const std::string &text, const std::string &name = "a.txt", const std::string &rc = "")
{
    e2e::Options o = withfile(text, name);
    o.env = {{"LC_ALL", UTF8}};
    if (!rc.empty()) o.files.push_back({".qxrc", rc});
    return o;
}

// Every cell of the text rows, its character and reverse video, and the
// cursor.
std::string textscreen(const Qx &q)
{
    std::string s;
    for (int r = 1; r < q.screen().rows(); r++) s += q.screen().look(r) + "\n";
    return s + "cursor " + std::to_string(q.cursor().first) + "," + std::to_string(q.cursor().second);
}

// The text rows as the editor draws them whole, after a stop and a
// continue.
std::string redrawn(Qx &q)
{
    q.signal(SIGSTOP);
    if (!q.waitStopped()) return "<not stopped>";
    q.signal(SIGCONT);
    if (!q.waitIdle()) return "<not idle>";
    return textscreen(q);
}

// The tests' own screen: a character whose bytes reach it in two reads
// (a full redraw is written in one, the terminal hands it over in pieces)
// shows whole, as on a terminal.
TEST(Utf8, TheTestScreenTakesACharacterSplitBetweenReads)
{
    for (size_t cut = 2; cut <= 4; cut++) {
        const std::string text = "ab\xe4\xb8\xad" "c";
        e2e::Screen s(2, 20);
        s.feed(text.substr(0, cut + 1));
        s.feed(text.substr(cut + 1));
        EXPECT_EQ(s.row(0), text) << cut;
    }
}

TEST(Utf8, EachByteKeepsItsColumn)
{
    const struct {
        const char *what;
        std::string text, shown;
    } cases[] = {
        {"two and three bytes, one column each", "ab\xc3\xa9" "cd\xe2\x82\xac" "ef",
         "ab\xc3\xa9{.}cd\xe2\x82\xac{..}ef"},
        {"a wide character: two columns and a filler", "\xe4\xb8\xadx", "\xe4\xb8\xad{.}x"},
        {"four bytes, two columns", "\xf0\x9f\x98\x80x", "\xf0\x9f\x98\x80{..}x"},
        {"a stray E2 A0: their Latin-1 letters", "x\xe2\xa0y", "x{\xc3\xa2\xc2\xa0}y"},
        {"a Latin-1 text", "caf\xe9!", "caf{\xc3\xa9}!"},
        {"a character cut short at the line's end", "ab\xe2\x82", "ab{\xc3\xa2" "B}"},
        {"a combining accent takes no column of its own", "e\xcc\x81x", "e{\xc3\x8c" "A}x"},
        {"an overlong form", "\xc0\x80x", "{\xc3\x80@}x"},
        {"a C1 control", "\xc2\x9b" "2J", "{\xc3\x82[}2J"},
        {"DEL", "aa\x7f" "bbXYZ", "aa{?}bbXYZ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qx q(utf8file(c.text + "\n"));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.screen().look(1), c.shown) << q.dump();
        q.send(END);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.cursor(), std::make_pair(1, (int)c.text.size())) << "just past the last byte\n" << q.dump();
    }
}

// DEL is no character on any terminal: where it went out as it is, every
// column after it stood one to the left.
TEST(Utf8, DelIsAMarkInEveryLocale)
{
    for (const char *locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        e2e::Options o = withfile("aa\x7f" "bbXYZ\n");
        o.env = {{"LC_ALL", locale}};
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send(END);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.screen().look(1), "aa{?}bbXYZ") << q.dump();
        EXPECT_EQ(q.cursor(), std::make_pair(1, 8));
    }
}

// What the keys leave on the screen is what a full redraw draws: a
// character typed byte by byte, typed into, cut by a Delete, a Backspace
// (a blank in overtype mode), a split or a kill, each row redrawn from the
// first byte of the character the change began in.
TEST(Utf8, EditsLeaveTheScreenARedrawDraws)
{
    Qx q(utf8file("ab\xc3\xa9" "cd\xe2\x82\xac" "ef\nsecond\n"));
    ASSERT_TRUE(q.waitIdle());
    const struct {
        const char *what;
        std::vector<std::string> keys;   // each sent once the editor is idle
        std::string row;                 // text row 1 afterwards
    } steps[] = {
        {"typed at the end", {END, "XY"}, "ab\xc3\xa9{.}cd\xe2\x82\xac{..}efXY"},
        {"typed after the character", {HOME, RIGHT + RIGHT + RIGHT + RIGHT, "Q"},
         "ab\xc3\xa9{.}Qcd\xe2\x82\xac{..}efXY"},
        {"typed inside it", {LEFT + LEFT, "Z"}, "ab{\xc3\x83}Z{\xc2\xa9}Qcd\xe2\x82\xac{..}efXY"},
        {"deleted again", {LEFT, DEL}, "ab\xc3\xa9{.}Qcd\xe2\x82\xac{..}efXY"},
        {"its first byte deleted", {LEFT, DEL}, "ab{\xc2\xa9}Qcd\xe2\x82\xac{..}efXY"},
        {"typed byte by byte", {"\xc3", "\xb1"}, "ab\xc3\xb1{.\xc2\xa9}Qcd\xe2\x82\xac{..}efXY"},
        {"a byte rubbed out", {RIGHT + RIGHT + RIGHT + RIGHT + RIGHT + RIGHT, BS},
         "ab\xc3\xb1{.\xc2\xa9}Qcd{\xc3\xa2\xc2\xac}efXY"},
        {"overtyped", {INS, HOME + RIGHT, "\xc3", "\xa9", INS}, "a\xc3\xa9{.\xc2\xb1\xc2\xa9}Qcd{\xc3\xa2\xc2\xac}efXY"},
        {"split inside it", {HOME + RIGHT + RIGHT, SPLIT}, "a{\xc3\x83}"},
        {"joined again", {DOWN + HOME, BS}, "a\xc3\xa9{.\xc2\xb1\xc2\xa9}Qcd{\xc3\xa2\xc2\xac}efXY"},
        {"killed to the end from inside it", {HOME + RIGHT + RIGHT, KILLEND}, "a{\xc3\x83}"},
        {"its last byte typed", {"\xa9"}, "a\xc3\xa9{.}"},
        {"its last byte deleted", {LEFT, DEL}, "a{\xc3\x83}"},
        {"rubbed out in overtype mode", {"\xe4\xb8\xad", INS, BS}, "a{\xc3\x83\xc3\xa4\xc2\xb8}"},
        {"insert mode again", {INS}, "a{\xc3\x83\xc3\xa4\xc2\xb8}"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        for (const std::string &k : s.keys) {
            q.send(k);
            ASSERT_TRUE(q.waitIdle());
        }
        EXPECT_EQ(q.screen().look(1), s.row) << q.dump();
        const std::string now = textscreen(q);
        EXPECT_EQ(now, redrawn(q));
    }
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible("a\xc3\xe4\xb8 \nsecond\n"));
}

// The reproduction as a user meets it: the cursor after End, and
// the row after typing, as the line holds them.
TEST(Utf8, TheCursorStandsWhereTheBytesAre)
{
    Qx q(utf8file("ab\xc3\xa9" "cd\xe2\x82\xac" "ef\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(END);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cursor(), std::make_pair(1, 11));
    EXPECT_EQ(q.cell(1, 10).ch, "f") << "the cursor stands right after the f\n" << q.dump();
    q.send("XY");
    ASSERT_TRUE(q.waitIdle());
    q.send(HOME + RIGHT + RIGHT + RIGHT + RIGHT + "Q");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.cell(1, 4).ch, "Q") << q.dump();
    EXPECT_EQ(q.cursor(), std::make_pair(1, 5));
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible("ab\xc3\xa9Qcd\xe2\x82\xac" "efXY\n"));
}

// A wide character in the row's last column would reach into the
// terminal's last one, which the editor never writes: it shows as a filler.
TEST(Utf8, AWideCharacterAtTheRightEdgeIsAFiller)
{
    const std::string as(78, 'a');
    Qx q(utf8file(as + "\xe4\xb8\xad" "b\n" + as.substr(1) + "\xe4\xb8\xad" "b\n"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.screen().look(1, 76), "aa{.}") << q.dump();
    EXPECT_EQ(q.screen().look(2, 76), "a\xe4\xb8\xad") << "whole where it fits\n" << q.dump();
}

// A marked block shows in reverse video; a mark or a filler inside it
// shows in the text's colours, so that it stays one.
TEST(Utf8, MarksStandOutOfAMarkedBlock)
{
    Qx q(utf8file("a\x01" "b\xc3\xa9" "c\nnext\n"));
    ASSERT_TRUE(q.waitIdle());
    for (const std::string &k : {MARK, DOWN, REVEAL}) {
        q.send(k);
        ASSERT_TRUE(q.waitIdle());
    }
    ASSERT_TRUE(q.waitFor("RETURN to exit"));
    EXPECT_EQ(q.screen().look(1), "{a}A{b\xc3\xa9}.{c}") << q.dump();
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.screen().look(1), "a{A}b\xc3\xa9{.}c") << q.dump();
}

// File names follow the rows' rule in the status row and in a prompt.
TEST(Utf8, NamesInTheStatusRowAndInPrompts)
{
    Qx q(utf8file("text\n", "\xc3\xa9t\xc3\xa9.txt"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.screen().look(0, 8, 12), "\xc3\xa9{.}t\xc3\xa9{.}.txt [M") << q.dump();
    q.send(RENAME);
    ASSERT_TRUE(q.waitFor("Edit file name: "));
    ASSERT_TRUE(q.waitIdle());
    int r = 0;
    while (r < 24 && q.row(r).find("Edit file name: ") != 0) r++;
    ASSERT_LT(r, 24) << q.dump();
    const int at = (int)std::string("Edit file name: ").size();
    EXPECT_EQ(q.screen().look(r, at), "\xc3\xa9{.}t\xc3\xa9{.}.txt") << q.dump();
    EXPECT_EQ(q.cursor(), std::make_pair(r, at + 9)) << "after the last byte";
    q.send("\xe2\x82\xac");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.screen().look(r, at), "\xc3\xa9{.}t\xc3\xa9{.}.txt\xe2\x82\xac{..}") << q.dump();
    EXPECT_EQ(q.cursor(), std::make_pair(r, at + 12));
    q.send(ENTER);
    ASSERT_TRUE(q.waitIdle());
}

}  // namespace
