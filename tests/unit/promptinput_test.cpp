// The prompt input editor and the history ring: keys come through a pipe in
// place of the keyboard, the answer is read back from the caller's buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "headless.h"
#include "pipedterminal.h"

#include "console/dialogs/helpboxes.h"
#include "console/dialogs/promptinput.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/commands/search.h"
#include "engine/commands/searchdialog.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

const std::string RET = "\r", UP = "\x1bOA", DOWN = "\x1bOB", LEFT = "\x1bOD", RIGHT = "\x1bOC";
const std::string HOME = "\x1bOH", END = "\x1bOF", DEL = "\x1b[3~", BS = "\x7f", PGDN = "\x1b[6~";
const std::string KILLTOEND = "\x0f\x0b", KILLTOSTART = "\x0f\x05", LITERAL = "\x18", TAB = "\t";
const std::string F5 = "\x1b[15~", F6 = "\x1b[17~", F7 = "\x1b[18~", F8 = "\x1b[19~", F10 = "\x1b[21~";
const std::string F11 = "\x1b[23~", F12 = "\x1b[24~", ESCESC = "\x1b\x1b", PASTEREGX = "\x0f\x16";
const std::string TOINT = "\x0fi", ZEROCHAR = "\x80";

std::string pasted(const std::string &bytes) { return "\x1b[200~" + bytes + "\x1b[201~"; }

// Keys with their control bytes spelled out, for failure messages.
std::string visible(const std::string &keys)
{
    std::string out;
    for (unsigned char c : keys) out += c < 32 || c >= 127 ? "\\x" + std::to_string(c) + " " : std::string(1, (char)c);
    return out;
}

// ---- The insertion rule ----

TEST(PromptInsertion, HoldsTheTextToItsLimit)
{
    const struct {
        const char *text;
        int pos;
        const char *s;
        int limit;
        bool done;
        const char *after;
    } cases[] = {
        {"abc", 3, "x", 5, true, "abcx"},
        {"abcd", 4, "x", 5, false, "abcd"},        // one short of the limit, at the end: no more
        {"abcd", 1, "x", 5, true, "axbcd"},        // inside: the last one goes in
        {"abcde", 0, "x", 5, false, "abcde"},
        {"ab", 5, "x", 10, true, "ab   x"},        // a cursor beyond the end: blanks first
        {"ab", 12, "x", 10, false, "ab        "},  // the blanks stay, never beyond the limit
        {"ab", 1, "xyz", 4, false, "ab"},          // it would not fit whole
        {"ab", 1, "xy", 4, true, "axyb"},
        {"", 0, "", 4, true, ""},
    };
    for (const auto &c : cases) {
        char buf[32];
        std::strcpy(buf, c.text);
        Insertion r = insertStrGgetstr(c.s, c.pos, buf, c.limit);
        EXPECT_EQ(r == Insertion::done, c.done) << c.text << " + " << c.s << " at " << c.pos;
        EXPECT_STREQ(buf, c.after) << c.text << " + " << c.s << " at " << c.pos;
    }
    char buf[8] = "ab";
    EXPECT_EQ(insertCharGgetstr(0x100, 1, buf, 7), Insertion::done);
    EXPECT_STREQ(buf, "a\x80" "b") << "the low byte, and a NUL becomes 0x80";
}

// ---- The editor ----

class Prompt : public qxtest::PipedTerminal {
protected:
    // Room for the largest help box.
    qxtest::Sizes sizes() const override
    {
        qxtest::Sizes s;
        s.rowmax = 22;
        s.colmax = 78;
        s.maxln = 100;
        return s;
    }
    void SetUp() override
    {
        PipedTerminal::SetUp();
        unattendedkey = nullptr;
        qxtest::puttext({"alpha beta  gamma", "short"});
    }
    // The answer to the keys typed into a prompt on a buffer of capacity
    // bytes starting with text; the keycode that ended it in ended.
    std::string ask(const std::string &keys, int macroflag = 0, const std::string &text = "", int capacity = 200)
    {
        std::vector<char> buf((size_t)capacity + 16, 'Z');
        std::memcpy(buf.data(), text.c_str(), text.size() + 1);
        type(keys);
        ended = ggetstrKind("Text: ", buf.data(), capacity, macroflag, ggetstrQueryMsg, ROWMAX);
        for (size_t i = (size_t)capacity; i < buf.size(); i++)
            if (buf[i] != 'Z') ADD_FAILURE() << "written past the buffer at " << i;
        return std::string(buf.data());
    }
    int ended = 0;
};

