// File-name prompts and the folders-and-files browser through the terminal,
// in a folder tree with odd names: names with blanks, quotes and a leading
// "-", a symbolic link, a FIFO, a folder that may not be read, a folder of
// 2,000 files and a folder deep enough that its path fills a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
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

const std::string OPEN = "\x0b\x0c";       // ^K^L
const std::string INJECT = "\x0b\x12";     // ^K^R
const std::string SAVECOPY = "\x0b\x17";   // ^K^W
const std::string RENAME = "\x0b\x0e";     // ^K^N
const std::string LISTINJECT = "\x0b\x06"; // ^K^F
const std::string MKFOLDER = "\x0b\x07";   // ^K^G
const std::string FINDWIN = "\x0b\x01";    // ^K^A
const std::string MARK = "\x04";           // ^D in a list

const std::string LONGNAME = "long-" + std::string(150, 'n') + ".txt";

class FilePrompts : public testing::Test {
protected:
    std::unique_ptr<Qx> q;
    std::string work;   // canonical, without a "/" at the end

    // qx on a.txt in a working folder that holds the tree.
    void start(std::vector<std::string> args = {"a.txt"})
    {
        e2e::Options o;
        o.files = {{"a.txt", "hello\n"},
                   {"b.txt", "bee\n"},
                   {"my notes.txt", "blank name\n"},
                   {"my list.txt", "other blank name\n"},
                   {"it's \"q\".txt", "quoted\n"},
                   {"-lead.txt", "lead\n"}};
        o.args = std::move(args);
        q = std::make_unique<Qx>(o);
        work = fs::canonical(q->workdir()).string();
        fs::create_directories(work + "/sub");
        put("sub/inner.txt", "inner\n");
        fs::create_directory_symlink("sub", work + "/link");
        ASSERT_EQ(mkfifo((work + "/fifo").c_str(), 0600), 0);
        fs::create_directories(work + "/locked");
        put("locked/hidden.txt", "hidden\n");
        chmod((work + "/locked").c_str(), 0);
        fs::create_directories(work + "/-dash");
        put("-dash/x.txt", "dashed\n");
        fs::create_directories(work + "/list");
        for (const char *n : {"a1.c", "b22.c", "c3.h", "d4.c"}) put(std::string("list/") + n, n);
        fs::create_directories(work + "/many");
        for (int i = 0; i < 2000; i++) {
            char n[16];
            std::snprintf(n, sizeof n, "e%04d", i);
            put(std::string("many/") + n, n);
        }
        ASSERT_TRUE(q->waitIdle());
    }
    void TearDown() override
    {
        if (!work.empty()) chmod((work + "/locked").c_str(), 0755);
    }
    void put(const std::string &name, const std::string &bytes)
    {
        std::ofstream(work + "/" + name, std::ios::binary) << bytes;
    }

    // One key at a time: the list window throws away what is typed ahead.
    testing::AssertionResult key(const std::string &k)
    {
        q->send(k);
        return q->waitIdle();
    }
    // The text of the highlighted entry of the browser; "" when none.
    std::string lit() const
    {
        for (int r = 2; r < 23; r++)
            if (q->cell(r, 3).reverse) {
                std::string s = q->row(r).substr(3);
                while (!s.empty() && (s.back() == ' ' || s.back() == 'D')) s.pop_back();
                return s;
            }
        return "";
    }
    // Moves the highlight to the entry that shows as text, from the top
    // of the page.
    testing::AssertionResult downto(const std::string &text)
    {
        if (lit() != text)
            if (auto r = key(HOME); !r) return r;
        for (int i = 0; i < 40 && lit() != text; i++)
            if (auto r = key(DOWN); !r) return r;
        if (lit() == text) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no entry " << text << "\n" << q->dump();
    }
    bool exists(const std::string &name) const { return fs::exists(fs::symlink_status(work + "/" + name)); }
};

