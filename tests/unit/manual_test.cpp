// The manual's format as the viewer reads it: which lines begin a section
// and their titles, and lines read in pieces cut at their line ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "headless.h"

#include "console/dialogs/manual.h"
#include "engine/base/keycodes.h"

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

// Whether s holds an HTML entity: "&name;", "&#digits;" or "&#xhex;".
bool hasentity(const std::string &s)
{
    for (size_t at = s.find('&'); at != std::string::npos; at = s.find('&', at + 1)) {
        size_t i = at + 1;
        using Test = bool (*)(unsigned char);
        Test ok = [](unsigned char c) { return std::isalnum(c) != 0; };
        if (i < s.size() && s[i] == '#') {
            i++;
            const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
            if (hex) i++;
            ok = hex ? Test([](unsigned char c) { return std::isxdigit(c) != 0; })
                     : Test([](unsigned char c) { return std::isdigit(c) != 0; });
        } else if (i >= s.size() || !std::isalpha((unsigned char)s[i])) {
            continue;
        }
        size_t from = i;
        while (i < s.size() && ok((unsigned char)s[i])) i++;
        if (i > from && i < s.size() && s[i] == ';') return true;
    }
    return false;
}

// What the viewer shows of the shipped manual (every line that is not
// markup, and the section titles) holds no HTML entity: the viewer shows
// text as it stands, so "&amp;" would reach the user as five characters.
TEST(Manual, TheShippedManualShowsNoEntities)
{
    for (const char *s : {"^O&amp;", "a &lt; b", "&#38;", "&#x26;"}) EXPECT_TRUE(hasentity(s)) << s;
    for (const char *s : {"^O&", "a & b; c", "&", "&#;", "&#x;", "&1a;", "& amp;"}) EXPECT_FALSE(hasentity(s)) << s;

    std::string path = QX_BINARY;
    std::ifstream f(path.substr(0, path.rfind('/') + 1) + "qxhelp.htm");
    ASSERT_TRUE(f.good());
    std::string l, title;
    int n = 0, shown = 0;
    while (std::getline(f, l)) {
        n++;
        if (isaheader(l.c_str(), title))
            l = title;
        else if (!l.empty() && l[0] == '<')
            continue;
        shown++;
        EXPECT_FALSE(hasentity(l)) << "line " << n << ": " << l;
    }
    EXPECT_GT(shown, 1000);
}

}  // namespace
