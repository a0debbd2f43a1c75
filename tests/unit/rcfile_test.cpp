// Configuration at start-up: the line reader, settings lines, the choice of
// the rc file, the first-run copy, the support directory and its paths.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tuple>
#include <vector>

#include "headless.h"
#include "inchild.h"
#include "tempfolder.h"

#include "console/config/keymaps.h"
#include "console/config/rcfile.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace {

using namespace qx;
namespace fs = std::filesystem;

void writefile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string builtfolder() { return fs::path(QX_BINARY).parent_path().string(); }

TEST(LineReader, SplitsTrimsAndKeepsAnUnterminatedLastLine)
{
    struct Case {
        std::string in;
        std::vector<std::string> lines;
    };
    const std::string x511(511, 'x');
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"a\r\r\n\r\n", {"a\r", ""}},         // one CR only, and a lone CR is an empty line
        {"mid\rdle\n", {"mid\rdle"}},        // a CR inside stays
        {x511 + "\n", {x511, ""}},           // the LF after 511 bytes is a line of its own
        {x511 + "yz\n", {x511, "yz"}},
        {x511 + "\r\n", {x511, ""}},
    };
    for (const Case &c : cases) {
        FILE *f = tmpfile();
        ASSERT_NE(f, nullptr);
        fwrite(c.in.data(), 1, c.in.size(), f);
        rewind(f);
        char buf[512];
        std::vector<std::string> got;
        int n;
        while ((n = fgetLN(buf, f)) != -1) {
            EXPECT_EQ(n, (int)strlen(buf) + 1);
            got.push_back(buf);
        }
        EXPECT_STREQ(buf, "");
        EXPECT_EQ(fgetLN(buf, f), -1) << "the end stays the end";
        EXPECT_EQ(got, c.lines) << testing::PrintToString(c.in);
        fclose(f);
    }
}

// The lines of a file read through a stream that stops after most bytes,
// and whether it stopped short of the file's end.
std::pair<std::vector<std::string>, bool> boundedlines(const std::string &path, long most)
{
    std::vector<std::string> got;
    FILE *f = fopenregular(path.c_str(), most);
    if (!f) return {got, false};
    char buf[512];
    while (fgetLN(buf, f) != -1) got.push_back(buf);
    bool cut = ferror(f) != 0;
    fclose(f);
    return {got, cut};
}

TEST(LineReader, AReaderStopsAtItsBoundAndDropsTheLineItCut)
{
    qxtest::TempFolder tmp;
    struct Case {
        std::string text;
        long most;
        std::vector<std::string> lines;
        bool cut;
    };
    const Case cases[] = {
        {"ab\ncd\n", 100, {"ab", "cd"}, false},
        {"ab\ncd\n", 6, {"ab", "cd"}, false},   // the file ends right at the bound
        {"ab\ncd", 5, {"ab", "cd"}, false},
        {"ab\ncd\n", 5, {"ab"}, true},          // "cd" without its line feed is not taken for whole
        {"ab\ncd\n", 3, {"ab"}, true},
        {"ab\ncd\n", 2, {}, true},
        {"ab\ncd\n", 0, {}, true},
        {"", 0, {}, false},
    };
    const std::string path = tmp / "lines";
    for (const Case &c : cases) {
        qxtest::writebytes(path, c.text);
        auto [lines, cut] = boundedlines(path, c.most);
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text) << " " << c.most;
        EXPECT_EQ(cut, c.cut) << testing::PrintToString(c.text) << " " << c.most;
    }

    // The process status file says it is a regular file, of size 0, and
    // reads as one.
    auto [status, cut] = boundedlines("/proc/self/status", 64 * 1024);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status[0].rfind("Name:", 0), 0u) << status[0];
    EXPECT_FALSE(cut);
}

TEST(ConfigFiles, OnlyRegularFilesAreOpenedAndNoneWaits)
{
    qxtest::TempFolder tmp;
    const std::string fifo = tmp / "fifo", folder = tmp / "folder", zerolink = tmp / "zero",
                      fifolink = tmp / "fifolink", plain = tmp / "plain", plainlink = tmp / "plainlink";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink("/dev/zero", zerolink);
    fs::create_symlink(fifo, fifolink);
    qxtest::writebytes(plain, "x=1\n");
    fs::create_symlink(plain, plainlink);

    auto r = qxtest::inchild([&] {
        std::string out;
        for (const std::string &p : {fifo, std::string("/dev/zero"), folder, zerolink, fifolink, plain, plainlink,
                                     tmp / "missing", std::string("/proc/self/status")}) {
            int fd = openregular(p.c_str());
            out += fd == OPEN_NOTREGULAR ? "notregular" : fd == OPEN_FAILED ? "failed" : "fd";
            out += notregular(p.c_str()) ? "+ " : "- ";
            if (fd >= 0) {
                // Blocking again, so a read waits for data as usual.
                if (fcntl(fd, F_GETFL) & O_NONBLOCK) out += "nonblocking ";
                if (!(fcntl(fd, F_GETFD) & FD_CLOEXEC)) out += "inherited ";
                close(fd);
            }
            FILE *f = fopenregular(p.c_str(), 1000);
            if (f) fclose(f);
            out += (f != nullptr) == (fd >= 0) ? "" : "stream-differs ";
        }
        return out;
    });
    ASSERT_TRUE(r) << "opening one of them waited";
    EXPECT_EQ(*r, "notregular+ notregular+ notregular+ notregular+ notregular+ fd- fd- failed- fd- ");
}

