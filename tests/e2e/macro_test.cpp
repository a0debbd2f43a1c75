// Keyboard macros, the repeat count and the ENTER argument, driven through
// the terminal by the default keys.
#include <gtest/gtest.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

TEST(Macro, RecordedWithF8ReplayedWithF7)
{
    Qx q(withfile("\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(F8);
    ASSERT_TRUE(q.waitFor("End with key="));
    // The keys do their work while they are recorded.
    q.send("ab" + LF);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "ab");
    q.send(F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    ASSERT_TRUE(q.waitIdle());
    q.send(F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "ab");
    EXPECT_EQ(q.row(2), "ab");
    EXPECT_EQ(q.cursor(), std::make_pair(3, 0));
    EXPECT_NE(q.row(0).find(counter(3, 3, 1)), std::string::npos) << "counter repainted after the replay: " << q.row(0);
    EXPECT_EQ(saved(q), "ab\nab\n\n");
}

// F7 also ends a recording; the key that ended it is not part of it.
TEST(Macro, F7EndsARecordingToo)
{
    Qx q(withfile(""));
    ASSERT_TRUE(q.waitIdle());
    q.send(F8 + "x" + F7);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    q.send(F7 + F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "xxx");
}

// A recording that fills (256 bytes by default) says so with a bell once,
// keeps its keys and stays on: the next F8 only stops it, and F7 then
// types the kept keys.
TEST(Macro, AFullRecordingSaysSoAndTheNextF8OnlyStopsIt)
{
    const std::string kept(256, 'x');
    Qx q(withfile(""));
    ASSERT_TRUE(q.waitIdle());
    q.send(F8);
    ASSERT_TRUE(q.waitFor("End with key="));
    q.send(kept);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.raw().find("Recording full"), std::string::npos) << "exactly full is not yet over";
    size_t mark = q.raw().size();
    q.send(LF);   // byte 257: not recorded, but the split is made
    ASSERT_TRUE(q.waitFor("Recording full"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "Recording full");
    EXPECT_EQ(q.cursor(), std::make_pair(2, 0));
    EXPECT_NE(q.raw().find('\a', mark), std::string::npos) << "with a bell";

    q.send("y");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("End with key="), std::string::npos) << "still recording: " << q.row(0);
    q.send(F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("End with key="), std::string::npos) << "no new recording: " << q.row(0);
    EXPECT_EQ(q.raw().find("Recording full", q.raw().find("Recording full") + 1), std::string::npos) << "told once";

    q.send(F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), kept + "\ny" + kept + "\n");
}

// Typed in one burst, the recording fills while the screen's output is
// held back for the keys still waiting: the notice and the bell still
// reach the terminal.
TEST(Macro, AFullRecordingIsToldWhileOutputIsHeldBack)
{
    Qx q(withfile("top\n"));
    ASSERT_TRUE(q.waitIdle());
    size_t mark = q.raw().size();
    // The file-top command's full redraw, deferred because keys wait,
    // holds all output back.
    q.send(F8 + FILETOP + std::string(300, 'z') + F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    ASSERT_TRUE(q.waitIdle());
    std::string out = q.raw().substr(mark);
    size_t full = out.find("Recording full");
    ASSERT_NE(full, std::string::npos);
    EXPECT_EQ(out.find("Recording full", full + 1), std::string::npos) << "once";
    EXPECT_NE(out.rfind('\a', full), std::string::npos) << "with a bell";
    // The kept keys: the file-top key and 250 letters.
    q.send(END + F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(saved(q), std::string(550, 'z') + "top\n");
}

// Every way of suspending (which "-x" makes a redraw) ends the recording
// and drops what was typed ahead of it.
TEST(Macro, EverySuspendEndsTheRecordingAndDropsTheTypeAhead)
{
    const struct {
        const char *what;
        std::string keys;
    } ways[] = {
        {"suspend", "\x15\x15"},                  // ^U^U
        {"save and suspend", "\x0b\x18"},         // ^K^X
        {"close the NotePad", "\x0b\x11"},        // ^K^Q
        {"save and close the NotePad", "\x0b\x04"},   // ^K^D
        {"ENTER and save", ENTER + SAVE},
        {"ENTER and save and close", ENTER + "\x0b\x04"},
        {"ENTER and save a copy", ENTER + "\x0b\x17"},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        Qx q;   // the NotePad alone
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(leavemenu(q));   // it opens at start without a file
        q.send(F8);
        ASSERT_TRUE(q.waitFor("End with key="));
        ASSERT_TRUE(q.waitIdle());
        q.send(w.keys + "typed ahead");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "");
        EXPECT_EQ(q.row(0).find("End with key="), std::string::npos) << q.row(0);
        q.send(F7);   // an empty replay, no stop
        ASSERT_TRUE(q.waitIdle());
        EXPECT_FALSE(q.screen().contains("Stopped Recording"));
        EXPECT_FALSE(q.wasStopped());
    }
}

TEST(Macro, RepeatCount)
{
    const std::string lines = "123456\n";
    const struct {
        const char *what;
        std::string keys, file;
    } cases[] = {
        // Keys the prompt edits with (Delete, the arrows) do not end it.
        {"ended by a command, which runs that often", REPEAT + "4" + "\x0e", "\n\n\n\n123456\n"},   // ^N
        {"ended by Return, it waits for the next key", REPEAT + "4" + RET + "x", "xxxx123456\n"},
        {"Delete does not end it", REPEAT + "4" + DEL + RET + DEL, "56\n"},
        {"a count of 1 is dropped with its key", REPEAT + "1" + "\x0e", "123456\n"},
        {"backspace edits the count", REPEAT + "42" + BS + RET + DEL, "56\n"},
        {"ended by the ENTER key, the count is dropped", REPEAT + "3" + ENTER + DEL, "23456\n"},
        {"F7 does not end it", REPEAT + "3" + F7 + RET + DEL, "456\n"},
        {"a replay repeats", F8 + "y" + F8 + REPEAT + "3" + RET + F7, "yyyy123456\n"},
        {"lines", REPEAT + "3" + "\x0e", "\n\n\n123456\n"},   // ^N inserts a line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(savedafter(lines, {c.keys}), c.file);
    }
}

TEST(Macro, RepeatCountPromptOnTheStatusRow)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(REPEAT + "12");
    ASSERT_TRUE(q.waitFor("Repeat count [1]: 12"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "Repeat count [1]: 12");
    EXPECT_EQ(q.cursor(), std::make_pair(0, 20));
    q.send(RET + RIGHT);   // the count waits for the key, which moves 12 columns
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0).find("File 1: a.txt"), 0u) << q.row(0);
    EXPECT_NE(q.row(0).find(counter(1, 1, 13)), std::string::npos) << q.row(0);
}

