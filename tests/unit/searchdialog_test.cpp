// Search and replace on the lines a long line is cut into: a match that
// spans a cut is replaced as the file holds it, the rows keep their cuts
// and their room, and the save writes the file's text with the
// replacements made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <vector>

#include "keyboard.h"
#include "roundtrip.h"
#include "tempfolder.h"

#include "console/keys/keydecoder.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/commands/search.h"
#include "engine/commands/searchdialog.h"
#include "engine/files/saving.h"
#include "engine/text/linestore.h"
#include "engine/text/windowsize.h"

namespace {

using namespace qx;
using Lines = std::vector<std::string>;

const std::string ALL = "\x0b\x01";   // ^K^A: replace all

class CutReplacing : public qxtest::FileTest {
protected:
    int files = 0;
    std::string path;

    void SetUp() override
    {
        FileTest::SetUp();
        sorttable();   // the default keys, which the dialog reads
    }

    // The file of these lines (lin 80 cuts a line at 79, then every 78).
    void load(const Lines &lines)
    {
        std::string all;
        for (const std::string &l : lines) all += l + "\n";
        path = tmp / ("text" + std::to_string(++files));
        qxtest::writebytes(path, all);
        qxtest::openfile(path);
    }
    // Replace all of pattern by with from the top of the file; the keys
    // after the count's question leave the dialog.
    void replaceall(const std::string &pattern, const std::string &with)
    {
        *replarg = 0;   // the prompt offers the last replacement
        qxtest::Keyboard kb;
        kb.type({pattern + "\r", with + "\r", ALL, " ", "q"});
        replacecommand();
        EXPECT_EQ(kb.finish(), 5) << "the dialog asked for other keys";
    }
    // What the save writes.
    std::string saved()
    {
        const std::string out = tmp / "saved";
        EXPECT_EQ(FILEtoDISK(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)), 1);
        return qxtest::readbytes(out);
    }
};

TEST_F(CutReplacing, AMatchAcrossACutIsReplacedThere)
{
    const std::string a78(78, 'a'), b20(20, 'b');
    const struct {
        const char *what;
        std::string line, pattern, with;
        Lines rows;   // the rows of the long line afterwards
    } cases[] = {
        {"as long as the match", a78 + "XY" + b20, "XY", "ZW", {a78 + "Z", "\x02W" + b20}},
        {"by nothing", a78 + "XY" + b20, "XY", "", {a78, "\x02" + b20}},
        {"by more", a78 + "XY" + b20, "XY", "LONGER", {a78 + "L", "\x02ONGER" + b20}},
        // The last piece the match reaches is full: what it cannot hold
        // goes on into the next piece.
        {"into the next piece",
         a78 + "XY" + std::string(77, 'b') + "ccccc",
         "XY",
         "XXYY",
         {a78 + "X", "\x02XYY" + std::string(75, 'b'), "\x02" "bbccccc"}},
        // A row as full as the loader made it may stay so.
        {"in a full row", a78 + "X", "X", "Z", {a78 + "Z"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load({"top", c.line, "end"});
        std::string want = c.line;
        for (size_t at = 0; (at = want.find(c.pattern, at)) != std::string::npos; at += c.with.size())
            want.replace(at, c.pattern.size(), c.with);
        replaceall(c.pattern, c.with);
        EXPECT_EQ(saved(), "top\n" + want + "\nend\n");
        Lines rows;
        for (int r = 1; r <= ROWMAX && rowline(r) < lastline; r++) rows.push_back(rowtext(r));
        EXPECT_EQ(rows, c.rows) << qxtest::dumpwindow();
    }
    // The match on the window's last row (the dialog's box takes two) runs
    // on below it.
    Lines above;
    for (int i = 0; i < ROWMAX - 2; i++) above.push_back("line " + std::to_string(i));
    Lines text = above;
    text.push_back(a78 + "XY" + b20);
    load(text);
    replaceall("XY", "ZW");
    std::string want;
    for (const std::string &l : above) want += l + "\n";
    EXPECT_EQ(saved(), want + a78 + "ZW" + b20 + "\n");
    // The line's last piece full: the longer replacement has nowhere to go,
    // and nothing changes.
    const std::string full = a78 + "XY" + std::string(77, 'b');
    load({"top", full, "end"});
    *replarg = 0;
    qxtest::Keyboard kb;
    kb.type({"XY\r", "XXYY\r", "r", "\r", "q"});
    EXPECT_EQ(replacecommand().tail, Tail::status);
    EXPECT_EQ(kb.finish(), 5) << "addstring failed, and the dialog went on";
    EXPECT_EQ(saved(), "top\n" + full + "\nend\n");
}

TEST_F(CutReplacing, AMatchOverAWholePiece)
{
    // a*78 Q | ccc | R d*10: the middle piece cut short first. In a window
    // of three rows (the dialog's box takes two of five) the match, centred
    // on the middle row, runs on below it: the row goes to the top.
    for (int rows : {ROWMAX, 4}) {
        SCOPED_TRACE(rows);
        load({"top", std::string(78, 'a') + "Q" + std::string(78, 'c') + "R" + std::string(10, 'd'), "end"});
        ASSERT_EQ(setwindowsize(rows, COLMAX), Resize::done);
        Crefreshh(2);
        curfix(5, 0);
        killlineToEnd();
        ASSERT_EQ(std::string(rowtext(row)), "\x02" "ccc");
        homeit();
        Crefreshh(-2);
        replaceall("QcccR", "Z");
        EXPECT_EQ(saved(), "top\n" + std::string(78, 'a') + "Z" + std::string(10, 'd') + "\nend\n");
        Crefreshh(1 - lncount);
        EXPECT_EQ(std::string(rowtext(1)), std::string(78, 'a') + "Z");
        EXPECT_EQ(std::string(rowtext(2)), "\x02");
        EXPECT_EQ(std::string(rowtext(3)), "\x02" + std::string(10, 'd'));
    }
}

}  // namespace
