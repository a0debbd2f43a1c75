// The manual's format as the viewer reads it: which lines begin a section
// and their titles, and lines read in pieces cut at their line ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "headless.h"

namespace {

using namespace qx;

TEST(Manual, AnchorLinesAndTheirTitles)
{
    const struct {
        const char *line;
        bool header;
        const char *title;
    } cases[] = {
        {"<a name=\"Files\"></a>", true, "Files"},
        {"<A NAME=\"Keys\">", true, "Keys"},
        {"<a data-name=\"The screen\" id=\"screen\"></a>", true, "The screen"},
        {"<a name=\"\"Doubled\"></a>", true, "Doubled"},
        {"<a name=\"\"></a>", false, ""},               // the doubled quote opens the title
        {"<a name=Files></a>", false, ""},               // no quotes
        {"<a name=\"Files></a>", false, ""},             // no closing quote
        {"<a href=\"#files\">Files</a>", false, ""},     // no name=
        {"<b name=\"Files\">", false, ""},
        {" <a name=\"Files\">", false, ""},
        {"text name=\"Files\"", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::string title = "untouched";
        EXPECT_EQ(isaheader(c.line, title), c.header);
        if (c.header) {
            EXPECT_EQ(title, c.title);
        }
    }
}

TEST(Manual, LinesAreReadInPiecesCutAtTheirEnds)
{
    std::FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const std::string longline(200, 'x');
    const std::string bytes = "dos\r\nunix\nmid\rcut\n" + longline + "\nlast";
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    std::vector<std::string> got;
    char buf[MANUALPIECE];
    while (fgetline(buf, f)) got.push_back(buf);
    std::fclose(f);
    EXPECT_EQ(got, (std::vector<std::string>{"dos", "unix", "mid", std::string(127, 'x'), std::string(73, 'x'),
                                             "last"}));
}

// The manual shipped beside qx: short lines, which the viewer shows whole
// on 80 columns, and one row for every command, named by its keycode.
TEST(Manual, TheShippedManualNamesEveryCommandOnce)
{
    std::string path = QX_BINARY;
    std::ifstream f(path.substr(0, path.rfind('/') + 1) + "qxhelp.htm");
    ASSERT_TRUE(f.good());
    std::map<std::string, int> rows;
    std::string l;
    int n = 0;
    while (std::getline(f, l)) {
        n++;
        EXPECT_LE(l.size(), 79u) << "line " << n;
        const std::string tag = "<tr data-keycode=\"";
        if (l.rfind(tag, 0) == 0) rows[l.substr(tag.size(), l.find('"', tag.size()) - tag.size())]++;
    }
    for (const KeycodeInfo &k : keycodes) EXPECT_EQ(rows[k.name], 1) << k.name;
    EXPECT_EQ(rows.size(), (size_t)nkeycodes) << "no row for a name that is no command";
}

}  // namespace
