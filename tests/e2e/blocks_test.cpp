// Blocks through the terminal: a line block and a column block marked,
// moved and copied to the NotePad and pasted back as lines, as inserted
// columns and painted over; the region question; the work register X.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string MARK = "\x11\r", SWAP = "\x11\x13", REVEAL = "\x0bs";
const std::string COPYBLOCK = "\x0b" "c", MOVEBLOCK = "\x0b" "m", PASTEBLOCK = "\x0b" "p";
const std::string ERASENP = "\x0f\x18", DUPNP = "\x0f\x01";
const std::string FILLX = "\x0f\x03", PASTEX = "\x0f\x16", KILLX = "\x0f\x1a", APPENDX = "\x0f\x10";
const std::string NEXTFILE = "\x0c";

// Each key alone: the questions throw away what is typed after the answer.
testing::AssertionResult keys(Qx &q, std::initializer_list<std::string> ks)
{
    for (const auto &k : ks) {
        // The first keys must not come before the editor reads them.
        if (auto r = q.waitIdle(); !r) return r;
        q.send(k);
        if (auto r = q.waitIdle(); !r) return r;
    }
    return testing::AssertionSuccess();
}

// The NotePad as its rows show it, from the top: a record's closing line
// shows its byte as a reverse-video A.
std::string notepadrows(Qx &q, int rows)
{
    std::string s;
    for (int r = 1; r <= rows; r++) {
        std::string t = q.row(r);
        if (!t.empty() && t[0] == 'A' && q.cell(r, 0).reverse) t = "^A" + t.substr(1);
        s += t + "|";
    }
    return s;
}

