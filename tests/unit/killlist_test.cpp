// Kill lists: what consecutive kills collect, what a paste rebuilds, the
// history of ten, the purge, and running out of room for the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard.h"
#include "pipedterminal.h"

#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/commands/notepad.h"
#include "engine/commands/search.h"
#include "engine/loop/keyloop.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::gettext;
using qxtest::puttext;
using Lines = std::vector<std::string>;

// A command as the key loop runs it: the one before it is lastkeycode.
void press(int code)
{
    lastkeycode = loop.keycode;
    loop.keycode = code;
    int k = code;
    dispatchstages(k);
}

void at(int n, int c)
{
    Crefreshh(n - lncount);
    homeit();
    curfix(c + 1, 0);
}

// A string as kept, its marks and all, but the line end of a whole line
// (the file's own here; tests of line ends look at it).
std::string kept(const char *s)
{
    LineMarks m = storedmarks(s);
    m.end = END_FILE;
    return storedwith(storedtext(s), m);
}

Lines current()
{
    Lines v;
    for (int i = 0; i < killerlen; i++) v.push_back(kept(killerlist[i]));
    return v;
}

Lines history(int e)
{
    Lines v;
    for (int i = 0; i < blocklist[e].count; i++) v.push_back(kept(blocklist[e].strings[i]));
    return v;
}

class KillList : public testing::Test {
protected:
    void SetUp() override { qxtest::headless(); }
    void TearDown() override { qxtest::teardown(); }
};

TEST_F(KillList, ConsecutiveKillsCollectAndPasteRebuildsTheText)
{
    const Lines start = {"one", "abc", "", "def", "two words", "last"};
    const struct {
        const char *what;
        int line, col;
        std::vector<int> keys;
        Lines list;
        Lines pasted;   // the text after a paste where the kills left the cursor; empty: as it was
    } cases[] = {
        {"lines", 2, 0, {KC_DELETELINE, KC_DELETELINE, KC_DELETELINE}, {"abc", "", "def"}, {}},
        {"from the middle of a line on", 2, 1, {KC_KILLTOEND}, {"bc"}, {}},
        {"on across two line ends", 2, 1, {KC_KILLTOEND, KC_KILLTOEND, KC_KILLTOEND}, {"bc", ""}, {}},
        {"and on into the next line", 2, 1, {KC_KILLTOEND, KC_KILLTOEND, KC_KILLTOEND, KC_KILLTOEND},
         {"bc", "", "def"}, {}},
        {"line ends first", 2, 3, {KC_KILLTOEND, KC_KILLTOEND, KC_KILLTOEND}, {"", "", "def"}, {}},
        {"clear, then the line ends", 2, 2, {KC_CLEARLINE, KC_KILLTOEND, KC_KILLTOEND}, {"abc", ""}, {}},
        // Each kill of text in a sequence is a string, so a line of its own.
        {"the start, then the rest", 5, 4, {KC_KILLTOSTART, KC_KILLTOEND}, {"two ", "words"},
         {"one", "abc", "", "def", "two ", "words", "", "last"}},
        // Text that ends inside a line, pasted at column 0 of a line, goes
        // in as lines above it.
        {"from column 0, the whole text", 2, 0, {KC_KILLTOEND, KC_KILLTOEND, KC_KILLTOEND, KC_KILLTOEND},
         {"abc", "", "def"}, {"one", "abc", "", "def", "", "two words", "last"}},
        {"to the start", 5, 4, {KC_KILLTOSTART}, {"two "}, {"one", "abc", "", "def", "two ", "words", "last"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        puttext(start);
        resetkilllist();
        loop.keycode = KC_NOOP;
        at(c.line, c.col);
        for (int k : c.keys) press(k);
        EXPECT_EQ(current(), c.list);
        press(KC_PASTELINE);
        EXPECT_EQ(gettext(), c.pasted.empty() ? start : c.pasted) << qxtest::dumpwindow();
    }
}

TEST_F(KillList, APasteLeavesTheCursorWhereItBegan)
{
    puttext({"a", "b", "c", "d"});
    at(2, 0);
    for (int i = 0; i < 3; i++) press(KC_DELETELINE);
    EXPECT_EQ(gettext(), (Lines{"a"}));
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(lncount, 2);
    EXPECT_EQ(curoff + col, 0);
    // The list stays: the same text again.
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{"a", "b", "c", "d", "b", "c", "d"}));
    // At the end of a non-empty line the first string joins it; on an
    // empty line the text goes in above it.
    puttext({"xy", ""});
    resetkilllist();
    addtolist("first", 0, 0);
    addtolist("second", 1, 1);
    at(1, 2);
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{"xyfirst", "second", ""}));
    at(3, 0);
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{"xyfirst", "second", "first", "second", ""}));
}

