// File slots: many files edited, moved in and switched between keep their
// own text; closing and the previous-file key find the slot below; reload
// and rename keep what they cannot replace.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tempfolder.h"

#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/commands/blockmarks.h"
#include "engine/commands/cursor.h"
#include "engine/files/filecommands.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace {

using namespace qx;
using qxtest::gettext;
using qxtest::readbytes;
using qxtest::writebytes;

// Puts a newline after each line, the last one too, so {"x", "", ""} becomes "x\n\n\n" and an
// empty vector an empty file. The tests use it both for the files they open and for the bytes they
// expect after a save.
std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (auto &l : v) s += l + "\n";
    return s;
}

// Works on the editor's global state: the slot table, the line store and the screen rows. Each
// test therefore sets up the slots it needs, by open or useslots, before it relies on curfile.
class FileSlots : public qxtest::FileTest {
protected:

    // Writes the file to disk first, so openfile finds it there. The tests use the result as the
    // index of the slot that holds the text.
    int open(const std::string &name, const std::vector<std::string> &text)
    {
        std::string path = tmp / name;
        writebytes(path, joined(text));
        return qxtest::openfile(path);
    }

    // Only the NotePad and the given slots are in use, each empty; the
    // current one is `current`.
    void useslots(std::initializer_list<int> slots, int current)
    {
        // Starts at 1 because slot 0 is the NotePad, which stays in use in these tests even when
        // nothing else is open.
        for (int i = 1; i < maxinfo; i++) killfinfo(&finfo[i]);
        for (int s : slots) {
            corefinfo(s, ("slot" + std::to_string(s)).c_str());
            finfo[s].state = 1;
        }
        // The slot becomes current before the line store is emptied and the slot's state is
        // fetched, so what a previous scenario left in the store does not count as this slot's
        // text.
        setfile(current);
        emptylinestore();
        getfinfo(&textchanged);
    }

    // Types a line by writing straight into screen row r, past the key commands. That is why
    // lastline and textchanged are set by hand here: a row below the end of the text makes the
    // text longer, and the rows between count as empty lines. The text is copied without a length
    // check, so it must fit a screen row.
    void edit(int r, const std::string &text)
    {
        if (rowline(r) > lastline) lastline = rowline(r);
        std::strcpy(line[r], text.c_str());
        textchanged = 1;
    }
};

// The slots are set up afresh before each close, since a close frees the slot it leaves. The slot
// numbers have gaps on purpose: a search that merely added or subtracted one would land on a free
// slot.
TEST_F(FileSlots, CloseAndPreviousFileSearchDownward)
{
    useslots({3, 7}, 3);
    runtail(closetail(0), KC_CLOSE);
    EXPECT_EQ(curfile, 7) << "the next slot above";

    useslots({3, 7}, 7);
    runtail(closetail(0), KC_CLOSE);
    EXPECT_EQ(curfile, 3) << "nothing above: the nearest slot below, past the free ones";

    useslots({1, 3}, 3);
    // The file commands take no arguments; the key, and the number given with its ENTER form, are
    // passed in loop.keycode and sysarg, which must be set before the call.
    loop.keycode = KC_PREVFILE;
    runtail(prevfilecommand(), KC_PREVFILE);
    EXPECT_EQ(curfile, 1) << "slot 2 is free";
    runtail(prevfilecommand(), KC_PREVFILE);
    EXPECT_EQ(curfile, 0);
    runtail(prevfilecommand(), KC_PREVFILE);
    EXPECT_EQ(curfile, 3) << "from the NotePad round to the highest slot";

    loop.keycode = KC_PREVFILE + ENTERFORM;
    // From slot 3, two single steps back would go by way of slot 1 to the NotePad. The expected
    // slot is 1, so the number is not a count of steps back.
    sysarg = 2;
    runtail(prevfilecommand(), KC_PREVFILE + ENTERFORM);
    EXPECT_EQ(curfile, 1);

    loop.keycode = KC_NEXTFILE;
    useslots({1, 3}, 3);
    runtail(nextfilecommand(), KC_NEXTFILE);
    EXPECT_EQ(curfile, 0) << "the highest slot wraps to the NotePad";
    loop.keycode = KC_NEXTFILE + ENTERFORM;
    useslots({1, 3}, 3);
    // The start is slot 3 again, where a plain next-file key would wrap to 0. Reaching 1 shows
    // that the zero turned the direction round.
    sysarg = 0;
    runtail(nextfilecommand(), KC_NEXTFILE + ENTERFORM);
    EXPECT_EQ(curfile, 1) << "ENTER 0 is the previous file";
}