TEST(Switches, ValuesOfWordsAndOfTheSwitchList)
{
    EXPECT_STREQ(fpick("-d", "-dir:/opt/x"), "/opt/x");
    EXPECT_STREQ(fpick("-d", "  -d:/a b"), "/a b") << "on the command line blanks belong to the value";
    EXPECT_STREQ(fpick("-d", "-dir:"), "");
    EXPECT_STREQ(fpick("-d", "-dir"), "");
    EXPECT_STREQ(fpick("-d", "-set:/x"), "");
    EXPECT_STREQ(fpick("-d", "x-dir:/x"), "");

    struct Case {
        const char *list;
        std::vector<std::string> values;
    };
    const std::string long200(200, 'p');
    const std::string list200 = "-d:" + long200;
    const Case cases[] = {
        {"-dir:/opt/x -key:/k", {"/opt/x"}},
        {"   -d:/a    -dir:/b", {"/a", "/b"}},
        {"-dir: /opt/z", {}},                   // the value ends at the blank: empty
        {"-dir -x:/opt/w", {"/opt/w"}},         // no colon: the next one further on
        {"-key:/k -set:/s", {}},
        {"", {}},
        {list200.c_str(), {long200.substr(0, 127)}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> got;
        char tok[128];
        for (const char *p = c.list; nextswitchword("-d", &p, tok);) got.push_back(tok);
        EXPECT_EQ(got, c.values) << c.list;
    }
}

TEST(Skipto, FirstOfTheCharactersOrTheEnd)
{
    const char *t = "ab:c=d";
    EXPECT_EQ(skipto(":=", t), t + 2);
    EXPECT_EQ(skipto("=", t), t + 4);
    EXPECT_EQ(skipto("#", t), t + 6);
    EXPECT_EQ(skipto("", t), t + 6);
}

// A scratch world: a home folder, a working folder, a support folder with a
// program and its system rc file; HOME, QXEINIT, PATH and the working
// directory are put back afterwards.
class Rc : public testing::Test {
protected:
    std::string root, home, work, support, sysrc;
    std::string oldcwd;
    std::vector<std::pair<const char *, std::string>> savedenv;
    std::vector<bool> hadenv;
    std::vector<std::string> args;
    std::vector<char *> argv;
    std::string prog;

    void SetUp() override
    {
        char tmpl[] = "/tmp/qxrcXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        home = root + "/home";
        work = root + "/work";
        support = root + "/support";
        for (auto &d : {home, work, support}) fs::create_directory(d);
        prog = support + "/qx";
        writefile(prog, "");
        chmod(prog.c_str(), 0755);
        sysrc = support + "/SYSqx.rc";
        writefile(sysrc, "rig=33\n");

        char cwdbuf[4096];
        ASSERT_NE(getcwd(cwdbuf, sizeof cwdbuf), nullptr);
        oldcwd = cwdbuf;
        for (const char *v : {"HOME", "QXEINIT", "PATH"}) {
            const char *e = getenv(v);
            hadenv.push_back(e != nullptr);
            savedenv.emplace_back(v, e ? e : "");
        }
        setenv("HOME", home.c_str(), 1);
        unsetenv("QXEINIT");
        ASSERT_EQ(chdir(work.c_str()), 0);
        defaultsettings();
    }

    void TearDown() override
    {
        EXPECT_EQ(chdir(oldcwd.c_str()), 0);
        for (size_t i = 0; i < savedenv.size(); i++) {
            if (hadenv[i])
                setenv(savedenv[i].first, savedenv[i].second.c_str(), 1);
            else
                unsetenv(savedenv[i].first);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
        defaultsettings();
        *rcnotice = 0;
    }

    // Runs the start-up configuration with these arguments after the program's name.
    void start(std::vector<std::string> a = {})
    {
        args = {prog};
        args.insert(args.end(), a.begin(), a.end());
        argv.clear();
        for (auto &s : args) argv.push_back(s.data());
        progname = argv[0];
        loadinifile((int)argv.size(), argv.data());
    }

    std::string local() { return work + "/.qxrc"; }
    std::string homerc() { return home + "/.qxrc"; }
};

TEST_F(Rc, SettingsLines)
{
    struct Case {
        const char *line;
        int *setting;
        int want;
    };
    const Case cases[] = {
        {"rig=60", &margin, 60},
        {"right margin = 60", &margin, 60},     // only the first three bytes name the key
        {"rigmargin=60", &margin, 60},
        {"rig=60 and a remark", &margin, 60},
        {" rig=60", &margin, 72},               // nothing may stand before the key
        {"RIG=60", &margin, 72},                // case matters
        {"rig 60", &margin, 72},                // no "="
        {"#rig=60", &margin, 72},
        {";rig=60", &margin, 72},
        {"1022 rig=60 a header", &margin, 72},
        {"rig=", &margin, 0},                   // nothing after "=" is 0: no word wrap
        {"rig=0", &margin, 0},
        {"sea=-1", &boundarybyte, -1},
        {"sea=0", &boundarybyte, -128},                 // a typed NUL would end the line
        {"xms=3", &MAXXMS, 3},
        {"fil=4", &STOPS, 4},
        {"fil=6", &STOPS, 8},                   // not a power of two
        {"lin=4096", &MAXLN, 4096},
        {"lin=-5", &MAXLN, 2048},
        {"lin=79", &MAXLN, 2048},
        {"kil=0", &MAXKILLER, 400},
        {"inf=0", &maxinfo, 500},
        {"ava=0", &MACNUM, 100},
        {"blo=0", &SIZEKBLOCK, 16},
        {"blo=32", &SIZEKBLOCK, 32},
        {"sta=4", &DOSTATUS, 1},
        {"imp=0", &intexttype, 3},
        // Lines of the key-map reader are not settings, even from column 1.
        {"kill=^K", &MAXKILLER, 400},
        {"kill=7", &MAXKILLER, 400},
        {"foreign=ab", &PRTff, 1},
    };
    const std::string rc = work + "/one.rc";
    for (const Case &c : cases) {
        defaultsettings();
        writefile(rc, std::string(c.line) + "\n");
        ASSERT_EQ(loadrc(rc.c_str()), 1);
        EXPECT_EQ(*c.setting, c.want) << c.line;
    }
    EXPECT_EQ(loadrc((work + "/missing.rc").c_str()), 0);
}

TEST_F(Rc, LaterLineWinsAndAnUnterminatedLastLineCounts)
{
    const std::string rc = work + "/two.rc";
    writefile(rc, "rig=60\r\nlin=4096\nkil=0\nrig=65\r\n\nblo=32");
    ASSERT_EQ(loadrc(rc.c_str()), 1);
    EXPECT_EQ(margin, 65);
    EXPECT_EQ(MAXLN, 4096);
    EXPECT_EQ(MAXKILLER, 400);
    EXPECT_STREQ(settingsnotice(), "Setting kil=0 refused: out of range");
    EXPECT_EQ(SIZEKBLOCK, 32);

    // And they reach the sizes the buffers are made with.
    ROWMAX = 22;
    COLMAX = 78;
    derivesizes();
    EXPECT_EQ(MAXLN, 4096);
    EXPECT_EQ(SIZEBLOCK, 32 * 1024);
}

TEST_F(Rc, SetSwitchLoadsTheFirstFileThatOpens)
{
    writefile(local(), "rig=11\n");
    writefile(homerc(), "rig=22\n");
    const std::string second = root + "/second.rc";
    writefile(second, "rig=44\n");
    writefile(root + "/third.rc", "rig=55\n");

    start({"-set:" + root + "/missing.rc", "file.txt", "-s:" + second, "-set:" + root + "/third.rc"});
    EXPECT_EQ(margin, 44) << "neither ./.qxrc nor the home one is read";
    EXPECT_STREQ(USERFILE, second.c_str());

    // No "-s" argument: the switch list is asked.
    defaultsettings();
    setenv("QXEINIT", ("-set:" + root + "/missing.rc -s:" + second).c_str(), 1);
    start();
    EXPECT_EQ(margin, 44);
    EXPECT_STREQ(USERFILE, second.c_str());

    // Neither opens: the usual choice.
    unsetenv("QXEINIT");
    defaultsettings();
    start({"-set:" + root + "/missing.rc"});
    EXPECT_EQ(margin, 11);
    EXPECT_STREQ(USERFILE, "./.qxrc");
}

TEST_F(Rc, WorkingFolderBeforeHome)
{
    writefile(local(), "rig=11\n");
    chmod(local().c_str(), 0644);
    writefile(homerc(), "rig=22\n");
    start();
    EXPECT_EQ(margin, 11);
    EXPECT_STREQ(USERFILE, "./.qxrc");
    EXPECT_STREQ(rcnotice, "");

    defaultsettings();
    fs::remove(local());
    start();
    EXPECT_EQ(margin, 22);
    EXPECT_EQ(USERFILE, homerc());
    EXPECT_EQ(readfile(homerc()), "rig=22\n") << "an existing rc file is not replaced";
}

TEST_F(Rc, SomeoneElsesWorkingFolderRcIsPassedOver)
{
    writefile(homerc(), "rig=22\n");
    writefile(local(), "rig=11\n");

    std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"world-writable", [&] { chmod(local().c_str(), 0646); }},
    };
    if (geteuid() == 0) {
        ways.push_back({"group-writable, of a group not the user's own", [&] {
                            ASSERT_EQ(chown(local().c_str(), 0, 65534), 0);
                            chmod(local().c_str(), 0664);
                        }});
        ways.push_back({"another owner", [&] {
                            chmod(local().c_str(), 0644);
                            ASSERT_EQ(chown(local().c_str(), 65534, 65534), 0);
                        }});
    }
    for (auto &[what, make] : ways) {
        make();
        defaultsettings();
        start();
        EXPECT_EQ(margin, 22) << what;
        EXPECT_EQ(USERFILE, homerc()) << what;
        EXPECT_EQ(std::string(rcnotice), "./.qxrc not read: not yours, or others may write it") << what;
        EXPECT_EQ(trustedlocalfile("./.qxrc"), -1) << what;
    }
    EXPECT_EQ(trustedlocalfile("./none"), 0);

    // Shown once, then forgotten.
    showrcnotice();
    EXPECT_STREQ(rcnotice, "");

    // Started at home, the home rc file is the user's own choice whatever its mode.
    ASSERT_EQ(chdir(home.c_str()), 0);
    chmod(homerc().c_str(), 0666);
    defaultsettings();
    start();
    EXPECT_EQ(margin, 22);
    EXPECT_STREQ(rcnotice, "");
}