TEST(Blocks, ALineBlockMovedToTheNotePadAndPastedBack)
{
    Qx q(withfile("one\ntwo\nthree\nfour\nfive\n"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(keys(q, {DOWN, MARK, DOWN, DOWN}));
    q.send(MOVEBLOCK);
    ASSERT_TRUE(q.waitFor("Region: 3 lines. SPACE toggles view. Move to NotePad [N]? [YN]:"));
    for (int c = 0; c < 3; c++) EXPECT_TRUE(q.cell(2, c).reverse) << "the region is highlighted\n" << q.dump();
    ASSERT_TRUE(keys(q, {"y"}));
    EXPECT_EQ(q.row(1), "one");
    EXPECT_EQ(q.row(2), "five");
    // Pasted back above "one" as lines, and kept.
    ASSERT_TRUE(keys(q, {UP}));
    q.send(PASTEBLOCK);
    ASSERT_TRUE(q.waitFor("Choose paste option [123]:"));
    EXPECT_TRUE(q.screen().contains("====== Block Paste Options ======"));
    ASSERT_TRUE(keys(q, {"1"}));
    ASSERT_TRUE(q.waitFor("P=Previous. Save it [N]? [YNP]:"));
    ASSERT_TRUE(keys(q, {"y"}));
    EXPECT_EQ(saved(q), "two\nthree\nfour\none\nfive\n");
    // The NotePad holds them as its one record.
    ASSERT_TRUE(keys(q, {NEXTFILE}));
    EXPECT_EQ(notepadrows(q, 5), "two|three|four|^A||") << q.dump();
}

TEST(Blocks, AColumnBlockCopiedAndPastedAsInsertedColumnsAndPaintedOver)
{
    Qx q(withfile("abcdef\nghijkl\nmnopqr\n"));
    ASSERT_TRUE(keys(q, {RIGHT, MARK, DOWN, RIGHT, RIGHT}));
    q.send(COPYBLOCK);
    ASSERT_TRUE(q.waitFor("Region: 2 lines."));
    // A blank switches to the columns view.
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Region: 2 by 3. SPACE toggles view. Copy to NotePad [N]? [YN]:"));
    EXPECT_TRUE(q.cell(1, 1).reverse);
    EXPECT_TRUE(q.cell(2, 3).reverse);
    EXPECT_FALSE(q.cell(1, 0).reverse);
    EXPECT_FALSE(q.cell(2, 4).reverse) << q.dump();
    ASSERT_TRUE(keys(q, {"y"}));
    EXPECT_EQ(q.row(1), "abcdef") << "a copy deletes nothing";
    // Inserted at the start of the last line: the text moves right.
    ASSERT_TRUE(keys(q, {DOWN, DOWN, HOME, PASTEBLOCK, "2"}));
    ASSERT_TRUE(q.waitFor("Region: 2 by 3."));
    ASSERT_TRUE(keys(q, {"y"}));
    EXPECT_EQ(q.row(3), "bcdmnopqr");
    EXPECT_EQ(q.row(4), "hij");
    // Painted over, after its confirmation, without a question after.
    ASSERT_TRUE(keys(q, {FILETOP, RIGHT, RIGHT, RIGHT, PASTEBLOCK, "3"}));
    ASSERT_TRUE(q.waitFor("Confirm paste-over [y/n]? [N]:"));
    ASSERT_TRUE(keys(q, {"y"}));
    EXPECT_FALSE(q.screen().contains("Save it"));
    EXPECT_EQ(saved(q), "abcbcd\nghihij\nbcdmnopqr\nhij\n");
}

TEST(Blocks, AColumnBlockMovedOutOfTheText)
{
    Qx q(withfile("abcdef\nghijkl\n"));
    ASSERT_TRUE(keys(q, {RIGHT, RIGHT, MARK, DOWN, RIGHT}));
    q.send(MOVEBLOCK);
    ASSERT_TRUE(q.waitFor("Region: 2 lines."));
    q.send(" ");
    ASSERT_TRUE(q.waitFor("Region: 2 by 2."));
    ASSERT_TRUE(keys(q, {"y"}));
    EXPECT_EQ(saved(q), "abef\nghkl\n");
}

TEST(Blocks, AMismatchedRecordGoesOnToTheOlderOne)
{
    // Two records: "xy" (older) and the lines "abc", "defgh".
    Qx q(withfile("xy\nabc\ndefgh\n1\n2\n3\n"));
    ASSERT_TRUE(keys(q, {DUPNP, MARK, DOWN, COPYBLOCK}));
    ASSERT_TRUE(q.waitFor("Region: 2 lines."));
    ASSERT_TRUE(keys(q, {"y", DOWN, DOWN, PASTEBLOCK, "2"}));
    // "abc" went in, "defgh" did not fit its width: undone, then the older one.
    ASSERT_TRUE(q.waitFor("P=Previous. Save it [N]? [YNP]:"));
    EXPECT_EQ(q.row(4), "xy1") << q.dump();
    EXPECT_EQ(q.row(5), "2");
    ASSERT_TRUE(keys(q, {"n"}));
    EXPECT_EQ(saved(q), "xy\nabc\ndefgh\n1\n2\n3\n") << "no line lost";
}

// A record is not pasted into the NotePad itself: the paste says so and
// changes nothing, and no key after it lands in a record.
TEST(Blocks, NoPasteIntoTheNotePadItself)
{
    const struct {
        const char *what;
        std::string paste;
    } cases[] = {
        {"the paste options", PASTEBLOCK},
        {"a record by its number", "\x01"},   // bound to the ENTER form of ^K^V
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = withfile("one\ntwo\nthree\n");
        o.files.push_back({".qxrc", "6024 record paste\n key=^A\n"});
        Qx q(o);
        ASSERT_TRUE(keys(q, {MARK, DOWN, COPYBLOCK}));
        ASSERT_TRUE(q.waitFor("Region: 2 lines."));
        ASSERT_TRUE(keys(q, {"y", NEXTFILE, FILEEND}));
        const std::string before = notepadrows(q, 4);
        ASSERT_EQ(before, "one|two|^A||") << q.dump();
        ASSERT_TRUE(keys(q, {c.paste}));
        EXPECT_EQ(q.row(0), "Can't paste into the NotePad itself") << q.dump();
        EXPECT_FALSE(q.screen().contains("Block Paste Options"));
        EXPECT_EQ(notepadrows(q, 4), before);
    }
}

// A line of the file that holds only the byte closing a NotePad record is
// text there: the block comes back whole, also after the NotePad was shown.
TEST(Blocks, AFilesOwnRecordByteLineComesBackWithItsBlock)
{
    const std::string text = "one\ntwo\n\x01\nfour\nfive\n";
    const struct {
        const char *what;
        std::vector<std::string> keys;   // after the move, in the file
    } ways[] = {
        {"pasted at once", {}},
        {"the NotePad shown between", {NEXTFILE, NEXTFILE}},
        {"its line deleted and pasted back in the NotePad", {NEXTFILE, FILETOP, DOWN, DELLINE, "\x1b[21~", NEXTFILE}},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        Qx q(withfile(text));
        ASSERT_TRUE(keys(q, {DOWN, MARK, DOWN, DOWN, MOVEBLOCK}));
        ASSERT_TRUE(q.waitFor("Region: 3 lines."));
        ASSERT_TRUE(keys(q, {"y"}));
        for (const std::string &k : w.keys) ASSERT_TRUE(keys(q, {k}));
        ASSERT_TRUE(keys(q, {PASTEBLOCK, "1"}));
        ASSERT_TRUE(q.waitFor("Region: 3 lines."));
        ASSERT_TRUE(keys(q, {"y"}));
        EXPECT_EQ(e2e::visible(saved(q)), e2e::visible(text));
    }
}

TEST(Blocks, TheMarkSwappedAndTheRegionShown)
{
    Qx q(withfile("one\ntwo\nthree\n"));
    ASSERT_TRUE(keys(q, {MARK}));
    EXPECT_NE(q.row(0).find("Block start. Move cursor to end of block."), std::string::npos) << q.row(0);
    ASSERT_TRUE(keys(q, {DOWN, DOWN, RIGHT, SWAP}));
    EXPECT_EQ(q.cursor(), std::make_pair(1, 0));
    q.send(SWAP);
    ASSERT_TRUE(q.waitFor("Region: 3 lines. SPACE toggles view. RETURN to exit:"));
    EXPECT_EQ(q.cursor().first, 0) << "the question waits on the status row";
    ASSERT_TRUE(keys(q, {RET}));
    EXPECT_FALSE(q.cell(1, 0).reverse);
    ASSERT_TRUE(keys(q, {REVEAL}));
    EXPECT_TRUE(q.screen().contains("RETURN to exit")) << q.dump();
    ASSERT_TRUE(keys(q, {RET}));
}

TEST(Blocks, WithoutAMarkTheCommandsSaySo)
{
    for (const std::string &k : {COPYBLOCK, MOVEBLOCK, REVEAL, SWAP}) {
        Qx q(withfile("one\n"));
        ASSERT_TRUE(q.waitIdle());
        q.send(k);
        ASSERT_TRUE(q.waitFor("Block not marked. On menu use: Begin block set mark"));
    }
}

TEST(WorkRegister, FilledPastedMatchedAndDeleted)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(q.waitIdle());
    q.send(FILLX);
    ASSERT_TRUE(q.waitFor("Fill work register X:"));
    ASSERT_TRUE(keys(q, {"xy" + RET, RIGHT, PASTEX}));
    EXPECT_EQ(q.row(1), "axybc");
    EXPECT_EQ(q.cursor(), std::make_pair(1, 1)) << "the cursor does not move";
    ASSERT_TRUE(keys(q, {RIGHT, KILLX}));
    EXPECT_EQ(q.row(1), "axybc") << "no match at the cursor";
    ASSERT_TRUE(keys(q, {LEFT, KILLX}));
    EXPECT_EQ(q.row(1), "abc");
    ASSERT_TRUE(keys(q, {APPENDX}));
    EXPECT_EQ(saved(q), "abc\n");
    ASSERT_TRUE(keys(q, {NEXTFILE}));
    EXPECT_EQ(notepadrows(q, 3), "xy|^A||");
}

TEST(WorkRegister, AnEmptyRegisterChangesNothing)
{
    Qx q(withfile("abc\n"));
    ASSERT_TRUE(keys(q, {KILLX, PASTEX}));
    EXPECT_EQ(q.row(1), "abc");
    // Nothing changed: leaving asks nothing.
    q.send(QUIT);
    ASSERT_TRUE(q.waitExit());
}

TEST(NotePadCommands, DupErasedAndKilled)
{
    Qx q(withfile("one\ntwo\nthree\nfour\nfive\n"));
    ASSERT_TRUE(keys(q, {DUPNP, DUPNP}));
    EXPECT_EQ(q.cursor(), std::make_pair(3, 0)) << "each dup moves down";
    // ENTER -4: the NotePad erased, then four lines from the cursor as its record.
    ASSERT_TRUE(keys(q, {UP, UP, ENTER, "-4", DUPNP}));
    ASSERT_TRUE(keys(q, {NEXTFILE}));
    EXPECT_EQ(notepadrows(q, 6), "one|two|three|four|^A||") << q.dump();
    ASSERT_TRUE(keys(q, {ERASENP}));
    EXPECT_EQ(notepadrows(q, 2), "||") << q.dump();
    ASSERT_TRUE(keys(q, {NEXTFILE, "\x0f\r"}));
    EXPECT_EQ(q.row(1), "two") << "the line went to the NotePad";
    ASSERT_TRUE(keys(q, {NEXTFILE}));
    EXPECT_EQ(notepadrows(q, 2), "one|^A|");
}

}  // namespace

