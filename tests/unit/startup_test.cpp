// Start-up: the usage text, the sizes derived from the settings, and the
// walk over the command line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "headless.h"

#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/loop/commands.h"
#include "engine/loop/keyloop.h"
#include "engine/loop/startup.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"

namespace {

using namespace qx;

// The outcome of one run of the binary. out holds standard output alone, and status stays -1 until
// the child has been waited for.
struct Result {
    std::string out;
    int status = -1;
};

// Runs the built qx without any terminal: a new session, input from
// /dev/null, output to a pipe.
Result runqx(std::vector<std::string> args)
{
    // The child writes its output to fd[1] and the test reads it from fd[0].
    int fd[2];
    EXPECT_EQ(pipe(fd), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, so the child cannot reach the one the tests
        // were started from through /dev/tty either.
        setsid();
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        // Standard error is not redirected: what the child writes there goes where the test's own
        // goes and does not count in out.
        dup2(fd[1], 1);
        close(fd[0]);
        std::vector<char *> argv;
        // The pointers lead into the strings of args, which is this function's own copy and is not
        // changed again before execv. execv needs the null pointer after the last of them.
        for (auto &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(QX_BINARY, argv.data());
        // Reached only when execv fails. _exit leaves out the exit handlers and the flushing of
        // stdio buffers the child inherited from the test process; the caller sees status 127.
        _exit(127);
    }
    // The parent must give up its own write end before it reads: read reports the end of the
    // output only once no write end is open, so the loop below would otherwise wait for ever.
    close(fd[1]);
    Result r;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd[0], buf, sizeof buf)) > 0) r.out.append(buf, n);
    close(fd[0]);
    int st = 0;
    // Waiting comes after reading to the end. A child with more output than the pipe holds blocks
    // until someone reads, and would never exit if the wait came first.
    waitpid(pid, &st, 0);
    // An exit with 3 gives 3; an end by signal 11 gives 128 + 11 = 139, so a crash cannot pass for
    // the expected 0.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

// The whole output expected, compared as one string, so the blanks in the otherwise empty lines
// count as well.
const char usage[] =
    "Linux QX 25-June-2023 Static Library Version\n"
    "Documentation is located in the editor, rightmost menu.\n"
    "Command line syntax:\n"
    "\n"
    " qx --h -dir:D -set:X -term:Y -key:Z -x -m FILE -gN\n"
    "\n"
    " where each switch is described below.\n"
    "\n"
    " --h       Print this help message on the terminal.\n"
    "\n"
    " -dir:D    Use directory D for support files\n"
    "           Example: qx  -dir:/usr/local/lib/qxe/\n"
    "\n"
    " -set:X    Use setup file X\n"
    "           Example: qx  -set:/home/jane/.qxrc\n"
    "\n"
    " -term:Y   Select terminal type Y\n"
    "           Example: qx  -term:vt100\n"
    "           Example: qx  -term:vt100internal\n"
    "\n"
    " -key:Z    Use key map file Z\n"
    "           Example: qx  -key:$HOME/qx-dump.key\n"
    "\n"
    " -x        Special setup for QX running in an xterm window\n"
    "           Example: xterm -fn vga -geometry 80x25 -e qx -x &\n"
    "           Switch -x changes 'exit' to 'suspend'. 'Quit' unchanged.\n"
    "   \n"
    " -m        Setup for unix workstation mouse in an xterm window. A\n"
    "           mouse button 1 click sets the cursor. Mouse copy: click\n"
    "           button 1 then push SHIFT and drag the mouse. Mouse Paste:\n"
    "           click button middle to paste at the cursor location.\n"
    "\n"
    " FILE      A wildcard file list separated by spaces\n"
    "           Example: qx  paper.tex  p*.bib  intro.???\n"
    "\n"
    " -gN       Go to line number N after file load\n"
    "           Example: qx paper.tex -g4872\n"
    "           The -g switch applies to the file name immediately\n"
    "           preceding. One -g switch can be given for each file.\n"
    "            \n"
    " Abbreviations are possible, e.g., 'qx -s:X -t:Y -k:Z FILES'.\n"
    " More than one -set: and -key: may be supplied.\n";

