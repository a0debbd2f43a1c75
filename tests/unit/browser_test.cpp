// Directory listings, name templates, the browser's order, completion and
// the path tests, on folders made for each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "inchild.h"
#include "tempfolder.h"

#include "console/dialogs/browser.h"
#include "console/dialogs/fileprompts.h"
#include "engine/base/buffers.h"
#include "engine/base/utilities.h"
#include "engine/commands/cursor.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;
using qxtest::TempFolder;
using qxtest::writebytes;

// A list of browser entries, freed with it.
struct Entries {
    // Every slot starts null, so the destructor can free all MAXDIRENT of them however few were
    // filled. Copying an Entries would leave two owners of the same pointers and free them twice.
    std::vector<char *> list = std::vector<char *>(MAXDIRENT, nullptr);
    int n = 0;
    ~Entries()
    {
        for (char *e : list) std::free(e);
    }
    // Gives copies of the first n names, so the result outlives the entries. The caller has to set
    // n from the listing call first.
    std::vector<std::string> names() const { return {list.begin(), list.begin() + n}; }
};

// The tests build their tree with folder() and file(), which work under root, but mostly pass
// patterns starting with tmp.path(). The two spellings differ when the temporary folder is reached
// through a link, so comparing results with root also checks that the folder comes back in
// canonical form.
class Browser : public qxtest::FileTest {
protected:
    std::string root;   // canonical, with its "/"

    void SetUp() override
    {
        FileTest::SetUp();
        // getRealPath writes its answer over its argument, so it gets a writable buffer of MAXFN
        // bytes instead of the string itself.
        std::vector<char> real(MAXFN);
        std::strcpy(real.data(), tmp.path().c_str());
        ASSERT_EQ(getRealPath(real.data()), 1);
        root = std::string(real.data()) + "/";
    }
    void folder(const std::string &name) { ASSERT_EQ(mkdir((root + name).c_str(), 0755), 0); }
    void file(const std::string &name) { writebytes(root + name, "x\n"); }

    // The sorted listing of a template, and the folder it was made in.
    std::vector<std::string> listing(const std::string &pattern, std::string *outdir = nullptr)
    {
        Entries e;
        std::vector<char> p(MAXFN), dir(MAXFN);
        qx::copystrn(p.data(), pattern.c_str(), MAXFN - 1);
        e.n = dirlist(p.data(), 1, 1, dir.data(), e.list.data());
        // The sort has to come first. By bytes "../" sorts before "./", because '.' is 0x2e and
        // '/' is 0x2f; fixDotFolders then swaps that pair when it heads the list.
        shellSORTfindfile(e.list.data(), e.n);
        fixDotFolders(e.list.data(), e.n);
        if (outdir) *outdir = dir.data();
        return e.names();
    }
    // Completion: the count and what the text became.
    std::pair<int, std::string> complete(const std::string &text)
    {
        std::vector<char> p(MAXFN);
        qx::copystrn(p.data(), text.c_str(), MAXFN - 1);
        // Completion needs no list or folder buffer, hence the null pointers. The result comes
        // back as the count and in p itself, which is rewritten when a single name fits.
        int n = dirlist(p.data(), DIRLIST_COMPLETE, 0, nullptr, nullptr);
        return {n, p.data()};
    }
};

TEST(Templates, MatchByteForByteWithStarAndQuestionMark)
{
    // A run after "*" is not tried again further on. For "*ab?d" on "abXabYd" the run "ab" is
    // taken at the start, "?" takes X, and "d" then meets "a", so the match fails although the
    // later "abYd" would fit.
    const struct {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"*.c", "a.c", true},
        {"*.c", "a.cc", false},
        {"*.c", "a.c.c", true},
        {"*", ".", true},
        {"*", "..", true},
        {"a*", "a", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"A*", "abc", false},            // case counts
        {"*abc", "xabc", true},
        {"*abc", "xab", false},          // the name ends inside the run
        {"*ab?", "xab", false},
        {"*ab?d", "abXabYd", false},     // the run is taken at its first place
        {"*ab?d", "abXd", true},
        {"*?.c", "ab.c", true},          // "*?" takes one byte and goes on
        {"*?", "", false},
        {"**x", "abx", true},
        {"\xe9*", "\xe9t\xe9", true},    // any byte is itself
        {"*\x01*", "a\x01z", true},
    };
    // matches() answers as strcmp does, 0 for a match and 1 for none, so the table's bool is
    // turned round here.
    for (const auto &c : cases)
        EXPECT_EQ(matches(c.pattern, c.name), c.match ? 0 : 1) << c.pattern << " on " << c.name;
}

