// The key tutor's and the macro library editor's lists: what each entry
// shows, hides and stands for, and where a list opens again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "keyboard.h"
#include "tempfolder.h"

#include "console/config/keytutor.h"
#include "console/config/rcfile.h"
#include "console/dialogs/menus.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace {

using namespace qx;
using qxtest::writebytes;

struct Entry {
    std::string text, hidden;
    int code;
    bool operator==(const Entry &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Entry &e)
{
    return o << "{\"" << e.text << "\", \"" << e.hidden << "\", " << e.code << "}";
}

class KeyTutorLists : public testing::Test {
protected:
    qxtest::TempFolder folder;

    void SetUp() override
    {
        qxtest::headless();
        sorttable();
        for (auto [g, name] : {std::pair{&USERFILE, ".qxrc"}, {&KEYMAPDAT, "keymap.dat"}}) {
            std::free(*g);
            newcore(g, (folder / name).c_str());
        }
    }
    void TearDown() override
    {
        macabort();
        macbuf = macrobuf[0];
        qxtest::teardown();
    }
    void setmacro(int n, const std::string &text)
    {
        std::free(macrobuf[n]);
        macrobuf[n] = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(macrobuf[n], text.c_str(), text.size() + 1);
        macromax[n] = (int)text.size();
    }
    std::vector<Entry> built(bool macros)
    {
        HeapMenu list{MAXLISTENTRIES};
        EXPECT_TRUE(list.grow());
        EXPECT_TRUE(macros ? buildmacros(list) : buildtutor(list));
        std::vector<Entry> out;
        for (int i = 0; i < list.n; i++)
            out.push_back({list.items[i].text, list.items[i].hidden ? list.items[i].hidden : "<none>",
                           list.items[i].code});
        EXPECT_EQ(list.items[list.n].text, nullptr) << "the list is ended";
        releaseMenu(list.items, list.n);
        return out;
    }
    // edit_Keys_and_Macros with these keys typed one by one.
    int run(int which, std::vector<std::string> keys)
    {
        qxtest::Keyboard kb;
        kb.type(keys);
        keysflag = which;
        int r = edit_Keys_and_Macros();
        EXPECT_EQ(kb.finish(), (int)keys.size()) << "every key read";
        return r;
    }
};

// A command line of keymap.dat shows the name of the command's first key in
// nine columns and the description; a note in brackets and the keycode are
// hidden. Lines that name no command below the macro keys are passed over.
TEST_F(KeyTutorLists, TheTutorListsTheCommandsOfKeymapDat)
{
    ASSERT_EQ(identifytutorkey(KC_SAVE), "^K^S");
    ASSERT_EQ(identifytutorkey(KC_KEYCONFLICT), "") << "the fixture needs a command without a key";
    const std::string quit = identifytutorkey(KC_QUIT);
    ASSERT_FALSE(quit.empty());
    writebytes(KEYMAPDAT, "; comment\n"
                          "1032 Save the file [KC_SAVE]\n"
                          "1184   Key conflict report\n"
                          "15001 A macro key\n"
                          " 1033 indented\n"
                          "Q1 a letter first\n"
                          "0 === a heading ===\n"
                          "1080 Quit [now] or later\n");
    std::string pad = quit;
    pad.resize(9, ' ');
    const std::vector<Entry> want = {
        {"^K^S      Save the file", "[KC_SAVE]{1032}", KC_SAVE},
        {"          Key conflict report", "[]{1184}", KC_KEYCONFLICT},
        {"          === a heading ===", "[]{0}", 0},
        {pad + " Quit", "[now] or later{1080}", KC_QUIT},
    };
    std::vector<Entry> got = built(false);
    EXPECT_EQ(built(false), want);
}

// A description longer than the screen is wide still leaves a window that
// fits: its row is cut.
TEST_F(KeyTutorLists, ALongDescriptionStillFits)
{
    writebytes(KEYMAPDAT, "1032 " + std::string(300, 'd') + "\n1080 Quit\n");
    EXPECT_EQ(run(KC_KEYTUTOR, {"\x1bOB", "."}), -2);
    EXPECT_EQ(keysflag, KC_QUIT);
}

// With macros 2 and 7 saved, macro 7 with a tool title: each macro's title,
// its tool title when it has one, and its keys, every entry carrying the
// macro's keycode, so that "+" adds a key to that macro.
TEST_F(KeyTutorLists, TheMacroLibraryListsEachMacroWithItsTitles)
{
    writebytes(USERFILE, "15007 Seventh [MACROKEY+7]\n tool=Run seven\n macro=cd\n");
    setmacro(2, "ab");
    setmacro(7, "cd");
    const std::vector<Entry> want = {
        {"Macro 2: Untitled", "[15002]", MACROKEY + 2}, {" macro=ab", "[15002]", MACROKEY + 2},
        {"Macro 7: Seventh", "[15007]", MACROKEY + 7},  {"Tools: Run seven", "[15007]", MACROKEY + 7},
        {" macro=cd", "[15007]", MACROKEY + 7},
    };
    EXPECT_EQ(built(true), want);

    SCOPED_TRACE("the recording comes first, under the replay key");
    setmacro(0, "x");
    std::vector<Entry> got = built(true);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], (Entry{"Macro 0: Default Macro (key F7)", "[1022]", KC_MACRORUN}));
    EXPECT_EQ(got[1], (Entry{" macro=x", "[1022]", KC_MACRORUN}));
}

// A long macro's keys are cut to fit a row; without an rc file there are no
// tool titles, and nothing waits for a key over it.
TEST_F(KeyTutorLists, ALongMacroWithoutAnRcFile)
{
    setmacro(1, std::string(300, 'z'));
    std::vector<Entry> got = built(true);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].text, " macro=" + std::string(COLMAX - 5 - 7, 'z'));
    EXPECT_EQ(got[1].hidden, "[15001]");
}

// Nothing to list: said, and the result 1; the tutor without keymap.dat
// falls back to the macros.
TEST_F(KeyTutorLists, NothingToList)
{
    EXPECT_EQ(run(KC_MACROTOOLS, {"\r"}), 1) << "after a key";
    EXPECT_EQ(run(KC_KEYTUTOR, {"\r", "\r"}), 1) << "no keymap.dat and no macro: two notices";
    setmacro(3, "q");
    qxtest::Keyboard kb;
    kb.type({"\r"});
    EXPECT_EQ(built(false).size(), 2u) << "no keymap.dat: the macros";
}

// "." picks the current entry's keycode; "+" given up, or a title left as
// it was, picks none. A list opens where it was left, or on its last entry
// when it has become shorter.
TEST_F(KeyTutorLists, WhatEndsTheListAndWhereItOpens)
{
    setmacro(2, "ab");
    setmacro(7, "cd");
    EXPECT_EQ(run(KC_MACROTOOLS, {"\x1bOB", "\x1bOB", "."}), -2);
    EXPECT_EQ(keysflag, MACROKEY + 7);
    EXPECT_EQ(run(KC_MACROTOOLS, {"+", "\x03", "\r"}), -2) << "no key captured";
    EXPECT_EQ(keysflag, 0) << "nothing to run";
    EXPECT_EQ(run(KC_MACROTOOLS, {"\x1bOB", "\x1bOB", " "}), 0);
    macromax[7] = 0;
    EXPECT_EQ(run(KC_MACROTOOLS, {"."}), -2);
    EXPECT_EQ(keysflag, MACROKEY + 2) << "the last entry";
}

}  // namespace
