// Files loaded and saved unedited come back byte for byte: generated files
// of every text type with random bytes, empty, long and marker-like lines,
// on small line and block sizes so that lines are cut and files span many
// blocks; saved right after loading and again after every line passed
// through the screen rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/stat.h>

#include "roundtrip.h"

#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/text/fileslots.h"

namespace {

using namespace qx;

enum class Markers {
    apart,     // lines beginning with 0x02 only in files without a line long enough to be cut
    together,  // a line beginning with 0x02 beside one cut at load, or a line in the bookmark form
};

// Generated file content: lines of random bytes with the line ends of a
// text type, or with any line ends.
class Generator {
public:
    explicit Generator(unsigned seed) : rng(seed) {}

    int pick(int n) { return (int)(rng() % (unsigned)n); }

    // Line and block sizes: the line limit is at least 80, and a block of
    // 1 KiB then holds a dozen short lines.
    qxtest::Sizes sizes()
    {
        qxtest::Sizes s;
        int k = pick(10);
        s.maxln = k < 8 ? 80 + pick(49) : k == 8 ? 200 : 300;
        s.kblock = pick(5) == 0 ? 2 : 1;
        maxln = s.maxln;
        return s;
    }

    // Any byte that ends no line (TABs too: a line shown with its tabs
    // expanded goes back with them); below 0x80 when ascii.
    char byte(bool ascii)
    {
        static const int odd[] = {0x7f, 0x80, 0xff, 0x02, 0x11, '\t'};
        for (;;) {
            int k = pick(10), c;
            if (k < 6) c = 0x20 + pick(0x5f);
            else if (k == 6) c = 1 + pick(0x1f);
            else if (k == 7) c = odd[pick(6)];
            else c = 0x80 + pick(0x80);
            if (ascii && c >= 0x80) continue;
            if (c == '\r' || c == '\n') continue;
            return (char)c;
        }
    }

    std::string text(int n, bool ascii)
    {
        std::string s;
        while (n-- > 0) s += byte(ascii);
        return s;
    }

    // One line. cut: it may be long enough to be cut at load; own02: it may
    // begin with 0x02; bookmark: it may be in the bookmark form.
    std::string line(bool ascii, bool cut, bool own02, bool bookmark)
    {
        for (;;) {
            std::string l = anyline(ascii, cut, own02, bookmark);
            if (own02 || l.empty() || l[0] != 0x02) return l;
        }
    }

    std::string anyline(bool ascii, bool cut, bool own02, bool bookmark)
    {
        const int shortest = maxln - 4;   // longer ones may be cut
        for (;;) {
            switch (pick(12)) {
            case 0:
                return "";
            case 1:
            case 2:
            case 3:
            case 4:
                return text(pick(shortest), ascii);
            case 5:
                if (cut) return text(maxln - 4 + pick(7), ascii);
                break;
            case 6:
            case 7:
                if (cut) return text(maxln + pick(4 * maxln + 1), ascii);
                break;
            case 8:
                if (own02) return "\x02" + text(pick(shortest - 1), ascii);
                break;
            case 9:
                return "\x11\x11" + text(pick(shortest - 2), ascii);
            case 10:
                if (bookmark) return "\x11\x11 Bookmarked at " + text(pick(20), ascii);
                break;
            default:
                return "\x01";   // a NotePad record's end, here only a line
            }
        }
    }

    // The lines of a file. With the markers apart a file holds either lines
    // that may be cut or lines beginning with 0x02; together it holds a
    // line of each, or a line in the bookmark form, and any other lines.
    // ascii0: the first line stays below 0x80, so its line end decides the
    // text type.
    std::vector<std::string> lines(Markers m, bool ascii0)
    {
        int n = pick(8) == 0 ? 100 + pick(100) : pick(40);
        bool together = m == Markers::together;
        bool cut = together || pick(2), own02 = together || !cut, bookmark = together;
        std::vector<std::string> out;
        for (int i = 0; i < n; i++) out.push_back(line(ascii0 && i == 0, cut, own02, bookmark));
        if (together) {
            // At least one line of the kinds that do not come back yet.
            auto put = [&](const std::string &l) { out.insert(out.begin() + pick((int)out.size() + 1), l); };
            if (pick(3) == 0) {
                put("\x11\x11 Bookmarked at 10:15 AM");
            } else {
                put("\x02" + text(pick(maxln), false));
                put(text(maxln + pick(maxln), false));
            }
            if (ascii0)
                for (char &c : out[0])
                    if ((unsigned char)c >= 0x80) c = 'a';
        }
        return out;
    }

    // The lines with the line end of the type, the last one sometimes
    // without it.
    std::string file(const std::vector<std::string> &ls, int type, bool *ended)
    {
        std::string s, end = qxtest::lineend(type);
        *ended = true;
        for (size_t i = 0; i < ls.size(); i++) {
            s += ls[i];
            bool last = i + 1 == ls.size();
            if (last && i > 0 && !ls[i].empty() && pick(4) == 0) *ended = false;
            else s += end;
        }
        return s;
    }

