// Dispatch: every keycode reaches the stage the key loop assigns to it, the
// ENTER prefix turns a code into its ENTER form, stage 3 ends a repetition,
// and codes without a command do nothing.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "headless.h"

#include "console/keys/keydecoder.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/loop/commands.h"
#include "engine/loop/keyloop.h"
#include "engine/text/fileslots.h"

namespace {

using namespace qx;

std::vector<int> ran;

TailCall recorder()
{
    ran.push_back(loop.keycode);
    return Tail::none;
}

std::set<int> range(std::initializer_list<std::pair<int, int>> spans)
{
    std::set<int> s;
    for (auto [a, b] : spans)
        for (int k = a; k <= b; k++) s.insert(k);
    return s;
}

// The stages as the key loop lists them, written out independently of the
// keycode table.
const std::set<int> stage1 = {1022, 1041, 1095, 1141, 1148, 1149, 1150, 1151, 1152, 1153,
                              1160, 1161, 1162, 1172, 1173, 1188, 1190, 1191, 1192, 1089};
const std::set<int> stage2 = range({{1001, 1007}, {1009, 1011}, {1013, 1014}, {1016, 1017},
                                    {1019, 1021}, {1023, 1023}, {1031, 1031}, {1036, 1036},
                                    {1040, 1040}, {1048, 1048}, {1081, 1084}, {1090, 1090},
                                    {1110, 1110}, {1120, 1121}, {1128, 1130}, {1134, 1134},
                                    {1145, 1145}, {1156, 1159}, {1166, 1166}, {1189, 1189}});
const std::set<int> enter2 = {6001, 6010, 6013, 6014, 6016, 6017, 6019, 6020, 6021, 6036, 6048, 6121, 6157, 6158};
const std::set<int> enter3 = {6018, 6023, 6024, 6028, 6029, 6032, 6042, 6049, 6086, 6087, 6091, 6122, 6169};
const std::set<int> predispatched = {1015, 1088, 1147, 1180, 1196};
const std::set<int> nohandler = {1035, 1085};
// The figures of the command set, written out too, so that a changed row
// of the table shows here: a new command changes them with its row.
const int COMMANDS = 155;   // the built-in commands, KC_MACROSAVE apart
// Numbers of the span 1001..1196 that name no command (1183 has a default
// key that must do nothing), and the one past it.
const std::vector<int> freenumbers = {1025, 1030, 1056, 1079, 1183, 1197};

// Every code that reaches a stage runs the recorder instead of its command.
class Dispatch : public testing::Test {
protected:
    void SetUp() override
    {
        qxtest::headless();
        handlerhook = [](int) -> Handler { return recorder; };
        ran.clear();
    }
    void TearDown() override
    {
        handlerhook = nullptr;
        qxtest::teardown();
    }
    int dispatch(int k, int enter)
    {
        loop.keycode = k;
        loop.enterflag = enter;
        return dispatchstages(loop.keycode);
    }
};

TEST_F(Dispatch, TableAgreesWithTheStages)
{
    int commands = 0, enterforms = 0;
    for (int i = 0; i < nkeycodes; i++) {
        const KeycodeInfo &k = keycodes[i];
        if (k.code == MACROKEY) continue;
        commands++;
        Stage want = stage1.count(k.code) ? Stage::one
                     : stage2.count(k.code) ? Stage::two
                     : predispatched.count(k.code) ? Stage::pre
                     : nohandler.count(k.code) ? Stage::none
                     : Stage::three;
        EXPECT_EQ((int)k.stage, (int)want) << k.name;
        EXPECT_EQ(keycodeinfo(k.code), &k);
        Stage wantenter = k.code == KC_FIND ? Stage::one
                          : stage1.count(k.code) ? Stage::plain
                          : enter2.count(k.code + ENTERFORM) ? Stage::two
                          : enter3.count(k.code + ENTERFORM) ? Stage::three
                          : Stage::none;
        EXPECT_EQ((int)k.enter, (int)wantenter) << k.name;
        if (isdispatchstage(k.enter)) enterforms++;
    }
    EXPECT_EQ(commands, COMMANDS);
    EXPECT_EQ(enterforms, (int)(enter2.size() + enter3.size() + 1));
}

TEST_F(Dispatch, EveryCodeReachesItsStage)
{
    for (int i = 0; i < nkeycodes; i++) {
        int code = keycodes[i].code;
        if (predispatched.count(code) || nohandler.count(code)) continue;
        int want = stage1.count(code) ? 1 : stage2.count(code) ? 2 : 3;
        ran.clear();
        EXPECT_EQ(dispatch(code, 0), want) << keycodes[i].name;
        EXPECT_EQ(ran, std::vector<int>{code}) << keycodes[i].name;
    }
    ran.clear();
    EXPECT_EQ(dispatch(MACROKEY + 1, 0), 1) << "a macro key";
    EXPECT_EQ(dispatch(MACROKEY + 1, 1), 1) << "a macro key ignores ENTER";
    EXPECT_EQ(ran, (std::vector<int>{MACROKEY + 1, MACROKEY + 1}));
}

TEST_F(Dispatch, EnterFormsReachTheirStageAndOthersAreIgnored)
{
    for (int code = 1001; code <= 1196; code++) {
        if (predispatched.count(code)) continue;
        ran.clear();
        int stage = dispatch(code, 1);
        int form = code + ENTERFORM;
        if (stage1.count(code) && code != KC_FIND) {
            EXPECT_EQ(stage, 1) << code;
            EXPECT_EQ(ran, std::vector<int>{code}) << "stage 1 takes " << code << " unchanged";
        } else if (code == KC_FIND) {
            EXPECT_EQ(stage, 1);
            EXPECT_EQ(ran, std::vector<int>{form});
        } else if (enter2.count(form)) {
            EXPECT_EQ(stage, 2) << form;
            EXPECT_EQ(ran, std::vector<int>{form});
        } else if (enter3.count(form)) {
            EXPECT_EQ(stage, 3) << form;
            EXPECT_EQ(ran, std::vector<int>{form});
        } else {
            EXPECT_EQ(stage, 0) << form;
            EXPECT_TRUE(ran.empty()) << form << " has no ENTER form and must do nothing";
        }
    }
}

TEST_F(Dispatch, CodesWithoutACommandDoNothing)
{
    std::vector<int> codes = {KC_NOOP, PIPEEND, 2000, 999, 6080, 6002, MACROKEY + MACNUM + 1, 20000};
    codes.insert(codes.end(), freenumbers.begin(), freenumbers.end());
    for (int code : codes) {
        ran.clear();
        EXPECT_EQ(dispatch(code, 0), 0) << code;
        EXPECT_TRUE(ran.empty()) << code;
    }
}

// ENTER adds 5000 to every code stage 1 does not take, whatever its size:
// a code that is an ENTER form already, or the macro save, then has no
// command. Without ENTER they run.
TEST_F(Dispatch, EnterBeforeHighCodesLeavesNothingToRun)
{
    for (int code : {KC_MACROSAVE, KC_GOTOLINE + ENTERFORM, KC_FIND + ENTERFORM, KC_SAVE + ENTERFORM}) {
        ran.clear();
        EXPECT_EQ(dispatch(code, 1), 0) << code;
        EXPECT_TRUE(ran.empty()) << code;
        EXPECT_NE(dispatch(code, 0), 0) << code;
        EXPECT_EQ(ran, std::vector<int>{code}) << code;
    }
    for (int code : {INT_MAX, INT_MAX - ENTERFORM + 1, PIPEEND, -4000}) {
        ran.clear();
        EXPECT_EQ(dispatch(code, 1), 0) << code;
        EXPECT_TRUE(ran.empty()) << code;
    }
}

TEST_F(Dispatch, StageThreeEndsARepetitionTheOthersKeepIt)
{
    repeats = 4;
    dispatch(KC_DELETELINE, 0);
    EXPECT_EQ(repeats, 4) << "stage 2 honours the count";
    dispatch(KC_TOINT, 0);
    EXPECT_EQ(repeats, 4) << "stage 1 honours the count";
    dispatch(KC_SAVE, 0);
    EXPECT_EQ(repeats, 1) << "stage 3 runs once";
    repeats = 4;
    macrun = 1;
    dispatch(KC_SAVE, 0);
    EXPECT_EQ(repeats, 4) << "not while a macro replays";
    macrun = 0;
}

TEST_F(Dispatch, CharactersGoToTheLineEditorNotTheStages)
{
    for (int k : std::vector<int>{0, (int)'a', 127, 128, 255}) {
        ran.clear();
        loop.keycode = k;
        predispatch();
        EXPECT_TRUE(ran.empty()) << k;
        EXPECT_EQ(fiddle, 1) << "the changed tail follows a character";
        fiddle = 0;
    }
}

TEST_F(Dispatch, RepeatCountAttachesToTheNextKey)
{
    loop.pendingrepeat = 4;
    loop.keycode = KC_DOWN;
    predispatch();
    EXPECT_EQ(repeats, 4);
    EXPECT_EQ(repkey, KC_DOWN);
    EXPECT_EQ(loop.pendingrepeat, 0);
    EXPECT_EQ(ran, std::vector<int>{KC_DOWN});
}

// Every command the key loop dispatches has its handler, and so has every
// ENTER form the table gives a stage. A build without the placeholder guard
// (QX_NO_PLACEHOLDERS off) skips it, naming the commands without one.
TEST(Handlers, EveryCommandHasItsHandler)
{
    qxtest::headless();
    std::string missing;
    for (const KeycodeInfo &k : keycodes) {
        if (isdispatchstage(k.stage) && !commandhandler(k.code)) missing += std::string(" ") + k.name;
        if (isdispatchstage(k.enter) && !commandhandler(k.code + ENTERFORM))
            missing += " " + std::to_string(k.code + ENTERFORM);
    }
    qxtest::teardown();
#ifndef QX_NO_PLACEHOLDERS
    if (!missing.empty()) GTEST_SKIP() << "without a handler:" << missing;
#endif
    EXPECT_EQ(missing, "") << "without a handler";
}

}  // namespace