TEST(Templates, TheBrowserListsFoldersFirstThenBytesAsSignedValues)
{
    // As a signed char 0xe9 is -23, which puts it before 'Z' (90). In the second case '-' (0x2d)
    // sorts before '.', so "../" is not at the head and the dot folders keep their sorted order.
    const struct {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"a.c", "B.txt", "b/", "a/", "./", "../"}, {"./", "../", "a/", "b/", "B.txt", "a.c"}},
        // A folder sorting before "../" comes first; "./" stays after it.
        {{"./", "-x/", "../", "f"}, {"-x/", "../", "./", "f"}},
        // Bytes from 0x80 on sort before ASCII; a prefix before the longer name.
        {{"abc", "ab", "\xe9t\xe9", "Z"}, {"\xe9t\xe9", "Z", "ab", "abc"}},
    };
    for (const auto &c : cases) {
        Entries e;
        for (auto &s : c.in) ASSERT_TRUE(squirrel(&e.list[e.n++], s.c_str()));
        shellSORTfindfile(e.list.data(), e.n);
        fixDotFolders(e.list.data(), e.n);
        EXPECT_EQ(e.names(), c.out);
        EXPECT_EQ(*statbyte(e.list[0]), ' ');
    }
}

TEST_F(Browser, AListingTakesTheFolderOrATemplate)
{
    folder("a");
    folder("b");
    file("a.c");
    file("B.txt");
    const std::vector<std::string> all = {"./", "../", "a/", "b/", "B.txt", "a.c"};
    std::string dir;
    EXPECT_EQ(listing(tmp.path(), &dir), all);
    EXPECT_EQ(dir, root);
    EXPECT_EQ(listing(tmp.path() + "/"), all);
    // With a temporary folder /tmp/q the pattern is "/tmp/q/a//tmp/q/"; all before the second
    // slash of "//" is dropped, leaving "/tmp/q/". substr(1) takes off the leading slash so that
    // exactly two stand together.
    EXPECT_EQ(listing(tmp.path() + "/a//" + tmp.path().substr(1) + "/"), all) << "\"//\" starts afresh";
    EXPECT_EQ(listing(tmp.path() + "/*.c"), std::vector<std::string>{"a.c"});
    // "?" takes exactly one byte, so "." is listed and ".." is not.
    EXPECT_EQ(listing(tmp.path() + "/?"), (std::vector<std::string>{"./", "a/", "b/"}));
    EXPECT_EQ(listing(tmp.path() + "/nothing*"), std::vector<std::string>{});
    EXPECT_EQ(listing(tmp.path() + "/none/*"), std::vector<std::string>{});

    // Right in the root folder.
    std::vector<std::string> top = listing("/tm?");
    // This relies on the machine: /tmp must be the only three-byte name in the root folder that
    // begins with "tm".
    EXPECT_EQ(top, std::vector<std::string>{"tmp/"});
    EXPECT_EQ(listing("/").front(), "./");

    // "~/" and "$NAME/" at the start; an unset variable leaves the text.
    EXPECT_EQ(listing("~/*.c"), std::vector<std::string>{"a.c"});
    qxtest::EnvVar place("QXPLACE", tmp.path());
    EXPECT_EQ(listing("$QXPLACE/*.c"), std::vector<std::string>{"a.c"});
    EXPECT_EQ(listing("$QXPLACE"), all);
    // The variable could be inherited from the environment the tests are started in, so it is
    // removed before the unset case is tried.
    unsetenv("QXNOSUCHVAR");
    EXPECT_EQ(listing("$QXNOSUCHVAR/*.c"), std::vector<std::string>{});
    // A value too long for a path leaves the text as typed, which names nothing.
    qxtest::EnvVar longvalue("QXPLACE", "/" + std::string(5000, 'x'));
    EXPECT_EQ(listing("$QXPLACE/*.c"), std::vector<std::string>{});
    qxtest::EnvVar longhome("HOME", "/" + std::string(5000, 'y'));
    EXPECT_EQ(listing("~/*.c"), std::vector<std::string>{});
}

