// A headless editor for unit tests: no terminal, output suppressed, small
// sizes, and helpers to put text in and read it back in file order.
#pragma once

#include <string>
#include <vector>

#include "console/terminal/display.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/loop/startup.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qxtest {

struct Sizes {
    int maxln = 80;
    int kblock = 1;
    int rowmax = 9;
    int colmax = 40;
    int maxrows = 40;
    bool notepad = false;   // edit the NotePad instead of a file in slot 1
    int xms = 1024;         // blocks in the pool
};

// What a wait for a key reads while no one is at the keyboard.
inline int returnkey() { return '\r'; }

inline void headless(const Sizes &s = {})
{
    qx::resetall();
    qx::defaultsettings();
    qx::nodisp = 1;
    qx::termout = -1;
    qx::termin = -1;   // no keys: whatever the test runner's input is stays unread
    qx::unattendedkey = returnkey;   // and a wait for a key reads Return
    qx::MAXLN = s.maxln;
    qx::SIZEKBLOCK = s.kblock;
    qx::MAXROWS = s.maxrows;
    qx::MAXXMS = s.xms;
    qx::ROWMAX = s.rowmax;
    qx::COLMAX = s.colmax;
    qx::allocall();
    if (!s.notepad) {
        qx::corefinfo(1, "text");
        qx::setfile(1);
    }
    qx::row = qx::col = qx::curoff = 0;
    qx::lncount = 1;
    qx::lastline = 0;
}

inline void teardown() { qx::releaseall(); }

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

// The lines of the current file's n-th block.
inline std::vector<std::string> blocklines(int n)
{
    int p = qx::getmeminfoindex(qx::curfile, n);
    const char *b = qx::getmemblock(qx::meminfo[p].block);
    return splitlines(b, b + qx::meminfo[p].bytes);
}

// Lines in file order as the save joins them: a piece joined to the line
// before it gets the 0x02 its row shows, whatever the rows show now.
struct Joiner {
    std::vector<std::string> out;
    qx::LineMarks before;
    void put(const std::string &text, const qx::LineMarks &m)
    {
        out.push_back((qx::joinsafter(before, m, (int)text.size()) ? "\x02" : "") + text);
        before = m;
    }
    void stored(const std::vector<std::string> &lines)
    {
        for (auto &l : lines) put(qx::storedtext(l.c_str()), qx::storedmarks(l.c_str()));
    }
};

// The whole text in file order, as the user sees it: low blocks, low
// stack, the rows that are text (as they show), high stack, high blocks;
// stored lines without their marks, a joined piece with its 0x02.
inline std::vector<std::string> gettext()
{
    Joiner j;
    const qx::FileInfo &f = qx::finfo[qx::curfile];
    for (int n = 0; n < f.lowblocks; n++) j.stored(blocklines(n));
    j.stored(splitlines(qx::bufbase, qx::lbuf + 1));
    for (int r = 0; r <= qx::ROWMAX; r++)
        if (qx::rowreal(r)) j.put(qx::rowbody(r), qx::rowmarksof(qx::line[r]));
    j.stored(splitlines(qx::hbuf, qx::ebuf));
    for (int n = f.lowblocks; n < f.blocks; n++) j.stored(blocklines(n));
    return j.out;
}

// The NotePad's lines (without their marks) while another file is edited:
// all of its text lies in its blocks then.
inline std::vector<std::string> notepadtext()
{
    Joiner j;
    for (int n = 0;; n++) {
        int p = qx::getmeminfoindex(0, n);
        if (p < 0) break;
        const char *b = qx::getmemblock(qx::meminfo[p].block);
        j.stored(splitlines(b, b + qx::meminfo[p].bytes));
    }
    return j.out;
}

// Row r+1 continues row r as the loader's cut would make it; the rows show it.
inline void cutafter(int r)
{
    const uint32_t id = qx::newcutid();
    qx::LineMarks a = qx::rowmarksof(qx::line[r]), b = qx::rowmarksof(qx::line[r + 1]);
    a.bits |= qx::MARK_CUTEND;
    a.eid = id;
    b.bits |= qx::MARK_PIECE;
    b.pid = id;
    qx::setrowmarks(qx::line[r], a);
    qx::setrowmarks(qx::line[r + 1], b);
    qx::fixleads(0);
}

// Row r holds the editor's own bookmark line.
inline void markbookmark(int r)
{
    qx::LineMarks m;
    m.bits = qx::MARK_BOOKMARK;
    qx::setrowmarks(qx::line[r], m);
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
