// The single-byte questions, the numeric question and the wait for a key:
// answers come through a pipe in place of the keyboard, what they show goes
// to another pipe.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "headless.h"

namespace {

using namespace qx;

class Questions : public testing::Test {
protected:
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    int savedin = 0;

    void SetUp() override
    {
        qxtest::headless();
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        fcntl(out[1], F_SETPIPE_SZ, 1 << 20);
        savedin = termin;
        termin = in[0];
        termout = out[1];
        nodisp = 0;
        sorttable();
        macabort();
        clrcon();
        alarm(20);   // a read that finds nothing would wait for ever
    }
    void TearDown() override
    {
        alarm(0);
        macabort();
        macbuf = macrobuf[0];
        termout = -1;
        nodisp = 1;
        termin = savedin;
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        qxtest::teardown();
    }
    void type(const std::string &bytes)
    {
        ASSERT_EQ(write(in[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    // Everything written to the terminal since the last look.
    std::string shown()
    {
        flushout();
        std::string s;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) s.append(buf, (size_t)n);
        return s;
    }
    // Nothing is left to read: neither in the type-ahead buffer nor waiting.
    bool nothingtypedahead() { return savcount == 0 && ccBIOS(2) == 0; }
};

TEST_F(Questions, YesNoTakesOnlyYAndThrowsAwayWhatWasTypedAhead)
{
    unattended = 0;
    struct Case {
        const char *typed;
        int yes;
    } cases[] = {{"y", 1}, {"Y", 1}, {"\r", 0}, {"n", 0}, {"N", 0}, {"\n", 0}, {"\xE9", 0}};
    for (const Case &c : cases) {
        type(std::string(c.typed) + "more keys");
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
    unattended = 0;
    struct Case {
        const char *typed;
        int result;
    } cases[] = {{"\r", 1}, {"\n", 1}, {"y", 0}, {" ", 0}};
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
    unattended = 0;
    type(std::string("azA1[") + "\xE9\x80");
    EXPECT_EQ(getupper(), 'A');
    EXPECT_EQ(getupper(), 'Z');
    EXPECT_EQ(getupper(), 'A');
    EXPECT_EQ(getupper(), '1');
    EXPECT_EQ(getupper(), '[');
    EXPECT_EQ(getupper(), 0xE9) << "only ASCII letters change";
    EXPECT_EQ(getupper(), 0x80);
    EXPECT_EQ(shown(), "") << "getupper shows nothing";
}

TEST_F(Questions, AReplayAnswersTheQuestionsButNotTheWaitForReturn)
{
    char text[] = "yq";
    macbuf = text;
    macmax = 2;
    macind = 0;
    macrun = 1;
    macrep = 1;
    EXPECT_EQ(getyesno("Replace"), 1);
    EXPECT_EQ(getupper(), 'Q');

    // The two-line wait reads the terminal itself; the replay stays where it was.
    unattended = 0;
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
    unattended = 0;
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
    unattended = 0;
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
        int v = c.start;
        type(c.typed);
        EXPECT_EQ(getnumquery("Tab stop for keyboard input", v, c.lo, c.hi), c.keycode) << c.typed;
        EXPECT_EQ(v, c.value) << c.typed;
    }
    EXPECT_NE(shown().find(" [8]: "), std::string::npos);

    int v = -1;
    type("\r");
    getnumquery("Count", v, 1, 0);
    EXPECT_NE(shown().find("Count [4294967295]: "), std::string::npos) << "the value shows unsigned";
}

}  // namespace
