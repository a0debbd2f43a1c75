// Key notation (the writer and the reader), key names and the splitting of
// byte strings into keys, on the compiled-in key table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"

#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "engine/base/keycodes.h"

namespace {

using namespace qx;

// Checks the written form of keys in both directions, then the names keys are shown under and the
// cutting of byte strings into keys. The Notation and Names tests call functions that need no
// editor state and run without a fixture. The KeyNames tests depend on which keys are bound, so
// their fixture starts the headless editor and sorts the compiled-in table first. The same bytes
// can therefore be one key or several, and carry one name or another, depending on that table.
class KeyNames : public testing::Test {
protected:
    void SetUp() override
    {
        qxtest::headless();
        sorttable();
    }
    void TearDown() override { qxtest::teardown(); }
};

// Goes through c_str() on both sides, so it suits only strings without a zero byte.
std::string roundtrip(const std::string &bytes) { return tcap_to_string(translateSequence(bytes.c_str()).c_str()); }

// Every byte a key or a macro can hold, alone, before and after each octal
// digit (an octal escape must not take a digit that follows it), and in
// sequences that look like keywords.
TEST(Notation, EveryByteReadsBackUnchanged)
{
    std::string all;
    for (int b = 1; b <= 255; b++) {
        std::string one(1, (char)b);
        all += one;
        EXPECT_EQ(roundtrip(one), one) << b;
        for (char d = '0'; d <= '9'; d++) {
            // Byte 0xe9 followed by 1 is written \3511: the reader takes three octal digits at
            // most and leaves the 1 as text.
            EXPECT_EQ(roundtrip(one + d), one + d) << b << " then " << d;
            EXPECT_EQ(roundtrip(std::string(1, d) + one), std::string(1, d) + one) << d << " then " << b;
        }
        // The reader skips plain blanks at the front, so this holds only because the writer turns
        // a blank into \s.
        EXPECT_EQ(roundtrip(" " + one + " "), " " + one + " ") << "blanks at both ends are bytes of the value";
    }
    EXPECT_EQ(roundtrip(all), all);
    for (const char *s : {"key=x", "kill=*all", "macro=", "a=b==c", "\\E", "^A", "\\200", "*", "\x1b[200~"})
        EXPECT_EQ(roundtrip(s), s) << s;
}

TEST(Notation, WriterForms)
{
    // Delete is written \b and backspace ^H. The literal "\xe9" "1" is split because C++ would
    // otherwise read the 1 as part of the hex escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x7f", "\\b"},   {" ", "\\s"},       {"\x80", "\\200"},    {"\x08", "^H"},
        {"\x1b", "\\E"},   {"\xe9" "1", "\\3511"}, {"\xff", "\\377"}, {"^", "\\^"},
        {"\\", "\\\\"},    {",", "\\,"},       {":", "\\:"},         {"\n\r\t\f", "\\n\\r\\t\\f"},
        {"\x01", "^A"},    {"\x1f", "^_"},     {"a~Z", "a~Z"},       {"=", "\\="},
        {"key=x", "key\\=x"},
    };
    for (auto &[bytes, text] : cases) EXPECT_EQ(translateSequence(bytes.c_str()), text) << text;
}

TEST(Notation, WrittenValuesHoldNoKeyword)
{
    for (const char *s : {"key=", "kill=*all", "macro=x", "foreign=ab", "browser=x", "tool=t"}) {
        std::string w = translateSequence(s);
        // Every input begins with a letter, so an '=' is never at index 0 and w[i - 1] stays
        // inside the string.
        for (size_t i = w.find('='); i != std::string::npos; i = w.find('=', i + 1))
            EXPECT_EQ(w[i - 1], '\\') << w;
    }
}

TEST(Notation, ReaderForms)
{
    // The value ends at a zero byte, so \0 cuts off what follows, and \400, which is 256 with a
    // low byte of zero, comes out empty. ^@ gives 0x80 rather than zero, and ^? gives 0xff, not
    // delete. A lone ^ or backslash at the end is dropped, and an unknown escape such as \x stands
    // for its letter.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  \\E[A", "\x1b[A"}, {"^a", "\x01"}, {"^A", "\x01"},    {"^@", "\x80"},  {"^?", "\xff"},
        {"\\101", "A"},        {"\\0", ""},    {"a\\0b", "a"},    {"\\e", "e"},    {"A^", "A"},
        {"A\\", "A"},          {"\\1011", "A1"}, {"\\s", " "},     {"a ", "a "},    {"^[", "\x1b"},
        {"\\b\\f", "\x7f\f"},  {"\\=", "="},   {"\\x", "x"},      {"\\400", ""}, {"", ""},
        {"\\7", "\x07"},       {"\\77", "?"},
    };
    for (auto &[text, bytes] : cases) EXPECT_EQ(tcap_to_string(text.c_str()), bytes) << text;
}