TEST_F(Rc, OneStatusRowForThePassedOverFileAndTheSettings)
{
    const std::string passed = "./.qxrc not read: not yours, or others may write it";
    const std::string refused = "Setting kil=0 refused: out of range";
    struct Case {
        bool file, setting;
        int colmax;
        std::string want;
    };
    const Case cases[] = {
        {false, false, 78, ""},
        {true, false, 78, passed},
        {false, true, 78, refused},
        {true, true, 100, passed + "; " + refused},
        {true, true, 78, passed},   // both do not fit: the file passed over explains more
    };
    for (const Case &c : cases) {
        defaultsettings();
        *rcnotice = 0;
        if (c.file) passedover("./.qxrc");
        if (c.setting) setsetting("kil", 0);
        COLMAX = c.colmax;
        EXPECT_EQ(startupnotice(), c.want);
        showrcnotice();
        EXPECT_EQ(startupnotice(), "") << "shown once";
    }
    COLMAX = 79;
}

TEST_F(Rc, UmaskGroupWriteIsReadWhenTheGroupIsTheUsersAlone)
{
    // A file as umask 002 makes it, in the group the system gives it.
    writefile(homerc(), "rig=22\n");
    writefile(local(), "rig=11\n");
    chmod(local().c_str(), 0664);
    struct stat st;
    ASSERT_EQ(stat(local().c_str(), &st), 0);
    const bool alone = privategroup(st.st_gid, geteuid(), systemaccounts);
    start();
    EXPECT_EQ(margin, alone ? 11 : 22) << "group " << st.st_gid << (alone ? " is" : " is not") << " private";
    EXPECT_EQ(*rcnotice == 0, alone);
}

