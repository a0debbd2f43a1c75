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
    {"save a copy prompt", "\x0b\x17", "Save a copy to file name:"},   // ^K^W: its question a row above
    {"inject prompt", "\x0b\x12", "Enter file to inject: ./"},          // ^K^R: a text row above, lent
    {"menu", MENU, "File Menu"},
    {"message and a key", OPEN + "pipe" + RET, "pipe is not a regular file - Press a key:"},
    {"region question", "\x11\r" + DOWN + DOWN + "\x0bs", "Region: 3 lines."},
    {"browser", OPEN + RET, "Folders & Files"},   // over a prompt answered on a lent row
    {"key tutor", "\x0fh", "SPACEBAR Exits"},
    {"key display", "\x11k" "ab", "Input Keys:ab"},
    {"manual topics", "\x0f\x08", "Select:"},
    {"manual page", "\x0f\x08" "1", "Press Q to quit"},
};

// The folder of the built qx, where the manual lies.
// 30 lines in a.txt, and a FIFO beside it.
e2e::Options thirtylines()
{
    e2e::Options o = withfile(linesupto(30));
    o.args.insert(o.args.begin(), "-dir:" + supportdir());
    return o;
}

void opendialog(Qx &q, const Dialog &d)
{
    ASSERT_TRUE(q.waitIdle());
    ASSERT_EQ(mkfifo((q.workdir() + "/pipe").c_str(), 0600), 0);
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
            Qx q(thirtylines());
            opendialog(q, d);
            Picture before = picture(q);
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
    Qx q(thirtylines());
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
    Qx q(thirtylines());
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

// A resize while a dialog waits takes effect at once: the window takes the
// new size, the cursor's line still on it, and the dialog is painted anew
// for that size, inside the terminal; once it ends, the text fills the
// window.
TEST(Waiting, AResizeRepaintsTheDialogAtTheNewSize)
{
    const int rows = 12, cols = 76;
    const struct {
        Dialog d;
        int row;           // where its text stands after the resize
        std::string end;   // a key that ends it, changing nothing
    } cases[] = {
        {{"quit question", QUIT, "Quit Editor [y/n]? [N]:"}, 0, "n"},
        {{"goto prompt", GOTO, "GOTO line number:"}, 0, RET},
        {{"open prompt", OPEN + "b", "Enter file to load: ./b"}, rows - 1, ENTER},
        // Cancelled, the copy's name is asked again, and cancelled too.
        {{"save a copy prompt", "\x0b\x17", "Save a copy to file name:"}, rows - 2, ENTER + ENTER},
        {{"inject prompt", "\x0b\x12", "Enter file to inject:"}, rows - 1, ENTER},
        {{"search prompt", "\x08" "line", "Search for: line"}, rows - 3, ENTER},
        {{"search box", "\x08", "Search Fwd for:"}, rows - 2, ENTER},
        {{"message box", OPEN + "missing" + RET, "./missing"}, rows - 3, "n"},
        {{"menu", MENU, "Qx Editor"}, 1, " "},
        {{"menu pull-down", MENU, "Create folder"}, 7, " "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.d.name);
        Qx q(withfile(linesupto(40)));
        ASSERT_TRUE(q.waitIdle());
        // On line 16, on a row the new window does not have, after a
        // change.
        for (int i = 0; i < 15; i++) q.send(DOWN);
        q.send("b");
        opendialog(q, c.d);
        q.resize(rows, cols);
        ASSERT_TRUE(q.waitUntil([&] { return q.row(c.row).find(c.d.shown) != std::string::npos; },
                                "shown on its row"))
            << q.dump();
        ASSERT_TRUE(q.waitIdle());
        // Still there once painted: the terminal's own shrink may have
        // moved it there before.
        EXPECT_NE(q.row(c.row).find(c.d.shown), std::string::npos) << q.dump();
        // The menu's pull-down is cut to the window, its border where a
        // box may reach at most.
        if (c.d.name == std::string("menu pull-down")) {
            EXPECT_EQ(q.row(rows - 2).substr(3, 4), "====") << q.dump();
        }
        // The row the inject prompt leaves free shows the line after the
        // window, as it did before the resize.
        if (c.d.name == std::string("inject prompt")) {
            EXPECT_EQ(q.row(rows - 3), "bline 16") << q.dump();
            EXPECT_EQ(q.row(rows - 2), "line 17") << q.dump();
        }

        q.send(c.end);
        ASSERT_TRUE(q.waitIdle());
        // Space again leaves the menu's bar; a key that does nothing takes
        // the message box away.
        q.send(c.end == " " ? " " : "\xff");
        ASSERT_TRUE(q.waitIdle());
        const auto [crow, ccol] = q.cursor();
        EXPECT_EQ(q.row(crow), "bline 16") << q.dump();
        EXPECT_EQ(ccol, 1);
        EXPECT_NE(q.row(0).find(counter(16, crow, 2)), std::string::npos) << q.dump();
        for (int r = 1; r < rows; r++)
            EXPECT_EQ(q.row(r), (r == crow ? "bline " : "line ") + std::to_string(16 - crow + r))
                << "row " << r << q.dump();
    }
}
