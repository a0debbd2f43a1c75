// Words and paragraphs through the terminal with the default keys: word
// motion and erasing (erased words paste back as they were), case changes,
// transposes, accents, centring and paragraph reform.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string NEXTWORD = "\x1b[1;5C";   // ^Right
const std::string PREVWORD = "\x1b[1;5D";   // ^Left
const std::string WORDERASE = "\x1b[3;5~";  // ^Delete
const std::string PASTE = "\x1b[21~";       // F10
const std::string LOWERCHAR = "\x0fl", LOWERWORD = "\x0fL";
const std::string UPPERCHAR = "\x0fu", UPPERWORD = "\x0fU", CAPITALIZE = "\x0f" "C";
const std::string CHARTRANSPOSE = "\x0ft", LINETRANSPOSE = "\x0fT";
const std::string ACCENT = "\x1c";          // ^backslash
const std::string CENTER = "\x0f" "c";
const std::string JUSTIFY = "\x10";         // ^P

std::string times(const std::string &key, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += key;
    return s;
}

// The file after keys typed from line 1, column 1 of text, with the rc
// file rc; "|" typed last shows where the cursor stood.
struct Case {
    const char *what;
    std::string text, keys, file;
    std::string rc = "";
};

void runcases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(c.text, {c.keys}, c.rc)), e2e::visible(c.file));
    }
}

const std::string words = "foo bar, baz\n  x\nlast\n";

TEST(Words, MotionStopsAtWordsPunctuationAndLineStarts)
{
    runcases({
        {"onto the blank after a word", words, NEXTWORD + "|", "foo| bar, baz\n  x\nlast\n"},
        {"onto the next word", words, times(NEXTWORD, 2) + "|", "foo |bar, baz\n  x\nlast\n"},
        {"onto punctuation after a word", words, times(NEXTWORD, 3) + "|", "foo bar|, baz\n  x\nlast\n"},
        {"punctuation: one column", words, times(NEXTWORD, 4) + "|", "foo bar,| baz\n  x\nlast\n"},
        {"blanks: to the next word", words, times(NEXTWORD, 5) + "|", "foo bar, |baz\n  x\nlast\n"},
        {"a word to the line end: the next line's start", words, times(NEXTWORD, 6) + "|",
         "foo bar, baz\n|  x\nlast\n"},
        {"leading blanks", words, times(NEXTWORD, 7) + "|", "foo bar, baz\n  |x\nlast\n"},
        {"on to the line after", words, times(NEXTWORD, 8) + "|", "foo bar, baz\n  x\n|last\n"},
        {"back onto the blank before a word", words, times(NEXTWORD, 2) + PREVWORD + "|",
         "foo| bar, baz\n  x\nlast\n"},
        {"back to the word before", words, times(NEXTWORD, 2) + times(PREVWORD, 2) + "|",
         "|foo bar, baz\n  x\nlast\n"},
        {"back to the start of the word the cursor is in", words, END + LEFT + PREVWORD + "|",
         "foo bar, |baz\n  x\nlast\n"},
        {"back from a line's start: the end of the line before", words, DOWN + PREVWORD + "|",
         "foo bar, baz|\n  x\nlast\n"},
        {"back at the file's start stays", words, PREVWORD + "|", "|foo bar, baz\n  x\nlast\n"},
        {"bytes from 0x80 up separate words", "x\n\xc3\xa9t\xc3\xa9 x\n", DOWN + RIGHT + RIGHT + NEXTWORD + "|",
         "x\n\xc3\xa9t|\xc3\xa9 x\n"},
    });
}

// A paste puts the list's first string at the cursor and breaks the line
// after it, so words erased inside a line come back with a line break after
// them; erases that ran across line ends rebuild the lines.
TEST(Words, ErasedWordsPasteBack)
{
    const struct {
        const char *what;
        std::string text, keys;   // keys from line 1, column 1; then a paste where they stopped
        std::string erased, pasted;
    } cases[] = {
        {"the words of a line, one list string", "foo bar\nnext\n", times(WORDERASE, 3), "\nnext\n",
         "foo bar\n\nnext\n"},
        {"and the line end after them", "foo bar\nnext\n", times(WORDERASE, 4), "next\n", "foo bar\nnext\n"},
        {"from inside a word", "foo bar\n", RIGHT + WORDERASE, "f bar\n", "foo\n bar\n"},
        {"punctuation one by one", "a,;b\n", RIGHT + WORDERASE + WORDERASE, "ab\n", "a,;\nb\n"},
        {"blanks to the line end take the line end too", "foo   \nnext\n", times(RIGHT, 3) + WORDERASE,
         "foonext\n", "foo   \nnext\n"},
        {"a line end, then the next line's words", "ab\ncd ef\n", END + times(WORDERASE, 3), "abef\n",
         "ab\ncd \nef\n"},
        {"across an empty line, then on", "a\n\nb c\n", END + times(WORDERASE, 5), "a\n", "a\n\nb c\n"},
        {"across two empty lines", "a\n\n\nb c\nz\n", END + times(WORDERASE, 6), "a\nz\n", "a\n\n\nb c\nz\n"},
        {"beyond the end of a short line: joined at its end", "ab\ncd\n", times(RIGHT, 4) + WORDERASE,
         "abcd\n", "ab\ncd\n"},
        {"on the last line: nothing at its end", "ab\n", END + WORDERASE + WORDERASE, "ab\n", "ab\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qx q(withfile(c.text));
        ASSERT_TRUE(q.waitIdle());
        q.send(c.keys);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(c.erased));
        q.send(PASTE);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(c.pasted));
    }
}