// Stand-in account databases: the user jane and whatever group and other
// accounts a case gives.
struct FakeAccounts {
    static inline uid_t uid;
    static inline gid_t primary, filegroup;
    static inline bool knownuser, knowngroup;
    static inline std::vector<std::string> members;
    static inline std::vector<std::tuple<std::string, uid_t, gid_t>> others;

    static inline std::string namebuf;
    static inline struct passwd pw;
    static inline std::vector<char *> memptrs;
    static inline struct group gr;
    static inline size_t walked;
    static inline bool rewound, closed;

    static struct passwd *user(uid_t u)
    {
        if (!knownuser || u != uid) return nullptr;
        namebuf = "jane";
        pw = {};
        pw.pw_name = namebuf.data();
        pw.pw_uid = uid;
        pw.pw_gid = primary;
        return &pw;
    }
    static struct group *group(gid_t g)
    {
        if (!knowngroup || g != filegroup) return nullptr;
        memptrs.clear();
        for (auto &m : members) memptrs.push_back(m.data());
        memptrs.push_back(nullptr);
        gr = {};
        gr.gr_gid = g;
        gr.gr_mem = memptrs.data();
        return &gr;
    }
    static void rewind()
    {
        walked = 0;
        rewound = true;
    }
    static struct passwd *next()
    {
        // jane first, then the others; the same static record each time, as getpwent does.
        if (walked == 0) {
            walked++;
            return user(uid);
        }
        if (walked > others.size()) return nullptr;
        auto &[name, u, g] = others[walked++ - 1];
        namebuf = name;
        pw = {};
        pw.pw_name = namebuf.data();
        pw.pw_uid = u;
        pw.pw_gid = g;
        return &pw;
    }
    static void close() { closed = true; }
};