TEST_F(Prompt, EditingKeys)
{
    const struct {
        std::string keys, answer;
    } cases[] = {
        {"abcdef" + LEFT + LEFT + BS + RET, "abcef"},
        {"abcdef" + LEFT + LEFT + DEL + RET, "abcdf"},
        {"abcdef" + HOME + DEL + END + "x" + RET, "bcdefx"},
        {"abc" + HOME + BS + RIGHT + "x" + RET, "axbc"},       // backspace at the start does nothing
        {"abc" + RIGHT + RIGHT + "x" + RET, "abcx"},           // nor right at the end
        {"abcdef" + LEFT + LEFT + KILLTOEND + RET, "abcd"},
        {"abcdef" + LEFT + LEFT + KILLTOSTART + "x" + RET, "xef"},
        {"abc" + KILLTOSTART + RET, ""},
        {"a" + LITERAL + "\x01" + LITERAL + std::string(1, '\0') + LITERAL + "\x1b" + RET, "a\x01\x80\x1b"},
        {"a" + ZEROCHAR + RET, "a\x80"},
        {"abc" + HOME + PGDN + "x" + RET, "abcx"},             // PgDn puts the cursor after the text
        // A paste is text, its line ends dropped; the cursor ends after it.
        {"ab" + HOME + pasted("X\r\nY\x1b\x04") + "z" + RET, "XY\x1b\x04zab"},
        // A conversion that shortens the text leaves the cursor: a character
        // typed then lands where it stood, blanks between.
        {"123abc" + TOINT + "x" + RET, "123   x"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ask(c.keys), c.answer) << visible(c.keys);
        EXPECT_EQ(ended, KC_RETURN);
    }
}

TEST_F(Prompt, TheKeysThatEndIt)
{
    const struct {
        std::string keys;
        int macroflag, keycode;
        std::string answer;
    } cases[] = {
        {"5" + RET, 0, KC_RETURN, "5"},
        {"5\n", 0, KC_NEWLINE, "5"},
        {"5" + F12, 0, KC_ENTERARG, "5"},
        {"5" + ESCESC, 0, KC_ENTERARG, "5"},
        {"5" + F5, 0, KC_SEARCHFWD, "5"},
        {"5" + F6, 0, KC_SEARCHREV, "5"},
        {"5\x0e", 0, KC_INSERTLINE, "5"},   // any other command
        {"3" + F7, 1, KC_MACRORUN, "3"},
        {"3" + F8, 1, KC_MACRORECORD, "3"},
        // The macro keys end only a count, and only where the prompt lets them.
        {"3" + F7 + RET, 0, KC_RETURN, "3"},
        {"abc" + F7 + RET, 1, KC_RETURN, "abc"},
        {"0" + F7 + RET, 1, KC_RETURN, "0"},
        {F7 + RET, 1, KC_RETURN, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ask(c.keys, c.macroflag), c.answer) << visible(c.keys);
        EXPECT_EQ(ended, c.keycode) << visible(c.keys);
    }
}

TEST_F(Prompt, AnAnswerBecomesTheSearchStringAndTheNewestEntry)
{
    ask("first" + RET);
    EXPECT_STREQ(srcharg, "first");
    ask(RET);
    EXPECT_STREQ(srcharg, "first") << "an empty answer changes nothing";
    EXPECT_EQ(srchlistused(), 1);
    // F5 in an empty prompt takes the search string instead of ending it;
    // the cursor stays where it was.
    EXPECT_EQ(ask(F5 + "x" + RET), "xfirst");
    EXPECT_EQ(ask("y" + F5), "y");
    EXPECT_EQ(ended, KC_SEARCHFWD);
    EXPECT_EQ(srchlistused(), 3);
    EXPECT_STREQ(srcharg, "y");
}

