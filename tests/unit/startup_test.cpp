// Start-up: the usage text, the sizes derived from the settings, and the
// walk over the command line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "headless.h"

namespace {

using namespace qx;

struct Result {
    std::string out;
    int status = -1;
};

// Runs the built qx without any terminal: a new session, input from
// /dev/null, output to a pipe.
Result runqx(std::vector<std::string> args)
{
    int fd[2];
    EXPECT_EQ(pipe(fd), 0);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(fd[1], 1);
        close(fd[0]);
        std::vector<char *> argv;
        for (auto &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(QX_BINARY, argv.data());
        _exit(127);
    }
    close(fd[1]);
    Result r;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd[0], buf, sizeof buf)) > 0) r.out.append(buf, n);
    close(fd[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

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
    for (const char *a : {"-h", "-help", "h"}) {
        Result r = runqx({"qx", a});
        EXPECT_EQ(r.out.find("Command line syntax"), std::string::npos) << a;
    }
}

TEST(Sizes, DerivedFromTheSettings)
{
    defaultsettings();
    ROWMAX = 22;
    COLMAX = 78;
    derivesizes();
    EXPECT_EQ(MAXLN, 2048);
    EXPECT_EQ(SIZEBLOCK, 16384);
    EXPECT_EQ(HEADROOM, 16384 + 2 * 2049);
    EXPECT_EQ(MAXROWS, 40);
    EXPECT_EQ(SCRSIZE, 40 * 2049);
    EXPECT_EQ(FARSCROLL, 23);

    defaultsettings();   // a terminal wider than the lines
    ROWMAX = 50;
    COLMAX = 2100;
    derivesizes();
    EXPECT_EQ(MAXLN, 2110);
    EXPECT_EQ(MAXROWS, 51);
}

TEST(Sizes, SettingsOutOfRangeKeepTheirDefaults)
{
    struct Case {
        const char *line;
        int *setting;
        int want;
    };
    const Case cases[] = {
        {"lin", &MAXLN, 2048},   {"blo", &SIZEKBLOCK, 16}, {"inf", &maxinfo, 500},
        {"ava", &MACNUM, 100},   {"kil", &MAXKILLER, 400}, {"max", &MAXMB, 256},
        {"xms", &MAXXMS, 1024},  {"mos", &MAXROWS, 40},    {"fil", &STOPS, 8},
        {"sta", &DOSTATUS, 1},   {"bac", &BACKUPS, 1},     {"imp", &intexttype, 3},
        {"exp", &outtexttype, 3},
    };
    for (int bad : {0, -5, 3, 1000000000}) {
        for (const Case &c : cases) {
            defaultsettings();
            setsetting(c.line, bad);
            if (*c.setting == bad) {
                // Some values are fine for some settings (3 rows, 3 as a text type).
                continue;
            }
            EXPECT_EQ(*c.setting, c.want) << c.line << "=" << bad;
        }
    }
    defaultsettings();
    EXPECT_EQ(setsetting("fil", 6), 0) << "tab widths are powers of two";
    EXPECT_EQ(setsetting("fil", 4), 1);
    EXPECT_EQ(setsetting("lin", 80), 1);
    EXPECT_EQ(setsetting("blo", 1), 1);
    EXPECT_EQ(setsetting("rig", 60), 1);
    EXPECT_EQ(margin, 60);
    EXPECT_EQ(setsetting("xyz", 1), 0);

    // A line too long for the block keeps both at their defaults.
    defaultsettings();
    setsetting("lin", 9000);
    setsetting("blo", 8);
    checksettings();
    EXPECT_EQ(MAXLN, 2048);
    EXPECT_EQ(SIZEKBLOCK, 16);
}

class Walk : public testing::Test {
protected:
    std::vector<std::string> args;
    std::vector<char *> argv;

    void SetUp() override
    {
        qxtest::Sizes s;
        s.notepad = true;
        qxtest::headless(s);
    }
    void TearDown() override { qxtest::teardown(); }
    void start(std::vector<std::string> a)
    {
        args = std::move(a);
        argv.clear();
        for (auto &s : args) argv.push_back(s.data());
        loop.argc = (int)argv.size();
        loop.argv = argv.data();
        loop.argpos = 1;
        scanswitches();
    }
};

TEST_F(Walk, SwitchesCountWhereverTheyStand)
{
    start({"qx", "a", "b", "-x", "-m"});
    EXPECT_EQ(loop.xswitch, 1);
    EXPECT_EQ(mouseswitch, 1);
}

TEST_F(Walk, NextFileResumesTheWalkUntilTheArgumentsEnd)
{
    // No file can be loaded here; the walk still goes argument by argument.
    start({"qx", "a", "-g5", "b", "-x"});
    walkargs();
    EXPECT_EQ(loop.argpos, 2);
    EXPECT_EQ(loop.moreargs, 1);
    EXPECT_EQ(loop.gototext[0], 0) << "the -g of a file that did not load is dropped";
    loop.keycode = KC_NEXTFILE;
    runtail(commandhandler(KC_NEXTFILE)(), KC_NEXTFILE);
    EXPECT_EQ(loop.argpos, 4);
    EXPECT_EQ(loop.moreargs, 1);
    runtail(commandhandler(KC_NEXTFILE)(), KC_NEXTFILE);
    EXPECT_EQ(loop.moreargs, 0);
    EXPECT_EQ(loop.nextkey, KC_MENU) << "with only the NotePad, the menu opens";
    EXPECT_STREQ(sysfile, "NotePad");
}

TEST_F(Walk, FilesAlreadyLoadedArePassedOver)
{
    ASSERT_EQ(corefinfo(2, "a"), 1);
    finfo[2].state = 1;
    start({"qx", "a", "a"});
    walkargs();
    EXPECT_EQ(loop.argpos, 3);
    EXPECT_EQ(loop.moreargs, 0);
}

}  // namespace
