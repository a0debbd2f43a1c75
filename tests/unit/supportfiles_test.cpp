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

namespace {

using namespace qx;

// As built: beside qx.
std::string built(const char *name)
{
    std::string qx = QX_BINARY;
    return qx.substr(0, qx.rfind('/') + 1) + name;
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
// A key-list line of qxhelp.htm begins with a keycode in brackets, then the
// command's description, then ": " and the command's default keys in key
// notation, separated by blanks: "[1013] Search forward again: \E[15~ ^G".
// Key notation writes a colon as "\:", so the last bare colon ends the
// description; &amp; &lt; &gt; &quot; stand for their characters.

struct KeyList {
    int code;
    std::vector<std::string> keys;   // as the bytes they stand for
    std::string line;
    bool haskeys = false;            // the colon before the keys was found
};

std::string unescapehtml(const std::string &s)
{
    static const std::pair<const char *, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        for (auto [e, c] : entities)
            if (s.compare(i, std::strlen(e), e) == 0) {
                out += c;
                i += std::strlen(e);
                done = true;
                break;
            }
        if (!done) out += s[i++];
    }
    return out;
}

// The key lists of a manual's text, in order.
std::vector<KeyList> keylists(const std::string &text)
{
    std::vector<KeyList> lists;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t close = line.find(']');
        if (line.size() < 3 || line[0] != '[' || close == std::string::npos || close == 1 ||
            line.find_first_not_of("0123456789", 1) != close)
            continue;
        KeyList k{std::atoi(line.c_str() + 1), {}, line};
        size_t colon = std::string::npos;
        for (size_t i = close + 1; i < line.size(); i++) {
            if (line[i] != ':' || (i + 1 < line.size() && line[i + 1] != ' ')) continue;
            size_t slashes = 0;
            while (slashes < i && line[i - 1 - slashes] == '\\') slashes++;
            if (slashes % 2 == 0) colon = i;
        }
        if (colon != std::string::npos) {
            k.haskeys = true;
            std::istringstream keys(unescapehtml(line.substr(colon + 1)));
            for (std::string key; keys >> key;) k.keys.push_back(tcap_to_string(key.c_str()));
        }
        lists.push_back(k);
    }
    return lists;
}

// What is wrong with the key lists: a code that names no command or comes
// twice, keys other than the default table's, a command with default keys
// and no list.
std::vector<std::string> keylistfaults(const std::vector<KeyList> &lists)
{
    std::map<int, std::set<std::string>> bound;
    for (const KeyBinding &b : ourkeysLINUX)
        if (*b.sequence && keycodeinfo(b.keycode)) bound[b.keycode].insert(b.sequence);
    std::vector<std::string> faults;
    std::set<int> listed;
    for (const KeyList &k : lists) {
        if (!keycodeinfo(k.code)) faults.push_back("no command " + std::to_string(k.code) + ": " + k.line);
        if (!listed.insert(k.code).second) faults.push_back("listed twice: " + k.line);
        if (!k.haskeys) {
            faults.push_back("no colon before the keys: " + k.line);
            continue;
        }
        std::set<std::string> keys(k.keys.begin(), k.keys.end());
        if (keys.size() != k.keys.size()) faults.push_back("a key given twice: " + k.line);
        const std::set<std::string> &want = bound[k.code];
        for (const std::string &key : keys)
            if (!want.count(key))
                faults.push_back("not a default key of it (" + translateSequence(key.c_str()) + "): " + k.line);
        for (const std::string &key : want)
            if (!keys.count(key))
                faults.push_back("default key missing (" + translateSequence(key.c_str()) + "): " + k.line);
    }
    for (const auto &[code, keys] : bound)
        if (!listed.count(code)) faults.push_back(std::string("no key list for ") + keycodeinfo(code)->name);
    return faults;
}

// A manual giving every command the default table's keys, as HTML.
std::string manualfromtable()
{
    std::string m = "<html><body>\n<a name=\"Keys\">Keys</a>\n<pre>\n";
    for (const KeycodeInfo &info : keycodes) {
        std::string line = "[" + std::to_string(info.code) + "] " + info.name + ": the command:";
        for (const KeyBinding &b : ourkeysLINUX)
            if (b.keycode == info.code && *b.sequence) {
                std::string key;
                for (char c : translateSequence(b.sequence))
                    key += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
                line += " " + key;
            }
        m += line + "\n";
    }
    return m + "</pre>\n</body></html>\n";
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
        {"a key dropped", "[1033] KC_LITERAL: the command: ^X", "[1033] KC_LITERAL: the command:",
         "default key missing (^X)"},
        {"a key of another command", "[1033] KC_LITERAL: the command: ^X", "[1033] KC_LITERAL: the command: ^X ^D",
         "not a default key of it (^D)"},
        {"a key given twice", "[1033] KC_LITERAL: the command: ^X", "[1033] KC_LITERAL: the command: ^X ^X",
         "a key given twice"},
        {"a code of no command", "[1033] KC_LITERAL", "[1030] KC_LITERAL", "no command 1030"},
        {"a command listed twice", "[1033] KC_LITERAL", "[1010] KC_LITERAL", "listed twice"},
        {"a list without its colon", "[1033] KC_LITERAL: the command: ^X", "[1033] KC_LITERAL ^X",
         "no colon before the keys"},
        {"an entity left undecoded", "^O&amp;", "^O&amp;amp;", "not a default key of it (^O&amp;)"},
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
    // A command with default keys must have its list.
    std::string missing = good;
    size_t at = missing.find("[1033]");
    missing.erase(at, missing.find('\n', at) + 1 - at);
    EXPECT_EQ(keylistfaults(keylists(missing)), std::vector<std::string>{"no key list for KC_LITERAL"});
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
    ASSERT_FALSE(lists.empty()) << "the manual has no key lists (lines like \"[1013] Search forward again: \\E[15~ ^G\")";
    for (const std::string &fault : keylistfaults(lists)) ADD_FAILURE() << fault;
}

}   // namespace
