// What a key costs on the wire: the output it causes goes out in one write,
// holds only what changed on the screen, and a burst of keys typed ahead is
// painted once.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

// The output and the write calls one send causes, once qx waits again.
struct Cost {
    std::string out;
    long long writes;
};

Cost cost(Qx &q, const std::string &keys)
{
    size_t mark = q.raw().size();
    long long before = q.writeCalls();
    q.send(keys);
    EXPECT_TRUE(q.waitIdle());
    return {q.raw().substr(mark), q.writeCalls() - before};
}

// A character typed or a cursor step: the character (the cursor stands
// where it goes already), the counter's changed digit, the cursor back; one
// write. The counter starts at column COLMAX-20 = 58.
TEST(Output, AKeyWritesOnlyWhatChangedInOneWrite)
{
    Qx q(withfile("abc\ndef\n"));
    ASSERT_TRUE(q.waitIdle());
    const struct {
        const char *what;
        std::string key, out;
    } cases[] = {
        {"a step right", RIGHT, "\x1b[1;69H2\x1b[2;2H"},
        {"to the end of the line", END, "\x1b[1;69H4\x1b[2;4H"},
        {"a character typed at the end", "x", "x\x1b[1;69H5\x1b[2;5H"},
        {"a line down", DOWN, "\x1b[1;64H2 [2\x1b[3;5H"},
        {"a character typed before text", HOME + "y", "\x1b[3;1Hydef\x1b[1;69H2\x1b[3;2H"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Cost k = cost(q, c.key);
        EXPECT_EQ(e2e::visible(k.out), e2e::visible(c.out));
        if (k.writes >= 0) {
            EXPECT_EQ(k.writes, 1);
        }
    }
    EXPECT_EQ(saved(q), "abcx\nydef\n");
}

// Return, with the shipped ret=0, goes to the next line's start: like Down
// it writes only the counter's changed tail, however long the file's name,
// and leaves the screen a full repaint shows; a banner before it makes it
// write the whole row again.
TEST(Output, ReturnToTheNextLineWritesOnlyWhatChanged)
{
    Qx q(withfile(linesupto(10), std::string(40, 'n') + ".txt"));
    ASSERT_TRUE(q.waitIdle());
    auto repainted = [&q] {
        std::vector<std::string> shown;
        for (int r = 0; r < 24; r++) shown.push_back(q.row(r));
        q.signal(SIGTSTP);   // given back and taken again: every row painted anew
        EXPECT_TRUE(q.waitIdle());
        for (int r = 0; r < 24; r++) EXPECT_EQ(q.row(r), shown[(size_t)r]) << "row " << r << q.dump();
    };
    cost(q, RIGHT);
    Cost k = cost(q, RET);
    EXPECT_EQ(e2e::visible(k.out), e2e::visible("\x1b[1;64H2 [2,1\x1b[3;1H"));
    EXPECT_NE(q.row(0).find(counter(2, 2, 1)), std::string::npos) << q.row(0);
    repainted();

    q.send("\x0f\x06");   // ^O^F: fold case, with a banner
    ASSERT_TRUE(q.waitFor("Fold case"));
    ASSERT_TRUE(q.waitIdle());
    k = cost(q, RET);
    EXPECT_NE(k.out.find("nnn.txt [Menu=four ESC]"), std::string::npos) << e2e::visible(k.out);
    EXPECT_NE(q.row(0).find(counter(3, 3, 1)), std::string::npos) << q.row(0);
    repainted();
    k = cost(q, RET);
    EXPECT_LE(k.out.size(), 80u) << e2e::visible(k.out);
    EXPECT_EQ(saved(q, std::string(40, 'n') + ".txt"), linesupto(10));
}

// Keys that arrive together are not echoed one by one: the screen is
// painted once, in one write, when they are used up.
TEST(Output, KeysTypedAheadArePaintedOnce)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    Cost k = cost(q, "hello, world" + DOWN + HOME + "12");
    if (k.writes >= 0) {
        EXPECT_EQ(k.writes, 1);
    }
    EXPECT_EQ(q.row(1), "hello, worldabc");
    EXPECT_EQ(q.row(2), "12");
    EXPECT_EQ(q.cursor(), std::make_pair(2, 2));
    EXPECT_NE(q.row(0).find(counter(2, 2, 3)), std::string::npos) << q.row(0);
    EXPECT_EQ(saved(q), "hello, worldabc\n12\n");
    EXPECT_EQ(k.out.find("hello"), k.out.rfind("hello")) << "the text is written once";
}

// A file's bytes never drive the terminal: the UTF-8 forms of CSI (C2 9B)
// and OSC (C2 9D) show as reverse-video marks where they stand, whether
// the locale calls the terminal UTF-8 or not; UTF-8 text shows as itself
// (with a filler for each byte it has more than columns) where it does,
// and the file keeps its bytes.
TEST(Output, AFilesC1ControlsCannotDriveTheTerminal)
{
    const std::string text = "first line\nsecond \xc2\x9b" "2J\xc2\x9b" "5;20HINJECTED\n"
                             "\xc2\x9d" "0;TITLE\x07 after\n"
                             "\xc3\xa9\xe2\x82\xac\xe2\x80\x94\xd0\xb6\n";
    for (const char *locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        e2e::Options o = withfile(text);
        o.env = {{"LC_ALL", locale}};
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "first line") << q.dump();
        const bool utf8 = *locale == 'C' && locale[1] == '.';
        if (utf8) {
            EXPECT_EQ(q.row(2), "second \xc3\x82[2J\xc3\x82[5;20HINJECTED");
            EXPECT_EQ(q.row(3), "\xc3\x82]0;TITLEG after");
            EXPECT_EQ(q.row(4), "\xc3\xa9.\xe2\x82\xac..\xe2\x80\x94..\xd0\xb6.");
        }
        for (int c : {7, 8}) EXPECT_TRUE(q.cell(2, c).reverse) << c;
        EXPECT_EQ(q.row(2).find("second "), 0u);
        EXPECT_NE(q.row(2).find("[2J"), std::string::npos);
        EXPECT_NE(q.row(2).find("HINJECTED"), std::string::npos);
        EXPECT_NE(q.row(3).find("0;TITLE"), std::string::npos);
        EXPECT_NE(q.row(3).find(" after"), std::string::npos);
        for (int r = 4; r < 24; r++) EXPECT_EQ(q.row(r).find("INJECTED"), std::string::npos) << r;
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(text));
    }
}

}  // namespace