TEST_F(KillList, APasteThatCannotFitChangesNothing)
{
    // The first string would take the line past its limit: refused before
    // the line is split.
    const std::string longline(70, 'a');
    puttext({longline, "next"});
    addtolist(std::string(30, 'b').c_str(), 0, 0);
    addtolist("more", 1, 1);
    at(1, 60);
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{longline, "next"}));
}

TEST_F(KillList, AnyOtherCommandBetweenStartsANewList)
{
    puttext({"a", "b", "c", "d", "e", "f", "g", "h"});
    at(1, 0);
    press(KC_DELETELINE);
    press(KC_DOWN);
    press(KC_DELETELINE);
    EXPECT_EQ(current(), (Lines{"c"}));
    EXPECT_EQ(history(0), (Lines{"a"}));
    // Copies collect only after copies, and move the cursor down.
    at(1, 0);
    for (int i = 0; i < 5; i++) press(KC_COPYLINE);
    EXPECT_EQ(current(), (Lines{"b", "d", "e", "f", "g"}));
    EXPECT_EQ(history(0), (Lines{"c"}));
    EXPECT_EQ(lncount, 6);
    at(1, 0);
    press(KC_DELETELINE);
    press(KC_COPYLINE);
    EXPECT_EQ(current(), (Lines{"d"}));
    EXPECT_EQ(history(0), (Lines{"b"}));
    EXPECT_EQ(history(1), (Lines{"b", "d", "e", "f", "g"}));
    // A kill with the ENTER prefix ends a sequence too.
    press(KC_KILLTOEND + ENTERFORM);
    EXPECT_EQ(current(), (Lines{"e"}));
    press(KC_DELETELINE);
    EXPECT_EQ(current(), (Lines{""}));
    EXPECT_EQ(history(0), (Lines{"e"}));
}

TEST_F(KillList, ALineEndKilledAloneStartsAFreshList)
{
    // Text killed long before never comes back with the next kills.
    puttext({"old", "abc", "def"});
    at(1, 0);
    press(KC_DELETELINE);
    press(KC_DOWN);
    at(1, 3);
    press(KC_KILLTOEND);   // the line end: def joins abc
    EXPECT_EQ(gettext(), (Lines{"abcdef"}));
    press(KC_KILLTOEND);
    EXPECT_EQ(gettext(), (Lines{"abc"}));
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{"abc", "def"}));
    EXPECT_EQ(history(0), (Lines{"old"}));
}

// Before a piece joined to the line there is no line end: killing it, by
// the kill to the end or the word erase, kills nothing and changes nothing.
TEST_F(KillList, NoLineEndIsKilledBeforeAJoinedPiece)
{
    for (int code : {KC_KILLTOEND, KC_WORDERASE}) {
        resetkilllist();
        loop.keycode = KC_NOOP;
        puttext({"old", "abc", "def"});
        at(1, 0);
        press(KC_DELETELINE);
        qxtest::cutafter(0);
        at(1, 3);
        press(KC_DOWN);
        at(1, 3);
        press(code);
        EXPECT_EQ(gettext(), (Lines{"abc", "\x02" "def"})) << code;
        EXPECT_EQ(current(), (Lines{"old"})) << code;
    }
}

// Word erases gather into one string, which may grow longer than a line:
// put back whole it goes in as a long line's pieces, never cut short (nor
// written past a row's end), by the paste, the recover dialog and the
// NotePad alike.
TEST_F(KillList, AStringLongerThanALineGoesInAsItsPieces)
{
    const std::string longtext = std::string(70, 'x') + std::string(40, 'y');
    const Lines pieces = {std::string(70, 'x') + std::string(9, 'y'), "\x02" + std::string(31, 'y')};
    for (int code : {KC_PASTELINE, KC_RECOVERLINES}) {
        resetkilllist();
        puttext({"end"});
        at(1, 0);
        ASSERT_EQ(addtolist(std::string(70, 'x').c_str(), 0, 0), 1);
        ASSERT_EQ(addtolast(std::string(40, 'y').c_str()), 1);
        ASSERT_EQ(current(), (Lines{longtext}));
        if (code == KC_RECOVERLINES) {
            ASSERT_EQ(savelist(), 1);
        }
        qxtest::Keyboard keyboard;
        keyboard.type({"y"});
        press(code);
        Lines want = pieces;
        want.push_back("end");
        EXPECT_EQ(gettext(), want) << code;
    }
    std::string stored = longtext;
    char *one[1] = {stored.data()};
    EXPECT_EQ(pushlines(0, 0, one, 1), 2);
    EXPECT_EQ(qxtest::notepadtext(), (Lines{pieces[0], pieces[1], "\x01"}));
}