    // The lines with any line ends: CR LF, CR NUL, CR, LF or NUL.
    std::string mixed(const std::vector<std::string> &ls)
    {
        static const std::string ends[] = {"\r\n", std::string("\r\0", 2), "\r", "\n", std::string(1, '\0')};
        std::string s;
        for (size_t i = 0; i < ls.size(); i++) {
            s += ls[i];
            if (i + 1 < ls.size() || pick(4)) s += ends[pick(5)];
        }
        return s;
    }

    int maxln = 80;

private:
    std::mt19937 rng;
};

class RoundTrip : public qxtest::FileTest {
protected:
    // A fresh editor for each case, as its sizes differ.
    void fresh(const qxtest::Sizes &s)
    {
        qxtest::teardown();
        qxtest::headless(s);
        BACKUPS = 0;
    }

    // Loads and saves the bytes in; type: the text type they must get, 0
    // for whichever the load decides.
    void check(const std::string &in, int type, const std::string &what)
    {
        std::string f = qxtest::tripfaults(in, qxtest::loadsave(tmp / "f", in, answer), type);
        EXPECT_TRUE(f.empty()) << what << ", MAXLN " << MAXLN << ", block " << SIZEBLOCK
                               << "\n  file: " << qxtest::shown(in, 0, 400) << f;
    }

    // Files of each text type with its own line ends: the same bytes come
    // back, with the type's line end added to a last line without one.
    void consistent(Markers m, unsigned seed, int cases)
    {
        Generator g(seed);
        for (int c = 0; c < cases && !HasFailure(); c++) {
            fresh(g.sizes());
            int type = 1 + g.pick(4);
            std::vector<std::string> ls = g.lines(m, false);
            ASSERT_EQ(qxtest::ownmarkerlines(ls, MAXLN), m == Markers::together) << "case " << c;
            bool ended;
            std::string in = g.file(ls, type, &ended);
            std::string want = ended ? in : in + qxtest::lineend(type);
            ASSERT_EQ(qxtest::wanted(in, type), want) << "case " << c << ": the generator broke its own line ends";
            // An empty file keeps the default type.
            check(in, in.empty() ? finfo[0].outtexttype : type, "case " + std::to_string(c));
        }
    }

    // Files with any line ends: they come back byte for byte, each line
    // with the line end it was read with.
    void mixed(Markers m, unsigned seed, int cases)
    {
        Generator g(seed);
        for (int c = 0; c < cases && !HasFailure(); c++) {
            fresh(g.sizes());
            std::vector<std::string> ls = g.lines(m, false);
            std::string in = g.mixed(ls);
            // The lines as read, which a CR before an empty line's LF or NUL
            // merges, are what must come back.
            if (qxtest::ownmarkerlines(qxtest::readlines(in), MAXLN) != (m == Markers::together)) continue;
            check(in, 0, "case " + std::to_string(c));
        }
    }
};

TEST_F(RoundTrip, EachTypeComesBackByteForByte) { consistent(Markers::apart, 20240611, 300); }

TEST_F(RoundTrip, MixedLineEndsComeBackByteForByte) { mixed(Markers::apart, 4711, 120); }

TEST_F(RoundTrip, OwnMarkerLinesBesideCutLinesComeBack)
{
    consistent(Markers::together, 1234, 150);
    mixed(Markers::together, 5678, 60);
}

// By hand: the files named in the list QX_ROUNDTRIP_FILES (a path a line,
// as find prints them), each loaded and saved unedited with the shipped
// line and block sizes, must come back byte for byte, a last line without
// an end ended by the type's. For instance, from build-test/:
//
//   find /usr/include /usr/share /etc -type f -size -8M 2>/dev/null | shuf -n 2000 > /tmp/files
//   QX_ROUNDTRIP_FILES=/tmp/files ./qx_unit --gtest_filter='RoundTrip.FilesOfThisMachine'
TEST_F(RoundTrip, FilesOfThisMachine)
{
    const char *list = std::getenv("QX_ROUNDTRIP_FILES");
    if (!list || !*list) GTEST_SKIP() << "QX_ROUNDTRIP_FILES names no list of files";
    std::ifstream names(list);
    int tried = 0, failed = 0;
    for (std::string name; std::getline(names, name);) {
        struct stat st;
        if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (8 << 20)) continue;
        std::ifstream f(name, std::ios::binary);
        if (!f) continue;
        const std::string in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        qxtest::Sizes z;
        z.maxln = 2048;
        z.kblock = 16;
        z.xms = 4096;
        fresh(z);
        tried++;
        const std::string faults = qxtest::tripfaults(in, qxtest::loadsave(tmp / "f", in, answer), 0);
        if (faults.empty()) continue;
        if (++failed <= 20) ADD_FAILURE() << name << faults;
    }
    std::printf("%d files loaded and saved, %d did not come back\n", tried, failed);
    EXPECT_EQ(failed, 0);
}

}  // namespace