// With no other slot to go to, the NotePad is emptied but not freed: its state stays 1 and it
// keeps its name, whereas closing another slot sets its state to 0.
TEST_F(FileSlots, ClosingTheOnlyFileEmptiesTheNotePad)
{
    useslots({}, 0);
    qxtest::puttext({"note"});
    runtail(closetail(0), KC_CLOSE);
    EXPECT_EQ(curfile, 0);
    EXPECT_TRUE(gettext().empty());
    EXPECT_EQ(finfo[0].state, 1);
    EXPECT_STREQ(finfo[0].name, NOTEPAD);
}

TEST_F(FileSlots, ReusedSlotStartsClean)
{
    int s = open("a", {"1", "2", "3"});
    // Gives cursor line, column and mark values other than zero and stores them in the slot, so
    // anything the close or getslot failed to clear would show in the loop below.
    movecursorlines(2);
    col = 5;
    markset = 1;
    savefinfo(1);
    runtail(closetail(0), KC_CLOSE);
    ASSERT_EQ(finfo[s].state, 0);
    int r = getslot();
    // The fields are checked only if getslot hands back the very slot just closed; a slot never
    // used before would prove nothing about clearing.
    ASSERT_EQ(r, s);
    const FileInfo &f = finfo[r];
    for (int v : {f.row, f.col, f.lncount, f.lowblocks, f.blocks, f.dirty, f.curoff, f.markset, f.markcol,
                  f.markline, f.lastline})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(f.name, nullptr);
}

TEST_F(FileSlots, ManyFilesEditedMovedAndSwitched)
{
    // Open several files, edit them, go far in each and switch many times;
    // every file saved at the end holds exactly its expected text.
    std::mt19937 rng(2024);
    // The expected lines of each file by slot number, changed in step with the editor and compared
    // with it after every step. The generator has a fixed seed, so a failing step number can be
    // reached again.
    std::map<int, std::vector<std::string>> model;
    std::map<int, std::string> path;
    // Makes n numbered lines filled up to width, the letter changing from line to line: with width
    // 8 the first two are "1:aaaaaa" and "2:bbbbbb". About one in seven is then emptied, so blank
    // lines occur inside the text as well.
    auto make = [&](int n, int width) {
        std::vector<std::string> v;
        for (int i = 0; i < n; i++) {
            std::string l = std::to_string(i + 1) + ":";
            l.resize(width, (char)('a' + i % 26));
            if (rng() % 7 == 0) l.clear();
            v.push_back(l);
        }
        return v;
    };
    std::vector<std::vector<std::string>> texts = {make(5, 8), make(300, 20), make(1200, 30), {"x", "", ""}, {},
                                                   make(60, 70)};
    for (size_t i = 0; i < texts.size(); i++) {
        int s = open("file" + std::to_string(i), texts[i]);
        model[s] = texts[i];
        path[s] = tmp / ("file" + std::to_string(i));
    }
    // Holds just the files opened above, so the random switches never go to the NotePad, which has
    // no entry in the model.
    std::vector<int> slots;
    for (auto &m : model) slots.push_back(m.first);
    for (int step = 0; step < 600; step++) {
        int op = (int)(rng() % 8);
        std::vector<std::string> &want = model[curfile];
        switch (op) {
        case 0: qxtest::switchslot(slots[rng() % slots.size()]); break;
        case 1: eofile(); break;
        case 2: topfile(); break;
        case 3: movecursorlines((int)(rng() % 2000) - 1000); break;
        case 4: pagewindow(rng() % 2 ? 1 : -1); break;
        case 5: windowdown(); break;
        case 6:
        case 7: {
            int r = (int)(rng() % (ROWMAX + 1));
            int n = rowline(r);
            std::string text = "e" + std::to_string(step);
            if (n > (int)want.size() + 3) break;   // stay near the end of the text
            while ((int)want.size() < n) want.push_back("");
            want[n - 1] = text;
            edit(r, text);
            break;
        }
        }
        // Looks the model up again by curfile instead of using want, which after a switch still
        // refers to the file just left.
        ASSERT_EQ(gettext(), model[curfile]) << "step " << step << " op " << op << " slot " << curfile;
        ASSERT_EQ(lastline, (int)model[curfile].size()) << "step " << step;
    }
    for (int s : slots) {
        qxtest::switchslot(s);
        ASSERT_EQ(curfile, s);
        ASSERT_EQ(savecurrent(), 1);
        EXPECT_EQ(readbytes(path[s]), joined(model[s])) << path[s];
    }
    EXPECT_EQ(isdirty(), 0);
}