TEST_F(Rc, GroupWriteIsTrustedOnlyForTheUsersPrivateGroup)
{
    const Accounts fake = {FakeAccounts::user, FakeAccounts::group, FakeAccounts::rewind, FakeAccounts::next,
                           FakeAccounts::close};
    writefile(local(), "rig=11\n");
    struct stat st;
    ASSERT_EQ(stat(local().c_str(), &st), 0);
    const uid_t me = st.st_uid;
    const gid_t g = st.st_gid;

    struct Case {
        const char *what;
        mode_t mode;
        gid_t primary;
        bool knownuser, knowngroup;
        std::vector<std::string> members;
        std::vector<std::tuple<std::string, uid_t, gid_t>> others;
        int want;
    };
    const Case cases[] = {
        {"private group, no members", 0664, g, true, true, {}, {{"bob", me + 1, g + 1}}, 1},
        {"private group listing the user", 0664, g, true, true, {"jane"}, {}, 1},
        {"another account of the same user", 0664, g, true, true, {}, {{"jane2", me, g}}, 1},
        {"a second member", 0664, g, true, true, {"jane", "bob"}, {}, -1},
        {"only another member", 0664, g, true, true, {"bob"}, {}, -1},
        {"another user's primary group too", 0664, g, true, true, {}, {{"bob", me + 1, g}}, -1},
        {"not the user's primary group", 0664, g + 1, true, true, {}, {}, -1},
        {"group unknown", 0664, g, true, false, {}, {}, -1},
        {"user unknown", 0664, g, false, true, {}, {}, -1},
        {"private group, but world-writable", 0666, g, true, true, {}, {}, -1},
        {"not group-writable, shared group", 0644, g, true, true, {"bob"}, {{"bob", me + 1, g}}, 1},
    };
    for (const Case &c : cases) {
        FakeAccounts::uid = me;
        FakeAccounts::primary = c.primary;
        FakeAccounts::filegroup = g;
        FakeAccounts::knownuser = c.knownuser;
        FakeAccounts::knowngroup = c.knowngroup;
        FakeAccounts::members = c.members;
        FakeAccounts::others = c.others;
        FakeAccounts::rewound = FakeAccounts::closed = false;
        ASSERT_EQ(chmod(local().c_str(), c.mode), 0);
        EXPECT_EQ(trustedlocalfile("./.qxrc", me, fake), c.want) << c.what;
        EXPECT_EQ(FakeAccounts::rewound, FakeAccounts::closed) << c.what << ": every walk of the accounts is ended";
    }
    // The owner is still the user, however private the group.
    FakeAccounts::members.clear();
    FakeAccounts::others.clear();
    FakeAccounts::primary = g;
    FakeAccounts::knownuser = FakeAccounts::knowngroup = true;
    FakeAccounts::uid = me + 1;
    EXPECT_EQ(trustedlocalfile("./.qxrc", me + 1, fake), -1);
}

TEST_F(Rc, FirstRunCopiesTheSystemRcFile)
{
    writefile(sysrc, "# top\r\nrig=33\r\n\r\nkil=9\nfil=2");
    start();
    EXPECT_EQ(margin, 33);
    EXPECT_EQ(MAXKILLER, 9);
    EXPECT_EQ(STOPS, 2) << "the last line without its line feed";
    EXPECT_EQ(USERFILE, homerc());
    EXPECT_EQ(readfile(homerc()), "# top\nrig=33\n\nkil=9\nfil=2\n");
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(homerc().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask) << "never writable by others";

    // The next start reads the copy.
    writefile(homerc(), "rig=22\n");
    defaultsettings();
    start();
    EXPECT_EQ(margin, 22);
}

TEST_F(Rc, FirstRunNeverWritesOverOrThroughAnExistingName)
{
    // A home rc file that cannot be read: a link to nowhere, and a folder.
    const std::string target = root + "/elsewhere";
    fs::create_symlink(target, homerc());
    start();
    EXPECT_EQ(margin, 33) << "the system rc file's settings apply";
    EXPECT_TRUE(fs::is_symlink(homerc()));
    EXPECT_FALSE(fs::exists(target)) << "nothing is created through the link";

    EXPECT_EQ(CreateFILEcopy(sysrc.c_str(), sysrc.c_str()), 0);
    EXPECT_EQ(CreateFILEcopy((root + "/nosuch").c_str(), (root + "/dst").c_str()), 0);
    EXPECT_FALSE(fs::exists(root + "/dst"));
    writefile(root + "/dst", "mine\n");
    EXPECT_EQ(CreateFILEcopy(sysrc.c_str(), (root + "/dst").c_str()), 0);
    EXPECT_EQ(readfile(root + "/dst"), "mine\n");
    EXPECT_EQ(CreateFILEcopy(sysrc.c_str(), (root + "/dst2").c_str()), 1);
    EXPECT_EQ(readfile(root + "/dst2"), "rig=33\n");
}