TEST_F(Browser, CompletionCountsTheNamesAPrefixBegins)
{
    folder("include");
    folder("lib");
    file("libc.so");
    file("only.txt");
    // A single match rewrites the text with the canonical folder, so those rows expect root; with
    // several matches the text stays as typed, so that row expects t.
    const std::string t = tmp.path();
    EXPECT_EQ(complete(t + "/inclu"), std::make_pair(1, root + "include")) << "no \"/\" after a folder";
    EXPECT_EQ(complete(t + "/on"), std::make_pair(1, root + "only.txt"));
    EXPECT_EQ(complete(t + "/li").first, 2);
    EXPECT_EQ(complete(t + "/li").second, t + "/li") << "several: the text stays";
    EXPECT_EQ(complete(t + "/zz").first, 0);
    // The folder "include" is empty, so the 2 is just its two dot entries.
    EXPECT_EQ(complete(t + "/include").first, 2) << "a folder's own names, \".\" and \"..\" too";
    EXPECT_EQ(complete(t + "/x//etc/pas"), std::make_pair(1, std::string("/etc/pas"))) << "\"//\" starts afresh";
}

TEST_F(Browser, WhatIsNoFolderNorFileIsToldWithoutOpeningIt)
{
    folder("sub");
    file("plain");
    ASSERT_EQ(mkfifo((root + "pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("sub", (root + "link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (root + "dangling").c_str()), 0);
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here. In a
    // child process such a wait becomes a failed result instead of a hung test run.
    auto out = qxtest::inchild([&] {
        std::string s;
        for (const char *n : {"sub", "plain", "pipe", "link", "dangling", "missing"}) {
            const std::string p = root + n;
            // Two digits for each name, isadir then isafile. A link is followed, so "link" gives
            // 10 like its target and "dangling" gives 00; the FIFO counts as a file, 01.
            s += std::string(n) + "=" + std::to_string(isadir(p.c_str())) + std::to_string(isafile(p.c_str())) + " ";
        }
        // Listing the folder reads no entry.
        Entries e;
        std::vector<char> pat(MAXFN), dir(MAXFN);
        std::strcpy(pat.data(), root.c_str());
        e.n = dirlist(pat.data(), 1, 1, dir.data(), e.list.data());
        // fixDotFolders is not called here, which is why the expected text has "../" before "./".
        shellSORTfindfile(e.list.data(), e.n);
        for (auto &n : e.names()) s += n + " ";
        std::strcpy(pat.data(), (root + "pipe").c_str());
        s += "complete=" + std::to_string(dirlist(pat.data(), DIRLIST_COMPLETE, 0, nullptr, nullptr));
        return s;
    });
    ASSERT_TRUE(out) << "a test waited on the FIFO";
    EXPECT_EQ(*out, "sub=10 plain=01 pipe=01 link=10 dangling=00 missing=00 "
                    "../ ./ link/ sub/ dangling pipe plain complete=1");
}

TEST_F(Browser, AFolderThatMayNotBeReadListsNothing)
{
    folder("locked");
    file("locked/inside");
    // The child may run as another user, who needs search permission on root to reach "locked" at
    // all. Without it the test would fail for the wrong reason.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(chmod((root + "locked").c_str(), 0), 0);
    // The change of user stays in the child, so the parent keeps the rights it needs to restore
    // the mode and clean up. The group is changed before the user, because a process that has
    // given up the superuser may no longer change its group.
    auto out = qxtest::inchild([&] {
        // The superuser may read anything: the test runs as somebody else.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("no user");
        std::vector<char> pat(MAXFN);
        std::strcpy(pat.data(), (root + "locked/*").c_str());
        std::string s = std::to_string(isadir((root + "locked").c_str()));
        s += std::to_string(dirlist(pat.data(), 1, 0, nullptr, nullptr));
        // Beside it, it shows as a name without a "/".
        Entries e;
        std::vector<char> dir(MAXFN);
        std::strcpy(pat.data(), (root + "lo*").c_str());
        e.n = dirlist(pat.data(), 1, 1, dir.data(), e.list.data());
        return s + " " + (e.n ? e.names()[0] : "");
    });
    // The mode is restored before the assertions, since a failing ASSERT_TRUE returns at once and
    // would leave a folder whose contents an ordinary user cannot remove.
    chmod((root + "locked").c_str(), 0755);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "00 locked");
}