TEST_F(FileSlots, NoBlockToLeaveTheFileKeepsItCurrent)
{
    std::vector<std::string> text;
    for (int i = 0; i < 200; i++) text.push_back("line " + std::to_string(i));
    int s = open("big", text);
    movecursorlines(100);
    // Takes blocks until the pool has none left, so the switch below finds nowhere to put the text
    // of the file it would leave. It must then give up with slot, text and cursor line (1 + 100 =
    // 101) unchanged.
    while (crBLOCK() >= 0) {}
    runtail(switchto(0), KC_NEXTFILE);
    EXPECT_EQ(curfile, s);
    EXPECT_EQ(gettext(), text);
    EXPECT_EQ(rowline(row), 101);
}

TEST_F(FileSlots, APartialLoadLeavesBlocksToReachAndSaveEveryFile)
{
    // A pool of 40 blocks of 1 KiB; a file too big for it is kept in part.
    qxtest::teardown();
    qxtest::Sizes small;
    small.xms = 40;
    qxtest::headless(small);
    ASSERT_GT(LOADRESERVE, 1);
    std::vector<std::string> a = {"a1", "a2", "a3"}, big;
    // These lines come to about 80 KB, roughly twice what the 40 blocks can hold, so the load
    // cannot be complete.
    for (int i = 0; i < 3000; i++) big.push_back("big " + std::to_string(i) + std::string(20, 'b'));
    int sa = open("a", a);
    edit(1, "A2");
    a[1] = "A2";
    answer("y");   // "No blocks. Proceed"
    int sb = open("big", big);
    ASSERT_NE(sb, sa);
    EXPECT_STREQ(finfo[sb].name, UNTITLED);
    // How many lines fit depends on the pool, so the expected text is taken from what was loaded;
    // the two size checks make sure it is a real part, neither next to nothing nor the whole.
    std::vector<std::string> b = gettext();
    ASSERT_GT(b.size(), 100u);
    ASSERT_LT(b.size(), big.size());

    // Edits in both, switches back and forth, far moves in the big one.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        movecursorlines(400);
        edit(row, "edited " + std::to_string(round));
        b[rowline(row) - 1] = line[row];
        qxtest::switchslot(sa);
        ASSERT_EQ(curfile, sa);
        ASSERT_EQ(gettext(), a);
        edit(0, "a" + std::to_string(round));
        a[0] = line[0];
        qxtest::switchslot(0);
        ASSERT_EQ(curfile, 0);
        qxtest::switchslot(sb);
        ASSERT_EQ(curfile, sb);
        ASSERT_EQ(gettext(), b);
        // Going to the end and back moves through the whole text while the pool is nearly full,
        // and leaves the cursor at the top for the next round.
        eofile();
        topfile();
    }

    // Both saved, the big one under a name of its own; the quit check then
    // lists only the big one, whose slot is still "UnTitled".
    std::strcpy(promptanswer, (tmp / "big.part").c_str());
    ASSERT_EQ(writeunderenter().tail, Tail::none);
    EXPECT_EQ(readbytes(tmp / "big.part"), joined(b));
    qxtest::switchslot(sa);
    ASSERT_EQ(curfile, sa);
    ASSERT_EQ(savecurrent(), 1);
    EXPECT_EQ(readbytes(tmp / "a"), joined(a));
    qxtest::switchslot(sb);
    ASSERT_EQ(curfile, sb);
    EXPECT_EQ(finfo[sa].dirty, 0);
    EXPECT_EQ(finfo[sb].dirty, 1);
    // Copies the current file's changed flag into its slot, where the quit check can find it.
    savefinfo(textchanged);
    answer("y");
    EXPECT_EQ(showdirty(), 0) << "\"Quit Editor\" answered yes";
}