TEST_F(Rc, ACopyCutShortIsNoCopy)
{
    std::string big;
    for (int i = 0; i < 100; i++) big += "# line " + std::to_string(i) + "\n";
    writefile(sysrc, big);
    const std::string dst = root + "/cut";
    pid_t pid = fork();
    if (pid == 0) {
        // The file may not grow past 100 bytes: a full disk in small.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {100, 100};
        setrlimit(RLIMIT_FSIZE, &lim);
        _exit(CreateFILEcopy(sysrc.c_str(), dst.c_str()));
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "reported as failed";
    EXPECT_FALSE(fs::exists(dst)) << "and no half file is left as the user's rc file";
}

TEST_F(Rc, NamesWithAndWithoutHome)
{
    start();
    EXPECT_EQ(DUMPKEY, home + "/qx-dump.key");
    EXPECT_STREQ(QXMACROS, "./qx-macro.key");

    setenv("HOME", (home + "/").c_str(), 1);
    start();
    EXPECT_EQ(DUMPKEY, home + "/qx-dump.key") << "no second slash";

    // No home folder: the working folder stands in, also for the first-run copy.
    unsetenv("HOME");
    defaultsettings();
    start();
    EXPECT_STREQ(DUMPKEY, "./qx-dump.key");
    EXPECT_STREQ(USERFILE, "./.qxrc");
    EXPECT_EQ(margin, 33);
    EXPECT_EQ(readfile(local()), "rig=33\n");

    // An empty HOME is no home folder either, not the root.
    setenv("HOME", "", 1);
    setfiledefaults();
    EXPECT_STREQ(DUMPKEY, "./qx-dump.key");
}

TEST_F(Rc, PathsTooLongForTheirBuffersAreRefused)
{
    const std::string longhome = "/" + std::string(5000, 'h');
    setenv("HOME", longhome.c_str(), 1);
    start();
    EXPECT_STREQ(DUMPKEY, "");
    EXPECT_STREQ(USERFILE, "");
    EXPECT_EQ(margin, 33) << "the system rc file still applies";

    setenv("HOME", home.c_str(), 1);
    const std::string longdir = "/" + std::string(MAXFN, 'd');
    start({"-dir:/opt/x", "-dir:" + longdir});
    EXPECT_STREQ(SRCDIR, "/opt/x") << "a directory that cannot be used is not taken";
    start({"-dir:" + longdir});
    EXPECT_EQ(SRCDIR, fs::canonical(support).string() + "/");

    // A program folder near the limit leaves its support paths empty, not cut.
    const std::string deep = "/" + std::string(MAXFN - 10, 'q') + "/";
    free(SRCDIR);
    newcore(&SRCDIR, deep.c_str());
    setfiledefaults();
    EXPECT_STREQ(SETEDITNICE, "");
}

TEST_F(Rc, SupportDirectory)
{
    // From the switch, exactly as typed.
    start({"-dir:/opt/x"});
    EXPECT_STREQ(SRCDIR, "/opt/x");
    const std::vector<std::pair<char **, std::string>> paths = {
        {&SETEMACS, "emacs.keys"},     {&SETWDSTAR, "wdstar.keys"}, {&SETWDPERF, "wdperf.keys"},
        {&SETEDITNICE, "editnice.keys"}, {&SETQXKEYS, "qxkeys.keys"}, {&SYSUSERFILE, "SYSqx.rc"},
        {&KEYMAPDAT, "keymap.dat"},    {&QXHLPDOC, "qxhelp.htm"},
    };
    for (auto &[g, name] : paths) EXPECT_EQ(*g, "/opt/x/" + name);
    start({"-dir:/opt/y/", "-d:/opt/z/"});
    EXPECT_STREQ(SRCDIR, "/opt/z/") << "the last one wins";
    EXPECT_STREQ(SETEMACS, "/opt/z/emacs.keys");

    // From the switch list when the command line names none.
    setenv("QXEINIT", "-key:/k  -dir:/opt/e -key:/j", 1);
    start();
    EXPECT_STREQ(SRCDIR, "/opt/e");
    start({"-dir:/opt/x"});
    EXPECT_STREQ(SRCDIR, "/opt/x");
    unsetenv("QXEINIT");

    // Else the program's own folder, through links.
    fs::create_directory(root + "/bin");
    const std::string link = root + "/bin/qx";
    fs::create_symlink(prog, link);
    args = {link};
    argv = {args[0].data()};
    progname = argv[0];
    char buf[MAXFN];
    getprogramname(buf);
    EXPECT_STREQ(buf, fs::canonical(prog).c_str());
    loadinifile(1, argv.data());
    EXPECT_EQ(SRCDIR, fs::canonical(support).string() + "/");
    EXPECT_EQ(SYSUSERFILE, fs::canonical(support).string() + "/SYSqx.rc");
}

TEST_F(Rc, ABareProgramNameIsLookedUpLikeTheShellDid)
{
    writefile(work + "/qx", "");   // a file of that name in the working folder
    chmod((work + "/qx").c_str(), 0755);
    fs::create_directory(root + "/empty");
    setenv("PATH", ("/nonexistent::" + support).c_str(), 1);   // the empty entry is the working folder
    args = {"qx"};
    argv = {args[0].data()};
    progname = argv[0];
    loadinifile(1, argv.data());
    EXPECT_EQ(SRCDIR, fs::canonical(work).string() + "/");

    setenv("PATH", ("/nonexistent:" + support).c_str(), 1);
    loadinifile(1, argv.data());
    EXPECT_EQ(SRCDIR, fs::canonical(support).string() + "/");

    setenv("PATH", (root + "/empty").c_str(), 1);
    loadinifile(1, argv.data());
    EXPECT_NE(SRCDIR, fs::canonical(work).string() + "/") << "not the working folder's file";
}

TEST_F(Rc, TheBuiltProgramFindsItsSupportFiles)
{
    args = {QX_BINARY};
    argv = {args[0].data()};
    progname = argv[0];
    loadinifile(1, argv.data());
    EXPECT_EQ(SRCDIR, fs::canonical(builtfolder()).string() + "/");
    EXPECT_TRUE(fs::is_regular_file(SYSUSERFILE)) << SYSUSERFILE;
    EXPECT_EQ(readfile(homerc()), readfile(SYSUSERFILE)) << "the first run copies it unchanged";
}

// What start-up settled, as one line a child can hand back.
std::string settled()
{
    return "margin=" + std::to_string(margin) + " user=" + (USERFILE ? USERFILE : "(none)") +
           " notice=" + rcnotice;
}

// Ways a configuration file can be something that must not be read: each
// would make a reader wait for ever or read without end.
struct Unreadable {
    const char *what;
    std::function<void(const std::string &)> make;
};

std::vector<Unreadable> unreadables()
{
    return {
        {"a FIFO nobody writes", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::string &p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const std::string &p) { fs::create_directory(p); }},
        {"a link to a FIFO",
         [](const std::string &p) {
             ASSERT_EQ(mkfifo((p + "-target").c_str(), 0600), 0);
             fs::create_symlink(p + "-target", p);
         }},
    };
}