// An answer read as a number (a count, a line number) joins the history
// but leaves the search string; text, and the ENTER argument a search key
// ends, becomes it.
TEST_F(Prompt, ANumberReadAsOneIsNoSearchString)
{
    const std::string GOTO = "\x0f\x07";
    const int ENTERARG = PROMPT_COUNTKEYS | PROMPT_ENTERARG;
    const struct {
        std::string keys;
        int flags;
        bool pattern;   // the answer became the search string
    } cases[] = {
        {"12" + RET, PROMPT_NUMBER, false},
        {"abc" + RET, PROMPT_NUMBER, false},   // read as a number all the same
        {"100" + F7, ENTERARG, false},         // a count for the macro
        {" -4 " + GOTO, ENTERARG, false},
        {"7" + RET, ENTERARG, false},
        {"100" + F5, ENTERARG, true},          // searched for
        {"12a" + GOTO, ENTERARG, true},        // no number
        {"abc" + RET, ENTERARG, true},
        {"100" + RET, 0, true},
        {"100" + RET, PROMPT_COUNTKEYS, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(visible(c.keys));
        copysrcharg("old");
        const std::string answer = ask(c.keys, c.flags);
        EXPECT_STREQ(srcharg, c.pattern ? answer.c_str() : "old");
        EXPECT_EQ(std::string(srchlist[circularlist(firstone, 0)]), answer) << "the newest history entry";
    }
}

TEST_F(Prompt, HistoryUpAndDown)
{
    // Each answer joins the ring: every case starts from its own.
    const struct {
        std::vector<const char *> ring;
        std::string keys, answer;
    } cases[] = {
        {{}, "ab" + UP + RET, "ab"},   // an empty ring gives nothing
        // One entry: each press shows it or takes it away again.
        {{"one"}, "ab" + UP + RET, "abone"},
        {{"one"}, "ab" + UP + UP + RET, "ab"},
        {{"one"}, "ab" + DOWN + DOWN + DOWN + RET, "abone"},
        // Shown at the cursor, which stays before it.
        {{"one"}, "ab" + LEFT + UP + "x" + RET, "axoneb"},
        {{"one", "two"}, "ab" + UP + RET, "abtwo"},
        {{"one", "two"}, "ab" + UP + UP + UP + RET, "abtwo"},   // at the newest it stays
    };
    for (const auto &c : cases) {
        clearsrchlist();
        for (const char *p : c.ring) copysrcharg(p);
        EXPECT_EQ(ask(c.keys), c.answer) << visible(c.keys);
    }
}

TEST_F(Prompt, CopiesFromTheFileCursor)
{
    // F10 copies a character, F11 the next word with the blanks before it;
    // at the end of the line F10 gives the boundary byte each time.
    EXPECT_EQ(ask(F10 + F10 + F11 + F11 + F11 + F11 + F10 + F10 + RET), "alpha beta  gamma\x80\x80");
    // From the file cursor's column on.
    col = 6;
    EXPECT_EQ(ask(F11 + RET), "beta");
    // A cursor beyond the end of its line copies the end, and the line is
    // left as it was: no blanks added to it.
    row = 1;
    col = 30;
    EXPECT_EQ(ask(F10 + F11 + RET), "\x80");
    EXPECT_STREQ(line[1], "short");
}

TEST_F(Prompt, TheRegisterGoesInBeforeTheCursor)
{
    std::strcpy(optbuf, "reg");
    EXPECT_EQ(ask("ab" + HOME + PASTEREGX + "x" + RET), "xregab");
}

TEST_F(Prompt, NothingGoesPastTheCallersBuffer)
{
    // A buffer of 8 bytes holds 7 characters: typing at the end stops at 6,
    // inside it takes the seventh. Every other way in is held to it too.
    std::strcpy(optbuf, "registerregister");
    qxtest::puttext({"wordwordwordword and more"});
    const struct {
        std::string keys, answer;
    } cases[] = {
        {"abcdefghij" + RET, "abcdef"},
        {"abcdefghij" + HOME + "x" + "y" + RET, "xabcdef"},
        {"ab" + PASTEREGX + RET, "abregis"},
        {F11 + RET, ""},
        {F10 + F10 + F10 + F10 + F10 + F10 + F10 + F10 + RET, "wordwo"},
        {"abc" + TOINT + RET, "0"},
        {pasted("0123456789") + RET, "0123456"},
    };
    for (const auto &c : cases) EXPECT_EQ(ask(c.keys, 0, "", 8), c.answer) << visible(c.keys);
    copysrcharg("a long search string");
    EXPECT_EQ(ask(F5 + RET, 0, "", 8), "a long ");
    // A history entry that does not fit goes in not at all.
    clearsrchlist();
    copysrcharg("x");
    copysrcharg("a long entry");
    EXPECT_EQ(ask(UP + RET, 0, "", 8), "");
    // A refused character leaves the cursor on the text.
    EXPECT_EQ(ask("abcdefgh" + LEFT + "x" + RET, 0, "", 8), "abcdexf");
    std::string s = shown();
    EXPECT_NE(s.find("Exceeded string length"), std::string::npos);
}

TEST_F(Prompt, TabWithoutAMatchKeepsTheText)
{
    EXPECT_EQ(ask("abc" + TAB + "d" + RET), "abcd");
}

TEST_F(Prompt, TheShownPromptAndTextNeverActOnTheTerminal)
{
    shown();
    type("x" + RET);
    std::vector<char> buf(64);
    std::strcpy(buf.data(), "a\x1b[2Jb");
    ggetstrKind("Name \x1b]0;title\x07: ", buf.data(), 64, 0, ggetstrQueryMsg, -1);
    std::string s = shown();
    EXPECT_EQ(s.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(s.find("\x1b]0;"), std::string::npos);
    EXPECT_EQ(s.find("title\x07"), std::string::npos);
}

// ---- The wrappers ----

TEST_F(Prompt, PromptsLeaveTheSearchDialogsModeAlone)
{
    queryreplaceSEARCHONLY = 0;
    type("12" + RET);
    EXPECT_EQ(getqueryNumeric("GOTO line number: "), 12);
    EXPECT_EQ(queryreplaceSEARCHONLY, 0);
    int v = 1;
    type("7" + RET);
    getnumquery("Repeat count", v, 1, 100);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(queryreplaceSEARCHONLY, 0);
    queryreplaceSEARCHONLY = 1;
    type(RET);
    getqueryEnterkey("ENTER:");
    EXPECT_EQ(queryreplaceSEARCHONLY, 1) << "each way into the dialog sets its mode";
    // The search dialog ends (an empty answer) with its mode reset.
    type(RET);
    getquerySearch();
    EXPECT_EQ(queryreplaceSEARCHONLY, 0);
}

// ---- The help boxes ----

TEST_F(Prompt, EachKindHintsOnceThenFollowsItsToggle)
{
    shown();
    ask("1" + RET);
    EXPECT_NE(shown().find("Help Toggle: Page Down"), std::string::npos) << "the hint the first time";
    ask("1" + RET);
    EXPECT_EQ(shown().find("Help Toggle"), std::string::npos) << "then the box is off";
    ask("1" + PGDN + RET);
    EXPECT_NE(shown().find("Editing Keys for Text Input"), std::string::npos);
    EXPECT_EQ(ggetstrQueryToggle, 1);
    EXPECT_EQ(ishelpsheetopen, 0) << "closed with the prompt";
    ask("1" + RET);
    EXPECT_NE(shown().find("Editing Keys for Text Input"), std::string::npos) << "on at the next prompt";
    EXPECT_EQ(ggetstrNumericToggle, 0) << "each kind has its own";

    // The key tutor's find kind has no hint: PgDn shows its box at once.
    toggleMsg(keyTutorFindMsg);
    keyTutorFindMsg();
    EXPECT_NE(shown().find("Key Tutor Search"), std::string::npos);
    closehelpsheet();
    toggleOffAllMsg();
    EXPECT_EQ(ggetstrQueryToggle, 0);
    EXPECT_EQ(keyTutorFindToggle, 0);
}

// ---- The history ring ----

class Ring : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }
    std::vector<std::string> slots()
    {
        std::vector<std::string> v;
        for (int i = 0; i < srchlistused(); i++) v.push_back(srchlist[i] ? srchlist[i] : "<empty>");
        return v;
    }
};