TEST(Usage, PrintedByteForByteWithoutATerminal)
{
    // The first string of each list is argv[0], not the path of the program run. The list with
    // "--hqx" alone therefore asks for the help through argv[0], and the others show that anything
    // beginning with --h will do, at any position.
    const std::vector<std::vector<std::string>> asks = {
        {"qx", "--h"}, {"qx", "--help"}, {"qx", "a.txt", "--hx"}, {"--hqx"}, {"qx", "-x", "--h", "-m"}};
    for (const auto &args : asks) {
        Result r = runqx(args);
        EXPECT_EQ(r.status, 0) << args.back();
        EXPECT_EQ(r.out, usage) << args.back();
    }
}

TEST(Usage, NotPrintedForOtherArguments)
{
    // One dash or none does not ask for the help. Only the absence of the text is checked, since
    // how a run without a terminal ends is not the point here.
    for (const char *a : {"-h", "-help", "h"}) {
        Result r = runqx({"qx", a});
        EXPECT_EQ(r.out.find("Command line syntax"), std::string::npos) << a;
    }
}

TEST(Sizes, DerivedFromTheSettings)
{
    // The settings are globals shared by the tests of this process, so each case starts from the
    // defaults.
    defaultsettings();
    ROWMAX = 22;
    COLMAX = 78;
    derivesizes();
    EXPECT_EQ(MAXLN, 2048);
    EXPECT_EQ(SIZEBLOCK, 16384);
    // A stored line takes its text, its NUL and room for its marks.
    EXPECT_EQ(STOREDLEN, 2049 + MARKROOM);
    // One block and two stored lines.
    EXPECT_EQ(HEADROOM, 16384 + 2 * STOREDLEN);
    // The window needs only ROWMAX + 1 = 23 rows, so the setting of 40 stands. Below, ROWMAX 50
    // needs 51 and raises it.
    EXPECT_EQ(MAXROWS, 40);
    EXPECT_EQ(SCRSIZE, 40 * STOREDLEN);
    EXPECT_EQ(FARSCROLL, 23);

    defaultsettings();   // a terminal wider than the lines
    ROWMAX = 50;
    COLMAX = 2100;
    derivesizes();
    // The line length follows the width once that is larger: 2100 + 10 = 2110, where the setting
    // alone gives 2048.
    EXPECT_EQ(MAXLN, 2110);
    EXPECT_EQ(MAXROWS, 51);
}

TEST(Settings, EachValueIsTakenOrRefusedWithANote)
{
    struct Case {
        const char *key;
        int value;
        // The global that the key sets, so that one loop can compare it before and after.
        int *setting;
        const char *refused;   // the reason shown; nullptr when the value is taken
    };
    // Where both sides of a limit are listed they lie next to each other: lin takes 80 and refuses
    // 79, takes 1 << 20 and refuses one more. Only the value by itself is judged here; what
    // depends on other settings waits for derivesizes.
    const Case cases[] = {
        {"xms", 1, &MAXXMS, nullptr},   // the pool still holds five blocks
        {"xms", 4, &MAXXMS, nullptr},
        {"xms", 0, &MAXXMS, "out of range"},
        {"xms", -3, &MAXXMS, "out of range"},
        {"blo", 1, &SIZEKBLOCK, nullptr},   // start-up raises it to fit the lines
        {"blo", 0, &SIZEKBLOCK, "out of range"},
        {"blo", 65537, &SIZEKBLOCK, "out of range"},
        {"rig", 0, &margin, nullptr},   // no word wrap
        {"rig", -1, &margin, "out of range"},
        {"scr", 300, &TSTOPS, nullptr},   // held to the line length at start-up
        {"scr", 0, &TSTOPS, "out of range"},
        {"sea", -1, &boundarybyte, nullptr},
        {"sea", 255, &boundarybyte, nullptr},
        {"sea", 0, &boundarybyte, "0 is not allowed"},   // a typed NUL would end the line
        {"sea", -129, &boundarybyte, "out of range"},
        {"sea", 256, &boundarybyte, "out of range"},
        {"lin", 80, &MAXLN, nullptr},
        {"lin", 8191, &MAXLN, nullptr},
        {"lin", 1 << 20, &MAXLN, nullptr},
        {"lin", 79, &MAXLN, "out of range"},
        {"lin", (1 << 20) + 1, &MAXLN, "out of range"},
        {"fil", 4, &STOPS, nullptr},
        {"fil", 6, &STOPS, "not a power of two"},
        {"kil", 0, &MAXKILLER, "out of range"},
        {"inf", 1, &maxinfo, "out of range"},   // the NotePad needs a slot beside it
        {"ava", 0, &MACNUM, "out of range"},
        {"max", 0, &MAXMB, "out of range"},
        {"mos", 2, &MAXROWS, "out of range"},
        {"sta", 4, &DOSTATUS, "out of range"},
        {"bac", 3, &BACKUPS, "out of range"},
        {"imp", 0, &intexttype, "out of range"},
        {"exp", 5, &outtexttype, "out of range"},
        {"sel", 6, &KEYMODE, "out of range"},
        {"box", 5, &boxcharset, "out of range"},
        {"aut", -7, &INDENAUTO, nullptr},   // flags take any value
    };
    for (const Case &c : cases) {
        // Rows whose value is taken expect an empty notice, also right after a refused row, so
        // nothing may carry over from one row to the next.
        defaultsettings();
        const int before = *c.setting;
        const std::string what = std::string(c.key) + "=" + std::to_string(c.value);
        EXPECT_EQ(setsetting(c.key, c.value), c.refused ? 0 : 1) << what;
        if (c.refused) {
            // A refused value is not moved to the nearest limit; the setting keeps what it had.
            EXPECT_EQ(*c.setting, before) << what;
            EXPECT_EQ(std::string(settingsnotice()), "Setting " + what + " refused: " + c.refused);
        } else {
            EXPECT_EQ(*c.setting, c.value) << what;
            EXPECT_STREQ(settingsnotice(), "") << what;
        }
    }
    defaultsettings();
    // The result is 0 as for a refused value, so only the empty notice tells the two apart.
    EXPECT_EQ(setsetting("xyz", 1), 0);
    EXPECT_STREQ(settingsnotice(), "") << "an unknown key is no setting";
}