// The size includes the closing zero, so four bytes hold three, and the result is the number
// stored. The limit counts decoded bytes: each \E is two characters of text but takes one.
TEST(Notation, ReaderHoldsToItsRoom)
{
    char out[4];
    EXPECT_EQ(tcap_to_string("abcdef", out, sizeof out), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(tcap_to_string("\\E\\E\\E\\E", out, sizeof out), 3);
    EXPECT_STREQ(out, "\x1b\x1b\x1b");
}

TEST(Notation, BasicDecode)
{
    // The caret form adds 64 to the byte: 0x1b becomes '[' and 0x7f becomes 0xbf. Bytes such as
    // 0xe9 pass unchanged.
    EXPECT_EQ(basicDecode(std::string("\x1b")), "^[");
    EXPECT_EQ(basicDecode(std::string("\x7f")), "^\xbf");
    EXPECT_EQ(basicDecode(std::string("a\x01z\xe9")), "a^Az\xe9");
}

// Only a whole sequence has a name. Several names for one sequence come joined by commas, and an
// unknown one gives an empty string.
TEST(Names, FunctionKey)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x1b[24~", "F12,L2"}, {"\x1bOA", "Up,R8"}, {"\x1b[3~", "Delete"}, {"\x1b[11~", "{F1,F1xt"},
        {"\x1b", ""},           {"abc", ""},          {"\x1b[15;5~", "^F5,F29"}, {"\x1bOP", "F1,PF1"},
        {"\x1b[E", ""},         {"\x1b[1z", "FIND"},
    };
    for (auto &[bytes, names] : cases) EXPECT_EQ(functionkey(bytes.c_str()), names) << translateSequence(bytes.c_str());
}

// Reading the last row through each count ties the count to the table: a row added or lost without
// the other shows here.
TEST(Names, TablesHaveTheirRows)
{
    EXPECT_EQ(tablesequence(translateTable[0]), "\x1b");
    EXPECT_STREQ(translateTable[NTRANSLATE - 1].name, "Alt-End");
    EXPECT_EQ(tablesequence(pcterminal[NPCTERMINAL - 1]), "\x1b[6~");
    EXPECT_EQ(tablesequence(sunterm[NSUNTERM - 1]), "\x1b[3~");
    EXPECT_EQ(tablesequence(decterm[NDECTERM - 1]), "\x1bO24~");
    EXPECT_EQ(tablesequence(translateTable[39]), "\x80") << "^@";
}

TEST_F(KeyNames, KeysOfAByteString)
{
    using V = std::vector<std::string>;
    // ^K^S is bound and stays one key, while a run of plain letters such as abc stays together
    // until a key begins.
    EXPECT_EQ(buildTokenList("\x0b\x13x\x1bOA", 100), (V{"\x0b\x13", "x", "\x1bOA"}));
    EXPECT_EQ(buildTokenList("abc\x1b[15~", 100), (V{"abc", "\x1b[15~"}));
    EXPECT_EQ(buildTokenList("\x1bOP\x1bOP", 100), (V{"\x1bOP", "\x1bOP"})) << "unbound keys split at a lead-in";
    EXPECT_EQ(buildTokenList("\x07\x07", 100), (V{"\x07", "\x07"}));
    EXPECT_EQ(buildTokenList("", 100), V{});
    // With room for two, the list stops after the first ^G and the rest is dropped.
    EXPECT_EQ(buildTokenList("a\x07" "b\x07" "c", 2), (V{"a", "\x07"})) << "no more keys than room";
}

TEST_F(KeyNames, DisplayMethods)
{
    EXPECT_EQ(printseq("p:", "\x1b[A", SHOW_RAW), "p:\x1b[A");
    EXPECT_EQ(printseq(" key=", "\x1b\x80", SHOW_NOTATION), " key=\\E\\200");
    EXPECT_EQ(printseq("Use Key=", "abc\x1b[15~", SHOW_NAMES), "Use Key=abc,F5");
    // An empty sequence gives an empty result, without even the prefix.
    EXPECT_EQ(printseq("x", "", SHOW_NAMES), "");
    EXPECT_EQ(printseq("x", "", SHOW_NAMESONCE), "");
    EXPECT_EQ(printseq("x", "a", 3), "");
    // The name of an unbound key is in the text already the second time.
    EXPECT_EQ(printseq("", "\x1bOP\x1bOP", SHOW_NAMESONCE), "F1,PF1,^[OP");
    EXPECT_EQ(printseq("", "\x1bOP\x1bOP", SHOW_NAMES), "F1,PF1,F1,PF1");
    // A key bound to a command is named by the first key of that command.
    EXPECT_EQ(printseq("", "\x07", SHOW_NAMES), "F5");
    EXPECT_EQ(printseq("", "\x0b\x13", SHOW_NAMES), "^K^S");
    EXPECT_EQ(decodeStrToKeys("abc\x1b[15~"), "abc,F5");
    // A comma that is itself the key is not lost, though commas also separate the names.
    EXPECT_EQ(decodeStrToKeys(","), ",");
    EXPECT_EQ(decodeStrToKeys(""), "");
}

TEST_F(KeyNames, TutorNames)
{
    EXPECT_EQ(identifytutorkey(KC_MACRORECORD), "F8");
    EXPECT_EQ(identifytutorkey(KC_SAVE), "^K^S");
    EXPECT_EQ(identifytutorkey(KC_QUIT), "Alt-x");
    EXPECT_EQ(identifytutorkey(KC_UP), "Up");
    EXPECT_EQ(identifytutorkey(KC_ENTERARG), "F12") << "the name up to its first comma";
    // A keycode without a key to name, or -1, the mark of a free slot, gives an empty name.
    EXPECT_EQ(identifytutorkey(KC_INFO), "");
    EXPECT_EQ(identifytutorkey(-1), "");
}

}  // namespace