TEST_F(Browser, TheTextListingPutsTheFolderAndTheNamesAtTheCursor)
{
    folder("sub");
    file("a.c");
    file("x,y.c");
    qxtest::puttext({"before", "after"});
    // The cursor is put on "after", and the listing goes in above that line: first the folder,
    // then one line for each name.
    lncount = 2;
    row = 1;
    // fileCount replaces the argument with its report, so the buffer is writable, and each case
    // below copies its argument in afresh.
    std::vector<char> arg(scratchsize());
    std::strcpy(arg.data(), (tmp.path() + "/s*").c_str());
    EXPECT_EQ(fileCount(arg.data(), putlisted), 1);
    EXPECT_STREQ(arg.data(), "1 File");
    EXPECT_EQ(qxtest::gettext(), (std::vector<std::string>{"before", root, "sub/", "after"}));

    const struct {
        // The result tells whether anything was found, not how many: two files still give 1. The
        // lines added are the folder plus the names, so one match adds 2, while mode -1 adds none.
        std::string arg, report;
        int result;
        size_t added;
    } cases[] = {
        {tmp.path() + "/a.c,1", "1 File", 1, 2},      // ",mode" is no part of the name
        {tmp.path() + "/x,y.c", "1 File", 1, 2},      // a comma inside a name stays
        {tmp.path() + "/*.c,-1", "2 Files", 1, 0},    // only counted
        {tmp.path() + "/*.q", "0 Files", 0, 0},
        {"", "", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arg);
        // Lines from earlier cases stay in the text, so each case is measured by its growth.
        const size_t before = qxtest::gettext().size();
        std::strcpy(arg.data(), c.arg.c_str());
        EXPECT_EQ(fileCount(arg.data(), putlisted), c.result);
        EXPECT_EQ(arg.data(), c.report);
        EXPECT_EQ(qxtest::gettext().size() - before, c.added);
    }
}

TEST_F(Browser, TheCurrentFolderIsPwdOnlyWhenItIsTheWorkingFolder)
{
    char here[4096];
    // The working folder belongs to the whole process, so it is remembered here and put back at
    // the end, before later tests run.
    ASSERT_TRUE(getcwd(here, sizeof here));
    folder("real");
    ASSERT_EQ(symlink((root + "real").c_str(), (root + "via").c_str()), 0);
    ASSERT_EQ(chdir((root + "real").c_str()), 0);
    // "via" is a link to the working folder, so PWD is believed and its spelling kept. The other
    // values do not name that folder by a usable absolute path, and the real path is given
    // instead.
    const struct {
        std::string pwd, folder;
    } cases[] = {
        {root + "via", root + "via/"},           // the way the user came
        {root, root + "real/"},                  // another folder
        {"relative", root + "real/"},
        {"/" + std::string(5000, 'p'), root + "real/"},
    };
    for (const auto &c : cases) {
        qxtest::EnvVar pwd("PWD", c.pwd);
        *cd = 0;
        EXPECT_EQ(cwd(), c.folder) << c.pwd.substr(0, 40);
    }
    ASSERT_EQ(chdir(here), 0);
}

TEST_F(Browser, TheOpenFilesAreListedBySlot)
{
    // Slot 2 is left unused, so the listing goes from 01 to 03: the number shown is the slot, not
    // the place in the list.
    corefinfo(3, "/x/third");
    finfo[3].state = 1;
    finfo[1].state = 1;
    Entries e;
    int current = -1;
    e.n = getbufferlist(e.list.data(), &current);
    EXPECT_EQ(e.names(), (std::vector<std::string>{"00. NotePad", "01. text", "03. /x/third"}));
    EXPECT_EQ(current, 1);
}

}  // namespace