TEST_F(Rc, NoRcFileThatIsNoRegularFileIsReadAndNoneBlocksStartUp)
{
    writefile(homerc(), "rig=22\n");
    const std::string good = root + "/good.rc";
    writefile(good, "rig=44\n");
    const std::string bad = root + "/bad";
    for (const Unreadable &u : unreadables()) {
        SCOPED_TRACE(u.what);
        u.make(bad);

        // Read directly, copied from, and named by "-s": passed over, and
        // the next "-s" file is the one read.
        auto r = qxtest::inchild([&] {
            std::string out = std::to_string(loadrc(bad.c_str())) + " ";
            out += std::to_string(CreateFILEcopy(bad.c_str(), (root + "/copy").c_str())) + " ";
            defaultsettings();
            start({"-s:" + bad, "-set:" + good});
            return out + settled();
        });
        ASSERT_TRUE(r) << "blocked";
        EXPECT_EQ(*r, "0 0 margin=44 user=" + good + " notice=");
        EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/copy"))) << "no copy of it is made";

        r = qxtest::inchild([&] {
            setenv("QXEINIT", ("-s:" + bad + " -s:" + good).c_str(), 1);
            start();
            return settled();
        });
        ASSERT_TRUE(r) << "blocked";
        EXPECT_EQ(*r, "margin=44 user=" + good + " notice=");

        // Alone it is told, and the usual choice follows.
        r = qxtest::inchild([&] {
            start({"-s:" + bad});
            return settled();
        });
        ASSERT_TRUE(r) << "blocked";
        EXPECT_EQ(*r, "margin=22 user=" + homerc() + " notice=" + bad + " not read: not a regular file");

        std::error_code ec;
        fs::remove_all(bad, ec);
        fs::remove(bad + "-target", ec);
    }

    // /dev/zero named itself; the note stays with the file named, also
    // when the working folder's rc file is passed over as well.
    writefile(local(), "rig=11\n");
    chmod(local().c_str(), 0646);
    auto r = qxtest::inchild([&] {
        start({"-s:/dev/zero"});
        return settled();
    });
    ASSERT_TRUE(r) << "blocked";
    EXPECT_EQ(*r, "margin=22 user=" + homerc() + " notice=/dev/zero not read: not a regular file");

    // A missing file stays unreported, as before.
    r = qxtest::inchild([&] {
        fs::remove(local());
        start({"-s:" + root + "/missing"});
        return settled();
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "margin=22 user=" + homerc() + " notice=");
}

TEST_F(Rc, AHomeWorkingOrSystemRcFileThatIsNoRegularFileIsPassedOver)
{
    for (const Unreadable &u : unreadables()) {
        SCOPED_TRACE(u.what);
        std::error_code ec;

        // The home rc file: the system rc file's settings apply, and the
        // first-run copy leaves the thing in its place alone.
        u.make(homerc());
        auto r = qxtest::inchild([&] {
            start();
            return settled();
        });
        ASSERT_TRUE(r) << "blocked";
        EXPECT_EQ(*r, "margin=33 user=" + homerc() + " notice=");
        EXPECT_FALSE(fs::is_regular_file(homerc()));
        fs::remove_all(homerc(), ec);
        fs::remove(homerc() + "-target", ec);

        // The working folder's: the home one is read.
        writefile(homerc(), "rig=22\n");
        u.make(local());
        r = qxtest::inchild([&] {
            start();
            return settled();
        });
        ASSERT_TRUE(r) << "blocked";
        EXPECT_EQ(*r, "margin=22 user=" + homerc() + " notice=");
        fs::remove_all(local(), ec);
        fs::remove(local() + "-target", ec);
        fs::remove(homerc());

        // The system rc file on a first run: the compiled-in settings, and
        // no rc file is made from it.
        fs::remove(sysrc);
        u.make(sysrc);
        r = qxtest::inchild([&] {
            start();
            return settled();
        });
        ASSERT_TRUE(r) << "blocked";
        EXPECT_EQ(*r, "margin=72 user=" + homerc() + " notice=");
        EXPECT_FALSE(fs::exists(fs::symlink_status(homerc())));
        fs::remove_all(sysrc, ec);
        fs::remove(sysrc + "-target", ec);
        writefile(sysrc, "rig=33\n");
    }
}

TEST_F(Rc, AHugeRcFileIsReadOnlyAsFarAsItsBound)
{
    // A setting at the start, one cut by the bound, one past it.
    const std::string rc = root + "/huge.rc";
    const std::string head = "rig=44\n";
    std::string text = head + std::string(RCFILEMOST - 5 - head.size() - 1, '#') + "\n";
    ASSERT_EQ((long)text.size(), RCFILEMOST - 5);
    text += "rig=55\nrig=66\n";
    writefile(rc, text);
    ASSERT_EQ(loadrc(rc.c_str()), 1);
    EXPECT_EQ(margin, 44) << "neither the cut rig=5 nor what lies past the bound";
    EXPECT_EQ(CreateFILEcopy(rc.c_str(), (root + "/copy").c_str()), 0);
    EXPECT_FALSE(fs::exists(root + "/copy")) << "a copy of part of it would pass for the whole";

    // One that seems never to end: a hole of 10 GB, no disk space taken.
    const std::string endless = root + "/endless.rc";
    writefile(endless, head);
    if (truncate(endless.c_str(), 10LL << 30) != 0) GTEST_SKIP() << "no sparse files here";
    defaultsettings();
    auto r = qxtest::inchild([&] {
        start({"-s:" + endless});
        return settled();
    });
    ASSERT_TRUE(r) << "read without end";
    EXPECT_EQ(*r, "margin=44 user=" + endless + " notice=");
}

TEST(SystemRc, OneLinePerSettingAtItsDefault)
{
    const std::string text = readfile(builtfolder() + "/SYSqx.rc");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) {
        EXPECT_LT(l.size(), 512u) << l;
        lines.push_back(l);
    }
    for (const SetupKey &k : setupkeys) {
        std::vector<std::string> found;
        for (auto &l : lines)
            if (l.compare(0, 3, k.key) == 0) found.push_back(l);
        ASSERT_EQ(found.size(), 1u) << k.key;
        EXPECT_EQ(found[0], std::string(k.key) + "=" + std::to_string(k.def));
    }
    // Every other line is a comment or empty, and every group has its comment.
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].empty() || lines[i][0] == '#') continue;
        EXPECT_TRUE(lines[i].size() >= 4 && lines[i][3] == '=') << lines[i];
        EXPECT_TRUE(i > 0 && !lines[i - 1].empty()) << "a group without its comment: " << lines[i];
    }
}