// A string that continues a cut keeps room for the 0x02 in its first piece,
// as the loader's pieces do, so put back after the part it was cut from it
// joins it again.
TEST_F(KillList, AStringThatContinuesACutJoinsItsPartAgain)
{
    resetkilllist();
    puttext({"abc", "p", "end"});
    qxtest::cutafter(0);
    at(2, 0);
    press(KC_DELETELINE);
    ASSERT_EQ(addtolast(std::string(100, 'y').c_str()), 1);
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{"abc", "\x02p" + std::string(MAXLN - 3, 'y'), "\x02" + std::string(103 - MAXLN, 'y'), "end"}));
}

// What a kill took from a full row goes back in where it came from: the
// row may be as full again as the loader made it, a joined piece's 0x02
// not counted against the text it holds.
TEST_F(KillList, WhatAKillTookFromAFullRowGoesBack)
{
    const std::string a(MAXLN - 1, 'A'), b(MAXLN - 2, 'B'), c(10, 'C');
    std::string words;   // a full piece of words: erased a word or blank at a time
    while ((int)words.size() < MAXLN - 2) words += words.size() % 3 == 2 ? ' ' : 'w';
    const struct {
        const char *what;
        std::string first, piece;
        int column;
        int code, times;
    } cases[] = {
        {"a word erased after the 0x02", a, b, 1, KC_WORDERASE, 1},
        {"killed to the end after the 0x02", a, b, 1, KC_KILLTOEND, 1},
        {"words erased one by one", a, words, 1, KC_WORDERASE, 2 * (MAXLN - 2) / 3},
        {"from the 0x02 itself", a, b, 0, KC_KILLTOEND, 1},
        {"killed to the end inside a full line", a, b, 5, KC_KILLTOEND, 1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        resetkilllist();
        loop.keycode = KC_NOOP;
        const bool inpiece = k.column != 5;
        puttext({k.first, k.piece, c, "next"});
        qxtest::cutafter(0);
        qxtest::cutafter(1);
        const Lines start = gettext();
        ASSERT_EQ(start, (Lines{k.first, "\x02" + k.piece, "\x02" + c, "next"}));
        at(inpiece ? 2 : 1, k.column);
        for (int i = 0; i < k.times; i++) press(k.code);
        EXPECT_EQ(gettext()[inpiece ? 1 : 0], inpiece ? "\x02" : k.first.substr(0, 5)) << qxtest::dumpwindow();
        press(KC_PASTELINE);
        EXPECT_EQ(gettext(), start) << qxtest::dumpwindow();
    }
}

TEST_F(KillList, KillToStart)
{
    puttext({"  abc def"});
    at(1, 0);
    press(KC_KILLTOSTART);
    EXPECT_EQ(killerlen, 0) << "nothing at column 0";
    EXPECT_EQ(gettext(), (Lines{"  abc def"}));
    // Auto-indent in insert mode keeps the indent on what is left.
    INDENAUTO = 1;
    insmode = 1;
    press(KC_NOOP);
    at(1, 6);
    press(KC_KILLTOSTART);
    EXPECT_EQ(gettext(), (Lines{"  def"}));
    EXPECT_EQ(current(), (Lines{"  abc "}));
    EXPECT_EQ(curoff + col, 0);
    // Past the end the whole text goes.
    puttext({"xyz", "next"});
    press(KC_NOOP);
    at(1, 6);
    press(KC_KILLTOSTART);
    EXPECT_EQ(gettext(), (Lines{"", "next"}));
    EXPECT_EQ(current(), (Lines{"xyz"}));
}

TEST_F(KillList, TheHistoryKeepsTenLists)
{
    puttext({"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11", "rest"});
    at(1, 0);
    for (int i = 0; i < 11; i++) {
        press(KC_DELETELINE);
        press(KC_NOOP);
    }
    EXPECT_EQ(current(), (Lines{"l11"}));
    press(KC_DELETELINE);   // the twelfth: l1's list falls off
    EXPECT_EQ(history(0), (Lines{"l11"}));
    EXPECT_EQ(history(9), (Lines{"l2"}));
    // The purge keeps the current list and empties both histories.
    copysrcharg("pattern");
    press(KC_MEMORYPURGE);
    EXPECT_EQ(current(), (Lines{"rest"}));
    for (int e = 0; e < KILLHISTORY; e++) EXPECT_EQ(blocklist[e].strings, nullptr);
    EXPECT_EQ(srchlistSize(), 0);
    EXPECT_EQ(recoverlinescommand().tail, Tail::none) << "nothing to offer";
    press(KC_PASTELINE);
    EXPECT_EQ(gettext(), (Lines{"rest"}));
}

TEST_F(KillList, AFullListMovesToTheHistoryAndTheKillGoesOn)
{
    MAXKILLER = 2;
    getkillercore();
    puttext({"a", "b", "c", "d"});
    at(1, 0);
    for (int i = 0; i < 3; i++) press(KC_DELETELINE);
    EXPECT_EQ(current(), (Lines{"c"}));
    EXPECT_EQ(history(0), (Lines{"a", "b"}));
    EXPECT_EQ(gettext(), (Lines{"d"}));
}

TEST_F(KillList, RecoverOffersEachListInTurn)
{
    puttext({"a", "b", "c", "d"});
    at(1, 0);
    press(KC_DELETELINE);
    press(KC_DELETELINE);
    press(KC_NOOP);
    press(KC_DELETELINE);
    press(KC_NOOP);
    press(KC_DELETELINE);   // the current list: d; the history: c, then a b
    EXPECT_EQ(gettext(), Lines{});
    // Unattended, each question reads Return, which answers N.
    EXPECT_EQ(yanklist(), 0);
    EXPECT_EQ(gettext(), Lines{});
}

TEST_F(KillList, WordKillsCollectIntoTheLastString)
{
    puttext({"x"});
    addtolast("foo");
    addtolast(" bar");
    EXPECT_EQ(current(), (Lines{"foo bar"}));
    addtolist("", 1, 0);
    addtolast("next");
    EXPECT_EQ(current(), (Lines{"foo bar", "next"}));
    // A list begun by appending starts with the empty string, which takes
    // text like any other.
    resetkilllist();
    addtolist("", 1, 0);
    addtolast("tail");
    EXPECT_EQ(current(), (Lines{"", "tail"}));
}

// Without room for the lists everything kept goes to the NotePad, the kill
// deletes nothing, and what the NotePad could not take is told.
// Without room for the lists everything kept goes to the NotePad, and what
// the NotePad could not take is told.
class KillListOutOfRoom : public qxtest::PipedTerminal {};

TEST_F(KillListOutOfRoom, AKillWithoutRoomDeletesNothing)
{
    MAXKILLER = 0;
    getkillercore();
    puttext({"a", "b", "c"});
    at(1, 1);
    press(KC_DELETELINE);
    press(KC_KILLTOEND);
    press(KC_KILLTOSTART);
    EXPECT_EQ(gettext(), (Lines{"a", "b", "c"}));
    EXPECT_EQ(killerlen, 0);
    EXPECT_NE(shown().find("Purging strings to NotePad"), std::string::npos);
}

TEST_F(KillListOutOfRoom, ThePurgeKeepsTheListsInTheNotePad)
{
    puttext({"a", "b", "c", "d"});
    at(1, 0);
    press(KC_DELETELINE);
    press(KC_DELETELINE);
    press(KC_NOOP);
    press(KC_DELETELINE);
    shown();
    addfailed();
    EXPECT_EQ(killerlen, 0);
    std::string s = shown();
    EXPECT_EQ(s.find("lost"), std::string::npos) << s;
    EXPECT_EQ(gettext(), (Lines{"d"}));
    // The older list is a record; the current one, a single line, joins it.
    Lines np = qxtest::notepadtext();
    ASSERT_GE(np.size(), 4u);
    EXPECT_EQ(Lines(np.end() - 4, np.end()), (Lines{"a", "b", "c", "\x01"}));
    EXPECT_TRUE(finfo[0].dirty);
}

TEST_F(KillListOutOfRoom, ThePurgeTellsWhatTheNotePadCouldNotTake)
{
    puttext({"a", "b", "c", "d"});
    at(1, 0);
    press(KC_DELETELINE);
    press(KC_DELETELINE);
    press(KC_NOOP);
    press(KC_DELETELINE);
    copysrcharg("pattern");
    shown();
    // No block left to put the edited file's lines into while the NotePad
    // takes the records.
    while (crBLOCK() >= 0) {}
    addfailed();
    EXPECT_EQ(killerlen, 0);
    for (int e = 0; e < KILLHISTORY; e++) EXPECT_EQ(blocklist[e].strings, nullptr);
    EXPECT_EQ(srchlistSize(), 0);
    // All three lines are lost, and said so.
    std::string s = shown();
    EXPECT_NE(s.find("Purging strings to NotePad"), std::string::npos);
    EXPECT_NE(s.find("3 killed lines lost"), std::string::npos) << s;
    EXPECT_EQ(gettext(), (Lines{"d"}));
}

}  // namespace