TEST(Words, CaseChangesTouchLettersOnly)
{
    const std::string text = "hELLO wORLD 42x\nnext\n";
    runcases({
        {"capitalize: the cursor on the blank after", text, CAPITALIZE + "|", "Hello| wORLD 42x\nnext\n"},
        {"upper-case two words", text, UPPERWORD + UPPERWORD, "HELLO WORLD 42x\nnext\n"},
        {"lower-case from inside a word", text, RIGHT + RIGHT + LOWERWORD, "hEllo wORLD 42x\nnext\n"},
        {"from a blank: the next word", text, times(RIGHT, 5) + LOWERWORD + "|", "hELLO world| 42x\nnext\n"},
        {"the last word: on to the next line", text, times(RIGHT, 12) + UPPERWORD + "|",
         "hELLO wORLD 42X\n|next\n"},
        {"one character, the cursor one on", text, RIGHT + LOWERCHAR + "|", "he|LLO wORLD 42x\nnext\n"},
        {"upper-case a digit: nothing, the cursor one on", text, times(RIGHT, 12) + UPPERCHAR + "|",
         "hELLO wORLD 4|2x\nnext\n"},
        {"beyond the line end: the next line", text, END + RIGHT + UPPERCHAR + "|", "hELLO wORLD 42x\n|next\n"},
        {"no word left on the line: the next line", "ab ;;\nnext\n", times(RIGHT, 2) + UPPERWORD + "|",
         "ab ;;\n|next\n"},
        {"bytes from 0x80 up stay", "x\n\xe9t\xe9 x\n", DOWN + CAPITALIZE, "x\n\xe9T\xe9 x\n"},
    });
}