// A line moved or copied whole keeps its tabs, one line or many, through
// the kill list or the NotePad: it goes as it was stored, not as the screen
// shows it.
TEST(Blocks, ALineKeepsItsTabsWhereverItGoes)
{
    const std::string text = "first\n\trecipe one\n\trecipe two\nlast\n";
    const std::string moved = "first\n\trecipe two\n\trecipe one\nlast\n";
    const std::string copied = "first\n\trecipe one\n\trecipe two\n\trecipe one\nlast\n";
    const std::string F9 = "\x1b[20~", F10 = "\x1b[21~", KILLTONP = "\x0f\r";
    const struct {
        const char *what;
        std::initializer_list<std::string> keys;
        std::string file;
    } cases[] = {
        {"deleted and pasted below", {DOWN, DELLINE, DOWN, F10}, moved},
        {"copied with F9 and pasted", {DOWN, F9, DOWN, F10}, copied},
        {"duplicated to the NotePad and pasted as lines", {DOWN, DUPNP, DOWN, PASTEBLOCK, "1", "y"}, copied},
        {"moved to the NotePad and pasted as lines", {DOWN, KILLTONP, DOWN, PASTEBLOCK, "1", "y"}, moved},
        {"a block of one line copied and pasted as lines", {DOWN, MARK, COPYBLOCK, "y", DOWN, DOWN, PASTEBLOCK, "1", "y"},
         copied},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(text, c.keys)), e2e::visible(c.file));
    }
}

// A paste not kept takes back all it did: the blanks it padded short lines
// with and the lines it made past the end of the text.
TEST(Blocks, APasteNotKeptLeavesNothingBehind)
{
    const std::string text = "XY\nZW\nlast\n";
    const struct {
        const char *what;
        std::initializer_list<std::string> keys;
    } cases[] = {
        {"lines pasted below the end", {ENTER + "2" + DUPNP, DOWN + DOWN + DOWN + DOWN + DOWN + DOWN + DOWN + DOWN,
                                        PASTEBLOCK, "1", "n"}},
        {"columns put in right of a short line and below the end",
         {ENTER + "2" + DUPNP, DOWN + DOWN + END + RIGHT + RIGHT + RIGHT + RIGHT, PASTEBLOCK, "2", "n"}},
        {"columns put in below the end", {ENTER + "2" + DUPNP, DOWN + DOWN + DOWN + DOWN + DOWN, PASTEBLOCK, "2", "n"}},
        {"the previous record asked for, then none kept", {DUPNP, ENTER + "2" + DUPNP, DOWN + DOWN + DOWN + DOWN,
                                                           PASTEBLOCK, "1", "p", "n"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e2e::visible(savedafter(text, c.keys)), e2e::visible(text));
    }
}
