// Start-up with configuration and termcap files that must not be read: a
// FIFO nobody writes, a device that never ends. The first screen comes
// all the same.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;

// A folder of the test's own, outside the editor's home and working folder.
class Folder {
public:
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx-start-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~Folder()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string put(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
        return path_ + "/" + name;
    }
    std::string fifo(const std::string &name) const
    {
        std::string p = path_ + "/" + name;
        return mkfifo(p.c_str(), 0600) == 0 ? p : "";
    }

private:
    std::string path_;
};

TEST(StartUp, AnRcFileThatIsNoRegularFileIsPassedOverForTheNext)
{
    Folder f;
    const std::string fifo = f.fifo("pipe");
    ASSERT_FALSE(fifo.empty());
    // The good file's setting shows: no menu, an untitled file instead.
    const std::string good = f.put("good.rc", "act=0\n");
    e2e::Options o;
    o.args = {"-s:" + fifo, "-s:" + good};
    Qx q(o);
    ASSERT_TRUE(q.waitFor("File 1: UnTitled"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_FALSE(q.screen().contains("not read")) << q.dump();
    q.send(keys::QUIT);
    ASSERT_TRUE(q.waitExit());
    EXPECT_EQ(q.status(), 0);
}

TEST(StartUp, AnRcFileNamedAloneThatIsNoRegularFileIsTold)
{
    Folder f;
    const std::string fifo = f.fifo("pipe");
    ASSERT_FALSE(fifo.empty());
    e2e::Options o;
    o.args = {"-s:" + fifo};
    Qx q(o);
    ASSERT_TRUE(q.waitFor(fifo + " not read: not a regular file"));
    ASSERT_TRUE(q.waitIdle());
    // A key takes the notice away and the menu opens, as it does at start
    // without a file.
    q.send("a");
    ASSERT_TRUE(q.waitFor("File Menu"));
    ASSERT_TRUE(q.waitIdle());
    ASSERT_TRUE(keys::leavemenu(q));
    q.send("a");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "a");
    EXPECT_FALSE(q.screen().contains("not read")) << q.dump();
}

TEST(StartUp, ATermcapThatIsNoRegularFileLeavesTheBuiltInDescription)
{
    Folder f;
    const std::string fifo = f.fifo("termcap");
    ASSERT_FALSE(fifo.empty());
    for (const std::string &termcap : {std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(termcap);
        e2e::Options o;
        o.env = {{"TERMCAP", termcap}};
        o.args = {"-s:" + f.put("a.rc", "act=0\n")};
        Qx q(o);
        ASSERT_TRUE(q.waitFor("File 1: UnTitled"));
        ASSERT_TRUE(q.waitIdle());
        q.send("typed");
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "typed");
        EXPECT_EQ(q.cursor(), std::make_pair(1, 5));
    }
}

// A terminal the description cannot drive (no cursor motion, or no way to
// clear) gets the built-in description's codes: start-up says why and
// waits until the user has read it; ^C leaves without a screen drawn.
TEST(StartUp, ATerminalThatCannotBeDrivenIsToldBeforeTheScreenComes)
{
    const struct {
        const char *entry, *message;
    } cases[] = {
        {"dumb|a dumb tty:am:co#80:bl=^G:cr=^M:do=^J:sf=^J:", "Bad TERMCAP cursor motion CM."},
        {"plain|no clearing:am:co#80:li#24:cm=\\E[%i%d;%dH:cl=^Z:", "Bad TERMCAP CE and CD."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        for (const char *answer : {"\r", "\x03"}) {
            e2e::Options o;
            o.env = {{"TERMCAP", c.entry}};
            o.files = {{"a.txt", "text\n"}};
            o.args = {"a.txt"};
            Qx q(o);
            ASSERT_TRUE(q.waitFor("Press RETURN to continue (ctrl-C aborts):"));
            ASSERT_TRUE(q.waitIdle());
            EXPECT_EQ(q.row(0), c.message);
            EXPECT_FALSE(q.screen().contains("text")) << q.dump();
            q.send(answer);
            if (*answer == '\r') {
                ASSERT_TRUE(q.waitFor("File 1: a.txt"));
                ASSERT_TRUE(q.waitIdle());
                EXPECT_EQ(q.row(1), "text");
                q.send(keys::QUIT);
            }
            ASSERT_TRUE(q.waitExit());
            EXPECT_EQ(q.status(), *answer == '\r' ? 0 : 1);
        }
    }
}

// A stop and a continue while start-up waits at that question: the editor
// gives the terminal back and takes it again as any program does, says
// why it waits once more, and waits on; Return then starts it as before.
TEST(StartUp, AStopAtTheUnusableTerminalQuestionWaitsOn)
{
    for (int stop : {SIGTSTP, SIGSTOP}) {
        SCOPED_TRACE(stop == SIGTSTP ? "SIGTSTP" : "SIGSTOP");
        e2e::Options o;
        o.env = {{"TERMCAP", "dumb|a dumb tty:am:co#80:bl=^G:cr=^M:do=^J:sf=^J:"}};
        o.files = {{"a.txt", "text\n"}};
        o.args = {"a.txt"};
        Qx q(o);
        ASSERT_TRUE(q.waitFor("Press RETURN to continue (ctrl-C aborts):"));
        ASSERT_TRUE(q.waitIdle());
        const size_t mark = q.raw().size();
        q.signal(stop);
        if (stop == SIGSTOP) {
            ASSERT_TRUE(q.waitStopped());
            q.signal(SIGCONT);
        }
        ASSERT_TRUE(q.waitIdle());
        ASSERT_TRUE(q.running()) << q.dump();
        const std::string again = q.raw().substr(mark);
        EXPECT_NE(again.find("Bad TERMCAP cursor motion CM."), std::string::npos) << e2e::visible(again);
        EXPECT_NE(again.find("Press RETURN to continue (ctrl-C aborts): "), std::string::npos) << e2e::visible(again);
        EXPECT_EQ(q.settingsNow().c_lflag & (ICANON | ECHO), 0u) << "raw again";
        q.send("\r");
        ASSERT_TRUE(q.waitFor("File 1: a.txt"));
        ASSERT_TRUE(q.waitIdle());
        EXPECT_EQ(q.row(1), "text");
        q.send(keys::QUIT);
        ASSERT_TRUE(q.waitExit());
        EXPECT_EQ(q.status(), 0);
        EXPECT_EQ(q.settingsNow().c_lflag & ICANON, q.settingsBefore().c_lflag & ICANON) << "the terminal given back";
    }
}

}  // namespace