// A stage-3 command ends the repetition: the save after a count runs once
// and the key after it is not repeated.
TEST(Macro, RepeatCountEndsAtAStageThreeCommand)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(REPEAT + "3" + RET + SAVE);
    ASSERT_TRUE(q.waitFor("File saved"));
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    q.send("z");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "zabc");
}

TEST(Macro, EnterCountOnAReplay)
{
    Qx q(withfile(""));
    ASSERT_TRUE(q.waitIdle());
    q.send(F8 + "ab" + F8);
    ASSERT_TRUE(q.waitFor("Stopped Recording"));
    q.send(ENTER + "3");
    ASSERT_TRUE(q.waitFor("ENTER:3"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "ENTER:3");
    q.send(F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "abababab");

    // F7 with no count does not end the prompt; Return then ends it and
    // nothing runs.
    q.send(ENTER + F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "ENTER:");
    q.send(RET);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "abababab");

    // A negative count replays without painting, then repaints once.
    size_t mark = q.raw().size();
    q.send(ENTER + "-2" + F7);
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "abababababab");
    EXPECT_EQ(q.raw().find("ab", mark), q.raw().rfind("\x1b[1;1H\r\n") + 8) << "only the full redraw shows the text";
    EXPECT_EQ(saved(q), "abababababab\n");
}

// A count is no search pattern: a recorded "F5 Y" replayed a number of
// times searches on for the pattern it was recorded with, typing Y at each
// hit, until the search fails.
TEST(Macro, ACountLeavesTheSearchPattern)
{
    const std::string F5 = "\x1b[15~", MACROREPEAT = "\x0f\n";   // ^O LF
    const struct {
        const char *what;
        std::vector<std::string> count;
    } cases[] = {
        {"ENTER count, F7", {ENTER + "100" + F7}},
        {"the repeat question", {MACROREPEAT, "3" + RET}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qx q(withfile("x\nab\nab\nab\nab\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(ENTER + "ab" + F5);
        ASSERT_TRUE(q.waitIdle());
        q.send(F8 + F5 + "Y" + F8);
        ASSERT_TRUE(q.waitFor("Stopped Recording"));
        ASSERT_TRUE(q.waitIdle());
        for (const std::string &k : c.count) {
            q.send(k);
            ASSERT_TRUE(q.waitIdle());
        }
        ASSERT_TRUE(q.waitFor("Failed Forward Search: ab"));
        EXPECT_EQ(saved(q), "x\nab\nYab\nYab\nYab\n");
    }
}

TEST(Macro, EnterArgumentGoesToALine)
{
    std::string text;
    for (int i = 1; i <= 40; i++) text += "L" + std::to_string(i) + "\n";
    Qx q(withfile(text));
    ASSERT_TRUE(q.waitIdle());
    q.send(ENTER + "30" + "\x0f\x07");   // ^O^G, go to line
    ASSERT_TRUE(q.waitIdle());
    EXPECT_NE(q.row(0).find("Line 30 ["), std::string::npos) << q.row(0);
    // ENTER twice opens the menu, where a letter chooses nothing.
    q.send(ENTER + ENTER);
    ASSERT_TRUE(q.waitFor("File Menu"));
    ASSERT_TRUE(q.waitIdle());
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(leavemenu(q));
    EXPECT_NE(q.row(0).find("Line 30 ["), std::string::npos) << q.row(0);
}

}  // namespace
