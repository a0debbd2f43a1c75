// Whatever waits for a key is on the screen when the key comes: after a
// stop and a continue, after a burst of keys typed ahead, after a resize.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string OPEN = "\x0b\x0c";    // ^K^L
const std::string CLOSE = "\x0b\x11";   // ^K^Q
const std::string GOTO = "\x0f\x07";    // ^O^G
const std::string MENU = "\x1f";        // ^_

// Every row of the screen and the cursor, to tell one picture from another.
struct Picture {
    std::vector<std::string> rows;
    std::pair<int, int> cursor;
    bool operator==(const Picture &) const = default;
};

Picture picture(const Qx &q)
{
    Picture p;
    for (int r = 0; r < q.screen().rows(); r++) p.rows.push_back(q.row(r));
    p.cursor = q.cursor();
    return p;
}

std::ostream &operator<<(std::ostream &o, const Picture &p)
{
    for (size_t r = 0; r < p.rows.size(); r++) o << "\n" << r << "|" << p.rows[r];
    return o << "\ncursor " << p.cursor.first << "," << p.cursor.second;
}

// A dialog opened on a changed file of 30 lines, and a text it shows while
// it waits.
struct Dialog {
    const char *name;
    std::string keys, shown;
};

const Dialog dialogs[] = {
    {"quit question", "b" + QUIT, "Quit Editor [y/n]? [N]:"},
    {"discard question", "b" + CLOSE, "Discard edit [y/n]? [N]:"},
    {"goto prompt", GOTO + "12", "GOTO line number: 12"},
    {"open prompt", OPEN + "b", "Enter file to load: ./b"},
    {"menu", MENU, "File Menu"},
};

void opendialog(Qx &q, const Dialog &d)
{
    ASSERT_TRUE(q.waitIdle());
    // One key at a time: the menu throws away what is typed ahead.
    for (size_t i = 0; i < d.keys.size();) {
        size_t n = d.keys[i] == '\x1b' ? 2 : d.keys[i] == '\x0b' || d.keys[i] == '\x0f' ? 2 : 1;
        q.send(d.keys.substr(i, n));
        ASSERT_TRUE(q.waitIdle());
        i += n;
    }
    ASSERT_TRUE(q.waitFor(d.shown));
    ASSERT_TRUE(q.waitIdle());
}

// The editor takes the terminal again after a stop and repaints: the
// dialog that waits comes back as it was, over the text, the cursor where
// it stood, before any key is read.
TEST(Waiting, AStopAndAContinueShowTheDialogAgain)
{
    for (int stop : {SIGSTOP, SIGTSTP}) {
        for (const Dialog &d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + (stop == SIGSTOP ? ", SIGSTOP" : ", SIGTSTP"));
            Qx q(withfile(linesupto(30)));
            opendialog(q, d);
            const Picture before = picture(q);
            q.signal(stop);
            if (stop == SIGSTOP) {
                ASSERT_TRUE(q.waitStopped());
                q.signal(SIGCONT);
            }
            ASSERT_TRUE(q.waitIdle());
            EXPECT_EQ(picture(q), before);
        }
    }
}

// The question is the one answered: a "y" after the continue quits.
TEST(Waiting, TheAnswerAfterAContinueIsToTheQuestionShown)
{
    Qx q(withfile("a\n"));
    opendialog(q, dialogs[0]);
    q.signal(SIGSTOP);
    ASSERT_TRUE(q.waitStopped());
    q.signal(SIGCONT);
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(q.screen().contains("Quit Editor [y/n]? [N]:"));
    q.send("y");
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

// Keys sent in one burst run with the output held back; a message that
// then waits for a key is drawn before the wait, a box left open by the
// command with it.
TEST(Waiting, AMessageAfterKeysTypedAheadIsDrawn)
{
    Qx q(withfile(linesupto(30)));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(mkfifo((q.workdir() + "/pipe").c_str(), 0600), 0);
    q.send(OPEN + "pipe" + RET);
    ASSERT_TRUE(q.waitFor("pipe is not a regular file - Press a key:"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(5), "line 5");
    q.send(" ");
    ASSERT_TRUE(q.waitIdle());

    q.send(OPEN + "missing" + RET);
    ASSERT_TRUE(q.waitFor("New File [y/n]? [N]:"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_TRUE(q.screen().contains("Can't open")) << q.dump();
    EXPECT_TRUE(q.screen().contains("./missing")) << q.dump();
    EXPECT_EQ(q.row(5), "line 5");
}

}  // namespace
