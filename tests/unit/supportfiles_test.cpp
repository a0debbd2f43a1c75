// The support files qx reads or runs besides the key sets: keymap.dat, the
// list of every command, printfilter, the print script, and the manual's
// key lists, which must give the keys the default table binds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tempfolder.h"

#include "console/config/rcfile.h"
#include "console/config/rcrewrite.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/loop/startup.h"
#include "engine/text/blockpool.h"
#include "engine/text/linestore.h"

namespace {

using namespace qx;

// As built: beside qx.
std::string built(const char *name)
{
    std::string qx = QX_BINARY;
    return qx.substr(0, qx.rfind('/') + 1) + name;
}

// With the compiled-in settings and with the shipped rc file, a file of a
// gibibyte fits the pool (each block holds its size less a long line, and
// loading leaves the reserve).
TEST(SupportFiles, TheShippedSettingsOpenAGibibyteFile)
{
    for (bool shipped : {false, true}) {
        resetall();
        defaultsettings();
        if (shipped) {
            ASSERT_EQ(loadrc(QX_SUPPORT_SOURCE "/SYSqx.rc"), 1);
        }
        derivesizes();
        XMSinit();
        const long long text = (long long)(MAXBLOCK - LOADRESERVE) * (SIZEBLOCK - 2 * MAXLN);
        EXPECT_GE(text, 1LL << 30) << (shipped ? "SYSqx.rc" : "compiled in");
    }
    qxtest::headless();   // every setting as the other tests expect it
    qxtest::teardown();
}

// keymap.dat names every command of the keycode table once, by its own
// name in brackets, in lines the configuration reader takes whole; every
// other line is a comment.
TEST(SupportFiles, KeymapDatListsEveryCommandOnce)
{
    FILE *f = std::fopen(built("keymap.dat").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::map<int, int> seen;
    char buf[512];
    int n = 0;
    while (fgetLN(buf, f) != -1) {
        n++;
        const std::string line = buf;
        EXPECT_LT(line.size(), 511u) << line;
        if (isacommentline(buf)) continue;
        int k = 0;
        ASSERT_TRUE(isaheaderline(buf, &k)) << "neither comment nor command: " << line;
        const KeycodeInfo *info = keycodeinfo(k);
        ASSERT_NE(info, nullptr) << line;
        EXPECT_EQ(line.substr(line.rfind(" [")), std::string(" [") + info->name + "]") << line;
        seen[k]++;
    }
    std::fclose(f);
    EXPECT_GT(n, nkeycodes);
    for (int i = 0; i < nkeycodes; i++) EXPECT_EQ(seen[keycodes[i].code], 1) << keycodes[i].name;
}

// printfilter prints with lp, else lpr, else says that neither is there.
TEST(SupportFiles, PrintfilterUsesThePrintCommandThereIs)
{
    const std::string script = built("printfilter");
    struct stat st;
    ASSERT_EQ(stat(script.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "it runs as a program";

    qxtest::TempFolder tmp;
    const std::string bin = tmp / "bin", got = tmp / "got";
    mkdir(bin.c_str(), 0755);
    auto fake = [&](const char *name) {
        qxtest::writebytes(bin + "/" + name, "#!/bin/sh\necho " + std::string(name) + " \"$@\" > '" + got + "'\n");
        chmod((bin + "/" + name).c_str(), 0755);
    };
    qxtest::writebytes(tmp / "a b", "text\n");
    qxtest::writebytes(tmp / "-x", "text\n");
    auto run = [&](const std::string &file) {
        unlink(got.c_str());
        std::string command = "cd '" + tmp.path() + "' && PATH='" + bin + "' '" + script + "' '" + file + "' 2>'" +
                              (tmp / "err") + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(run(tmp / "a b"), 1);
    EXPECT_FALSE(qxtest::present(got));
    EXPECT_EQ(qxtest::readbytes(tmp / "err"), "printfilter: no printing command is installed (neither lp nor lpr)\n");

    fake("lpr");
    EXPECT_EQ(run(tmp / "a b"), 0);
    EXPECT_EQ(qxtest::readbytes(got), "lpr " + (tmp / "a b") + "\n");
    fake("lp");
    EXPECT_EQ(run(tmp / "a b"), 0);
    EXPECT_EQ(qxtest::readbytes(got), "lp " + (tmp / "a b") + "\n");
    EXPECT_EQ(run("-x"), 0);
    EXPECT_EQ(qxtest::readbytes(got), "lp ./-x\n") << "never an option";
    EXPECT_EQ(run(tmp / "missing"), 1);
    EXPECT_FALSE(qxtest::present(got));
}

// ---- The manual's key lists ----
//
// Every command has a row of a table in qxhelp.htm whose start tag is
// <tr data-keycode="KC_NAME">; its cell <td class="keys"> holds the
// command's default keys in key notation, separated by ", ", each maybe
// followed by a blank and its key name in brackets ("\EOH [Home], \E[1;3D"),
// or "(no key)". Key notation writes a comma as "\,", so a bare comma
// before a blank ends a key. Characters stand as themselves, as the text
// manual shows them: the manual holds no entities.

struct KeyList {
    std::string name;                // the command's name in the row
    std::vector<std::string> keys;   // as the bytes they stand for
    std::string cell;                // the keys as the manual writes them
    std::string fault;               // what is wrong with the row's form
};

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The keys of a keys cell, split at the bare commas; "" when the cell is
// read whole, else what is wrong with it.
std::string readkeys(const std::string &cell, std::vector<std::string> &keys)
{
    const std::string text = trim(cell);
    if (text == "(no key)") return "";
    if (text.empty()) return "an empty keys cell (\"(no key)\" for none)";
    std::vector<std::string> items;
    size_t from = 0;
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if (text[i] != ',' || text[i + 1] != ' ') continue;
        size_t slashes = 0;
        while (slashes < i && text[i - 1 - slashes] == '\\') slashes++;
        if (slashes % 2) continue;
        items.push_back(text.substr(from, i - from));
        from = i + 2;
    }
    items.push_back(text.substr(from));
    for (const std::string &item : items) {
        std::string key = trim(item), name;
        if (size_t blank = key.find(' '); blank != std::string::npos) {
            name = trim(key.substr(blank));
            key = key.substr(0, blank);
        }
        if (key.empty()) return "an empty key";
        if (!name.empty() && (name.front() != '[' || name.back() != ']')) return "a key name not in brackets: " + name;
        keys.push_back(tcap_to_string(key.c_str()));
    }
    return "";
}

// The key lists of a manual's text, in order.
std::vector<KeyList> keylists(const std::string &text)
{
    static const std::string row = "<tr data-keycode=\"", cell = "<td class=\"keys\">";
    std::vector<KeyList> lists;
    for (size_t at = text.find(row); at != std::string::npos; at = text.find(row, at + 1)) {
        KeyList k;
        size_t from = at + row.size(), quote = text.find('"', from);
        k.name = text.substr(from, quote == std::string::npos ? 0 : quote - from);
        size_t end = text.find("</tr>", from), c = text.find(cell, from);
        if (c == std::string::npos || c > end) {
            k.fault = "no keys cell";
        } else {
            c += cell.size();
            size_t close = text.find("</td>", c);
            k.cell = trim(text.substr(c, close == std::string::npos ? 0 : close - c));
            k.fault = readkeys(k.cell, k.keys);
        }
        lists.push_back(k);
    }
    return lists;
}

// What is wrong with the key lists: a row that names no command or one
// named before, keys other than the default table's, a command without
// its row. A key the table binds twice is the first binding's: only its
// command lists it.
std::vector<std::string> keylistfaults(const std::vector<KeyList> &lists)
{
    std::map<std::string, int> codes;
    std::map<int, std::set<std::string>> bound;
    std::set<std::string> seen;
    for (const KeycodeInfo &k : keycodes) codes[k.name] = k.code;
    for (const KeyBinding &b : ourkeysLINUX)
        if (*b.sequence && seen.insert(b.sequence).second && keycodeinfo(b.keycode))
            bound[b.keycode].insert(b.sequence);
    std::vector<std::string> faults;
    std::set<std::string> listed;
    for (const KeyList &k : lists) {
        const std::string where = k.name + ": " + k.cell;
        if (!codes.count(k.name)) faults.push_back("no such command: " + where);
        if (!listed.insert(k.name).second) faults.push_back("listed twice: " + where);
        if (!k.fault.empty()) {
            faults.push_back(k.fault + ": " + where);
            continue;
        }
        if (!codes.count(k.name)) continue;
        std::set<std::string> keys(k.keys.begin(), k.keys.end());
        if (keys.size() != k.keys.size()) faults.push_back("a key given twice: " + where);
        const std::set<std::string> &want = bound[codes[k.name]];
        for (const std::string &key : keys)
            if (!want.count(key))
                faults.push_back("not a default key of it (" + translateSequence(key.c_str()) + "): " + where);
        for (const std::string &key : want)
            if (!keys.count(key))
                faults.push_back("default key missing (" + translateSequence(key.c_str()) + "): " + where);
    }
    for (const KeycodeInfo &k : keycodes)
        if (!listed.count(k.name)) faults.push_back(std::string("no row for ") + k.name);
    return faults;
}

// A manual giving every command the default table's keys that run it, with
// a key name after some, as HTML.
std::string manualfromtable()
{
    std::string m = "<html><body>\n<a data-name=\"Keys\" id=\"keys\"></a>\n<table>\n";
    for (const KeycodeInfo &info : keycodes) {
        std::string keys;
        std::set<std::string> seen;
        for (const KeyBinding &b : ourkeysLINUX)
            if (*b.sequence && seen.insert(b.sequence).second && b.keycode == info.code) {
                if (!keys.empty()) keys += ", ";
                keys += translateSequence(b.sequence);
                if (b.sequence[0] == '\x1b' && b.sequence[1] == '[') keys += " [F,x y]";
            }
        m += std::string("<tr data-keycode=\"") + info.name + "\"><td class=\"name\">\nThe command\n" +
             "</td><td class=\"keys\">\n  " + (keys.empty() ? "(no key)" : keys) + "\n</td><td>\n  What it does.\n</td></tr>\n";
    }
    return m + "</table>\n</body></html>\n";
}

// The reading of the key lists itself, on manuals made from the table: one
// that agrees, and one with each kind of fault.
TEST(SupportFiles, ManualKeyListsAreReadAndChecked)
{
    const std::string good = manualfromtable();
    const std::vector<KeyList> lists = keylists(good);
    EXPECT_EQ((int)lists.size(), nkeycodes);
    EXPECT_EQ(keylistfaults(lists), std::vector<std::string>{});

    const struct {
        const char *what;
        std::string from, to;   // one change of the good manual
        const char *fault;      // the beginning of the fault told
    } cases[] = {
        {"a key dropped", "\n  \\EOH, \\E[1;3D [F,x y], ", "\n  \\EOH, ", "default key missing (\\E[1;3D)"},
        {"a key of another command", "\n  ^X\n", "\n  ^X, ^D\n", "not a default key of it (^D)"},
        {"a key given twice", "\n  ^X\n", "\n  ^X, ^X\n", "a key given twice"},
        {"a key bound twice, under the command it does not run", "\\E[3;5~ [F,x y], ",
         "\\E[3;5~ [F,x y], \\E[3z [F,x y], ", "not a default key of it (\\E[3z)"},
        {"no key said of a command with keys", "\n  ^X\n", "\n  (no key)\n", "default key missing (^X)"},
        {"an empty keys cell", "\n  ^X\n", "\n\n", "an empty keys cell"},
        {"a key name without brackets", "\n  ^X\n", "\n  ^X Literal\n", "a key name not in brackets"},
        {"an escaped comma is part of its key", "\n  ^X\n", "\n  ^X\\, [x]\n", "not a default key of it (^X\\,)"},
        {"a name of no command", "\"KC_LITERAL\"", "\"KC_LITTERAL\"", "no such command: KC_LITTERAL"},
        {"a command listed twice", "\"KC_LITERAL\"", "\"KC_SAVE\"", "listed twice: KC_SAVE"},
        {"a row without its keys cell", "<td class=\"keys\">\n  ^X", "<td>\n  ^X", "no keys cell"},
        {"an entity is no character", "\n  ^O&\n", "\n  ^O&amp;\n", "not a default key of it (^O&amp;)"},
    };
    for (const auto &c : cases) {
        std::string bad = good;
        size_t at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        bad.replace(at, c.from.size(), c.to);
        const std::vector<std::string> faults = keylistfaults(keylists(bad));
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const std::string &f) { return f.rfind(c.fault, 0) == 0; }))
            << c.what << ": " << testing::PrintToString(faults);
    }
    // Every command must have its row.
    std::string missing = good;
    size_t at = missing.find("<tr data-keycode=\"KC_LITERAL\"");
    missing.erase(at, missing.find("</tr>", at) + 6 - at);
    EXPECT_EQ(keylistfaults(keylists(missing)), std::vector<std::string>{"no row for KC_LITERAL"});
}

// The manual gives each command the keys the default table binds to it.
TEST(SupportFiles, ManualGivesTheDefaultKeys)
{
    const std::string path = std::string(QX_SUPPORT_SOURCE) + "/qxhelp.htm";
    std::ifstream f(path, std::ios::binary);
    if (!f) GTEST_SKIP() << "no manual yet: " << path;
    std::ostringstream text;
    text << f.rdbuf();
    const std::vector<KeyList> lists = keylists(text.str());
    ASSERT_FALSE(lists.empty()) << "the manual has no rows <tr data-keycode=\"KC_...\"> with a <td class=\"keys\">";
    for (const std::string &fault : keylistfaults(lists)) ADD_FAILURE() << fault;
}

}   // namespace
