// The installed editor: the build installs the programs and every support
// file into one folder, and qx, started through a link in PATH from another
// working folder, finds its support files there by itself. The prefix is
// made by the InstallForTests setup test (ctest runs it first).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

namespace fs = std::filesystem;
using e2e::Qx;
using namespace keys;

const std::string INSTALLED = std::string(QX_PREFIX) + "/lib/qxe";
const std::string MENU = "\x1f";   // ^_

// The files qx and its Help menu read from the support folder, beside the
// programs. Whatever else the source's support folder holds is checked too.
const char *const supportfiles[] = {
    "SYSqx.rc",      "keymap.dat",  "emacs.keys",  "wdstar.keys", "wdperf.keys",
    "editnice.keys", "qxkeys.keys", "printfilter", "qxhelpbu.exe", "qxhelp.htm",
};
const char *const programs[] = {"qx", "qxhelpbu.exe", "printfilter"};

bool executable(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Both the build folder and the installed folder hold every support file,
// the same bytes as the source's, and the programs can be run.
TEST(InstallFolder, EverySupportFileBesideTheBuiltAndTheInstalledQx)
{
    ASSERT_TRUE(fs::is_directory(INSTALLED)) << INSTALLED << ": run through ctest, which installs first";
    for (const std::string &folder : {std::string(QX_BUILT), INSTALLED}) {
        SCOPED_TRACE(folder);
        for (const char *name : supportfiles) EXPECT_TRUE(fs::is_regular_file(folder + "/" + name)) << name;
        for (const char *name : programs) EXPECT_TRUE(executable(folder + "/" + name)) << name;
        for (const fs::directory_entry &e : fs::directory_iterator(QX_SUPPORT_SOURCE)) {
            const std::string name = e.path().filename();
            if (name == "CMakeLists.txt" || !e.is_regular_file()) continue;
            EXPECT_EQ(readfile(folder + "/" + name), readfile(e.path())) << name;
        }
    }
    EXPECT_EQ(readfile(INSTALLED + "/qxhelpbu.exe"), readfile(std::string(QX_BUILT) + "/qxhelpbu.exe"));
}

// Each test gets a folder for PATH that holds a link to the installed qx,
// as a user makes one, and a stand-in printing command that keeps what it
// is given in the home folder.
class InstalledQx : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::is_directory(INSTALLED)) << INSTALLED << ": run through ctest, which installs first";
        std::string tmpl = (fs::temp_directory_path() / "qx-path-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        bin_ = tmpl;
        ASSERT_EQ(symlink((INSTALLED + "/qx").c_str(), (bin_ + "/qx").c_str()), 0);
        std::ofstream(bin_ + "/lp") << "#!/bin/sh\ncp \"$1\" \"$HOME/printed\"\n";
        chmod((bin_ + "/lp").c_str(), 0755);
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!bin_.empty()) fs::remove_all(bin_, ec);
    }

    // qx started by its bare name, as from a shell, editing a.txt.
    e2e::Options options(const std::string &text) const
    {
        e2e::Options o = withfile(text);
        o.program = bin_ + "/qx";
        o.env = {{"PATH", bin_ + ":/usr/bin:/bin"}};
        return o;
    }

    std::string bin_;
};

// The first run with no rc file anywhere takes the system rc file's
// settings and leaves a copy of it as the user's own.
TEST_F(InstalledQx, TheFirstRunCopiesTheSystemRcFile)
{
    Umask mask(022);
    Qx q(options("hello\n"));
    ASSERT_TRUE(q.waitFor("hello"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(readfile(q.home() + "/.qxrc"), readfile(INSTALLED + "/SYSqx.rc"));
    q.send(QUIT);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

struct Step {
    std::string keys;   // sent alone (a list throws away what is typed ahead)
    std::string shows;  // then waited for on the screen; "" waits until qx has read the keys
};

struct SupportUse {
    const char *file;          // the support file the editor reads
    std::vector<Step> steps;   // on an empty a.txt
    const char *writes;        // a file of the home folder it leaves, or nullptr
    std::string begins;        // what that file begins with
};

// One row per way the editor reads a support file: a new reader of the
// support folder is a new row.
const SupportUse supportuses[] = {
    {"emacs.keys", {{"\x0b" "em", ""}, {"ab\x01X\x05Y", "XabY"}}, nullptr, ""},
    {"wdstar.keys", {{"\x0bws", ""}, {"ab\x11SX\x11" "dY", "XabY"}}, nullptr, ""},
    {"editnice.keys", {{"\x0bne", ""}, {"ab\x1b[1;2HX" + END + "Y", "XabY"}}, nullptr, ""},
    {"keymap.dat", {{"\x0f+", "qx-dump.key"}}, "qx-dump.key", "; keymap.dat: the commands of qx by keycode"},
    {"keymap.dat", {{"\x0fh", "Key Tutor and Key Editor"}, {"", "Cursor up one line"}}, nullptr, ""},
    {"qxhelp.htm", {{"\x0f\x08", "HELP TOPICS 1 of"}, {"q", ""}}, nullptr, ""},
    {"qxhelpbu.exe",
     {{MENU, ""}, {LEFT, "Help"}, {"b", ""}, {RET, "Press [RETURN] to continue, [Q] to quit:"}, {"q" + RET, "a.txt"}},
     nullptr, ""},
    {"printfilter", {{"x" + SAVE, "File saved"}, {RET, ""}, {"\x0b\x10", "Send file to default printer"}, {"y", "Print: sysv="},
                     {RET, "File printed"}},
     "printed", "x\n"},
};

TEST_F(InstalledQx, EachSupportFileIsReadFromTheInstalledFolder)
{
    for (const SupportUse &u : supportuses) {
        SCOPED_TRACE(u.file);
        Umask mask(022);
        Qx q(options(""));
        ASSERT_TRUE(q.waitFor("a.txt"));
        ASSERT_TRUE(q.waitIdle());
        for (const Step &s : u.steps) {
            q.send(s.keys);
            if (s.shows.empty()) {
                ASSERT_TRUE(q.waitIdle()) << e2e::visible(s.keys);
            } else {
                // Quiet, not idle: a program qx runs may be reading the keys.
                ASSERT_TRUE(q.waitFor(s.shows)) << e2e::visible(s.keys);
                ASSERT_TRUE(q.waitQuiet());
            }
        }
        if (u.writes) {
            EXPECT_EQ(readfile(q.home() + "/" + u.writes).rfind(u.begins, 0), 0u) << u.writes;
        }
        EXPECT_EQ(q.raw().find("Bad key ignored"), std::string::npos);
        EXPECT_TRUE(q.running());
    }
}

}  // namespace
