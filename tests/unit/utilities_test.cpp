// The string and memory utilities, as one table of cases: each case runs a
// call and shows its result as text.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "headless.h"

#include "engine/base/utilities.h"

namespace {

using namespace qx;

// Takes an explicit length, so a NUL inside the range and the bytes behind a terminator are part
// of the result. Cases that check how far a call wrote need this, since a string built from the
// pointer alone ends at the first NUL.
std::string bytes(const char *p, size_t n) { return std::string(p, n); }

// Turns an integer result into decimal text, so that it fits the one string a case compares and
// can be joined to other results, as in "78,71".
std::string num(int n) { return std::to_string(n); }

// One row of the table. The call sits in a function object, so building the table runs nothing; it
// happens only when the test reaches the row. The buffers are locals of each lambda, which lets a
// call change them without touching another row's input.
struct Case {
    const char *what;
    std::function<std::string()> run;
    std::string expect;
};

// An expected text with a NUL inside must be given with its length, as in std::string("abc\0XX",
// 6); as a plain literal it would end after "abc". A hex escape takes in every hex digit that
// follows it, so a byte such as \x80 may be followed directly by z but not by a letter from a to
// f.
const Case cases[] = {
    {"strcpy moves a string left inside one buffer",
     [] { char b[] = "abcdefgh"; qx::copystr(b, b + 3); return std::string(b); }, "defgh"},
    {"strcpy to NULL copies nothing",
     [] { return std::string(qx::copystr(nullptr, "x") ? "copied" : "null"); }, "null"},
    {"strncpy writes n characters and a NUL, no more",
     [] { char b[] = "XXXXXXX"; qx::copystrn(b, "abcdef", 3); return bytes(b, 6); },
     std::string("abc\0XX", 6)},
    {"strncpy stops at the source's end",
     [] { char b[] = "XXXXXXX"; qx::copystrn(b, "ab", 5); return bytes(b, 4); },
     std::string("ab\0X", 4)},
    {"strncpy to NULL", [] { return std::string(qx::copystrn(nullptr, "a", 1) ? "c" : "null"); }, "null"},
    {"strmov counts the characters", [] { char b[8]; return num(strmov(b, "hello")) + b; }, "5hello"},
    {"strnzcpy copies NULs and overlaps", [] {
         // Source and target overlap by three bytes. Copying a, b, NUL, c to b + 1 gives a, a, b,
         // NUL, c, and the closing NUL lands on index 5 in place of the e. The f at index 6 stays,
         // which shows that nothing further was written.
         char b[] = "ab\0cdefgh";
         char *end = strnzcpy(b + 1, b, 4);
         // The returned pointer is that of the closing NUL, hence the 5 after the seven bytes.
         return bytes(b, 7) + num((int)(end - b));
     }, std::string("aab\0c\0f", 7) + "5"},
    {"atoiwrapped skips blanks and takes a sign", [] { return num(atoiwrapped("  -12x")); }, "-12"},
    {"atoiwrapped does not skip a tab", [] { return num(atoiwrapped("\t5")); }, "0"},
    {"atoiwrapped wraps at 32 bits", [] { return num(atoiwrapped("4294967297")); }, "1"},
    {"atoiwrapped of 2147483648 wraps to the most negative int", [] { return num(atoiwrapped("2147483648")); }, num(INT_MIN)},
    {"atoiwrapped of the most negative int", [] { return num(atoiwrapped("-2147483648")); }, num(INT_MIN)},
    {"atoiwrapped with a plus sign", [] { return num(atoiwrapped("+7 8")); }, "7"},
    {"atoiwrapped without digits", [] { return num(atoiwrapped(" -x")); }, "0"},
    {"lltoa of the most negative int", [] { char b[16]; return std::string(lltoa(INT_MIN, b)); }, "-2147483648"},
    {"lltoa of 0", [] { char b[16]; return std::string(lltoa(0, b)); }, "0"},
    {"lltoa of INT_MAX", [] { char b[16]; return std::string(lltoa(INT_MAX, b)); }, "2147483647"},
    {"lltoa of -7", [] { char b[16]; return std::string(lltoa(-7, b)); }, "-7"},
    {"detab: a tab at column 0", [] { char s[] = "\tab"; char d[100]; detab(s, d); return std::string(d); },
     "        ab"},
    {"detab: a tab after three characters", [] { char s[] = "abc\tx"; char d[100]; detab(s, d); return std::string(d); },
     "abc     x"},
    {"detab: all copied returns past the NUL", [] {
         // The text has three characters and its NUL is at index 3, so a result of 4 is one past
         // the NUL.
         char s[] = "a\tb"; char d[100];
         return num((int)(detab(s, d) - s));
     }, "4"},
    {"detab stops before what does not fit in MAXLN-2 characters", [] {
         // Expanded, this line needs 8 + 77 = 85 columns, more than the 78 that are allowed. The
         // numbers expected below hold only while MAXLN is 80.
         char s[200]; s[0] = '\t'; std::memset(s + 1, 'x', 77); s[78] = 0;   // MAXLN 80
         char d[100];
         // The tab fills 8 columns and 70 of the x fit behind it, making 78. That uses 1 + 70 = 71
         // source characters, so rest points at index 71, the first one not copied.
         char *rest = detab(s, d);
         return num((int)std::strlen(d)) + "," + num((int)(rest - s));
     }, "78,71"},
    {"unsetbits clears bit 7 but keeps 0x80", [] { char s[] = "\xC1\x80z"; unsetbits(s); return std::string(s); },
     "A\x80z"},
    {"MYfindbyte finds a byte above 127", [] { char s[] = "ab\xE9"; return num((int)(MYfindbyte(s, 0xE9) - s)); }, "2"},
    {"MYfindbyte with a negative value finds nothing", [] { char s[] = "ab\xE9"; return std::string(MYfindbyte(s, -23) ? "found" : "null"); }, "null"},
    {"MYfindbyte never finds NUL", [] { char s[] = "ab"; return std::string(MYfindbyte(s, 0) ? "found" : "null"); }, "null"},
    {"MYfindlastbyte finds the last", [] { char s[] = "abab"; return num((int)(MYfindlastbyte(s, 'b') - s)); }, "3"},
    {"MYstrfind finds a run", [] { char s[] = "xxabc"; return num((int)(MYstrfind(s, "abc") - s)); }, "2"},
    {"MYstrfind never matches an empty pattern", [] { char s[] = "abc"; return std::string(MYstrfind(s, "") ? "found" : "null"); }, "null"},
    {"MYprefixcmp compares bytes unsigned", [] { return std::string(MYprefixcmp("\xE9", "a", 1) > 0 ? "greater" : "less"); }, "greater"},
    {"MYprefixcmp with n 0 gives the first difference", [] { return num(MYprefixcmp("b", "a", 0)); }, "1"},
    {"MYprefixcmp stops at a shared NUL", [] { return num(MYprefixcmp("ab\0x", "ab\0y", 4)); }, "0"},
    {"sob skips blanks only", [] { char s[] = "  \tx"; return num((int)(sob(s) - s)); }, "2"},
    {"fnb finds the first blank", [] { char s[] = "ab cd"; return num((int)(fnb(s) - s)); }, "2"},
    {"fnb on a blank returns it", [] { char s[] = " x"; return num((int)(fnb(s) - s)); }, "0"},
    {"fnb without blanks returns the end", [] { char s[] = "a\tb"; return num((int)(fnb(s) - s)); }, "3"},
    {"strip removes trailing blanks, not tabs", [] { char s[] = "a \t  "; strip(s); return std::string(s); }, "a \t"},
    {"strstart finds the NUL before a line", [] {
         // The NULs are at 0, 4 and 8. The search starts from the one at 8 and must give 4, so the
         // NUL it is pointed at does not count as the answer.
         char b[] = "\0one\0two";
         return num((int)(strstart(b + 8) - b));
     }, "4"},
    {"strTruncate cuts before the blank in front of the last bracket",
     [] { char s[] = "15001 a [b] c [MACROKEY+1]"; strTruncate(s, '['); return std::string(s); }, "15001 a [b] c"},
    {"strTruncate leaves a bracket at the start",
     [] { char s[] = "[x"; strTruncate(s, '['); return std::string(s); }, "[x"},
    {"strTruncate without the character", [] { char s[] = "plain"; strTruncate(s, '['); return std::string(s); }, "plain"},
    {"shellword quotes a plain text", [] { return shellword("a b$c`d\\e"); }, "'a b$c`d\\e'"},
    {"shellword closes, escapes and reopens for a quote", [] { return shellword("it's"); }, "'it'\\''s'"},
    {"shellword of nothing is an empty word", [] { return shellword(""); }, "''"},
    {"tailchar is signed", [] { return num(tailchar("ab\xFF")); }, "-1"},
    {"tailchar of an empty string", [] { return num(tailchar("")); }, "0"},
    {"dotabs", [] { return num(dotabs("a\tb")) + num(dotabs("ab")); }, "10"},
    {"cvupper leaves other bytes alone", [] { char s[] = "aZ\xE9z1"; cvupper(s); return std::string(s); }, "AZ\xE9Z1"},
    {"MYabs of the most negative int does not trap", [] { return num(MYabs(INT_MIN)); }, num(INT_MIN)},
    {"basenameof and folderof split at the last slash",
     [] { return std::string(basenameof("/a/b.c/d")) + "|" + folderof("/a/b.c/d"); }, "d|/a/b.c/"},
    {"basenameof and folderof of a bare name", [] { return std::string(basenameof("f")) + "|" + folderof("f"); },
     "f|"},
    {"basenameof and folderof of a name ending in a slash",
     [] { return std::string(basenameof("/a/")) + "|" + folderof("/a/"); }, "|/a/"},
    {"folderof of a name in the root", [] { return folderof("/f"); }, "/"},
};

TEST(Utilities, TableOfCases)
{
    // Has to come before the loop, because the rows call into the editor's code only from there.
    qxtest::headless();
    // A mismatch is recorded and the loop goes on, so one run reports every wrong row by its
    // description. Comparing std::string values takes in length and embedded NULs.
    for (const Case &c : cases) EXPECT_EQ(c.run(), c.expect) << c.what;
    qxtest::teardown();
}

// The first two calls have no result to check; they pass by returning without a crash.
TEST(Utilities, FreeupNeverReleasesAnEmptyString)
{
    freeup(const_cast<char *>(""));   // would be an invalid free
    freeup(nullptr);
    char *p = nullptr;
    // An assertion that leaves the test at once, so freeup is not reached with a pointer that
    // safecore failed to set.
    ASSERT_EQ(safecore(&p, "x"), 1);
    freeup(p);
}

// The call runs in a child process, so its exit does not take the test program with it. Googletest
// runs suites whose names end in DeathTest ahead of the others.
TEST(UtilitiesDeathTest, CoreThatCannotAllocateEndsTheProgram)
{
    // Both must hold: exit code 1 and the message on standard error. A core that returned would
    // fail the test as well.
    EXPECT_EXIT(core(-1), testing::ExitedWithCode(1), "Out of memory");
}

}  // namespace
