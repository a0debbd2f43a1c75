// Pasting through the terminal's bracketed-paste markers: the pasted bytes
// land in the text (or a prompt's answer) exactly, none of them runs as a
// key, and the user's settings are the same afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string PSTART = "\x1b[200~", PEND = "\x1b[201~";
const std::string GOTO = "\x0f\x07";   // ^O^G, "GOTO line number: "

std::string paste(const std::string &text) { return PSTART + text + PEND; }

// With the default settings: insert mode, auto-indent and hanging indent
// on, Return only moves the cursor, the Tab key only moves it too, and tabs
// become blanks to the next stop of 8.
TEST(Paste, LandsInTheTextAsPasted)
{
    const std::string start = "abc\ndef\n";
    const std::string longline = "    " + std::string(40, 'w') + " " + std::string(55, 'v');
    const struct {
        const char *what;
        std::string rc, keys, file;
    } cases[] = {
        {"lines", "", paste("one\ntwo\n"), "one\ntwo\nabc\ndef\n"},
        {"indented lines keep their indent and get no more", "", paste("  if (x) {\n      y();\n  }\n"),
         "  if (x) {\n      y();\n  }\nabc\ndef\n"},
        {"long lines are not wrapped", "wor=1\nrig=20\n", paste(longline + "\n" + longline + "\n"),
         longline + "\n" + longline + "\nabc\ndef\n"},
        {"CR LF and a lone CR each end one line", "", paste("one\r\ntwo\rthree\r\n\r\n"),
         "one\ntwo\nthree\n\nabc\ndef\n"},
        {"a tab goes to the next stop", "", paste("a\tb\n"), "a       b\nabc\ndef\n"},
        {"without tab expansion a tab stays a tab", "det=0\n", paste("a\tb\n"), "a\tb\nabc\ndef\n"},
        {"UTF-8 byte for byte", "", paste("\xc3\xa9t\xc3\xa9 \xe2\x82\xac\n"),
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\nabc\ndef\n"},
        {"control bytes are text, not keys", "",
         paste(std::string("\x1bx\x04\x0b\x13\x15\x15\x08\x7f\x00z\n", 12)),
         "\x1bx\x04\x0b\x13\x15\x15\x08\x7f\x80z\nabc\ndef\n"},
        {"at the end of a line", "", END + paste("XY\nZ"), "abcXY\nZ\ndef\n"},
        {"in the middle of a line", "", RIGHT + paste("12\n34"), "a12\n34bc\ndef\n"},
        {"overwrite mode inserts and splits", "", INS + RIGHT + paste("XY\nZ"), "aXY\nZbc\ndef\n"},
        {"past the end of the text", "", DOWN + DOWN + DOWN + paste("z\n"), "abc\ndef\n\nz\n\n"},
        {"into a prompt: line ends dropped, nothing run", "", GOTO + paste("\r2\x1bx\x04\n") + RET + "x",
         "abc\nxdef\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(start, {c.keys}, c.rc)), e2e::visible(c.file));
    }
}

// Whatever markers come, and wherever the paste went, auto-indent is on
// again afterwards: "  x", a new line and "y" give "  x" and "  y".
TEST(Paste, TheUsersSettingsStayOrComeBack)
{
    const std::string typed = "  x" + LF + "y";
    const struct {
        const char *what;
        std::string keys, file;
    } cases[] = {
        {"after a paste", paste("ab\n") + typed, "ab\n  x\n  yabc\n"},
        {"an end marker without a start", PEND + typed, "  x\n  yabc\n"},
        {"a start marker repeated inside a paste", PSTART + paste("ab\n") + typed, "ab\n  x\n  yabc\n"},
        {"after a paste into a prompt", GOTO + paste("1\n") + RET + typed, "  x\n  yabc\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter("abc\n", {c.keys})), e2e::visible(c.file));
    }
}

// A pasted line too long for a row goes on in a piece, as a long line read
// from a file does: it is saved as the one line it was, wherever it went
// in, and the text after the cursor goes on after it. With lin=80 a row
// holds 79 bytes, a piece 78 after its 0x02.
TEST(Paste, ALongLineStaysOneLine)
{
    const std::string x200(200, 'x'), y150(150, 'y'), full(79, 'a'), cut = std::string(130, 'c');
    const struct {
        const char *what;
        std::string rc, text, keys, file;
    } cases[] = {
        {"at a line's start", "lin=80\n", "abc\ndef\n", paste(x200 + "\n"), x200 + "\nabc\ndef\n"},
        {"into the middle of a line", "lin=80\n", "abc\ndef\n", RIGHT + paste(x200), "a" + x200 + "bc\ndef\n"},
        {"in overwrite mode", "lin=80\n", "abc\ndef\n", INS + RIGHT + paste(x200), "a" + x200 + "bc\ndef\n"},
        {"two lines, then text", "lin=80\n", "abc\n", paste(x200 + "\n" + y150 + "\nz"),
         x200 + "\n" + y150 + "\nzabc\n"},
        {"tabs kept", "lin=80\ndet=0\n", "abc\n", paste(std::string(100, '\t')), std::string(100, '\t') + "abc\n"},
        {"at the start of a full row", "lin=80\n", full + "\n", paste(x200), x200 + full + "\n"},
        {"at the end of a row a piece continues", "lin=80\n", cut + "\nend\n", END + paste(x200),
         cut.substr(0, 79) + x200 + cut.substr(79) + "\nend\n"},
        {"with the shipped line limit", "", "abc\n", paste(std::string(3000, 'p') + "\n"),
         std::string(3000, 'p') + "\nabc\n"},
        // As with the loader's pieces, a part taken out from between two
        // leaves them one line: here the piece the paste went into.
        {"a piece it cut, deleted", "lin=80\n", x200 + "\n", DOWN + RIGHT + RIGHT + RIGHT + paste("yz") + DELLINE,
         x200.substr(0, 79) + x200.substr(81) + "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(c.text, {c.keys}, c.rc)), e2e::visible(c.file));
    }
    // The row after the cut shows the mark of a piece.
    e2e::Options o = withfile("abc\n");
    o.files.push_back({".qxrc", "lin=80\n"});
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(paste(x200));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), std::string(79, 'x')) << q.dump();
    EXPECT_EQ(q.row(2).substr(0, 3), "+xx") << q.dump();
    EXPECT_TRUE(q.cell(2, 0).reverse) << q.dump();
}

const std::string NOTICE = "Paste in progress: press ^U three times to end it";

// A paste whose bytes stop coming for a while (a slow link) is still one
// paste: what comes later is text too, wherever the paste went. Meanwhile
// the status row says how to end it; afterwards it shows the status again.
TEST(Paste, AStalledPasteEndsOnlyWithItsEndMarker)
{
    const struct {
        const char *what;
        std::string before, first, rest, file;
    } cases[] = {
        {"into the text in overwrite mode", INS, PSTART + "new1\r", "new2\r\x04\x04new3\r" + PEND,
         "new1\nnew2\n\x04\x04new3\nKEEP1\nKEEP2\nKEEP3\n"},
        {"into a prompt", GOTO, PSTART + "\r", "3\r\x04" + PEND + RET + "x", "KEEP1\nKEEP2\nxKEEP3\n"},
        {"answering a question", "x" + QUIT, PSTART + "y", "\x1bxy\x04" + PEND, "xKEEP1\nKEEP2\nKEEP3\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qx q(withfile("KEEP1\nKEEP2\nKEEP3\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(c.before);
        ASSERT_TRUE(q.waitIdle());
        q.send(c.first);
        ASSERT_TRUE(q.waitFor(NOTICE));
        EXPECT_EQ(q.row(0).find(NOTICE), 0u) << q.dump();
        q.send(c.rest);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.dump();
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(c.file));
    }
}

// Abort bytes in the pasted text are text. The abort keys, typed one by
// one after the notice, end a stalled paste and never land in the text;
// the rest of that paste, when it comes later at once up to its end marker
// or longer than a key, goes in as text: none of it runs as a key (here
// 0x04, Delete line), in the text or in a prompt.
TEST(Paste, AfterTheAbortKeysTheRestOfThePasteIsText)
{
    const std::string U = "\x15", longrest = std::string(50, 'r') + "\x04" + std::string(49, 's');
    const struct {
        const char *what;
        std::string before, first;
        std::vector<std::string> typed, rest;   // each sent by itself, once the editor is idle
        std::string file;
    } cases[] = {
        {"into the text", "", PSTART + "ab", {U, U, U}, {"cd\x04" "ef" + PEND}, "abcd\x04" "efhello\nworld\n"},
        {"into a prompt", GOTO, PSTART + "\r", {U, U, U}, {"2\r\x04" + PEND + RET + "x"}, "hello\nxworld\n"},
        {"the pasted text holds abort bytes", "", PSTART + "ab" + U + U + U, {}, {"cd\x04" "ef" + PEND},
         "ab\x15\x15\x15" "cd\x04" "efhello\nworld\n"},
        {"an abort key typed once", "", PSTART + "ab", {U}, {"cd" + PEND}, "abcdhello\nworld\n"},
        {"a long rest, its end marker later", "", PSTART + "ab", {U, U, U}, {longrest, PEND},
         "ab" + longrest + "hello\nworld\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qx q(withfile("hello\nworld\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(c.before);
        ASSERT_TRUE(q.waitIdle());
        q.send(c.first);
        ASSERT_TRUE(q.waitFor(NOTICE));
        for (const std::string &t : c.typed) {
            q.send(t);
            ASSERT_TRUE(q.waitIdle(e2e::ms(5000)));
        }
        for (const std::string &r : c.rest) {
            q.send(r);
            ASSERT_TRUE(q.waitIdle(e2e::ms(5000)));
        }
        EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.dump();
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(c.file));
    }
}

// The abort keys end a paste whose end never comes, typed one by one as a
// user types them: none of them lands in the text, and the settings are
// the user's again (auto-indent: "  x", a new line and "y" give "  y").
TEST(Paste, TheAbortKeysEndAPasteWhoseEndNeverComes)
{
    Qx q(withfile("KEEP1\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(PSTART + "ab\x1b[20");
    ASSERT_TRUE(q.waitFor(NOTICE));
    for (int i = 0; i < 3; i++) {
        q.send("\x15");
        ASSERT_TRUE(q.waitIdle());
    }
    ASSERT_TRUE(q.waitIdle(e2e::ms(5000)));
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.dump();
    q.send(LF + "  x" + LF + "y");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(e2e::visible(saved(q)), e2e::visible("ab\x1b[20\n  x\n  yKEEP1\n"));
}

// A question answered by a paste takes it as no; the rest of the paste is
// dropped, also what arrives later, and runs no key (here ESC x, y). An
// arrow key answers whole: none of its bytes is typed afterwards.
TEST(Paste, AQuestionAnsweredByAPasteOrAnArrowKeyRunsNoneOfIt)
{
    const struct {
        const char *what, *shown;
        std::string ask;
    } questions[] = {
        {"yes or no", "Quit Editor", QUIT},
        {"press a key", "Press a key", "\x0fP"},   // ^OP, the printer notice
        {"one byte, type-ahead kept", "Choose paste option", "\x0bp"},   // ^Kp
    };
    const struct {
        const char *what;
        std::string first, later;   // the answer, and what comes after a pause
    } answers[] = {
        {"a paste", PSTART + "pasted ", "\x1bxy\x04" + PEND},
        {"an arrow key", DOWN, ""},
        {"a key of two control bytes", "\x0f\x18", "\r"},   // ^O^X, whose ^X alone would take the Return as text
        {"an unbound escape sequence", "\x1b[1;9Q", ""},
    };
    for (const auto &c : questions)
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(c.what) + ", " + a.what);
            Qx q(withfile("abc\n"));
            ASSERT_TRUE(q.waitIdle());
            q.send("x" + c.ask);
            ASSERT_TRUE(q.waitFor(c.shown));
            ASSERT_TRUE(q.waitIdle());
            q.send(a.first);
            ASSERT_TRUE(q.waitIdle());
            if (!a.later.empty()) {
                q.send(a.later);
                ASSERT_TRUE(q.staysRunning(e2e::ms(300)));
                ASSERT_TRUE(q.waitIdle());
            }
            EXPECT_EQ(q.row(1), "xabc");
            EXPECT_EQ(e2e::visible(saved(q)), e2e::visible("xabc\n"));
        }
}

// A paste far larger than the type-ahead buffer arrives whole, and is
// painted once it is in.
TEST(Paste, AMegabyteArrivesWhole)
{
    std::string text;
    for (int n = 0; text.size() < 1000000; n++)
        text += std::string((size_t)(n % 4) * 2, ' ') + "line " + std::to_string(n) + " of the pasted text \x01\n";
    Qx q(withfile("end\n"));
    ASSERT_TRUE(q.waitIdle());
    size_t mark = q.raw().size();
    q.send(paste(text));
    ASSERT_TRUE(q.waitIdle(e2e::ms(120000)));
    EXPECT_LT(q.raw().size() - mark, 10000u) << "what the screen shows, not the paste";
    EXPECT_TRUE(saved(q) == text + "end\n") << "the file holds exactly the paste and the text after it";
}

}  // namespace