TEST_F(FileSlots, AFullPoolNeverTrapsTheUserInOneFile)
{
    // After a partial load fills the pool, any mix of moves, edits, new and
    // deleted lines and switches, which leaves the amount of text about as
    // it was, keeps every file reachable and whole.
    qxtest::teardown();
    qxtest::Sizes small;
    small.xms = 40;
    qxtest::headless(small);
    std::mt19937 rng(11);
    std::map<int, std::vector<std::string>> model;
    std::vector<std::string> big, mid;
    for (int i = 0; i < 3000; i++) big.push_back("big " + std::to_string(i) + std::string(rng() % 40, 'b'));
    for (int i = 0; i < 150; i++) mid.push_back("mid " + std::to_string(i) + std::string(rng() % 60, 'm'));
    int sm = open("mid", mid);
    model[sm] = mid;
    model[0] = {};
    answer("y");
    int sb = open("big", big);
    model[sb] = gettext();
    // The size each text hovers around. Lines are deleted only while a text is longer than this,
    // otherwise one is added: the 150 lines of "mid" go to 151 and back. The NotePad starts empty
    // and first grows to 3.
    std::map<int, size_t> start = {{0, 3}, {sm, mid.size()}, {sb, model[sb].size()}};
    std::vector<int> slots = {0, sm, sb};
    int switches = 0;
    for (int step = 0; step < 2000; step++) {
        std::vector<std::string> &want = model[curfile];
        int op = (int)(rng() % 7);
        int n = rowline(row);
        switch (op) {
        case 0:
        case 1: {
            int to = slots[rng() % slots.size()];
            qxtest::switchslot(to);
            ASSERT_EQ(curfile, to) << "step " << step << ": no blocks to leave the file";
            switches++;
            break;
        }
        case 2: movecursorlines((int)(rng() % 600) - 300); break;
        case 3: rng() % 2 ? eofile() : topfile(); break;
        // Keeping the length means the edit asks for no more room than the old line took.
        case 4: {
            // A changed line of the same length.
            if (n > (int)want.size()) break;
            std::string text = want[n - 1];
            for (char &c : text) c = (char)('A' + rng() % 26);
            want[n - 1] = text;
            edit(row, text);
            break;
        }
        case 5:
        case 6:
            if (n <= (int)want.size() && want.size() > start[curfile]) {
                want.erase(want.begin() + (n - 1));
                delln(transitline);
                textchanged = 1;
            } else if (n <= (int)want.size() + 1) {
                std::string text = "n" + std::to_string(step) + std::string(rng() % 30, 'n');
                // addln inserts at the cursor line, so the model inserts at n - 1. With the cursor
                // one line past the end this appends.
                ASSERT_EQ(addln(text.c_str(), 0), 1) << "step " << step;
                want.insert(want.begin() + (n - 1), text);
                textchanged = 1;
            }
            break;
        }
        ASSERT_EQ(gettext(), model[curfile]) << "step " << step << " op " << op << " slot " << curfile;
    }
    // Two of seven operations are switches, about 570 in 2000 steps, so the bound catches a run
    // that hardly tested them.
    EXPECT_GT(switches, 300);
    for (int s : {sm, sb}) {
        qxtest::switchslot(s);
        ASSERT_EQ(curfile, s);
        std::strcpy(promptanswer, (tmp / ("saved" + std::to_string(s))).c_str());
        ASSERT_EQ(writeunderenter().tail, Tail::none);
        EXPECT_EQ(readbytes(tmp / ("saved" + std::to_string(s))), joined(model[s]));
    }
}

