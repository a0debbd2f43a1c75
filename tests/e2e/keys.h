// The default key table's byte sequences, as a vt100 in keypad transmit mode
// sends them, and small helpers for the keys-and-typing tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "harness.h"

namespace keys {

inline const std::string UP = "\x1bOA", DOWN = "\x1bOB", RIGHT = "\x1bOC", LEFT = "\x1bOD";
inline const std::string HOME = "\x1bOH", END = "\x1bOF", PGDN = "\x1b[6~", PGUP = "\x1b[5~";
inline const std::string FILETOP = "\x1b[1;5H", FILEEND = "\x1b[1;5F";
inline const std::string SCREENTOP = "\x1b[1;3H", SCREENBOTTOM = "\x1b[1;3F";
inline const std::string SCROLLFWD = "\x1b[1;5B", SCROLLBACK = "\x1b[1;5A";
inline const std::string DEL = "\x1b[3~", INS = "\x1b[2~", BS = "\x7f";
inline const std::string RET = "\r", LF = "\n", TAB = "\t";
inline const std::string SPLIT = "\x0f\x0e";        // ^O^N
inline const std::string DELLINE = "\x04";          // ^D
inline const std::string LITERAL = "\x18";          // ^X
inline const std::string REPEAT = "\x11\x11";       // ^Q^Q
inline const std::string ENTER = "\x1b\x1b";        // Esc Esc, the ENTER argument
inline const std::string F2 = "\x1bOQ", F3 = "\x1bOR";   // F3 only where a test binds it to save a macro
inline const std::string F7 = "\x1b[18~", F8 = "\x1b[19~";
inline const std::string SAVE = "\x0b\x13";         // ^K^S
inline const std::string QUIT = "\x1bx";
using e2e::supportdir;

// Leaves the menu, which opens at start without a file: Space closes the
// pull-down, Space again the bar. The list window throws away what is
// typed ahead, so each key goes alone.
inline testing::AssertionResult leavemenu(e2e::Qx &q)
{
    for (int i = 0; i < 2; i++) {
        q.send(" ");
        if (testing::AssertionResult idle = q.waitIdle(); !idle) return idle;
    }
    return testing::AssertionSuccess();
}

// Records keys with F8 and saves them on F2 with the save-macro key, which
// the test binds to F3.
inline testing::AssertionResult savemacro(e2e::Qx &q, const std::string &typed)
{
    q.send(F8 + typed + F8);
    if (auto r = q.waitFor("Stopped Recording"); !r) return r;
    if (auto r = q.waitIdle(); !r) return r;
    q.send(F3);
    if (auto r = q.waitFor("Macro key"); !r) return r;
    if (auto r = q.waitQuiet(); !r) return r;
    q.send(F2);
    if (auto r = q.waitFor("Input Keys:"); !r) return r;
    q.send(RET + RET);
    if (auto r = q.waitFor("Use Key=F2"); !r) return r;
    q.send("y");
    return q.waitIdle();
}

// The umask the test's files (and qx) are made under, while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }

private:
    mode_t old_;
};

// The status row's line counter: "Line %u [%u,%u]".
inline std::string counter(int line, int row, int col)
{
    return "Line " + std::to_string(line) + " [" + std::to_string(row) + "," + std::to_string(col) + "]";
}

inline std::string readfile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// "line 1" up to "line n", each ended by a line feed.
inline std::string linesupto(int n)
{
    std::string text;
    for (int i = 1; i <= n; i++) text += "line " + std::to_string(i) + "\n";
    return text;
}

// qx editing file "a.txt" of the working folder, which holds text.
inline e2e::Options withfile(const std::string &text, const std::string &name = "a.txt")
{
    e2e::Options o;
    o.files = {{name, text}};
    o.args = {name};
    return o;
}

// Saves with ^K^S, answers the "Press Return:" notice and gives the bytes
// of the file as written.
inline std::string saved(e2e::Qx &q, const std::string &name = "a.txt")
{
    q.send(SAVE);
    if (!q.waitFor("File saved")) return "<not saved>";
    q.send(RET);
    if (!q.waitIdle()) return "<no key read>";
    return readfile(q.workdir() + "/" + name);
}

// The bytes of "a.txt", started as text, as saved after each group of keys
// in turn, each sent once the editor is idle (a question throws away what
// is typed ahead of its answer); rc, when given, is the working folder's
// .qxrc. The test fails, with the screen, when the editor does not settle.
inline std::string savedafter(const std::string &text, const std::vector<std::string> &groups,
                              const std::string &rc = "")
{
    e2e::Options o = withfile(text);
    if (!rc.empty()) o.files.push_back({".qxrc", rc});
    e2e::Qx q(o);
    for (const std::string &keys : groups) {
        if (testing::AssertionResult idle = q.waitIdle(); !idle) {
            ADD_FAILURE() << idle.message() << ", before the keys " << e2e::visible(keys) << "\n" << q.dump();
            return "<never idle>";
        }
        q.send(keys);
    }
    if (testing::AssertionResult idle = q.waitIdle(); !idle) {
        ADD_FAILURE() << idle.message() << ", after the keys\n" << q.dump();
        return "<busy after the keys>";
    }
    return saved(q);
}

}  // namespace keys