// The load prompt takes a typed name, and a typed folder opens the
// browser, which walks down and up and picks a file.
TEST_F(FilePrompts, OpenByNameAndThroughTheBrowser)
{
    start();
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load: ./"));
    ASSERT_TRUE(q->waitIdle());
    EXPECT_EQ(q->row(0), "Help key=Page Down");
    ASSERT_TRUE(key("my notes.txt" + RET));
    EXPECT_NE(q->row(0).find("my notes.txt"), std::string::npos) << q->dump();
    EXPECT_EQ(q->row(1), "blank name");

    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key("sub" + RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    EXPECT_NE(q->row(1).find(work + "/sub/"), std::string::npos) << "the folder is the title\n" << q->dump();
    EXPECT_EQ(lit(), "./");
    EXPECT_EQ(q->row(3).substr(3, 3), "../");
    EXPECT_EQ(q->row(4).substr(3, 9), "inner.txt");
    // Up: the folder just left is highlighted in its parent.
    ASSERT_TRUE(key(DOWN));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor(work + "/="));
    EXPECT_EQ(lit(), "sub/") << q->dump();
    EXPECT_TRUE(q->screen().contains("-lead.txt"));
    EXPECT_TRUE(q->screen().contains("link/")) << "a link to a folder is a folder";
    // Down again through the link, and a file picked.
    ASSERT_TRUE(downto("link/"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("inner.txt"));
    ASSERT_TRUE(downto("inner.txt"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("inner"));
    EXPECT_NE(q->row(0).find("inner.txt"), std::string::npos) << q->dump();
    EXPECT_EQ(q->row(1), "inner");

    // "./" chooses the folder, which the load prompt does not open.
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key("list" + RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    ASSERT_TRUE(key(RET));
    EXPECT_FALSE(q->screen().contains("Folders & Files"));
    EXPECT_EQ(q->row(1), "inner");
}

// A folder sorting before "../" is the first entry, and picking it goes
// into it; leaving the list on it chooses nothing.
TEST_F(FilePrompts, TheFirstEntryIsOnlyItself)
{
    start();
    q->send(INJECT);
    ASSERT_TRUE(q->waitFor("Enter file to inject: ./"));
    q->send("\x0b\x06");   // ^K^F: a folder into the text
    ASSERT_TRUE(q->waitFor("Folder: ./"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    EXPECT_EQ(lit(), "-dash/");
    EXPECT_EQ(q->row(3).substr(3, 3), "../");
    EXPECT_EQ(q->row(4).substr(3, 2), "./");
    ASSERT_TRUE(key(" "));
    ASSERT_TRUE(q->waitFor("Enter file to inject: ./"));
    EXPECT_EQ(q->row(23), "Enter file to inject: ./") << "a cancel inserts nothing";

    // Picked, it is that folder, not the one listed.
    q->send("\x0b\x06");
    ASSERT_TRUE(q->waitFor("Folder: ./"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Enter file to inject: ./" + work + "/-dash"));
    ASSERT_TRUE(key(ENTER));

    // The load prompt walks into it.
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    ASSERT_TRUE(key(HOME));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("x.txt"));
    ASSERT_TRUE(downto("x.txt"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("dashed"));
}

// Nothing waits on a FIFO, and what cannot be read is told.
TEST_F(FilePrompts, AFifoOrALockedFolderNeverHangs)
{
    start();
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key("fifo" + RET));
    ASSERT_TRUE(q->waitFor("is not a regular file"));
    ASSERT_TRUE(key(RET));

    // Tab lists the FIFO among the names it completes to.
    q->send(INJECT);
    ASSERT_TRUE(q->waitFor("Enter file to inject"));
    ASSERT_TRUE(key("fi" + TAB));
    ASSERT_TRUE(q->waitFor("=./=="));
    EXPECT_EQ(lit(), "fifo");
    ASSERT_TRUE(key(" "));
    ASSERT_TRUE(key(ENTER));

    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key("locked" + RET));
    if (geteuid() != 0) {
        // Not a folder that may be read: the loader refuses it as no file.
        EXPECT_FALSE(q->screen().contains("Folders & Files"));
        ASSERT_TRUE(key(RET));
    } else {
        // The superuser reads it like any other.
        ASSERT_TRUE(q->waitFor("hidden.txt"));
        ASSERT_TRUE(key(" "));
    }
    ASSERT_TRUE(q->waitIdle());
    EXPECT_EQ(q->row(1), "hello");
}

// Tab completes a unique prefix and lists an ambiguous one; the file
// picked is injected.
TEST_F(FilePrompts, TabCompletesAndInjects)
{
    start();
    q->send(INJECT);
    ASSERT_TRUE(q->waitFor("Enter file to inject: ./"));
    ASSERT_TRUE(key("-le" + TAB));
    ASSERT_TRUE(q->waitFor("=./=="));
    EXPECT_EQ(lit(), "-lead.txt");
    EXPECT_FALSE(q->screen().contains("a.txt")) << "only the one name";
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Enter file to inject: ./-lead.txt"));
    ASSERT_TRUE(key(RET));
    EXPECT_EQ(q->row(1), "lead");
    EXPECT_EQ(q->row(2), "hello");

    q->send(INJECT);
    ASSERT_TRUE(q->waitFor("Enter file to inject"));
    ASSERT_TRUE(key("my" + TAB));
    ASSERT_TRUE(q->waitFor("=./=="));
    EXPECT_EQ(lit(), "my list.txt");
    EXPECT_TRUE(q->screen().contains("my notes.txt"));
    ASSERT_TRUE(key(DOWN));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Enter file to inject: ./my notes.txt"));
    ASSERT_TRUE(key(RET));
    EXPECT_EQ(q->row(1), "blank name");

    // Left without a choice, the typed text stays.
    q->send(INJECT);
    ASSERT_TRUE(q->waitFor("Enter file to inject"));
    ASSERT_TRUE(key("it" + TAB));
    ASSERT_TRUE(q->waitFor("=./=="));
    ASSERT_TRUE(key(" "));
    EXPECT_TRUE(q->screen().contains("Enter file to inject: ./it's \"q\".txt")) << q->dump();
    ASSERT_TRUE(key(RET));
    EXPECT_EQ(q->row(1), "quoted");
}

// Save a copy starts in the file's folder; rename shows the old name.
TEST_F(FilePrompts, SaveACopyAndRename)
{
    start();
    q->send(SAVECOPY);
    ASSERT_TRUE(q->waitFor("Save a copy to file name:"));
    ASSERT_TRUE(q->waitFor(work + "/"));
    q->send("copy of \"a\".txt" + RET);
    ASSERT_TRUE(q->waitFor("File saved"));
    ASSERT_TRUE(key(RET));
    EXPECT_EQ(readfile(work + "/copy of \"a\".txt"), "hello\n");

    q->send(RENAME);
    ASSERT_TRUE(q->waitFor("Edit file name: a.txt"));
    ASSERT_TRUE(q->waitIdle());
    EXPECT_EQ(q->row(23).substr(0, 4), "Old:");
    EXPECT_NE(q->row(23).find("a.txt"), std::string::npos);
    ASSERT_TRUE(key(BS + BS + BS + BS + BS + "-renamed it.txt" + RET));
    EXPECT_NE(q->row(0).find("-renamed it.txt"), std::string::npos) << q->dump();
    q->send(SAVE);
    ASSERT_TRUE(q->waitFor("File saved"));
    ASSERT_TRUE(key(RET));
    EXPECT_EQ(readfile(work + "/-renamed it.txt"), "hello\n");

    // Cancelled, nothing is renamed.
    q->send(RENAME);
    ASSERT_TRUE(q->waitFor("Edit file name"));
    ASSERT_TRUE(key("x" + ENTER));
    EXPECT_NE(q->row(0).find("-renamed it.txt"), std::string::npos) << q->dump();
}

// The directory listing: the template shown in the browser, then its
// folder and names inserted into the text.
TEST_F(FilePrompts, AListingGoesIntoTheText)
{
    start();
    q->send(LISTINJECT);
    ASSERT_TRUE(q->waitFor("Enter filespec: ./"));
    ASSERT_TRUE(q->waitFor("Wildcard template:"));
    ASSERT_TRUE(key("list/*?.c" + RET));
    ASSERT_TRUE(q->waitFor("=./list/=="));
    EXPECT_FALSE(q->screen().contains("c3.h"));
    ASSERT_TRUE(key(" "));
    ASSERT_TRUE(q->waitFor("3 Files"));
    EXPECT_EQ(q->row(1), "./list/");
    std::set<std::string> names = {q->row(2), q->row(3), q->row(4)};
    EXPECT_EQ(names, (std::set<std::string>{"a1.c", "b22.c", "d4.c"}));
    EXPECT_EQ(q->row(5), "hello");

    // ",mode" after the template is no part of the name.
    q->send(LISTINJECT);
    ASSERT_TRUE(q->waitFor("Enter filespec"));
    ASSERT_TRUE(key("list/c?.h,1" + RET));
    ASSERT_TRUE(q->waitFor("=./list/=="));
    ASSERT_TRUE(key(" "));
    ASSERT_TRUE(q->waitFor("1 File"));
    EXPECT_EQ(q->row(5), "./list/");
    EXPECT_EQ(q->row(6), "c3.h");
}

// Entries marked in the browser go after their question.
TEST_F(FilePrompts, MarkedEntriesAreRemovedAfterTheQuestion)
{
    start();
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key("list" + RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    ASSERT_TRUE(downto("b22.c"));
    ASSERT_TRUE(key(MARK));
    ASSERT_TRUE(key(MARK));
    EXPECT_EQ(lit(), "d4.c");
    ASSERT_TRUE(key(" "));
    ASSERT_TRUE(q->waitFor("b22.c: Remove file [y/n/a/q]?"));
    ASSERT_TRUE(key("y"));
    ASSERT_TRUE(q->waitFor("c3.h: Remove file [y/n/a/q]?"));
    ASSERT_TRUE(key("n"));
    EXPECT_FALSE(exists("list/b22.c"));
    EXPECT_TRUE(exists("list/c3.h"));
    EXPECT_TRUE(exists("list/d4.c"));
    EXPECT_EQ(q->row(1), "hello");

    // "a" takes the rest without asking again; a folder holding files stays.
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    ASSERT_TRUE(downto("list/"));
    ASSERT_TRUE(key(MARK));
    ASSERT_TRUE(downto("my list.txt"));
    ASSERT_TRUE(key(MARK));
    ASSERT_TRUE(key(ENTER));
    ASSERT_TRUE(q->waitFor("list/: Remove folder [y/n/a/q]?"));
    ASSERT_TRUE(key("a"));
    EXPECT_FALSE(q->screen().contains("Remove file"));
    EXPECT_TRUE(exists("list/c3.h"));
    EXPECT_FALSE(exists("my list.txt"));
    EXPECT_TRUE(exists("my notes.txt"));
}

// The Find window lists the open files and switches to the one picked,
// however it is left; its entries cannot be marked.
TEST_F(FilePrompts, TheFindWindowSwitchesFiles)
{
    start();
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key("b.txt" + RET));
    EXPECT_EQ(q->row(1), "bee");
    q->send(FINDWIN);
    ASSERT_TRUE(q->waitFor("00. NotePad"));
    ASSERT_TRUE(q->waitIdle());
    const std::string b = "02. " + work + "/b.txt";
    EXPECT_EQ(lit(), b);
    ASSERT_TRUE(key(UP));
    ASSERT_TRUE(key(MARK));
    EXPECT_EQ(q->row(3), "   01. a.txt") << "no mark\n" << q->dump();
    EXPECT_EQ(lit(), b);
    ASSERT_TRUE(key(UP));
    ASSERT_TRUE(key(RET));
    EXPECT_EQ(q->row(1), "hello");

    q->send(FINDWIN);
    ASSERT_TRUE(q->waitFor("00. NotePad"));
    ASSERT_TRUE(key(DOWN));
    ASSERT_TRUE(key(ENTER));
    EXPECT_EQ(q->row(1), "bee");
}

// A folder of 2,000 names pages; a deep folder with a long name is shown
// cut, and picking the name opens the whole path.
TEST_F(FilePrompts, ManyNamesAndDeepPaths)
{
    start();
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key("many" + RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    EXPECT_EQ(lit(), "./");
    // 15 rows a page below the shortened window; the last page starts
    // with the 1996th entry.
    for (int i = 0; i < 133; i++) ASSERT_TRUE(key(PGDN));
    EXPECT_EQ(lit(), "e1993");
    ASSERT_TRUE(key(END));
    EXPECT_EQ(lit(), "e1999");
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("e1999"));
    EXPECT_EQ(q->row(1), "e1999");

    std::string deep = "deep";
    for (int i = 0; i < 6; i++) deep += "/level-" + std::to_string(i) + "-" + std::string(12, 'd');
    fs::create_directories(work + "/" + deep);
    put(deep + "/" + LONGNAME, "far away\n");
    q->send(OPEN);
    ASSERT_TRUE(q->waitFor("Enter file to load"));
    ASSERT_TRUE(key(deep + RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    EXPECT_NE(q->row(1).find("=..d"), std::string::npos) << "the end of the folder\n" << q->dump();
    EXPECT_NE(q->row(1).find("level-5-" + std::string(12, 'd') + "/="), std::string::npos);
    EXPECT_LE(q->row(2).size(), 80u);
    ASSERT_TRUE(downto(q->row(4).substr(3)));
    EXPECT_EQ(lit().substr(0, 10), "long-nnnnn");
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("far away"));
}

// "Pathname: " walks through existing folders until a new name, which is
// made a folder after its question.
TEST_F(FilePrompts, CreateAFolder)
{
    start();
    q->send(MKFOLDER);
    ASSERT_TRUE(q->waitFor("Pathname: " + work));
    ASSERT_TRUE(key("/sub" + RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    ASSERT_TRUE(key(RET));   // "./": the dialog again, on that folder
    ASSERT_TRUE(q->waitFor("Pathname: " + work + "/sub"));
    ASSERT_TRUE(key("new 'one'" + RET));
    ASSERT_TRUE(q->waitFor("Create Folder"));
    ASSERT_TRUE(key("y"));
    ASSERT_TRUE(q->waitFor("Created folder"));
    EXPECT_TRUE(q->screen().contains(work + "/sub/new 'one'"));
    ASSERT_TRUE(key(RET));
    EXPECT_TRUE(fs::is_directory(work + "/sub/new 'one'"));
    EXPECT_EQ(q->row(1), "hello");

    // An arrow key answers "Press RETURN" whole: none of its bytes is typed.
    q->send(MKFOLDER);
    ASSERT_TRUE(q->waitFor("Pathname: "));
    ASSERT_TRUE(key(END + "\x0f\x05" + work + "/other" + RET));
    ASSERT_TRUE(q->waitFor("Create Folder"));
    ASSERT_TRUE(key("y"));
    ASSERT_TRUE(q->waitFor("Created folder"));
    ASSERT_TRUE(key(DOWN));
    EXPECT_EQ(q->row(1), "hello") << q->dump();

    // A file picked in the browser brings its folder back to the dialog,
    // joined to the folder listed, not the working folder.
    q->send(MKFOLDER);
    ASSERT_TRUE(q->waitFor("Pathname: "));
    ASSERT_TRUE(key(END + "\x0f\x05" + work + "/link" + RET));   // ^O^E empties the text before the cursor
    ASSERT_TRUE(q->waitFor("inner.txt"));
    ASSERT_TRUE(downto("inner.txt"));
    ASSERT_TRUE(key(RET));
    ASSERT_TRUE(q->waitFor("Folders & Files"));
    ASSERT_TRUE(downto("inner.txt"));
    EXPECT_NE(q->row(1).find("/sub/"), std::string::npos) << q->dump();
    ASSERT_TRUE(key(ENTER));
    ASSERT_TRUE(key(ENTER));
    EXPECT_EQ(q->row(1), "hello");
}

// The prompt shortens the text window and gives it back: the rows show
// the same lines afterwards, and the lines below come on in order.
TEST_F(FilePrompts, TheWindowComesBackWhole)
{
    e2e::Options o = withfile(linesupto(60));
    q = std::make_unique<Qx>(o);
    ASSERT_TRUE(q->waitIdle());
    // The cursor on the bottom row, one of those the prompt takes.
    for (int i = 0; i < 22; i++) q->send(DOWN);
    ASSERT_TRUE(q->waitIdle());
    std::vector<std::string> before;
    for (int r = 1; r <= 23; r++) before.push_back(q->row(r));
    ASSERT_EQ(before.back(), "line 23");
    for (const std::string &k : {OPEN, INJECT}) {
        q->send(k);
        ASSERT_TRUE(q->waitFor("Help key=Page Down"));
        ASSERT_TRUE(key(ENTER));
        for (int r = 1; r <= 23; r++) EXPECT_EQ(q->row(r), before[r - 1]) << q->dump();
        EXPECT_EQ(q->cursor().first, 23);
    }
    for (int i = 0; i < 3; i++) ASSERT_TRUE(key(DOWN));
    for (int r = 1; r <= 23; r++) EXPECT_EQ(q->row(r), "line " + std::to_string(r + 3)) << q->dump();
    for (int i = 0; i < 26; i++) q->send(UP);
    ASSERT_TRUE(q->waitIdle());
    for (int r = 1; r <= 23; r++) EXPECT_EQ(q->row(r), "line " + std::to_string(r)) << q->dump();
}

}  // namespace