TEST_F(FileSlots, ReloadReplacesTextOrKeepsIt)
{
    std::vector<std::string> text;
    for (int i = 0; i < 100; i++) text.push_back("v1 " + std::to_string(i));
    int s = open("r", text);
    movecursorlines(49);
    edit(row, "changed");
    std::vector<std::string> v2 = text;
    // Turns "v1 7" into "v2 7", so each line tells which version it came from.
    for (auto &l : v2) l[1] = '2';
    writebytes(tmp / "r", joined(v2));
    answer("y");   // discard the edit
    loop.keycode = KC_RELOAD;
    runtail(reloadcommand(), KC_RELOAD);
    EXPECT_NE(curfile, s) << "a new slot holds the disk version";
    EXPECT_EQ(finfo[s].state, 0);
    EXPECT_EQ(gettext(), v2);
    EXPECT_EQ(lncount, 50);
    EXPECT_EQ(textchanged, 0);

    // Deleted on disk: the text stays and no new file is offered.
    int now = curfile;
    unlink((tmp / "r").c_str());
    answer("y");   // an answer the "New File" question must not take
    runtail(reloadcommand(), KC_RELOAD);
    EXPECT_EQ(curfile, now);
    EXPECT_EQ(gettext(), v2);
    EXPECT_EQ(std::string(finfo[now].name), tmp / "r");
    EXPECT_EQ(usedfiles(), 3) << "NotePad, the first slot and this one";
    EXPECT_EQ(loop.reloadslot, -1);
}

TEST_F(FileSlots, AlreadyLoadedSwitchesOrLoadsACopy)
{
    int s = open("dup", {"d"});
    qxtest::openfile(tmp / "other");   // does not exist: "New File" answered no
    EXPECT_EQ(curfile, s);
    int t = open("x", {"x"});
    qxtest::openfile(tmp / "dup");
    EXPECT_EQ(curfile, s) << "answered no: the slot that has it";
    // Goes back to the other file first, so that staying put, switching to the loaded slot and
    // loading a copy would each give a different curfile.
    qxtest::switchslot(t);
    answer("y");
    qxtest::openfile(tmp / "dup");
    EXPECT_NE(curfile, s);
    EXPECT_NE(curfile, t);
    EXPECT_EQ(gettext(), std::vector<std::string>{"d"});
}

TEST_F(FileSlots, QuitCheckSeesChangesInEverySlot)
{
    int a = open("a", {"a"});
    open("b", {"b"});
    EXPECT_EQ(showdirty(), 0);
    qxtest::switchslot(a);
    edit(0, "A");
    // Leaving the edited file makes the unchanged NotePad current, so the change can be found only
    // by looking through the slots.
    qxtest::switchslot(0);
    EXPECT_EQ(isdirty(), 1);
    EXPECT_EQ(showdirty(), 1) << "\"Quit Editor\" answered no";
    answer("y");
    EXPECT_EQ(showdirty(), 0);
}

TEST_F(FileSlots, NewFileAndRename)
{
    runtail(newfilecommand(), KC_NEWFILE);
    EXPECT_STREQ(sysfile, UNTITLED);
    EXPECT_STREQ(finfo[curfile].name, UNTITLED);
    EXPECT_EQ(lastline, 0);
    int s = curfile;
    // Renames without the prompt, giving the slot a name that the cancelled prompt below must
    // leave as it is.
    ASSERT_EQ(renameslot(s, "new name"), 1);
    EXPECT_STREQ(finfo[s].name, "new name");
    runtail(renamecommand(), KC_RENAME);   // the prompt is cancelled
    EXPECT_STREQ(finfo[s].name, "new name");
    EXPECT_EQ(finfo[s].state, 1);
}

}  // namespace
