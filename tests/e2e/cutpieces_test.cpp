// Typing on and joining the pieces of a line too long for the editor. With
// lin=100 a line of 130 characters shows as 99 and, on the next row, the
// 0x02 that marks the cut and the other 31. That byte is no text of the
// file: nothing typed or joined may leave it inside a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string KILLEND = "\x0f\x0b";   // ^O^K
const std::string NEWLINEABOVE = "\x0e";  // ^N
const std::string PASTED = "\x1b[200~xy\x1b[201~";

// The rc file that sets the line limit (lin 0: the default limit).
std::string linelimit(int lin = 100) { return lin ? "lin=" + std::to_string(lin) + "\n" : ""; }

Qx small(const std::string &text)
{
    e2e::Options o = withfile(text);
    o.files.push_back({".qxrc", linelimit()});
    return Qx(o);
}

TEST(CutPieces, TypingAndJoiningNeverLeaveTheCutMarkInALine)
{
    const std::string first(99, 'a'), rest(31, 'b');
    const std::string text = "head\n" + first + rest + "\ntail\n";
    const std::string piece = DOWN + DOWN;   // column 1 of the piece
    const struct {
        const char *what;
        std::string keys;   // from line 1, column 1
        std::string file;   // as saved afterwards
    } cases[] = {
        {"typed in insert mode", piece + "xy", "head\n" + first + "xy" + rest + "\ntail\n"},
        {"typed in overtype mode", INS + piece + "xy", "head\n" + first + "xy" + rest.substr(2) + "\ntail\n"},
        {"pasted", piece + PASTED, "head\n" + first + "xy" + rest + "\ntail\n"},
        {"joined by Backspace", piece + NEWLINEABOVE + DOWN + BS, "head\n" + first + "\n" + rest + "\ntail\n"},
        {"joined by killing the line end above", piece + NEWLINEABOVE + "z" + KILLEND,
         "head\n" + first + "\nz" + rest + "\ntail\n"},
        {"register X put in", "\x0f\x03" "xy" + RET + piece + "\x0f\x16", "head\n" + first + "xy" + rest + "\ntail\n"},
        {"the NotePad's columns put in at the mark", "\x0f\x01" + DOWN + "\x0bp" "2" "y",
         "head\n" + first + "head" + rest + "\ntail\n"},
        {"copied to the NotePad and pasted as lines", piece + "\x0f\x01" "\x0bp" "1" "y",
         "head\n" + first + rest + "\n" + rest + "\ntail\n"},
        {"the mark is no character to exchange", piece + RIGHT + RIGHT + "\x0ft", text},
        {"typed after the mark", piece + RIGHT + "xy", "head\n" + first + "xy" + rest + "\ntail\n"},
        {"typed at the end of the row before the piece", DOWN + END + "xy", "head\n" + first + "xy" + rest + "\ntail\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(text, {c.keys}, linelimit())), e2e::visible(c.file));
    }
}

// A file's own 0x02 bytes are text: at the start of a short line, and at the
// very place a long line is cut, where the piece then begins with two.
TEST(CutPieces, TheFilesOwn0x02StaysWhereItWas)
{
    const std::string first(99, 'a'), rest(31, 'b');
    const struct {
        const char *what;
        std::string text, keys, file;
    } cases[] = {
        {"a short line", "head\n\x02own\ntail\n", DOWN + "xy", "head\nxy\x02own\ntail\n"},
        {"a short line joined", "head\n\x02own\ntail\n", DOWN + BS, "head\x02own\ntail\n"},
        {"a long line's own byte where it is cut", "head\n" + first + "\x02" + rest + "\ntail\n", DOWN + DOWN + "xy",
         "head\n" + first + "xy\x02" + rest + "\ntail\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(c.text, {c.keys}, linelimit())), e2e::visible(c.file));
    }
}

// A character refused on a full piece leaves the cursor before the cut
// mark, so the Backspace that follows tries the join (too long: refused)
// instead of deleting the mark and splitting the line where it was cut.
TEST(CutPieces, ARefusedCharacterOnAFullPieceLeavesTheCursorWhereItWas)
{
    const std::string first(99, 'a'), full(98, 'b');
    const std::string text = "head\n" + first + full + "\ntail\n";
    EXPECT_EQ(e2e::visible(savedafter(text, {DOWN + DOWN + "x" + BS}, linelimit())), e2e::visible(text));
}

// The save joins a piece to the line before it: once its own line is
// deleted the piece is a line of its own, never joined to another.
TEST(CutPieces, APieceWhoseLineIsDeletedBecomesALineOfItsOwn)
{
    const std::string first(99, 'a'), mid(98, 'b'), rest(31, 'c');
    const std::string two = "head\n" + first + rest + "\ntail\n";
    const std::string three = "head\n" + first + mid + rest + "\ntail\n";
    const struct {
        const char *what;
        std::string text, keys, file;
    } cases[] = {
        {"the line deleted", two, DOWN + DELLINE, "head\n" + rest + "\ntail\n"},
        {"the line and the one above erased", two, "\x0f\x19" "2" + RET, rest + "\ntail\n"},
        {"a piece in the middle deleted: the line goes on", three, DOWN + DOWN + DELLINE,
         "head\n" + first + rest + "\ntail\n"},
        {"two pieces erased: the line goes on", three, DOWN + DOWN + "\x0f\x19" "2" + RET,
         "head\n" + first + "\ntail\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(c.text, {c.keys}, linelimit())), e2e::visible(c.file));
    }
}

// A search for the file's own 0x02 never finds the mark of a cut: replace
// all changes only the file's own byte, on the screen and far below it,
// and the long line stays one line.
TEST(CutPieces, ReplaceAllOfTheMarkByteLeavesTheCutAlone)
{
    const std::string first(99, 'a'), rest(31, 'b'), below(40, '\n');
    const struct {
        const char *what;
        std::string gap;   // between the file's own 0x02 and the long line
    } cases[] = {
        {"the piece on the screen", ""},
        {"the piece far below", below},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "own\x02" "byte\n" + c.gap + first + rest + "\ntail\n";
        Qx q = small(text);
        ASSERT_TRUE(q.waitIdle());
        q.send("\x08");
        ASSERT_TRUE(q.waitFor("Search for:"));
        q.send(LITERAL + "\x02" + RET);
        ASSERT_TRUE(q.waitFor("Replace by:"));
        q.send("S" + RET);
        ASSERT_TRUE(q.waitFor("Replace All="));
        q.send("\x0b\x01");
        ASSERT_TRUE(q.waitFor("Replaced 1 strings - Press a key:")) << q.dump();
        q.send(" ");
        ASSERT_TRUE(q.waitFor("Replace All="));
        q.send("q");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible("ownSbyte\n" + c.gap + first + rest + "\ntail\n"));
    }
}

// A piece is joined only to the part it was cut from, directly before it.
// A line put in between leaves two lines, and taking it away again makes
// one line again; whatever moves a piece or puts one back, the save writes
// what the rows show: a row with the 0x02 of a cut goes onto the line
// before, every other row is a line of its own, and no mark of the
// editor's own reaches the file.
TEST(CutPieces, APieceIsJoinedOnlyToThePartItWasCutFrom)
{
    const std::string A(3000, 'A'), A1(2047, 'A'), A2(953, 'A');
    const std::string x(2100, 'x');
    const std::string a100 = std::string(100, 'A') + std::string(100, 'B');
    const std::string DUPTONOTEPAD = "\x0f\x01", PASTEBLOCK = "\x0bp", PASTE = "\x1b[21~";
    const struct {
        const char *what;
        int lin;   // 0: the default
        std::string text;
        std::vector<std::string> keys;   // each group sent once the editor is idle
        std::string file;
    } cases[] = {
        {"a killed line pasted at the mark goes in before the piece", 0, A + "\nend\nxyz\n",
         {DOWN + DOWN + DOWN + DELLINE + UP + UP + PASTE}, A1 + "\nxyz\n" + A2 + "\nend\n"},
        {"a line typed above a piece: the piece is a line of its own", 0, A + "\nend\n",
         {DOWN + NEWLINEABOVE + "xyz"}, A1 + "\nxyz\n" + A2 + "\nend\n"},
        {"NotePad lines pasted above a piece", 0, A + "\nend\nxyz\n",
         {DOWN + DOWN + DOWN + DUPTONOTEPAD + UP + UP + UP, PASTEBLOCK, "1", "y"},
         A1 + "\nxyz\n" + A2 + "\nend\nxyz\n"},
        {"a line put in above a piece and taken away again", 0, "a\nb\n" + x + "\nend\n",
         {FILETOP + DOWN + DOWN + DOWN + NEWLINEABOVE + DELLINE}, "a\nb\n" + x + "\nend\n"},
        {"NotePad lines pasted above a piece and not kept", 0, A + "\nend\nxyz\n",
         {DOWN + DOWN + DOWN + DUPTONOTEPAD + UP + UP + UP, PASTEBLOCK, "1", "n"}, A + "\nend\nxyz\n"},
        {"the text before the cursor killed inside a piece", 0, std::string(2100, 'A') + std::string(900, 'B') + "\nend\n",
         {DOWN + RIGHT + RIGHT + RIGHT + RIGHT + RIGHT + "\x0f\x05"}, std::string(2096, 'A') + std::string(900, 'B') + "\nend\n"},
        {"a word erased at the mark: the words after it go", 0, A1 + "abc def\nend\n",
         {DOWN + "\x1b[3;5~"}, A1 + " def\nend\n"},
        {"a piece deleted and pasted back where it was", 0, A + "\nend\n", {DOWN + HOME + DELLINE + PASTE}, A + "\nend\n"},
        {"a split at the mark and a join again", 80, std::string(200, 'z') + "\nend\n", {DOWN + LF + BS},
         std::string(200, 'z') + "\nend\n"},
        {"a split at the mark", 80, std::string(200, 'z') + "\nend\n", {DOWN + LF},
         std::string(79, 'z') + "\n" + std::string(121, 'z') + "\nend\n"},
        {"columns of NotePad lines holding a piece painted over lines", 80, a100 + "\nx1\nx2\nx3\n",
         {DOWN + ENTER + "2" + DUPTONOTEPAD + DOWN + DOWN + DOWN, PASTEBLOCK, "3", "y"},
         a100 + "\nx1\n" + std::string(21, 'A') + std::string(57, 'B') + "\n" + std::string(43, 'B') + "\n"},
        {"the part before a piece deleted: the piece keeps its tab", 0, "a\n" + std::string(2047, 'x') + "\tTAIL\nend\n",
         {FILETOP + DOWN + DELLINE}, "a\n\tTAIL\nend\n"},
        {"a bookmark pasted at a line's end stays the editor's", 0, "cat one\nbat two\nrat three\n",
         {DOWN + "\x11\x02" + DELLINE + FILEEND + PASTE}, "cat one\nbat two\nrat three\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(c.text, c.keys, linelimit(c.lin))), e2e::visible(c.file));
    }
}

// A cut's mark is no byte of the file: the piece of a long line begins
// with a "+" (in reverse video where the terminal has it), a line that
// begins with the file's own 0x02 with the B every control byte shows as,
// in every locale and on a terminal without video attributes too.
TEST(CutPieces, TheCutsMarkIsNotTheFilesOwnByte)
{
    const std::string a100(100, 'a');
    const struct {
        const char *what, *locale, *termcap;
        bool reverse;
    } cases[] = {
        {"vt100", "C", nullptr, true},
        {"vt100, UTF-8", "C.UTF-8", nullptr, true},
        {"no video attributes", "C", "nv|no video:cm=\\E[%i%d;%dH:ce=\\E[K:cd=\\E[J:al=\\E[L:dl=\\E[M:co#80:li#24:", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = withfile(a100 + "\n\x02own\n");
        o.files.push_back({".qxrc", linelimit(80)});
        o.env = {{"LC_ALL", c.locale}};
        if (c.termcap) o.env.push_back({"TERMCAP", c.termcap});
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(2), "+" + std::string(21, 'a')) << q.dump();
        EXPECT_EQ(q.row(3), "Bown");
        EXPECT_EQ(q.cell(2, 0).reverse, c.reverse);
        EXPECT_EQ(q.cell(3, 0).reverse, c.reverse);
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(a100 + "\n\x02own\n")) << "one joined, the other not";
    }
}

}  // namespace
