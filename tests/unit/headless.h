// A headless editor for unit tests: no terminal, output suppressed, small
// sizes, and helpers to put text in and read it back in file order.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "engine/editor.h"

namespace qxtest {

struct Sizes {
    int maxln = 80;
    int kblock = 1;
    int rowmax = 9;
    int colmax = 40;
    int maxrows = 40;
    bool notepad = false;   // edit the NotePad instead of a file in slot 1
};

inline void headless(const Sizes &s = {})
{
    qx::defaultsettings();
    qx::nodisp = 1;
    qx::termout = -1;
    qx::termin = -1;   // no keys: whatever the test runner's input is stays unread
    qx::MAXLN = s.maxln;
    qx::SIZEKBLOCK = s.kblock;
    qx::MAXROWS = s.maxrows;
    qx::derivesizes();
    qx::ROWMAX = s.rowmax;
    qx::COLMAX = s.colmax;
    qx::FARSCROLL = qx::ROWMAX + 1;
    qx::allocbuffers();
    qx::initslots();
    if (!s.notepad) {
        qx::corefinfo(1, "text");
        qx::setfile(1);
    }
    qx::row = qx::col = qx::curoff = 0;
    qx::lncount = 1;
    qx::lastline = 0;
    qx::loop = qx::LoopState{};
    qx::repeats = 1;
    qx::repkey = 0;
}

inline void teardown() { qx::releasebuffers(); }

// The current file becomes these lines, the cursor on line 1.
inline void puttext(const std::vector<std::string> &lines)
{
    qx::emptylinestore();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        std::vector<char> buf(it->begin(), it->end());
        buf.push_back(0);
        qx::hiPushRaw(buf.data());
    }
    qx::lastline = (int)lines.size();
    qx::row = 0;
    qx::lncount = 1;
    qx::UnPackScreenBuffer(0);
}

inline std::vector<std::string> splitlines(const char *from, const char *to)
{
    std::vector<std::string> out;
    for (const char *p = from; p < to;) {
        std::string l(p);
        p += l.size() + 1;
        out.push_back(l);
    }
    return out;
}

// The whole text in file order: low stack, the rows that are text, high stack.
inline std::vector<std::string> gettext()
{
    std::vector<std::string> out = splitlines(qx::bufbase, qx::lbuf + 1);
    for (int r = 0; r <= qx::ROWMAX; r++)
        if (qx::rowreal(r)) out.push_back(qx::line[r]);
    for (auto &l : splitlines(qx::hbuf, qx::ebuf)) out.push_back(l);
    return out;
}

inline std::string dumpwindow()
{
    std::string s = "lncount=" + std::to_string(qx::lncount) + " row=" + std::to_string(qx::row) +
                    " lastline=" + std::to_string(qx::lastline) + "\n";
    for (int r = 0; r <= qx::ROWMAX; r++)
        s += std::to_string(r) + (qx::rowreal(r) ? ": " : "~ ") + qx::line[r] + "\n";
    return s;
}

}  // namespace qxtest
