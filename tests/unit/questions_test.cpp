// The single-byte questions, the numeric question and the wait for a key:
// answers come through a pipe in place of the keyboard, what they show goes
// to another pipe.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "headless.h"
#include "pipedterminal.h"

#include "console/dialogs/questions.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/keycodes.h"

namespace {

using namespace qx;

using Questions = qxtest::PipedTerminal;

TEST_F(Questions, YesNoTakesOnlyYAndThrowsAwayWhatWasTypedAhead)
{
    // With this pointer null the answers have to come from the bytes that type() sends; the
    // pressany test below leaves it set and gets Return where nothing was typed.
    unattendedkey = nullptr;
    struct Case {
        const char *typed;
        int yes;
    } cases[] = {{"y", 1}, {"Y", 1}, {"\r", 0}, {"n", 0}, {"N", 0}, {"\n", 0}, {"\xE9", 0}};
    for (const Case &c : cases) {
        // The extra bytes would spoil the next turn if they stayed: after "y" the question for "Y"
        // would read 'm' and give 0 instead of 1.
        type(std::string(c.typed) + "more keys");
        // The cast through unsigned char makes a failure on "\xE9" print 233, where a signed char
        // would print -23.
        EXPECT_EQ(getyesno("Quit Editor"), c.yes) << "answer " << (int)(unsigned char)*c.typed;
        EXPECT_TRUE(nothingtypedahead()) << "a hurried extra key is not the next command";
    }
    EXPECT_NE(shown().find("Quit Editor\x1b[0m"), std::string::npos);
    type("y");
    getyesno("Quit Editor");
    std::string s = shown();
    EXPECT_NE(s.find(" [y/n]? [N]: "), std::string::npos) << s;
}

TEST_F(Questions, PressReturnTakesCarriageReturnOrLineFeed)
{
    unattendedkey = nullptr;
    struct Case {
        const char *typed;
        int result;
    } cases[] = {{"\r", 1}, {"\n", 1}, {"y", 0}, {" ", 0}};
    // Here 'y' counts as a refusal: the result is 1 for either line end and 0 for the other keys
    // tried.
    for (const Case &c : cases) {
        type(std::string(c.typed) + "zz");
        EXPECT_EQ(getyesnoReturn("Notice"), c.result) << "answer " << (int)(unsigned char)*c.typed;
        EXPECT_TRUE(nothingtypedahead());
    }
    type("\r");
    getyesnoReturn("Notice");
    EXPECT_NE(shown().find(" Press Return: "), std::string::npos);
}

TEST_F(Questions, UpperCaseOfTheNextByteOnly)
{
    unattendedkey = nullptr;
    // Seven bytes go in at once and the seven calls take them in order, so getupper, unlike
    // getyesno, must leave the rest of the input in place.
    type(std::string("azA1[") + "\xE9\x80");
    EXPECT_EQ(getupper(), 'A');
    EXPECT_EQ(getupper(), 'Z');
    EXPECT_EQ(getupper(), 'A');
    EXPECT_EQ(getupper(), '1');
    EXPECT_EQ(getupper(), '[');
    // The result is the byte's unsigned value, 233 here, so a sign-extended char would fail the
    // comparison.
    EXPECT_EQ(getupper(), 0xE9) << "only ASCII letters change";
    EXPECT_EQ(getupper(), 0x80);
    EXPECT_EQ(shown(), "") << "getupper shows nothing";
}

TEST_F(Questions, AReplayAnswersTheQuestionsButNotTheWaitForReturn)
{
    char text[] = "yq";
    macbuf = text;
    // macmax is the count of keys without the closing NUL, and macind is the index of the next key
    // to replay.
    macmax = 2;
    macind = 0;
    macrun = 1;
    macrep = 1;
    EXPECT_EQ(getyesno("Replace"), 1);
    // The 'q' is still there to be read because getyesno throws away typed keys but not the rest
    // of a replay.
    EXPECT_EQ(getupper(), 'Q');

    // The two-line wait reads the terminal itself; the replay stays where it was.
    unattendedkey = nullptr;
    // Rewound to 'y', so a wait that read the replay would return 'y' and move macind instead of
    // returning the typed 'x'.
    macind = 0;
    macrun = 1;
    type("x");
    EXPECT_EQ(getReturn2lines("name", "File saved "), 'x');
    EXPECT_EQ(macrun, 1);
    EXPECT_EQ(macind, 0);
}

TEST_F(Questions, TwoLineQuestionsShowTheirTextsAndGiveTheRowsBack)
{
    qxtest::puttext({"first", "second", "third"});
    unattendedkey = nullptr;
    // Takes the output so far out of the pipe, so the searches below see only what the question
    // shows.
    shown();
    type("Yextra");
    EXPECT_EQ(getyesno2lines("/tmp/new", "Create Folder"), 1);
    EXPECT_TRUE(nothingtypedahead());
    std::string s = shown();
    EXPECT_NE(s.find("/tmp/new"), std::string::npos);
    EXPECT_NE(s.find("Create Folder"), std::string::npos);
    EXPECT_NE(s.find(" [y/n]? [N]: "), std::string::npos);

    type("\r");
    EXPECT_EQ(getyesno2lines("/tmp/new", "Create Folder"), 0);
    type("q");
    // This wait returns the key itself, not 1 or 0 as getyesnoReturn does.
    EXPECT_EQ(getReturn2lines("/tmp/f", "File saved "), 'q');
    EXPECT_NE(shown().find(" Press Return:"), std::string::npos);
}

TEST_F(Questions, PressAnyDiscardsTypeAheadAndShowsNothingForAnEmptyText)
{
    // Unattended, the wait for a key that nobody typed reads Return: the
    // keys typed before the call must not answer it.
    type("abc");
    EXPECT_EQ(pressany(""), '\r');
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(nothingtypedahead());

    type("abc");
    EXPECT_EQ(pressany("Can't open"), '\r');
    std::string s = shown();
    EXPECT_NE(s.find("Can't open"), std::string::npos);
    EXPECT_NE(s.find(" - Press a key:"), std::string::npos);
}

TEST_F(Questions, NumberQuestionKeepsTheValueUnlessTheAnswerIsInBounds)
{
    unattendedkey = nullptr;
    const std::string F12 = "\x1b[24~";
    struct Case {
        std::string typed;
        int start, lo, hi;
        int value, keycode;
    } cases[] = {
        {"12\r", 8, 1, 78, 12, KC_RETURN},
        {"0\r", 8, 1, 78, 8, KC_RETURN},      // below the bounds
        {"79\r", 8, 1, 78, 8, KC_RETURN},     // above them
        {"-3\r", 8, 1, 78, 8, KC_RETURN},
        {"x\r", 8, 1, 78, 8, KC_RETURN},      // not a number: 0, out of bounds
        {"\r", 8, 0, 78, 8, KC_RETURN},       // nothing typed keeps even a 0 out
        {"99999\r", 8, 1, 0, 99999, KC_RETURN},   // hi below lo: no upper bound
        {"5" + F12, 8, 1, 78, 5, KC_ENTERARG},    // the key that ended it comes back
    };
    for (const Case &c : cases) {
        // A fresh start value for each case, since getnumquery writes an accepted number into v:
        // the 12 from the first case would otherwise pass into the second, which expects 8.
        int v = c.start;
        type(c.typed);
        EXPECT_EQ(getnumquery("Tab stop for keyboard input", v, c.lo, c.hi), c.keycode) << c.typed;
        EXPECT_EQ(v, c.value) << c.typed;
    }
    EXPECT_NE(shown().find(" [8]: "), std::string::npos);

    // As a 32-bit unsigned number -1 is 4294967295, that is 2^32 - 1.
    int v = -1;
    type("\r");
    getnumquery("Count", v, 1, 0);
    EXPECT_NE(shown().find("Count [4294967295]: "), std::string::npos) << "the value shows unsigned";
}

}  // namespace