TEST(Sizes, SettingsThatDependOnEachOtherAreFittedAtStartUp)
{
    struct Case {
        // Applied in this order, before the sizes are derived; the other fields are what must
        // stand afterwards.
        std::vector<std::pair<const char *, int>> set;
        int maxln, kblock, tstops, maxrows;
        // The first note is given in full and later ones are only counted, as in "(and 2 more)".
        const char *notice;
    };
    // With lin=2048 the text of two lines alone fills 4096 bytes, exactly 4 KB, so their NULs and
    // marks push blo=1 up to 5. scr may be at most lin - 2: 2046 passes with 2048, while 2047
    // falls back to 8.
    const Case cases[] = {
        {{{"blo", 1}}, 2048, 5, 8, 40, "Setting blo=1 raised to 5 to hold two lines of lin=2048"},
        // Two stored lines of 8178 characters, with their NULs and marks, still fit 16 KB.
        {{{"lin", 8178}}, 8178, 16, 8, 40, ""},
        {{{"lin", 8179}}, 8179, 17, 8, 40, "Setting blo=16 raised to 17 to hold two lines of lin=8179"},
        {{{"blo", 8}, {"lin", 9000}}, 9000, 18, 8, 40, "Setting blo=8 raised to 18 to hold two lines of lin=9000"},
        {{{"lin", 100000}}, 100000, 196, 8, 40, "Setting blo=16 raised to 196 to hold two lines of lin=100000"},
        {{{"scr", 2046}}, 2048, 16, 2046, 40, ""},
        {{{"scr", 2047}}, 2048, 16, 8, 40, "Setting scr=2047 refused: more than lin=2048 allows"},
        {{{"scr", 4094}, {"lin", 4096}}, 4096, 16, 4094, 40, ""},   // in any order
        {{{"mos", 4096}, {"lin", 1 << 20}}, 1 << 20, 2049, 8, 40,
         "Setting mos=4096 refused: too many for lin=1048576 (and 1 more)"},
        {{{"xms", 0}, {"kil", 0}, {"blo", 1}}, 2048, 5, 8, 40, "Setting xms=0 refused: out of range (and 2 more)"},
    };
    for (const Case &c : cases) {
        defaultsettings();
        std::string what;
        for (auto [key, value] : c.set) {
            // The result is ignored on purpose: the last row sets values that are refused at once,
            // and their notes must add up with those of derivesizes.
            setsetting(key, value);
            what += std::string(key) + "=" + std::to_string(value) + " ";
        }
        // A window small enough to leave the line length and the 40 rows as the settings have
        // them.
        ROWMAX = 22;
        COLMAX = 78;
        derivesizes();
        EXPECT_EQ(MAXLN, c.maxln) << what;
        EXPECT_EQ(SIZEKBLOCK, c.kblock) << what;
        EXPECT_EQ(SIZEBLOCK, c.kblock * 1024) << what;
        // Strictly greater: a block that two stored lines fill to the last byte is too small.
        EXPECT_GT(SIZEBLOCK, 2 * STOREDLEN) << what;
        EXPECT_EQ(TSTOPS, c.tstops) << what;
        EXPECT_EQ(MAXROWS, c.maxrows) << what;
        EXPECT_STREQ(settingsnotice(), c.notice) << what;
    }

    // Fewer than five blocks asked for: the value stands, the pool has five.
    defaultsettings();
    ASSERT_EQ(setsetting("xms", 3), 1);
    derivesizes();
    XMSinit();
    EXPECT_EQ(MAXXMS, 3);
    EXPECT_EQ(MAXBLOCK, 5);
    EXPECT_STREQ(settingsnotice(), "");

    // A value set past the rc file's check is held to its range all the same.
    defaultsettings();
    // Assigned directly, so setsetting never sees it. derivesizes puts 400 in its place and words
    // the note as setsetting would.
    MAXKILLER = -1;
    derivesizes();
    EXPECT_EQ(MAXKILLER, 400);
    EXPECT_STREQ(settingsnotice(), "Setting kil=-1 refused: out of range");
    // Leaves the defaults behind for the tests that run later in this process.
    defaultsettings();
}