// The local rc file belongs in the folder of the file shown last, not in
// the folder qx was started from.
TEST(LocalRc, OfferedOnlyWhenTheShownFilesFolderHasNone)
{
    qxtest::headless();
    qxtest::TempFolder tmp;
    qxtest::Answers answer;
    const std::string shown = tmp / "shown", work = tmp / "work", homerc = tmp / "h/.qxrc";
    fs::create_directory(shown);
    fs::create_directory(work);
    fs::create_directory(tmp / "h");
    writefile(homerc, "rig=22\n");
    writefile(work + "/.qxrc", "rig=11\n");   // the working folder's does not count
    free(USERFILE);
    newcore(&USERFILE, homerc.c_str());
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(work.c_str()), 0);
    qx::copystr(cd, (shown + "/").c_str());

    // Declined (nobody answers, which reads Return): nothing changes.
    EXPECT_EQ(queryLocalQxSet(), 0);
    EXPECT_EQ(USERFILE, homerc);
    EXPECT_FALSE(fs::exists(shown + "/.qxrc"));

    answer("y");
    EXPECT_NE(queryLocalQxSet(), 0);
    EXPECT_EQ(USERFILE, shown + "/.qxrc");
    EXPECT_EQ(readfile(shown + "/.qxrc"), "rig=22\n");
    EXPECT_EQ(readfile(work + "/.qxrc"), "rig=11\n");

    // The shown file's folder holds one: nothing is asked, USERFILE stays.
    free(USERFILE);
    newcore(&USERFILE, homerc.c_str());
    answer("y");   // an answer that no question may take
    EXPECT_EQ(queryLocalQxSet(), 1);
    EXPECT_EQ(USERFILE, homerc);
    char left = 0;
    EXPECT_EQ(read(termin, &left, 1), 1);
    EXPECT_EQ(left, 'y');

    *cd = 0;
    EXPECT_EQ(chdir(old), 0);
    qxtest::teardown();
}

}  // namespace