TEST(Words, AChangeOfNothingLeavesTheFileUnchanged)
{
    // Quitting asks nothing when no text changed.
    for (const std::string &keys : {times(RIGHT, 12) + UPPERCHAR, LINETRANSPOSE, RIGHT + CHARTRANSPOSE,
                                    ACCENT, NEXTWORD + PREVWORD}) {
        SCOPED_TRACE(e2e::visible(keys));
        Qx q(withfile("hELLO wORLD 42x\nnext\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(keys);
        ASSERT_TRUE(q.waitIdle());
        q.send(QUIT);
        ASSERT_TRUE(q.waitExit());
    }
}

TEST(Words, Transposes)
{
    runcases({
        {"two characters before the cursor", "abc\n", RIGHT + RIGHT + CHARTRANSPOSE + "|", "ba|c\n"},
        {"at the line's end", "abc\n", END + CHARTRANSPOSE, "acb\n"},
        {"beyond the line's end: blanks", "abc\n", END + RIGHT + CHARTRANSPOSE, "ab c\n"},
        {"at text column 1: nothing", "abc\n", RIGHT + CHARTRANSPOSE, "abc\n"},
        {"a line with the one above, the cursor on its row", "one\ntwo\nthree\n", DOWN + LINETRANSPOSE + "|",
         "two\n|one\nthree\n"},
        {"twice: back as it was", "one\ntwo\nthree\n", DOWN + LINETRANSPOSE + LINETRANSPOSE, "one\ntwo\nthree\n"},
        {"the last line", "one\ntwo\nthree\n", DOWN + DOWN + LINETRANSPOSE, "one\nthree\ntwo\n"},
        {"on the first line: the cursor moves down", "one\ntwo\n", LINETRANSPOSE + "|", "one\n|two\n"},
        {"past the end of the text: nothing", "one\ntwo\n", DOWN + DOWN + LINETRANSPOSE, "one\ntwo\n"},
    });
}

TEST(Words, AccentsFromTheForeignPairs)
{
    const std::string rc = " foreign=e\xe9\n foreign=a\xe0\n";
    runcases({
        {"a letter becomes its partner", "cafe\n", END + ACCENT + "|", "caf\xe9|\n", rc},
        {"and back", "x\ncaf\xe9\n", DOWN + END + ACCENT, "x\ncafe\n", rc},
        {"the second pair", "a\n", RIGHT + ACCENT, "\xe0\n", rc},
        {"in column 0: nothing", "e\n", ACCENT, "e\n", rc},
        {"without a partner: nothing", "x\n", RIGHT + ACCENT, "x\n", rc},
        {"without pairs: nothing", "e\n", RIGHT + ACCENT, "e\n"},
    });
}

TEST(Words, CentringOnSeveralMargins)
{
    const std::string text = "   0123456789   \nnext\n";
    const std::string tail = "0123456789\n|next\n";
    runcases({
        {"margin 72", text, CENTER + "|", std::string(31, ' ') + tail},
        {"margin 20", text, CENTER + "|", std::string(5, ' ') + tail, "rig=20\n"},
        {"margin 13: the half rounded down", text, CENTER + "|", std::string(1, ' ') + tail, "rig=13\n"},
        {"margin 10: exactly", text, CENTER + "|", tail, "rig=10\n"},
        {"margin 9: the bell, trailing blanks gone", text, CENTER + "|", "|   0123456789\nnext\n", "rig=9\n"},
        {"a margin wider than the screen", text, CENTER + "|", std::string(145, ' ') + tail, "rig=300\n"},
        {"a margin beyond the line length", text, CENTER + "|", std::string(1018, ' ') + tail,
         "rig=100000\nlin=2048\n"},
    });
}

// On the top row of a scrolled window the line above comes onto the screen
// and the two are exchanged; the cursor stays on its row.
TEST(Words, LineTransposeOnTheTopRow)
{
    std::string text;
    for (int i = 1; i <= 60; i++) text += "l" + std::to_string(i) + "\n";
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    q.send(PGDN + PGDN + SCREENTOP);
    ASSERT_TRUE(q.waitIdle());
    const std::string top = q.row(1);
    ASSERT_NE(top, "l1");
    q.send(LINETRANSPOSE + "|");
    ASSERT_TRUE(q.waitIdle());
    const int n = std::stoi(top.substr(1));
    std::string want = text;
    const std::string pair = "l" + std::to_string(n - 1) + "\n" + top + "\n";
    want.replace(want.find("\n" + pair) + 1, pair.size(), top + "\n|l" + std::to_string(n - 1) + "\n");
    EXPECT_EQ(saved(q), want);
}

// The screen shows what the text holds after an edit that joins or
// shortens rows: ^Delete at a line's end joins the next line on the row it
// stands on; Delete on a piece's mark takes the piece's first byte and the
// row keeps its mark (one column, whatever glyph shows it).
TEST(Words, EditsAtALineEndOrAPieceMarkShowTheText)
{
    {
        Qx q(withfile("abc\ndef\nghi\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(END + WORDERASE);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "abcdef") << q.dump();
        EXPECT_EQ(q.row(2), "ghi") << q.dump();
        EXPECT_EQ(q.row(3), "") << q.dump();
    }
    {
        e2e::Options o = withfile(std::string(79, 'A') + std::string(21, 'B') + "\nshort\n");
        o.files.push_back({".qxrc", "lin=80\n"});
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send(DOWN + HOME + DEL);
        ASSERT_TRUE(q.waitIdle());
        for (int c = 1; c <= 20; c++) EXPECT_EQ(q.cell(2, c).ch, "B") << c << "\n" << q.dump();
        EXPECT_EQ(q.cell(2, 21).ch, " ") << q.dump();
        const e2e::Cell mark = q.cell(2, 0);
        EXPECT_FALSE(mark.ch == "B" && !mark.reverse) << "the mark stands in column 0\n" << q.dump();
        EXPECT_EQ(q.row(3), "short") << q.dump();
    }
}

// A line too long for the editor is read as pieces that the save joins
// again. Exchanging a piece of a long line with the line before it moves
// lines like any others: a piece no longer after the part it was cut from
// is a line of its own, and the same exchange again makes the long line
// whole.
TEST(Words, LineTransposeOfPiecesOfALongLine)
{
    const std::string x79(79, 'x'), x21(21, 'x');
    const std::string text = "a\n" + x79 + x21 + "\nb\n";
    const struct {
        int down;
        std::string once;
    } cases[] = {
        {1, x79 + "\na\n" + x21 + "\nb\n"},
        {2, "a\n" + x21 + "\n" + x79 + "\nb\n"},
        {3, "a\n" + x79 + "\nb\n" + x21 + "\n"},
    };
    for (const auto &c : cases) {
        for (int times_ : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.down) + " down, " + std::to_string(times_) + " times");
            EXPECT_EQ(e2e::visible(savedafter(text, {times(DOWN, c.down) + times(LINETRANSPOSE, times_)}, "lin=80\n")),
                      e2e::visible(times_ == 1 ? c.once : text));
        }
    }
}

// Reform and centring leave a piece of a long line as it is and pull
// nothing up from one, so the save joins it to its line again; a reform of
// the line it continues carries words in front of it, in their order.
TEST(Words, ReformAndCentringLeavePiecesOfALongLine)
{
    auto xs = [](int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += i ? " xxx" : "xxx";
        return s;
    };
    const std::string text = "a\n" + xs(25) + "\nb\n";
    const struct {
        std::string keys, file;
    } cases[] = {
        {DOWN + DOWN + JUSTIFY, text},
        {DOWN + DOWN + CENTER, text},
        {DOWN + END + JUSTIFY, "a\n" + xs(19) + "\n" + xs(6) + "\nb\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(e2e::visible(c.keys));
        EXPECT_EQ(savedafter(text, {c.keys}, "lin=80\nrig=90\n"), c.file);
    }
}

// A margin wider than the screen: the cursor ends where the filled line
// ends, the window scrolled sideways to show it.
TEST(Words, ReformOnAMarginWiderThanTheScreen)
{
    std::string longline;
    for (int i = 0; i < 30; i++) longline += "word" + std::to_string(i) + " ";
    longline.pop_back();
    e2e::Options o = withfile(longline + "\nzz\n");
    o.files.push_back({".qxrc", "rig=300\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(JUSTIFY);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_LT(q.cursor().second, 80) << q.dump();
    q.send("|");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), longline + " zz|\n");
}

std::string words10(int from, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += (i ? " w" : "w") + std::to_string(from + i);
    return s;
}

TEST(Words, ReformFillsParagraphsToTheMargin)
{
    const std::string rc20 = "rig=20\naut=0\n";
    const std::string rc20auto = "rig=20\naut=1\n";
    runcases({
        {"a long line split at the margin", "aaa bbb ccc ddd eee fff ggg\nnext\n", JUSTIFY + "|",
         "aaa bbb ccc ddd eee\n|fff ggg\nnext\n", rc20},
        {"two short lines joined", "aaa bbb\nccc ddd\n\nnext\n", JUSTIFY + "|", "aaa bbb ccc ddd|\n\nnext\n",
         rc20},
        {"a whole paragraph, then on through the blank line", "aa bb cc dd ee ff gg hh ii jj\nkk ll\nmm\n\n  nn\n",
         times(JUSTIFY, 5) + "|", "aa bb cc dd ee ff gg\nhh ii jj kk ll mm\n\n  |nn\n", rc20},
        {"a word longer than the margin: the cursor moves down", "abcdefghijklmnopqrstuvwxyz x\nnext\n",
         JUSTIFY + "|", "abcdefghijklmnopqrstuvwxyz x\nnext|\n", rc20},
        {"blanks collapse, two stay after a sentence", "aa    bb.  cc  dd\n", DOWN + UP + JUSTIFY,
         "aa bb.  cc dd\n", rc20},
        {"a paragraph ending at the file's end", "aa bb cc dd ee ff gg hh\nii\n", times(JUSTIFY, 4),
         "aa bb cc dd ee ff gg\nhh ii\n", rc20},
        {"an empty line between paragraphs is kept", "aa bb\n\ncc dd\n", times(JUSTIFY, 4),
         "aa bb\n\ncc dd\n", rc20auto},
        {"a line of blanks between paragraphs is kept", "aa bb\n   \ncc dd\n", times(JUSTIFY, 4),
         "aa bb\n   \ncc dd\n", rc20auto},
        {"without auto-indent an indented line starts a paragraph", "aa bb\n  cc dd\n", times(JUSTIFY, 2),
         "aa bb\n  cc dd\n", rc20},
        {"with auto-indent it is pulled up", "aa bb\n  cc dd\n", JUSTIFY, "aa bb cc dd\n", rc20auto},
        {"with auto-indent the carried words keep the indent", "  aa bb cc dd ee ff gg\nnext\n",
         RIGHT + RIGHT + JUSTIFY, "  aa bb cc dd ee ff\n  gg\nnext\n", rc20auto},
        {"an indented first line gets the tab stop's indent", "   aa bb cc dd ee ff gg\n", JUSTIFY,
         "        aa bb cc dd\nee ff gg\n", rc20},
        {"margin 72", words10(0, 30) + "\n", JUSTIFY,
         words10(0, 20) + "\n" + words10(20, 10) + "\n"},
    });
}

}  // namespace