// Drives the walk over the arguments without a real command line: start fills cmdline and scans
// the switches, then a test calls walkargs and goes on with the handler of KC_NEXTFILE.
class Walk : public testing::Test {
protected:
    // Members rather than locals of start, because cmdline.argv points into them and the walk
    // reads it after start has returned.
    std::vector<std::string> args;
    std::vector<char *> argv;

    void SetUp() override
    {
        qxtest::Sizes s;
        // With the NotePad there is something to show even when no file on the command line loads.
        s.notepad = true;
        qxtest::headless(s);
    }
    void TearDown() override { qxtest::teardown(); }
    void start(std::vector<std::string> a)
    {
        args = std::move(a);
        // Pointers from an earlier start would lead to strings that are gone.
        argv.clear();
        for (auto &s : args) argv.push_back(s.data());
        // Unlike the argv given to main, this one has no null pointer at its end; argc alone marks
        // it.
        cmdline.argc = (int)argv.size();
        cmdline.argv = argv.data();
        // Index 0 is the program's name.
        cmdline.argpos = 1;
        scanswitches();
    }
};

TEST_F(Walk, SwitchesCountWhereverTheyStand)
{
    // Both switches stand behind the file names and are seen by the scan alone, before any walk.
    start({"qx", "a", "b", "-x", "-m"});
    EXPECT_EQ(cmdline.xswitch, 1);
    EXPECT_EQ(mouseswitch, 1);
}

TEST_F(Walk, NextFileResumesTheWalkUntilTheArgumentsEnd)
{
    // No file can be loaded here; the walk still goes argument by argument.
    start({"qx", "a", "-g5", "b", "-x"});
    // The walk stops after "a", which is argument 1, with argpos on "-g5". The next call passes
    // "-g5" and "b" and stops at 4, on "-x"; the third passes that and finds the end.
    walkargs();
    EXPECT_EQ(cmdline.argpos, 2);
    EXPECT_EQ(cmdline.moreargs, 1);
    EXPECT_EQ(cmdline.gototext[0], 0) << "the -g of a file that did not load is dropped";
    loop.keycode = KC_NEXTFILE;
    // commandhandler finds the key's function, the second pair of parentheses calls it, and
    // runtail carries out the result as it would for a typed key.
    runtail(commandhandler(KC_NEXTFILE)(), KC_NEXTFILE);
    EXPECT_EQ(cmdline.argpos, 4);
    EXPECT_EQ(cmdline.moreargs, 1);
    runtail(commandhandler(KC_NEXTFILE)(), KC_NEXTFILE);
    EXPECT_EQ(cmdline.moreargs, 0);
    EXPECT_EQ(loop.nextkey, KC_MENU) << "with only the NotePad, the menu opens";
    EXPECT_STREQ(sysfile, "NotePad");
}

TEST_F(Walk, FilesAlreadyLoadedArePassedOver)
{
    // Slot 2 is given the name and marked by hand, so "a" counts as loaded though no file was
    // read.
    ASSERT_EQ(corefinfo(2, "a"), 1);
    finfo[2].state = 1;
    start({"qx", "a", "a"});
    walkargs();
    // One call passes both arguments and ends at argpos 3, which is argc; a file that fails to
    // load, as in the test above, stops the walk instead.
    EXPECT_EQ(cmdline.argpos, 3);
    EXPECT_EQ(cmdline.moreargs, 0);
}

}  // namespace