TEST_F(Ring, ARepeatedPatternMovesToTheNewestSlot)
{
    for (const char *p : {"a", "b", "c", "d"}) copysrcharg(p);
    copysrcharg("b");
    EXPECT_EQ(slots(), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(firstone, 4);
    copysrcharg("b");
    EXPECT_EQ(slots(), (std::vector<std::string>{"a", "c", "d", "b"}));
    copysrcharg("");
    EXPECT_EQ(srchlistused(), 4) << "an empty pattern is not kept";
    EXPECT_STREQ(srcharg, "");
}

TEST_F(Ring, TheFiftyFirstReplacesTheOldest)
{
    for (int i = 0; i < 51; i++) copysrcharg(("p" + std::to_string(i)).c_str());
    EXPECT_EQ(srchlistused(), 50);
    EXPECT_STREQ(srchlist[0], "p50");
    EXPECT_STREQ(srchlist[1], "p1");
    EXPECT_EQ(firstone, 1);
    // Found in a full ring, it moves to the slot before firstone.
    copysrcharg("p3");
    EXPECT_STREQ(srchlist[0], "p3");
    EXPECT_STREQ(srchlist[49], "p50");
    EXPECT_STREQ(srchlist[3], "p4");
}

TEST_F(Ring, ClearingStartsAgainAtSlotZero)
{
    for (const char *p : {"a", "b", "c"}) copysrcharg(p);
    lastoneGlobal = 2;
    clearsrchlist();
    EXPECT_EQ(srchlistused(), 0);
    EXPECT_EQ(firstone, 0);
    EXPECT_EQ(lastoneGlobal, 0);
    char buf[8] = "x";
    EXPECT_EQ(getsrchargNewer(buf, sizeof buf), HISTORY_EMPTY);
    EXPECT_STREQ(buf, "");
    copysrcharg("new");
    EXPECT_STREQ(srchlist[0], "new");
}

TEST_F(Ring, SteppingGivesTheSlotOrTheEnd)
{
    for (const char *p : {"a", "b", "c"}) copysrcharg(p);
    char buf[8];
    lastoneGlobal = 0;
    EXPECT_EQ(getsrchargNewer(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "b");
    EXPECT_EQ(getsrchargOlder(buf, sizeof buf), HISTORY_END);
    EXPECT_STREQ(buf, "a");
    lastoneGlobal = 2;
    EXPECT_EQ(getsrchargNewer(buf, sizeof buf), HISTORY_END);
    EXPECT_STREQ(buf, "c");
    EXPECT_EQ(getsrchargOlder(buf, sizeof buf), 1);
    EXPECT_EQ(lastoneGlobal, 2) << "the stepping never moves it";
    EXPECT_EQ(circularlist(49, -1), 0);
    EXPECT_EQ(circularlist(0, 1), 49);
}

TEST_F(Ring, TheAnchorsAndTheCopyFollowThePattern)
{
    const struct {
        std::string p;
        int left, right;
    } cases[] = {{"\x80" "abc", 1, 0}, {"abc\x80", 0, 1}, {"\x80", 1, 0}, {"\x80\x80", 1, 1}, {"abc", 0, 0}};
    for (const auto &c : cases) {
        copysrcharg(c.p.c_str());
        EXPECT_EQ(zeroleft, c.left) << visible(c.p);
        EXPECT_EQ(zeroright, c.right) << visible(c.p);
    }
    // A pattern longer than srcharg holds is cut to it.
    std::string big(200, 'x');
    copysrcharg(big.c_str());
    EXPECT_EQ(std::strlen(srcharg), (size_t)MAXLN);
}

}  // namespace

// ---- The end of input ----

// The terminal's input ends while a dialogue waits for a key: the wait
// ends as the key loop's does, the editor leaves instead of spinning.
TEST(EndOfInput, EveryWaitEnds)
{
    const struct {
        const char *what;
        std::string typed;
        std::function<void()> wait;
    } cases[] = {
        {"number prompt", "12", [] { getqueryNumeric("GOTO line number: "); }},
        {"text prompt after a literal", "a\x18", [] { getquery("Text: "); }},
        {"yes or no", "", [] { getyesno("Quit Editor"); }},
        {"two-line yes or no", "", [] { getyesno2lines("name", "Create Folder"); }},
        {"press Return", "", [] { getyesnoReturn("Notice"); }},
        {"two-line press Return", "", [] { getReturn2lines("name", "File saved "); }},
        {"press a key", "", [] { pressany("Can't open"); }},
    };
    for (const auto &c : cases) {
        EXPECT_EXIT(
            {
                qxtest::headless();
                int fd[2];
                if (pipe(fd) != 0) std::_Exit(9);
                if (write(fd[1], c.typed.data(), c.typed.size()) != (ssize_t)c.typed.size()) std::_Exit(9);
                close(fd[1]);
                termin = fd[0];
                unattendedkey = nullptr;
                sorttable();
                alarm(20);
                c.wait();
                std::_Exit(8);   // it returned: not what an ended input does
            },
            testing::ExitedWithCode(1), "")
            << c.what;
    }
}
