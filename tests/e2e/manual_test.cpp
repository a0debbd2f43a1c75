// The manual viewer through the terminal, on the manual shipped beside qx:
// its topics listed eight to a screen, and a section paged by the
// terminal's rows, on 24 rows and on 15.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "keys.h"

namespace {

using e2e::Qx;
using namespace keys;

const std::string MANUAL = "\x0f\x08";   // ^O^H

// A section of the manual as the viewer shows it: its title and the lines
// that do not begin with a tag.
struct Section {
    std::string title;
    std::vector<std::string> lines;
};

// The folder of the built qx, where the support files lie; the harness
// starts qx by its bare name, so it is named with -dir:.
e2e::Options withmanual(int rows = 24)
{
    e2e::Options o = withfile("text\n");
    o.args.insert(o.args.begin(), "-dir:" + supportdir());
    o.rows = rows;
    return o;
}

std::vector<Section> sections()
{
    std::ifstream f(supportdir() + "qxhelp.htm");
    std::vector<Section> all;
    std::string l;
    while (std::getline(f, l)) {
        if (l.rfind("<a", 0) == 0 && l.find("name=") != std::string::npos) {
            size_t q = l.find('"');
            all.push_back({l.substr(q + 1, l.find('"', q + 1) - q - 1), {}});
        } else if (!all.empty() && (l.empty() || l[0] != '<')) {
            while (!l.empty() && l.back() == ' ') l.pop_back();   // the screen's rows lose them too
            all.back().lines.push_back(l);
        }
    }
    return all;
}

TEST(Manual, TheTopicsEightToAScreen)
{
    const std::vector<Section> all = sections();
    ASSERT_GT(all.size(), 16u) << "the manual beside qx";
    const int screens = ((int)all.size() + 7) / 8;
    Qx q(withmanual());
    ASSERT_TRUE(q.waitIdle());
    q.send(MANUAL);
    ASSERT_TRUE(q.waitFor("Select:"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), "        HELP TOPICS 1 of " + std::to_string(screens));
    for (int i = 0; i < 8; i++) EXPECT_EQ(q.row(2 + i), "        " + std::to_string(i + 1) + "  -  " + all[i].title);
    EXPECT_EQ(q.row(11), "        N  -  Next Screen");
    EXPECT_EQ(q.row(13), "        Q  -  Quit");
    // N goes on, P back; from the first screen P goes to the last.
    q.send("n");
    ASSERT_TRUE(q.waitFor("HELP TOPICS 2 of"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(2), "        1  -  " + all[8].title);
    q.send("pp");
    ASSERT_TRUE(q.waitFor("HELP TOPICS " + std::to_string(screens) + " of"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(2), "        1  -  " + all[(screens - 1) * 8].title);
    // Q leaves; the text is back.
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "text") << q.dump();
}

// Chooses the longest section of the first screen and pages through it.
void pages(int rows)
{
    SCOPED_TRACE(std::to_string(rows) + " rows");
    const std::vector<Section> all = sections();
    ASSERT_GE(all.size(), 8u);
    int k = 0;
    for (int i = 1; i < 8; i++)
        if (all[i].lines.size() > all[k].lines.size()) k = i;
    const Section &s = all[k];
    const int page = rows - 2;   // the title above, "--MORE--" below
    ASSERT_GT((int)s.lines.size(), 2 * page) << "a section of three pages";

    Qx q(withmanual(rows));
    ASSERT_TRUE(q.waitIdle());
    q.send(MANUAL);
    ASSERT_TRUE(q.waitFor("Select:"));
    ASSERT_TRUE(q.waitIdle());
    q.send(std::to_string(k + 1));
    ASSERT_TRUE(q.waitFor("--MORE--"));
    ASSERT_TRUE(q.waitIdle());
    // The first page: the title in reverse video, a page of lines, and the
    // question on the last row, nothing scrolled away.
    EXPECT_EQ(q.row(0), s.title) << q.dump();
    EXPECT_TRUE(q.cell(0, 0).reverse);
    size_t next = 0;
    for (int r = 1; r <= page; r++) EXPECT_EQ(q.row(r), s.lines[next++]) << "row " << r << "\n" << q.dump();
    EXPECT_EQ(q.row(rows - 1), "--MORE--");
    // Later pages hold a line less under the title.
    q.send(" ");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), s.title) << q.dump();
    for (int r = 1; r < page; r++) EXPECT_EQ(q.row(r), s.lines[next++]) << "row " << r << "\n" << q.dump();
    EXPECT_EQ(q.row(page), "--MORE--");
    // Q ends the section; Q at its question goes back to the topics.
    q.send("q");
    ASSERT_TRUE(q.waitFor("END OF SECTION. Press Q to quit:"));
    q.send("q");
    ASSERT_TRUE(q.waitFor("Select:"));
    q.send("q");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "text") << q.dump();
}

TEST(Manual, ASectionPagedOn24Rows) { pages(24); }
TEST(Manual, ASectionPagedOn15Rows) { pages(15); }

// The end of a short section stands where "--MORE--" would; any key but Q
// goes on to the next section.
TEST(Manual, TheEndOfASectionAndTheNext)
{
    const std::vector<Section> all = sections();
    int k = -1;
    for (int i = 0; i + 1 < 8 && k < 0; i++)
        if ((int)all[i].lines.size() < 22) k = i;
    ASSERT_GE(k, 0) << "a section of one page";
    Qx q(withmanual());
    ASSERT_TRUE(q.waitIdle());
    q.send(MANUAL);
    ASSERT_TRUE(q.waitFor("Select:"));
    ASSERT_TRUE(q.waitIdle());
    q.send(std::to_string(k + 1));
    ASSERT_TRUE(q.waitFor("END OF SECTION. Press Q to quit:"));
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), all[k].title);
    EXPECT_EQ(q.row(23), "END OF SECTION. Press Q to quit:") << q.dump();
    q.send(" ");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(0), all[k + 1].title) << q.dump();
}

TEST(Manual, ATerminalTooSmall)
{
    Qx q(withmanual(14));
    ASSERT_TRUE(q.waitIdle());
    q.send(MANUAL);
    ASSERT_TRUE(q.waitFor("Screen size too small for manual"));
}

// A support folder whose path is far longer than a line of the manual.
TEST(Manual, ALongSupportPath)
{
    char tmpl[] = "/tmp/qxmanualXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = std::string(tmpl) + "/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(supportdir() + "qxhelp.htm", dir + "qxhelp.htm");
    {
        e2e::Options o = withfile("text\n");
        o.args.insert(o.args.begin(), "-dir:" + dir);
        Qx q(o);
        ASSERT_TRUE(q.waitIdle());
        q.send(MANUAL);
        EXPECT_TRUE(q.waitFor("HELP TOPICS 1 of"));
        q.send("q");
        EXPECT_TRUE(q.waitIdle());
    }
    std::filesystem::remove_all(tmpl);
}

TEST(Manual, NoManualWhereTheSupportFilesShouldBe)
{
    e2e::Options o = withfile("text\n");
    o.args.insert(o.args.begin(), "-dir:/nonexistent/");
    Qx q(o);
    ASSERT_TRUE(q.waitIdle());
    q.send(MANUAL);
    ASSERT_TRUE(q.waitFor("Can't open file /nonexistent/qxhelp.htm"));
    q.send(" ");
    ASSERT_TRUE(q.waitIdle());
    EXPECT_EQ(q.row(1), "text") << q.dump();
}

}  // namespace
