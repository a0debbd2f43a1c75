// Random editing over the whole command set, with checks after every
// command: the machinery the command soak test and its fuzz target share.
//
// A run opens a generated file (long lines cut into many pieces by a small
// line limit, tabs, in some runs mixed line ends, and in some bytes like
// the editor's own marks), then runs steps: commands with their ENTER forms
// and their questions answered, typed characters, moves of the cursor, and
// pairs of commands that must undo each other. After every step it saves through the real
// writer and walks the whole text row by row, and checks:
//
//  - marks: no byte of the editor's own marks (the loader's 0x02, a
//    NotePad record's 0x01, a bookmark's stamp) reaches a file that held
//    none and was never given one (with the file's own such bytes, only
//    a 0x02 before the bytes of a long line, which is the loader's);
//  - shown: what is saved is what the rows show, a row showing the cut
//    mark of a continued line joined onto the line before and every other
//    row a line of its own with the line end it keeps (the editor's
//    bookmark rows are never saved);
//  - joins: a continuation is never saved onto rows of another long line
//    of the file (each long line holds bytes of its own, see longclass);
//  - rows: commands that delete or insert one line, paste lines, or edit
//    inside rows change exactly the rows they must: a piece whose line
//    went becomes a line of its own with its bytes and tabs, a line put in
//    above a piece never takes it over, and an edit inside rows never
//    changes which rows continue the line before;
//  - pairs: the text comes back byte for byte after a pair that must undo
//    itself;
//  - search: a search leaves the cursor on the match the text has there as
//    the file holds it, a long line's pieces joined (none where it has
//    none), and a replacement leaves the text with matches replaced in
//    turn and nothing else changed;
//  - walk: walking the text changes nothing;
//  - save: saved unedited, the file comes back byte for byte, every line
//    with the line end it was read with (what the save writes after the
//    steps is what the rows show, each with the line end it keeps);
//  - screen (asked for, see screencheck.h): the terminal's screen is what a
//    full redraw draws.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "roundtrip.h"
#include "screencheck.h"

#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/blockmarks.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/commands/linedraw.h"
#include "engine/commands/search.h"
#include "engine/commands/words.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qxtest::soak {

// ---- The bytes of the generated files ----

// Each long line of a file holds bytes of its own (0xA0 + 8*j .. +7 for the
// j-th), so a row as it was loaded tells the line it came from; short
// lines and typed text have bytes of their own too.
constexpr int LONGCLASSES = 8;   // the last one is the injected file's
constexpr int SHORTCLASS = LONGCLASSES;   // 0xFB, 0xFC; typed text has 0xFD, 0xFE
// The long line whose byte b is, -1 for any other byte.
inline int longclass(unsigned char b) { return b >= 0xA0 && b < 0xA0 + 8 * LONGCLASSES ? (b - 0xA0) / 8 : -1; }
// The long lines whose bytes t holds.
inline std::set<int> longclasses(const std::string &t)
{
    std::set<int> c;
    for (unsigned char b : t)
        if (const int k = longclass(b); k >= 0) c.insert(k);
    return c;
}
inline char longtag(int j, int k) { return (char)(0xA0 + 8 * j + k % 8); }

// A file's own line in the bookmark form.
inline const std::string &ownstamp()
{
    static const std::string s = "\x11\x11 Bookmarked at 00:00 XX at line 7";
    return s;
}

// ---- Choices ----

class Chooser {
public:
    virtual ~Chooser() = default;
    virtual unsigned pick(unsigned n) = 0;   // 0 .. n-1; 0 for n 0
    virtual bool exhausted() const { return false; }
    bool chance(unsigned percent) { return pick(100) < percent; }
    template <class T> const T &from(const std::vector<T> &v) { return v[pick((unsigned)v.size())]; }
};

class RandomChooser : public Chooser {
public:
    explicit RandomChooser(unsigned seed) : rng(seed) {}
    unsigned pick(unsigned n) override { return n ? (unsigned)(rng() % n) : 0; }

private:
    std::mt19937 rng;
};

// Choices read from bytes (a fuzzer's input); 0 once they are used up.
class ByteChooser : public Chooser {
public:
    ByteChooser(const uint8_t *data, size_t size) : p(data), end(data + size) {}
    unsigned pick(unsigned n) override
    {
        if (n <= 1) return 0;
        unsigned v = 0;
        for (unsigned span = 1; span < n && span < (1u << 24); span <<= 8) v = v << 8 | next();
        return v % n;
    }
    bool exhausted() const override { return p >= end; }

private:
    unsigned next() { return p < end ? *p++ : 0; }
    const uint8_t *p, *end;
};

// ---- What a run starts from ----

struct Start {
    unsigned seed = 0;
    bool markers = false;   // the file holds bytes like the editor's marks
    int maxln = 80, kblock = 1, rowmax = 9, colmax = 40;
    int type = 3;           // 1 CR LF, 3 LF
    int terminal = TERM_LINES;   // the terminal description the screen check draws on
    bool utf8 = false;           // the terminal it draws on reads UTF-8
    bool lastended = true;
    std::vector<std::string> lines{};
    // The line ends of some lines, by line number from 0, where they are
    // not the type's (a file of mixed line ends); so for the injected file.
    std::map<size_t, std::string> ends{}, injectedends{};
    std::vector<std::string> injected{};   // the lines of the file the inject command reads
    // Settings.
    int insert = 1, autoindent = 0, wordwrap = 0, detab = 1, tabinsert = 0, tstops = 8, stops = 8, margin = 72;

    std::string bytes(const std::vector<std::string> &ls, bool ended, const std::map<size_t, std::string> &own) const
    {
        std::string s;
        for (size_t i = 0; i < ls.size(); i++) {
            s += ls[i];
            const auto e = own.find(i);
            if (i + 1 < ls.size() || ended) s += e != own.end() ? e->second : lineend(type);
        }
        return s;
    }
    std::string bytes() const { return bytes(lines, lastended, ends); }
    std::string describe() const
    {
        std::string s = "lin=" + std::to_string(maxln) + " block=" + std::to_string(kblock) + "K rows=" +
                        std::to_string(rowmax + 1) + " columns=" + std::to_string(colmax + 1) +
                        (type == 1 ? " CR LF" : " LF") + (ends.empty() ? "" : ", mixed line ends") +
                        (lastended ? "" : ", last line without its end") + ", terminal: " + terminalname(terminal) +
                        (utf8 ? " reading UTF-8" : "") +
                        "\n  insert=" + std::to_string(insert) + " autoindent=" + std::to_string(autoindent) +
                        " wordwrap=" + std::to_string(wordwrap) + " detab=" + std::to_string(detab) +
                        " tabinsert=" + std::to_string(tabinsert) + " tabstops=" + std::to_string(tstops) +
                        " detabstops=" + std::to_string(stops) + " margin=" + std::to_string(margin) +
                        "\n  file (" + std::to_string(lines.size()) + " lines):";
        for (size_t i = 0; i < lines.size(); i++) {
            const auto e = ends.find(i);
            s += "\n   " + std::to_string(i + 1) + " [" + std::to_string(lines[i].size()) + "] " + shown(lines[i]) +
                 (e != ends.end() ? " <" + shown(e->second) + ">" : "");
        }
        return s;
    }
};

class FileMaker {
public:
    explicit FileMaker(Chooser &c) : ch(c) {}

    std::string word(int klass)
    {
        std::string w;
        for (int n = 1 + (int)ch.pick(6); n > 0; n--) {
            if (klass >= 0 && ch.chance(30)) w += klass < LONGCLASSES ? longtag(klass, (int)ch.pick(8))
                                                                     : (char)(0xFB + ch.pick(2));
            else w += (char)('a' + ch.pick(26));
        }
        return w;
    }
    std::string separator()
    {
        unsigned k = ch.pick(20);
        return k < 15 ? " " : k < 17 ? "\t" : k < 18 ? ", " : k < 19 ? "  " : ".";
    }
    std::string text(size_t n, int klass)
    {
        std::string s;
        if (ch.chance(10)) s += ch.chance(50) ? "\t" : "  ";
        while (s.size() < n) s += word(klass) + separator();
        s.resize(n);
        return s;
    }

    // A line long enough to be cut (or just short of it): the bytes where
    // the loader cuts it begin with a byte of its own, or a tab stands on
    // either side of the cut.
    std::string longline(int j, int lin)
    {
        static const int near[] = {-3, -2, -1, 0, 1};
        size_t n;
        unsigned k = ch.pick(10);
        if (k < 3) n = (size_t)(lin + near[ch.pick(5)]);
        else if (k < 5) n = (size_t)(lin - 1 + (lin - 2) * (int)(1 + ch.pick(2)) + near[ch.pick(5)]);
        else n = (size_t)(lin + (int)ch.pick((unsigned)(5 * lin)));
        std::string s = text(n, j);
        for (size_t cut = (size_t)lin - 1; cut < s.size(); cut += (size_t)lin - 2) {
            unsigned w = ch.pick(10);
            if (w < 7) s[cut] = longtag(j, (int)ch.pick(8));
            else if (w < 8) s[cut - 1] = '\t';
            else if (w < 9) s[cut] = '\t';
        }
        if (!s.empty() && (unsigned char)s[0] < 0x20 && s[0] != '\t') s[0] = 'a';
        return s;
    }

    std::string shortline(int lin, bool markers)
    {
        unsigned k = ch.pick(20);
        if (markers && k == 0) return "\x02" + text(ch.pick((unsigned)lin / 2), SHORTCLASS);
        if (markers && k == 1) return "\x01";
        if (markers && k == 2) return ownstamp();
        if (markers && k == 3) return "\x11\x11" + text(ch.pick(20), SHORTCLASS);
        if (markers && k == 4) return text(ch.pick(20), SHORTCLASS) + (ch.chance(50) ? "\x01" : "\x02") + "x";
        if (k < 6) return "";
        return text(ch.pick((unsigned)lin - 10), SHORTCLASS);
    }

    Start make(bool markers, int lin)
    {
        Start r;
        r.markers = markers;
        r.maxln = lin;
        r.kblock = ch.chance(85) ? 1 : 2;
        r.rowmax = ch.chance(70) ? 9 : 5;
        r.colmax = ch.chance(60) ? 40 : lin - 1;
        r.type = ch.chance(80) ? 3 : 1;
        r.lastended = ch.chance(85);
        const int n = ch.chance(15) ? 40 + (int)ch.pick(40) : 3 + (int)ch.pick(20);
        const int longs = 1 + (int)ch.pick(LONGCLASSES - 2);
        std::vector<int> at;
        for (int i = 0; i < longs; i++) at.push_back((int)ch.pick((unsigned)n));
        for (int i = 0; i < n; i++) r.lines.push_back(shortline(lin, markers));
        int j = 0;
        for (int i : at) r.lines[(size_t)i] = longline(j++, lin);
        if (markers) {
            // Beside the cut lines, one line of each kind at least.
            r.lines.insert(r.lines.begin() + ch.pick((unsigned)r.lines.size() + 1), "\x02" + text(10, SHORTCLASS));
            r.lines.insert(r.lines.begin() + ch.pick((unsigned)r.lines.size() + 1), ownstamp());
        }
        r.injected = {text(ch.pick(20), SHORTCLASS), longline(LONGCLASSES - 1, lin)};
        if (ch.chance(50)) r.injected.push_back(text(ch.pick(30), SHORTCLASS));
        if (ch.chance(40)) {
            r.ends = mixedends(r.lines);
            r.injectedends = mixedends(r.injected);
        }
        r.insert = ch.chance(75);
        r.autoindent = ch.chance(30);
        r.wordwrap = ch.chance(20);
        r.detab = ch.chance(70);
        r.tabinsert = ch.chance(30);
        r.tstops = ch.chance(70) ? 8 : 4;
        r.stops = ch.chance(70) ? 8 : 4;
        r.margin = ch.chance(70) ? 72 : 30 + (int)ch.pick(40);
        return r;
    }

private:
    Chooser &ch;

    // Line ends other than the type's for some lines, read back as they
    // were written: a CR is never followed by the LF or NUL that would end
    // an empty line after it.
    std::map<size_t, std::string> mixedends(const std::vector<std::string> &ls)
    {
        static const std::vector<std::string> kinds = {"\n", "\r\n", "\r", std::string("\r\0", 2),
                                                       std::string(1, '\0')};
        std::map<size_t, std::string> own;
        for (size_t i = 0; i < ls.size(); i++) {
            const bool afterCR = i > 0 && own.count(i - 1) && own[i - 1] == "\r";
            if (afterCR && ls[i].empty()) own[i] = "\r";
            else if (ch.chance(25)) own[i] = ch.from(kinds);
        }
        return own;
    }
};

// ---- Steps ----

struct Step {
    enum Kind : unsigned char {
        key,    // a command (code > 255) or a typed character
        go,     // the cursor to a line and text column, as a click would
        mark,   // the text as it is now is what the next same must find
        same,   // the text is back as it was at the mark
    } kind = key;
    int code = 0;
    bool enter = false;    // the ENTER form, with arg typed at the "ENTER:" prompt
    std::string arg;
    std::string answers;   // typed at the questions the command asks, in order
    int line = 0, column = 0;
    std::string pair;      // the pair a mark begins and a same ends
    // A step of a pair holds only where the pair was made: the cursor in
    // that text column (AT_END: at the line's end) before a key, the text
    // that many lines longer than at the mark. Otherwise (the steps run
    // again without some before them) the run is void.
    static constexpr int ANY = -1, AT_END = -2, ANYGROWTH = -1000000;
    int needcolumn = ANY;
    int needgrowth = ANYGROWTH;
    int needview = ANY;    // the region shown as lines (0) or columns (1)

    static Step press(int code, std::string answers = "")
    {
        Step s;
        s.code = code;
        s.answers = std::move(answers);
        return s;
    }
    static Step entered(int code, std::string arg, std::string answers = "")
    {
        Step s = press(code, std::move(answers));
        s.enter = true;
        s.arg = std::move(arg);
        return s;
    }
    static Step place(int line, int column)
    {
        Step s;
        s.kind = go;
        s.line = line;
        s.column = column;
        return s;
    }
    static Step marked(std::string pair)
    {
        Step s;
        s.kind = mark;
        s.pair = std::move(pair);
        return s;
    }
    Step &incolumn(int c)
    {
        needcolumn = c;
        return *this;
    }
    Step &growth(int g)
    {
        needgrowth = g;
        return *this;
    }
    Step &view(int v)
    {
        needview = v;
        return *this;
    }
    static Step compared()
    {
        Step s;
        s.kind = same;
        return s;
    }

    std::string describe() const
    {
        switch (kind) {
        case go: return "go " + std::to_string(line) + ":" + std::to_string(column);
        case mark: return "mark(" + pair + ")";
        case same: return "same";
        case key: break;
        }
        std::string s;
        if (enter) s = "ENTER '" + shown(arg) + "' ";
        if (code >= 0 && code <= 255) {
            s += "'" + shown(std::string(1, (char)code)) + "'";
        } else {
            const qx::KeycodeInfo *k = qx::keycodeinfo(code);
            s += k ? std::string(k->name).substr(3) : std::to_string(code);
        }
        if (!answers.empty()) s += " [" + shown(answers) + "]";
        return s;
    }
};

inline std::string describe(const std::vector<Step> &steps)
{
    std::string s;
    for (size_t i = 0; i < steps.size(); i++) s += (i ? " | " : "") + steps[i].describe();
    return s;
}

// ---- The rows as the screen shows them ----

struct Shown {
    std::string text;      // as the save writes the row (tabs kept), with the cut mark it shows
    bool cont = false;     // shows the cut mark: continues the line before
    bool bookmark = false; // the editor's own bookmark line, never saved
    uint32_t endcut = 0;   // the cut the line ends at, 0 for none
    uint32_t piececut = 0; // the cut the line continues, 0 for none
    unsigned char end = qx::END_FILE;   // the line end it keeps
    std::string content() const { return cont ? text.substr(1) : text; }
    bool operator==(const Shown &o) const
    {
        return text == o.text && cont == o.cont && bookmark == o.bookmark && end == o.end;
    }
};

// The bytes of a line end a row keeps, in a file of that type.
inline std::string endbytes(unsigned char end, int type)
{
    switch (end) {
    case qx::END_LF: return "\n";
    case qx::END_CRLF: return "\r\n";
    case qx::END_CR: return "\r";
    case qx::END_CRNUL: return std::string("\r\0", 2);
    case qx::END_NUL: return std::string(1, '\0');
    default: return lineend(type);
    }
}

inline Shown shownrow(int r)
{
    Shown s;
    s.cont = qx::cutlead(r) != 0;
    const qx::LineMarks m = qx::rowmarksof(qx::line[r]);
    if (m.bits & qx::MARK_CUTEND) s.endcut = m.eid;
    if (m.bits & qx::MARK_PIECE) s.piececut = m.pid;
    s.end = m.end;
    // The stored form holds the text alone; the row shows the mark first.
    s.text = (s.cont ? "\x02" : "") + std::string(qx::storedtext(qx::storedform(qx::line[r])));
    s.bookmark = qx::rowbookmark(r) != 0;
    return s;
}

// The file the rows make: bookmarks left out, each continuation joined onto
// the line before, every line ended with the line end of its last row.
// The lines the save writes from the rows: pieces joined, bookmarks left
// out, each with the line end it keeps.
inline std::vector<std::pair<std::string, unsigned char>> savedlines(const std::vector<Shown> &rows)
{
    std::vector<std::pair<std::string, unsigned char>> lines;
    for (const Shown &r : rows) {
        if (r.bookmark) continue;
        if (r.cont && !lines.empty()) lines.back() = {lines.back().first + r.content(), r.end};
        else lines.push_back({r.content(), r.end});
    }
    return lines;
}

inline std::string render(const std::vector<Shown> &rows, int type)
{
    std::string s;
    for (const auto &[l, end] : savedlines(rows)) s += l + endbytes(end, type);
    return s;
}

inline std::string describe(const std::vector<Shown> &rows, size_t from = 0, size_t to = SIZE_MAX)
{
    std::string s;
    for (size_t i = from; i < rows.size() && i < to; i++)
        s += "\n   " + std::to_string(i + 1) + (rows[i].bookmark ? " bookmark " : rows[i].cont ? " ^B " : " ") +
             shown(rows[i].content());
    return s;
}

// Rows of one long line of the file: they share the bytes the file maker
// gave that line, or the later one continues at the cut the earlier ends at
// (a copy of a line of it).
inline bool samelong(const Shown &before, const Shown &after)
{
    if (before.endcut != 0 && before.endcut == after.piececut) return true;
    const std::set<int> mine = longclasses(after.content());
    for (unsigned char b : before.content())
        if (mine.count(longclass(b))) return true;
    return false;
}

// ---- The searches, as the rows show the text ----

// The text as a search reads it: what the rows show, the pieces of a long
// line joined into the line the file holds.
struct ReadText {
    std::vector<std::string> lines;   // each line of the file, its pieces joined
    std::vector<bool> bookmark;       // the line is an editor's bookmark
    std::vector<size_t> of;           // per row: its line
    std::vector<long> start;          // per row: where its text begins in the line
    std::vector<int> lead, own;       // per row: 1 when it shows a cut mark first; its length, the mark included

    // forms: what each row shows as the search begins, its cut mark first.
    ReadText(const std::vector<Shown> &rows, const std::vector<std::string> &forms)
    {
        for (size_t i = 0; i < rows.size(); i++) {
            const Shown &r = rows[i];
            const std::string &screen = forms[i];
            const int l = r.cont && !lines.empty() ? 1 : 0;
            if (!l) {
                lines.emplace_back();
                bookmark.push_back(r.bookmark);
            }
            of.push_back(lines.size() - 1);
            start.push_back((long)lines.back().size());
            lead.push_back(l);
            own.push_back((int)screen.size());
            lines.back() += screen.substr((size_t)l);
        }
    }
    // Whether rows [from, to), and the pieces that continue the last, show
    // (forms) just what is saved: a row with its tabs expanded is edited
    // as it shows.
    static bool plain(const std::vector<Shown> &rows, const std::vector<std::string> &forms, size_t from, size_t to)
    {
        while (to < rows.size() && rows[to].cont) to++;
        for (size_t i = from; i < to && i < rows.size(); i++)
            if (forms[i] != rows[i].text) return false;
        return true;
    }
};

// The current pattern as the search makes it.
struct Pattern {
    std::string p;     // letters folded when folding
    unsigned char b;   // the boundary byte
    bool fold, left, right;

    Pattern(const std::string &pattern, int boundary, int foldcase)
        : p(pattern), b((unsigned char)boundary), fold(foldcase != 0)
    {
        for (char &c : p)
            if (fold && (unsigned char)c != b && c >= 'a' && c <= 'z') c = (char)(c - 32);
        left = !p.empty() && (unsigned char)p[0] == b;
        right = p.size() >= 2 && (unsigned char)p.back() == b;
    }
    // Where a match beginning at P of the line t ends, -1 when none begins
    // there: the boundary byte first only at the line's start, inside it a
    // 0x80 or the line's end, which ends the match.
    long end(const std::string &t, long P) const
    {
        size_t c = 0;
        long at = P;
        if (left) {
            if (P != 0) return -1;
            if (p.size() == 1) return 0;
            c = 1;
            if ((unsigned char)p[1] == b && t.empty()) return 0;
        }
        for (; c < p.size(); c++, at++) {
            if (at >= (long)t.size()) {
                if ((unsigned char)p[c] == b) break;
                return -1;
            }
            unsigned char x = (unsigned char)t[(size_t)at];
            if ((unsigned char)p[c] == b) {
                if (x != b) return -1;
                continue;
            }
            if (fold && x >= 'a' && x <= 'z') x = (unsigned char)(x - 32);
            if (x != (unsigned char)p[c]) return -1;
        }
        return at;
    }
};

// Where a search from row i (0-based), text column c must leave the
// cursor: line and column, {0, 0} when it finds nothing.
inline std::pair<int, int> searched(const ReadText &t, const Pattern &pt, size_t i, int c, int code)
{
    using namespace qx;
    const std::pair<int, int> none{0, 0};
    const size_t rows = t.own.size();
    if (pt.p.empty()) return none;
    // The match that begins at column s of row j, ending at or before the
    // line's offset cut.
    auto at = [&](size_t j, int s, long cut) {
        const long e = pt.end(t.lines[t.of[j]], t.start[j] + s - t.lead[j]);
        return e >= 0 && e <= cut;
    };
    if (code == KC_SEARCHFWD || code == KC_SEARCHFWDLINE) {
        if (i >= rows) return none;
        const bool line = code == KC_SEARCHFWDLINE;
        for (size_t j = i; j < rows && (j == i || !line); j++) {
            const int from = j > i ? 0 : line ? c : c + 1;
            if (j == i && (from > t.own[j] || (pt.left && from != 0))) continue;
            if (pt.left) {
                if (!t.lead[j] && at(j, 0, LONG_MAX)) return {(int)j + 1, 0};
                continue;
            }
            for (int s = std::max(from, t.lead[j]); s < t.own[j]; s++)
                if (at(j, s, LONG_MAX)) return {(int)j + 1, s};
        }
        return none;
    }
    // Backward: a match wholly before the cursor, the last one of the
    // nearest row that has one.
    auto last = [&](size_t j, int stop, long cut) {
        if (pt.left) return !t.lead[j] && cut > 0 && at(j, 0, cut) ? 0 : -1;
        int found = -1;
        for (int s = t.lead[j]; s < std::min(stop, t.own[j]); s++)
            if (at(j, s, cut)) found = s;
        return found;
    };
    long cursor = LONG_MAX;
    if (i < rows) {
        const int cut = std::min(c, t.own[i]);
        if (!pt.right || c >= t.own[i] - 1) {
            const int s = last(i, cut, t.start[i] + cut - t.lead[i]);
            if (s >= 0) return {(int)i + 1, s};
        }
        cursor = t.start[i] + std::min(std::max(c - t.lead[i], 0), t.own[i] - t.lead[i]);
    }
    if (code == KC_SEARCHREVLINE) return none;
    for (size_t j = std::min(i, rows); j-- > 0;) {
        const int s = last(j, t.own[j], i < rows && t.of[j] == t.of[i] ? cursor : LONG_MAX);
        if (s >= 0) return {(int)j + 1, s};
    }
    return none;
}

// The texts replace-all may leave, going on from the matches of line n
// (the first line it changed): each match replaced in turn, the next one
// searched from after the replacement, a bookmark's match passed over, the
// run stopped anywhere. True when `saved` (its lines) is one of them.
inline bool replacedso(const ReadText &t, const Pattern &pt, const std::string &with, size_t n,
                       const std::vector<std::string> &saved)
{
    auto same = [&](const std::vector<std::string> &lines) {
        size_t k = 0;
        for (size_t l = 0; l < lines.size(); l++) {
            if (t.bookmark[l]) continue;
            if (k >= saved.size() || saved[k] != lines[l]) return false;
            k++;
        }
        return k == saved.size();
    };
    // The next match from offset Q of line l on.
    auto next = [&](const std::vector<std::string> &lines, size_t &l, long &Q) {
        for (; l < lines.size(); l++, Q = 0)
            for (long P = Q; P < (long)lines[l].size() || (P == 0 && pt.left); P++) {
                if (pt.end(lines[l], P) >= 0) {
                    Q = P;
                    return true;
                }
                if (pt.left) break;
            }
        return false;
    };
    size_t l0 = n;
    long q0 = 0;
    for (; next(t.lines, l0, q0) && l0 == n; q0++) {
        std::vector<std::string> lines = t.lines;
        size_t l = l0;
        long Q = q0;
        for (int guard = 0; guard < 100000 && next(lines, l, Q); guard++) {
            const long P = Q, e = pt.end(lines[l], P);
            if (t.bookmark[l]) {
                Q = P + 1;
                continue;
            }
            lines[l].replace((size_t)P, (size_t)(e - P), with);
            if (same(lines)) return true;
            Q = !with.empty() ? P + (long)with.size() : e > P ? P : P + 1;
        }
    }
    return false;
}

// ---- The editor under test ----

// Answers the questions of the step being run one byte at a time, then
// Return, q and ENTER in turn; a step that still wants more is stuck.
struct Typist {
    std::string queue;
    size_t at = 0;
    int given = 0;
    static constexpr int ENOUGH = 400;
    // While watching, where the cursor stood when the first key was read
    // (a search reads the next key with its match shown).
    bool watch = false, seen = false;
    int line = 0, column = 0;

    void load(const std::string &answers)
    {
        queue = answers;
        at = 0;
        given = 0;
    }
    int next()
    {
        if (watch && !seen) {
            seen = true;
            line = qx::lncount;
            column = qx::curoff + qx::col;
        }
        given++;
        if (at < queue.size()) return (unsigned char)queue[at++];
        static const char cycle[] = "\r\rq\x1b\x1b";
        return (unsigned char)cycle[(given - (int)queue.size()) % 5];
    }
};

inline Typist &typist()
{
    static Typist t;
    return t;
}

// Called when a step never stops asking: there is no way back into the
// test from inside the editor.
inline std::function<void()> &onstuck()
{
    static std::function<void()> f;
    return f;
}

inline int typedkey()
{
    Typist &t = typist();
    if (t.given > Typist::ENOUGH) {
        if (onstuck()) onstuck()();
        std::fprintf(stderr, "\na step kept asking after %d answers\n", t.given);
        std::abort();
    }
    return t.next();
}

// The current file's text as the save writes it, through the real writer.
inline std::string savedtext()
{
    int fd = memfd_create("qxsoak", 0);
    if (fd < 0) return "(no memory file)";
    qx::FILEtoDISK(dup(fd));
    std::string s;
    lseek(fd, 0, SEEK_SET);
    char buf[8192];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, (size_t)n);
    close(fd);
    return s;
}

// Every line of the text as its row shows it: the window goes to the top,
// moves down a screen at a time, and is put back where it was.
inline bool walk(std::vector<Shown> &out)
{
    using namespace qx;
    out.clear();
    const int top = lncount - row, r0 = row, c0 = col, off = curoff;
    lncount = top;
    row = 0;
    bool ok = movewindow(1 - lncount) == 1;
    int next = 1;
    while (ok) {
        for (int r = 0; r <= ROWMAX && rowreal(r); r++)
            if (rowline(r) == next) {
                out.push_back(shownrow(r));
                next++;
            }
        if (next > lastline) break;
        ok = movewindow(next - lncount) == 1;
    }
    // A window whose top row stood past the end of the text (the lines
    // there deleted) comes back with the last line on top.
    if (movewindow(top - lncount) != 1 && top <= lastline) ok = false;
    row = r0;
    lncount += r0;
    col = c0;
    curoff = off;
    return ok;
}

// The walk and the text saved after it, from a child process: the rows the
// window refills on its way back may show other than the screen shows them
// (a row edited from a line too long to expand its tabs), and the screen
// check must go on from the rows the command left. The child writes them
// to fd; the parent reads them back from what it wrote.
struct Walked {
    bool ok = false;
    std::vector<Shown> rows;
    std::string again;   // the text saved after the walk
};

inline void writewalk(int fd)
{
    std::string out;
    auto put = [&out](const std::string &t) {
        const uint32_t n = (uint32_t)t.size();
        out.append(reinterpret_cast<const char *>(&n), sizeof n);
        out += t;
    };
    std::vector<Shown> rows;
    const bool ok = walk(rows);
    put(ok ? "1" : "0");
    put(savedtext());
    for (const Shown &r : rows) {
        put(r.text);
        put(std::string{r.cont, r.bookmark, (char)r.end} + std::to_string(r.endcut) + " " +
            std::to_string(r.piececut));
    }
    for (size_t at = 0; at < out.size();) {
        const ssize_t n = write(fd, out.data() + at, out.size() - at);
        if (n <= 0) break;
        at += (size_t)n;
    }
}

inline Walked readwalk(const std::string &in)
{
    Walked w;
    size_t at = 0;
    auto get = [&](std::string &t) {
        uint32_t n;
        if (at + sizeof n > in.size()) return false;
        std::memcpy(&n, in.data() + at, sizeof n);
        at += sizeof n;
        if (at + n > in.size()) return false;
        t.assign(in, at, n);
        at += n;
        return true;
    };
    std::string ok, flags;
    if (!get(ok) || !get(w.again)) return w;
    for (Shown r; get(r.text) && get(flags) && flags.size() >= 3;) {
        r.cont = flags[0] != 0;
        r.bookmark = flags[1] != 0;
        r.end = (unsigned char)flags[2];
        r.endcut = (uint32_t)std::strtoul(flags.c_str() + 3, nullptr, 10);
        r.piececut = (uint32_t)std::strtoul(std::strchr(flags.c_str() + 3, ' ') + 1, nullptr, 10);
        w.rows.push_back(r);
    }
    w.ok = ok == "1";
    return w;
}

inline Walked walkapart() { return readwalk(inchild(writewalk)); }

// ---- A run ----

// The pairs that must give the text back.
inline const std::string PAIR_INSERT = "insert a line, delete it", PAIR_NOTEPADN = "NotePad paste answered N",
                         PAIR_RECOVERN = "recover answered N or Q", PAIR_ENTERPASTEN = "ENTER n paste answered N",
                         PAIR_KILLPASTE = "kill list pasted above a line, its lines deleted",
                         PAIR_DELETEPASTE = "delete a line, paste it back", PAIR_KILLEND = "kill to the end, paste it",
                         PAIR_WORD = "erase the last word, paste it", PAIR_CHARS = "transpose characters twice",
                         PAIR_LINES = "transpose lines twice", PAIR_NEWLINE = "^J, then BackSp",
                         PAIR_SPLIT = "split, then kill the line end",
                         PAIR_BLOCK = "lines to the NotePad and back",
                         PAIR_COLUMNS = "columns to the NotePad and back",
                         PAIR_KILLNOTEPAD = "a line to the NotePad and back";

struct Finding {
    std::string check;   // marks, shown, joins, rows, pair, walk, save; harness when a pair was made wrong
    std::string what;
};

enum Checks : unsigned {
    CHECK_MARKS = 1,
    CHECK_SHOWN = 2,
    CHECK_JOINS = 4,
    CHECK_ROWS = 8,
    CHECK_PAIRS = 16,
    CHECK_WALK = 32,
    CHECK_SEARCH = 64,
    CHECK_ALL = 127,      // the checks of the text
    CHECK_SCREEN = 128,   // the screen, only when asked for: it costs a process a step
};

// The checks named in a list such as "marks,pairs" (otherwise when empty).
inline unsigned checksnamed(const char *list, unsigned otherwise = CHECK_ALL)
{
    if (!list || !*list) return otherwise;
    static const std::pair<const char *, unsigned> names[] = {{"marks", CHECK_MARKS}, {"shown", CHECK_SHOWN},
                                                              {"joins", CHECK_JOINS}, {"rows", CHECK_ROWS},
                                                              {"pairs", CHECK_PAIRS}, {"walk", CHECK_WALK},
                                                              {"search", CHECK_SEARCH}, {"screen", CHECK_SCREEN}};
    unsigned c = 0;
    std::string l = list;
    for (const auto &[n, bit] : names)
        if (l.find(n) != std::string::npos) c |= bit;
    return c;
}

class Session {
public:
    Session(const Start &r, const std::string &folder, unsigned checks = CHECK_ALL) : run(r), checks(checks)
    {
        path = folder + "/text";
        injectpath = folder + "/inject";
        Sizes s;
        s.maxln = r.maxln;
        s.kblock = r.kblock;
        s.rowmax = r.rowmax;
        s.colmax = r.colmax;
        headless(s);
        qx::BACKUPS = 0;
        qx::sorttable();
        qx::INDENAUTO = r.autoindent;
        qx::WRDWRP = r.wordwrap;
        qx::DETABBER = r.detab;
        qx::TABINSERT = r.tabinsert;
        qx::TSTOPS = r.tstops;
        qx::STOPS = r.stops;
        qx::margin = r.margin;
        writebytes(path, r.bytes());
        writebytes(injectpath, r.bytes(r.injected, true, r.injectedends));
        const int before = qx::curfile;
        openfile(path);
        qx::insmode = r.insert;
        qx::unattendedkey = typedkey;
        loaded = qx::curfile != before;
        if (loaded) {
            last = savedtext();
            // Unedited, every line comes back with the line end it was read
            // with; a last line without one gets the type's.
            const std::string want = wanted(r.bytes(), qx::outtexttype);
            if (last != want) fail("save", "the file saved unedited changed: " + difference(last, want));
            walk(rows);
            for (const Shown &r : rows) loadedcuts[r.content()] = {r.endcut, r.piececut};
            for (const Shown &r : rows)
                for (char b : r.content()) ownmarks += b == '\x02';
            // The lines the loader cut; the injected file's long line is cut
            // when it goes in.
            cutclasses.insert(LONGCLASSES - 1);
            for (const Shown &r : rows)
                if (r.piececut) cutclasses.merge(longclasses(r.content()));
            if (checks & CHECK_SCREEN) screencheck = std::make_unique<ScreenCheck>(r.terminal, r.utf8);
        }
    }
    ~Session()
    {
        screencheck.reset();
        qx::unattendedkey = returnkey;
        teardown();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const Start &run;
    unsigned checks;
    std::string path, injectpath;
    bool loaded = false;
    std::string last;            // the text as saved after the last step
    std::string marked;          // at the last mark
    std::vector<Shown> rows;     // the rows after the last step
    std::vector<std::string> searchforms;   // what each line showed as the last search began
    std::vector<std::string> searchdrawn;   // and what it would have shown drawn afresh
    int ownmarks = 0;                  // the 0x02 bytes the text may hold: the file's own and the user's copies
    std::set<int> cutclasses;          // the byte classes of lines that were cut into pieces
    std::set<std::string> userjoined;  // rows as loaded that the user joined to the line before
    std::map<std::string, std::pair<uint32_t, uint32_t>> loadedcuts;   // the rows' texts as loaded, with the cuts each ends at and continues
    std::vector<Step> done;      // the steps run so far
    std::vector<size_t> moves;   // where each move (a step, or the steps of a pair) begins in done
    bool hasmark = false;
    int marklast = 0;            // the last line at the mark
    bool voided = false;         // a step of a pair met a state it was not made for
    Finding finding;
    std::unique_ptr<ScreenCheck> screencheck;

    bool failed() const { return !finding.check.empty(); }
    // What failed, without the numbers, to tell one failure from another.
    std::string kind() const
    {
        std::string k = finding.check + ": ";
        for (char c : finding.what.substr(0, 40))
            if (c < '0' || c > '9') k += c;
        return k;
    }
    void beginmove() { moves.push_back(done.size()); }
    // The steps run, a move at a time.
    std::vector<std::vector<Step>> donemoves() const
    {
        std::vector<std::vector<Step>> out;
        for (size_t m = 0; m < moves.size(); m++) {
            const size_t to = m + 1 < moves.size() ? moves[m + 1] : done.size();
            out.emplace_back(done.begin() + (long)moves[m], done.begin() + (long)to);
        }
        return out;
    }

    // Runs a step and checks what it left; false once something failed
    // (or the step was void).
    bool step(const Step &s)
    {
        using namespace qx;
        done.push_back(s);
        const std::vector<Shown> before = rows;
        const int line = lncount, real = rowreal(row), column = curoff + col;
        const int here = (int)std::strlen(rowtext(row));
        if ((s.needcolumn == Step::AT_END && column != here) || (s.needcolumn >= 0 && column != s.needcolumn) ||
            (s.needgrowth != Step::ANYGROWTH && lastline - marklast != s.needgrowth) ||
            (s.needview != Step::ANY && regdef != s.needview) ||
            (s.kind == Step::mark && !pairholds(s.pair))) {
            voided = true;
            return false;
        }
        switch (s.kind) {
        case Step::go: place(s.line, s.column); break;
        case Step::mark:
            marked = last;
            hasmark = true;
            marklast = lastline;
            break;
        case Step::same: break;
        case Step::key:
            if (searching(s.code) || s.code == KC_REPLACE) {
                searchforms = shownnow();
                searchdrawn = drawnforms();
            }
            typist().watch = searching(s.code);
            typist().seen = false;
            press(s.code == KC_INJECT && s.answers.empty() ? injected(s) : s);
            typist().watch = false;
            break;
        }
        // The screen's full redraw and the walk are drawn in one child.
        std::string walkedapart;
        if (screencheck && s.kind != Step::mark && s.kind != Step::same) {
            if (s.kind == Step::go) qx::runtail(qx::Tail::status, qx::KC_NOOP);   // as a click ends
            const std::string d = screencheck->after(writewalk, walkedapart);
            if (!d.empty()) fail("screen", "the screen is not what a full redraw draws:" + d);
        } else if (screencheck) {
            walkedapart = inchild(writewalk);
        }
        // QX_SOAK_TRACE=1: every step and the text it left, as the save joins it
        // (and QX_SOAK_TRACEWIN=1: the window too).
        static const bool trace = std::getenv("QX_SOAK_TRACE") != nullptr;
        if (trace) {
            std::string t = s.describe() + " ->";
            for (const std::string &l : qxtest::gettext()) t += "\n   |" + shown(l);
            if (std::getenv("QX_SOAK_TRACEWIN")) t += "\n" + window();
            std::fprintf(stderr, "%s\n", t.c_str());
        }
        return check(s, before, line, real != 0, column, walkedapart);
    }

    // Whether the pair begun here must give the text back: the cursor on
    // a line of the text where the pair's second half undoes the first.
    bool pairholds(const std::string &pair) const
    {
        using namespace qx;
        // An undone NotePad paste leaves nothing, past the end of the text
        // too; every other pair begins on a line of the text.
        const bool anywhere = pair == PAIR_NOTEPADN || pair == PAIR_ENTERPASTEN;
        if (!anywhere && (!rowreal(row) || lncount > lastline)) return false;
        const std::string t = rowtext(row);
        const int c = curoff + col, len = (int)t.size();
        const bool inside = lncount >= 1 && lncount <= (int)rows.size();
        const bool piece = inside && rows[(size_t)lncount - 1].cont, notlast = lncount < lastline;
        // A row edited keeps what it shows: tabs expanded on the screen do
        // not come back after an edit undone (lines moved whole keep them).
        auto tabsshown = [&](int from, int to) {
            for (int n = std::max(1, from); DETABBER && n <= to && n <= (int)rows.size(); n++)
                if (rows[(size_t)n - 1].text.find('\t') != std::string::npos) return true;
            return false;
        };
        // A split at a line's start (on a joined piece's 0x02) edits no
        // line: it moves the line whole, and the line undone goes back as
        // it came.
        const bool atstart = c == 0 || (c == 1 && cutlead(row));
        static const std::set<std::string> editing = {PAIR_NOTEPADN, PAIR_KILLEND, PAIR_WORD,   PAIR_CHARS,
                                                      PAIR_NEWLINE,  PAIR_SPLIT,   PAIR_COLUMNS, PAIR_ENTERPASTEN};
        const bool splitatstart = (pair == PAIR_NEWLINE || pair == PAIR_SPLIT) && atstart;
        if (editing.count(pair) && !splitatstart &&
            tabsshown(pair == PAIR_COLUMNS ? markline : lncount, lncount + ROWMAX + 1))
            return false;
        // Joins are refused beside a bookmark line.
        for (int n = lncount - 1; n <= lncount + 1; n++)
            if (n >= 1 && n <= (int)rows.size() && rows[(size_t)n - 1].bookmark) return false;
        // The paste at column 0 splits the line it is on (the next one,
        // after a delete): an edit of that line too.
        if ((pair == PAIR_KILLPASTE && tabsshown(lncount, lncount)) ||
            (pair == PAIR_DELETEPASTE && tabsshown(lncount + 1, lncount + 1)))
            return false;
        if (pair == PAIR_KILLPASTE) return c == 0 && killerlen > 0 && !piece;
        // With the last line gone the cursor stands past the end, where a
        // paste makes a line first.
        if (pair == PAIR_DELETEPASTE || pair == PAIR_KILLNOTEPAD) return notlast;
        // A single line joins the NotePad's last record: two at least.
        if (pair == PAIR_BLOCK) return notlast && markset && markline < lncount;
        // A line end killed is not pasted back (a paste at the end of a
        // line only appends), but an empty line killed whole is; before a
        // piece joined to it there is no line end, and nothing is killed.
        const bool nextjoined = lncount < (int)rows.size() && rows[(size_t)lncount].cont;
        if (pair == PAIR_KILLEND) return (c >= 1 && c < len) || (len == 0 && c == 0 && notlast && !nextjoined);
        if (pair == PAIR_WORD) {
            if (len == 0) return c == 0 && notlast && !nextjoined;
            // The erase must reach the line's end, where the paste puts the
            // text back (inside a line it would split it; at column 0 it
            // opens a line), and must not take the line end.
            if (c == 0 && !piece) return false;
            const int from = c == 0 ? 1 : c;
            if (from >= len) return false;
            auto alpha = [](char x) { return MYisalnum((unsigned char)x) != 0; };
            int p = from;
            if (alpha(t[(size_t)p]))
                while (p < len && alpha(t[(size_t)p])) p++;
            else p++;
            return p == len && t[(size_t)from] != ' ';
        }
        if (pair == PAIR_CHARS) return c >= 2 && c <= len;
        if (pair == PAIR_LINES) return lncount >= 2;
        // BackSp joins only in insert mode.
        if (pair == PAIR_NEWLINE) return c <= len && insmode;
        // With auto-indent in insert mode the second part gets an indent.
        if (pair == PAIR_SPLIT) return c <= len && !(INDENAUTO && insmode);
        if (pair == PAIR_COLUMNS) {
            // Inside text without tabs on every line, so the slices are the
            // text itself.
            if (!markset || markline > lncount || markcol > c) return false;
            for (int n = markline; n <= lncount; n++) {
                if (n < 1 || n > (int)rows.size()) return false;
                const Shown &r = rows[(size_t)n - 1];
                if (r.bookmark || (int)r.text.size() <= c || (int)r.text.size() >= MAXLN - 2) return false;
                for (unsigned char b : r.text)
                    if (b < 0x20) return false;   // tabs expanded, control bytes shown in two columns
            }
            return true;
        }
        return true;
    }

    // What went wrong, with all it takes to run it again.
    std::string report() const
    {
        std::string s = "check " + finding.check + " failed after step " + std::to_string(done.size()) + ": " +
                        finding.what + "\n  seed " + std::to_string(run.seed) + (run.markers ? ", marker bytes" : "") +
                        ", " + run.describe() + "\n  steps: " + describe(done) + "\n  window: " + window() +
                        "\n  saved: " + shown(last, 0, 3000);
        return s;
    }

    // The pair the last mark began.
    std::string pairname() const
    {
        for (size_t i = done.size(); i-- > 0;)
            if (done[i].kind == Step::mark) return done[i].pair;
        return "";
    }

    // The screen rows, escaped.
    static std::string window()
    {
        using namespace qx;
        std::string s = "line " + std::to_string(lncount) + " row " + std::to_string(row) + " column " +
                        std::to_string(curoff + col) + ", last line " + std::to_string(lastline);
        for (int r = 0; r <= ROWMAX; r++)
            s += "\n   " + std::to_string(r) + (rowreal(r) ? (cutlead(r) ? " ^B " : ": ") : "~ ") + shown(line[r]);
        return s;
    }

private:
    void fail(const std::string &check, const std::string &what)
    {
        if (!failed()) finding = {check, what};
    }

    // The inject command answered with the file made for it, wherever
    // the run's folder is.
    Step injected(const Step &s) const
    {
        Step t = s;
        t.answers = injectpath + "\r";
        return t;
    }

    // As a click: the next command follows no other.
    // A line past the end is reached as Down reaches it, over empty rows.
    static void place(int line, int column)
    {
        using namespace qx;
        loop.keycode = KC_NOOP;
        // A key first gives the status row back and takes a message box away.
        releasebanner();
        closehelpsheet();
        movecursorlines(line - lncount);
        for (int n = line - lncount; n > 0; n--) eddn();
        homeit();
        curfix(column + 1, 0);
    }

    // As a pass of the key loop runs a key, with the ENTER prompt answered.
    void press(const Step &s)
    {
        using namespace qx;
        // A paste's bytes wait typed ahead; the answers of other steps are
        // typed as asked for.
        if (s.code == KC_PASTESTART) {
            for (char c : s.answers) bufput((unsigned char)c);
            typist().load("");
        } else {
            typist().load(s.answers);
        }
        lastkeycode = loop.keycode;
        loop.wasreplaying = 0;
        loop.recordmark = -1;
        loop.enterflag = 0;
        loop.keycode = s.code;
        releasebanner();
        if (s.code > 255) testdraw();
        if (s.enter) {
            loop.enterflag = 1;
            std::snprintf(promptanswer, (size_t)scratchsize(), "%s", s.arg.c_str());
            // As the prompt leaves it: a text typed becomes the pattern.
            if (*promptanswer) copysrcharg(promptanswer);
            sysarg = atoiwrapped(promptanswer);
            repaintstatus();
        }
        predispatch();
        tellrecordfull();
        // A key read ahead (after a search's match) runs next, and a paste
        // goes on to its end.
        while (loop.pushed || pasting) keypass();
        typist().load("");
    }

    // Right after a command, before anything moves the window: each row
    // shows its 0x02 exactly when the save joins its line to the one before.
    void checkleads()
    {
        using namespace qx;
        for (int r = 0; r <= ROWMAX && rowreal(r); r++) {
            const LineMarks above = r > 0 ? rowmarksof(line[r - 1]) : marksabove();
            const bool joins = storedjoins(above, storedform(line[r])) != 0;
            if (joins == (cutlead(r) != 0)) continue;
            fail("shown", "row " + std::to_string(r) + (joins ? " shows no 0x02, yet the save joins it"
                                                              : " shows a 0x02, yet the save keeps it a line"));
            return;
        }
    }

    // A place gone to ends as a click does, with the status row rebuilt.
    // walkedapart: what writewalk wrote in a child, while the screen is
    // checked.
    bool check(const Step &s, const std::vector<Shown> &before, int line, bool real, int column,
               const std::string &walkedapart)
    {
        if (checks & CHECK_SHOWN) checkleads();
        // The checks move the window about unseen, and while the screen is
        // checked, elsewhere.
        Unseen unseen;
        const std::string text = savedtext();
        std::vector<Shown> now;
        bool walked;
        std::string again;
        if (screencheck) {
            Walked w = readwalk(walkedapart);
            walked = w.ok;
            now = std::move(w.rows);
            again = std::move(w.again);
        } else {
            walked = walk(now);
            again = savedtext();
        }
        const std::string was = last;
        last = text;
        rows = now;
        if ((checks & CHECK_WALK) && !walked) fail("walk", "the window could not walk the text");
        if ((checks & CHECK_WALK) && again != text)
            fail("walk", "walking the text changed it: " + difference(again, text));
        if (checks & CHECK_MARKS) checkmarks(s, was, text);
        if ((checks & CHECK_SHOWN) && walked) {
            const std::string want = render(now, qx::outtexttype);
            if (want != text) fail("shown", "the rows show another text than is saved: " + difference(text, want));
        }
        // A row as loaded that becomes a continuation where it was a line of
        // its own was joined by the user (Backspace, a line end killed); so
        // were the pieces after a row the user joined onto the line above.
        for (const Shown &r : now)
            if (r.cont && loadedcuts.count(r.content()))
                for (const Shown &b : before)
                    if (!b.cont && b.content() == r.content()) userjoined.insert(r.content());
        static const std::set<int> joining = {qx::KC_BACKSPACE, qx::KC_KILLTOEND, qx::KC_WORDERASE, qx::KC_DELCHAR,
                                              qx::KC_JUSTIFY};
        if (s.kind == Step::key && joining.count(s.code)) {
            std::set<std::pair<std::string, uint32_t>> was;
            for (const Shown &b : before) was.insert({b.text, b.endcut});
            bool chain = false;
            for (size_t i = 1; i < now.size(); i++) {
                if (!now[i].cont) {
                    chain = false;
                    continue;
                }
                chain = chain || !was.count({now[i - 1].text, now[i - 1].endcut});
                if (chain) userjoined.insert(now[i].content());
            }
        }
        if ((checks & CHECK_JOINS) && walked) checkjoins(now);
        if ((checks & CHECK_ROWS) && walked && s.kind == Step::key) checkrows(s, before, now, line, real, column);
        if ((checks & CHECK_SEARCH) && s.kind == Step::key) {
            if (searching(s.code)) checksearch(s, before, line, column);
            if (s.code == qx::KC_REPLACE && walked) checkreplace(s, before, now, was, text);
        }
        if ((checks & CHECK_PAIRS) && s.kind == Step::same && hasmark && text != marked)
            fail("pair", pairname() + " did not give the text back: " + difference(text, marked));
        if (s.kind == Step::key && s.code == qx::KC_SAVE) {
            const std::string disk = readbytes(path);
            if (disk != text && qx::textchanged == 0) fail("save", "the save command wrote " + difference(disk, text));
        }
        return !failed();
    }

    // What each line shows drawn afresh: as it will show when it comes
    // onto the screen.
    std::vector<std::string> drawnforms() const
    {
        using namespace qx;
        std::vector<std::string> f;
        for (const Shown &r : rows)
            f.push_back((r.cont ? "\x02" : "") +
                        std::string(screentext(plainstored(r.content().c_str()).c_str(), curfile)));
        return f;
    }

    // What each line shows as a search begins: a row on the screen as it
    // stands, any other line drawn afresh.
    std::vector<std::string> shownnow() const
    {
        using namespace qx;
        std::vector<std::string> f = drawnforms();
        for (int r = 0; r <= ROWMAX; r++)
            if (rowreal(r) && rowline(r) >= 1 && rowline(r) <= (int)f.size()) f[(size_t)rowline(r) - 1] = line[r];
        return f;
    }

    static bool searching(int code)
    {
        using namespace qx;
        return code == KC_SEARCHFWD || code == KC_SEARCHREV || code == KC_SEARCHFWDLINE || code == KC_SEARCHREVLINE;
    }

    // A search leaves the cursor on the match the text as the file holds it
    // has there, a line's pieces joined (a hit reads the next key while the
    // match is shown).
    void checksearch(const Step &s, const std::vector<Shown> &before, int line, int column)
    {
        using namespace qx;
        if (hasZeros(srcharg) > 2) return;   // the search asks a question first
        const Pattern pt(srcharg, boundarybyte, FOLDCASE);
        if (searchforms.size() != before.size()) return;
        const std::pair<int, int> want = searched(ReadText(before, searchforms), pt, (size_t)line - 1, column, s.code);
        const std::pair<int, int> got =
            typist().seen ? std::make_pair(typist().line, typist().column) : std::make_pair(0, 0);
        if (got != want)
            fail("search", s.describe() + " for '" + shown(srcharg) + "' from line " + std::to_string(line) +
                               " column " + std::to_string(column) + " found line " + std::to_string(got.first) +
                               " column " + std::to_string(got.second) + ", the text has line " +
                               std::to_string(want.first) + " column " + std::to_string(want.second) +
                               "\n  the row searched from, as shown: " +
                               (line <= (int)before.size() ? shown(searchforms[(size_t)line - 1]) : "(past the end)"));
    }

    // Replacing: the text is the one before with the matches from some
    // match on replaced in turn (the keys may replace any of them, skip,
    // step back, stop), never anything else. Keys that skip a match between
    // two replaced are not checked.
    void checkreplace(const Step &s, const std::vector<Shown> &before, const std::vector<Shown> &now,
                      const std::string &was, const std::string &text)
    {
        using namespace qx;
        const std::string keys = s.answers.substr(s.answers.rfind('\r') + 1);
        if (keys.find("rn") != std::string::npos || hasZeros(replsave) > 2 || text == was ||
            searchforms.size() != before.size())
            return;
        const ReadText t(before, searchforms);
        // Each line keeps its own line end: the lines are the rows', not
        // the saved text cut at the file's one line end.
        std::vector<std::string> saved;
        for (const auto &l : savedlines(now)) saved.push_back(l.first);
        // The first line that changed and the last: rows with tabs between
        // them are matched as they show.
        std::vector<std::string> kept;
        std::vector<size_t> row;   // each kept line's first row
        for (size_t l = 0, r = 0; l < t.lines.size(); l++) {
            while (r < t.of.size() && t.of[r] < l) r++;
            if (!t.bookmark[l]) {
                kept.push_back(t.lines[l]);
                row.push_back(r);
            }
        }
        size_t n = 0, m = kept.size();
        while (n < kept.size() && n < saved.size() && saved[n] == kept[n]) n++;
        while (m > n && kept.size() == saved.size() && saved[m - 1] == kept[m - 1]) m--;
        // The dialog may draw the window afresh before it replaces (a match
        // at the foot of the window goes to its top, a far one is centred),
        // and a row edited while its tabs did not fit expanded then shows
        // them expanded, and keeps them so once replaced in: such a row
        // shows one text or the other as it is edited.
        const size_t to = m < row.size() ? row[m] : before.size();
        if (n < kept.size() &&
            (!ReadText::plain(before, searchforms, row[n], to) || !ReadText::plain(before, searchdrawn, row[n], to)))
            return;
        n = n < row.size() ? t.of[row[n]] : t.lines.size();
        if (!replacedso(t, Pattern(replsave, boundarybyte, FOLDCASE), replarg, n, saved))
            fail("search", s.describe() + ": replacing '" + shown(replsave) + "' by '" + shown(replarg) +
                               "' left a text no run of replacements makes: " + difference(text, was));
    }

    void checkmarks(const Step &s, const std::string &was, const std::string &text)
    {
        // A bookmark line typed into is text, but one as the editor made
        // it (a stamp, a time and "at line N" to the line's end) is not.
        // The file's own lines of that form may be edited into anything,
        // so only files without them are searched for stamps.
        const std::string head = "\x11\x11 Bookmarked at ", tail = " at line ";
        for (size_t at = 0; !run.markers && (at = text.find(head, at)) != std::string::npos; at++) {
            size_t end = text.find_first_of(std::string("\r\n", 2), at);
            if (end == std::string::npos) end = text.size();
            const size_t t = text.rfind(tail, end);
            if (t == std::string::npos || t < at + head.size() || t + tail.size() == end) continue;
            bool digits = true;
            for (size_t k = t + tail.size(); k < end; k++) digits &= text[k] >= '0' && text[k] <= '9';
            if (digits)
                fail("marks", "a bookmark was saved: ..." + shown(text, at < 30 ? 0 : at - 30, 90));
        }
        if (!run.markers) {
            size_t at = text.find_first_of(std::string("\x01\x02", 2));
            if (at != std::string::npos)
                fail("marks", "a mark byte was saved: ..." + shown(text, at < 40 ? 0 : at - 40, 100));
            return;
        }
        // The file's own 0x02 bytes begin lines of short text; the loader's
        // would stand before a byte of a line it cut. Text pasted after a
        // file's own 0x02 looks the same, so only more such bytes than the
        // text may hold count, and only before the bytes of a line that was
        // cut (a line joined to a 0x02 of its own is the user's text). The
        // user may copy an own 0x02 anywhere, as often as he likes: a step
        // that puts in text from elsewhere lets the text hold as many more
        // 0x02 bytes as it brought; any other step brings none.
        static const std::set<int> copying = {qx::KC_PASTELINE, qx::KC_PASTEBLOCK,  qx::KC_PASTEREGX,
                                              qx::KC_RECOVERLINES, qx::KC_INJECT,  qx::KC_PASTESTART,
                                              qx::KC_LITERAL,    qx::KC_REPLACE};
        if (s.kind == Step::key && copying.count(s.code)) {
            const auto all = [](const std::string &t) { return (int)std::count(t.begin(), t.end(), '\x02'); };
            ownmarks += std::max(0, all(text) - all(was));
        }
        auto cuts = [this](const std::string &t) {
            int n = 0;
            for (size_t at = 0; (at = t.find('\x02', at)) != std::string::npos; at++) {
                const int k = at + 1 < t.size() ? longclass((unsigned char)t[at + 1]) : -1;
                n += cutclasses.count(k) != 0;
            }
            return n;
        };
        if (cuts(text) > ownmarks) fail("marks", "a cut mark was saved: " + std::to_string(cuts(text)) +
                                                     " 0x02 before a long line's byte, the file held and the user copied " +
                                                     std::to_string(ownmarks) + " 0x02 bytes");
    }

    // A continuation saved onto a line made of other long lines' rows. Only
    // rows as the file was loaded count (an edited row may hold anything
    // and still be the same line's part), so what is found is certain.
    void checkjoins(const std::vector<Shown> &now)
    {
        std::set<int> before;   // of the saved line so far
        bool loaded = false;    // all of its rows are as loaded
        size_t start = 0;
        // A row copied (or pasted over another) is no longer known to be
        // where it was loaded: only rows found once count.
        std::map<std::string, int> seen;
        for (const Shown &r : now) seen[r.content()]++;
        for (size_t i = 0; i < now.size(); i++) {
            if (now[i].bookmark) continue;
            // A few bytes may match some loaded row by chance.
            // Text painted over a line keeps that line's cuts: a row is as
            // loaded only with the cuts it was loaded with.
            const auto cuts = loadedcuts.find(now[i].content());
            const bool asloaded = now[i].content().size() >= 8 && seen[now[i].content()] == 1 && !userjoined.count(now[i].content()) &&
                                  cuts != loadedcuts.end() &&
                                  cuts->second == std::make_pair(now[i].endcut, now[i].piececut);
            if (!now[i].cont) {
                before = longclasses(now[i].text);
                loaded = asloaded;
                start = i;
                continue;
            }
            const std::set<int> mine = longclasses(now[i].content());
            bool shared = false;
            for (int k : mine) shared |= before.count(k) > 0;
            if (loaded && asloaded && !mine.empty() && !before.empty() && !shared)
                fail("joins", "row " + std::to_string(i + 1) + " is saved onto another long line:" +
                                  describe(now, start, i + 1));
            for (int k : mine) before.insert(k);
            loaded &= asloaded;
        }
    }

    // The structure the commands that delete, insert or edit in place must
    // leave.
    void checkrows(const Step &s, const std::vector<Shown> &before, const std::vector<Shown> &now, int line,
                   bool real, int column)
    {
        using namespace qx;
        const size_t i = (size_t)line - 1;
        auto wrong = [&](const std::string &what, size_t from, size_t to) {
            fail("rows", what + "\n  before:" + describe(before, from, to) + "\n  after:" + describe(now, from, to));
        };
        const bool oneline = !s.enter && (s.code == KC_DELETELINE || s.code == KC_KILLTONOTEPAD);
        if (oneline && real && i < before.size()) {
            // That row goes; the rest stay as they were, but a piece whose
            // line went is a line of its own now, with its bytes.
            std::vector<Shown> want = before;
            want.erase(want.begin() + (long)i);
            const bool head = !before[i].cont && !before[i].bookmark;
            if (now.size() != want.size()) return wrong("deleting a line left another count of rows", i, i + 3);
            for (size_t k = 0; k < want.size(); k++) {
                if (k == i && i < want.size()) {
                    if (now[k].content() != want[k].content() || now[k].bookmark != want[k].bookmark)
                        return wrong("the row after a deleted line lost bytes", i, i + 2);
                    // A piece may go on after a part of its own line that
                    // now stands before it (the rows were exchanged).
                    // After a piece of its line it goes on; after a line the
                    // user joined to it from elsewhere it may not.
                    const bool ownbefore = k > 0 && samelong(now[k - 1], now[k]);
                    if (want[k].cont && (head ? now[k].cont && !ownbefore : !now[k].cont && ownbefore))
                        return wrong(head ? "a piece whose line was deleted still continues the line before"
                                          : "a piece after a deleted piece no longer continues its line",
                                     i, i + 2);
                    continue;
                }
                if (!(now[k] == want[k])) return wrong("deleting a line changed another row", k, k + 1);
            }
            return;
        }
        if (s.code == KC_INSERTLINE && !s.enter && i <= before.size()) {
            std::vector<Shown> want = before;
            want.insert(want.begin() + (long)i, Shown{});
            if (now.size() != want.size()) return wrong("inserting a line left another count of rows", i, i + 3);
            for (size_t k = 0; k < want.size(); k++) {
                if (k == i + 1) {
                    if (now[k].content() != want[k].content() || now[k].bookmark != want[k].bookmark)
                        return wrong("the row below an inserted line lost bytes", i, i + 2);
                    if (now[k].cont) return wrong("a piece below an inserted line continues it", i, i + 2);
                    continue;
                }
                if (!(now[k] == want[k])) return wrong("inserting a line changed another row", k, k + 1);
            }
            return;
        }
        static const std::set<int> inserting = {KC_PASTELINE, KC_RECOVERLINES, KC_PASTEBLOCK, KC_INJECT};
        if (inserting.count(s.code) && now.size() > before.size()) {
            // Whole lines put in above a row: when it continued the line
            // before, it no longer does, unless what went in continues too.
            size_t p = 0;
            while (p < before.size() && before[p] == now[p]) p++;
            const size_t k = now.size() - before.size();
            for (size_t q = p; q < before.size(); q++)
                if (before[q].content() != now[q + k].content() || before[q].bookmark != now[q + k].bookmark) return;
            // A line of the piece's own long line may end where it was cut
            // (a block moved out and pasted back): that is its place.
            if (p < before.size() && before[p].cont && now[p + k].cont && !now[p + k - 1].cont &&
                !now[p + k - 1].bookmark && !samelong(now[p + k - 1], now[p + k]))
                return wrong("lines put in above a piece take it over", p, p + k + 1);
            return;
        }
        static const std::set<int> inrow = {
            KC_DELCHAR,   KC_BACKSPACE,  KC_WORDERASE,  KC_KILLTOEND,  KC_KILLTOSTART, KC_CLEARLINE, KC_LOWERCHAR,
            KC_UPPERCHAR, KC_LOWERWORD,  KC_UPPERWORD,  KC_CAPITALIZE, KC_CHARTRANSPOSE, KC_HIGHBIT, KC_LITERAL,
            KC_ZEROCHAR,  KC_ACCENT,     KC_TAB,        KC_BACKTAB,    KC_PASTEREGX,   KC_KILLREGX,  KC_REPLACE};
        if ((s.code <= 255 || inrow.count(s.code)) && now.size() == before.size()) {
            for (size_t k = 0; k < now.size(); k++)
                if (now[k].cont != before[k].cont)
                    return wrong(std::string("an edit inside rows ") + (now[k].cont ? "made" : "unmade") +
                                     " a continuation at column " + std::to_string(column),
                                 k ? k - 1 : k, k + 2);
        }
    }
};

// ---- Random steps ----

// Makes steps at random from the state the last one left, runs them in the
// session and checks each.
class Walker {
public:
    Walker(Chooser &c, Session &s) : ch(c), ss(s) {}

    // Until a check fails, the choices run out or that many steps ran.
    void run(size_t steps)
    {
        while (!ss.failed() && !ss.voided && !ch.exhausted() && ss.done.size() < steps) move();
        // The walker makes every pair where it holds.
        if (ss.voided && !ss.failed()) ss.finding = {"harness", "a pair was made where it does not hold"};
    }

private:
    Chooser &ch;
    Session &ss;

    bool step(const Step &s) { return ss.step(s); }

    // ---- Places ----

    int lines() const { return (int)ss.rows.size(); }

    // What line n shows on the screen ("" past the end).
    std::string screen(int n) const
    {
        if (n < 1 || n > lines()) return "";
        return qx::screentext(qx::plainstored(ss.rows[(size_t)n - 1].text.c_str()).c_str(), qx::curfile);
    }

    // Lines of pieces and the lines just before them are chosen most.
    int pickline()
    {
        std::vector<int> pieces;
        for (int i = 0; i < lines(); i++)
            if (ss.rows[(size_t)i].cont) pieces.push_back(i + 1);
        const unsigned k = ch.pick(20);
        if (!pieces.empty() && k < 8) return ch.from(pieces);
        if (!pieces.empty() && k < 12) return std::max(1, ch.from(pieces) - 1);
        if (k == 12) return lines() + 1 + (int)ch.pick(3);
        return 1 + (int)ch.pick((unsigned)std::max(1, lines()));
    }

    // The edges of the line are chosen most: column 0 (where a piece shows
    // its cut mark), 1, the end.
    int pickcolumn(int n)
    {
        const int len = (int)screen(n).size();
        const unsigned k = ch.pick(20);
        if (k < 5) return 0;
        if (k < 8) return 1;
        if (k < 11) return len;
        if (k < 13) return std::max(0, len - 1);
        if (k < 18) return (int)ch.pick((unsigned)len + 1);
        if (k < 19) return qx::MAXLN - 2 - (int)ch.pick(2);
        return len + 1 + (int)ch.pick(4);
    }

    bool go(int n, int c) { return step(Step::place(n, c)); }

    // ---- What is typed ----

    char typedchar()
    {
        const unsigned k = ch.pick(40);
        if (k < 24) return (char)('a' + ch.pick(26));
        if (k < 30) return ' ';
        if (k < 33) return ".,;:-"[ch.pick(5)];
        if (k < 35) return (char)('0' + ch.pick(10));
        if (k < 37) return (char)('A' + ch.pick(26));
        return (char)(0xFD + ch.pick(2));
    }
    std::string typedtext(unsigned most)
    {
        std::string s;
        for (unsigned n = 1 + ch.pick(most); n > 0; n--) s += typedchar();
        return s;
    }

    // Some bytes of the text: a piece's first or last, or across a cut.
    std::string pattern()
    {
        if (lines() == 0 || ch.chance(15)) return typedtext(3);
        const int n = pickline();
        std::string t = screen(n);
        if (n >= 1 && n <= lines() && ss.rows[(size_t)n - 1].cont && !t.empty()) t = t.substr(1);
        if (t.empty()) return typedtext(2);
        const size_t len = 1 + ch.pick(4);
        const unsigned k = ch.pick(3);
        size_t from = k == 0 ? 0 : k == 1 ? (t.size() > len ? t.size() - len : 0) : ch.pick((unsigned)t.size());
        std::string p = t.substr(from, len);
        if (k == 1 && n < lines() && ss.rows[(size_t)n].cont) p += screen(n + 1).substr(1, 1 + ch.pick(2));
        std::string out;
        for (char c : p)
            if ((unsigned char)c >= 0x20 && c != 0x7f) out += c;
        return out.empty() ? typedtext(2) : out;
    }

    // A paste's bytes up to its end marker: runs longer than a row, line
    // ends, tabs, a NUL, and in files with them the bytes that mark lines.
    std::string pasted()
    {
        static const std::vector<std::string> ends = {"\n", "\r\n", "\r"}, own = {"\x01", "\x11\x11", "\x80"};
        std::string t;
        for (unsigned n = 1 + ch.pick(4); n > 0; n--) {
            const unsigned k = ch.pick(10);
            if (k < 3) t += typedtext(6);
            else if (k < 6) t += std::string(1 + ch.pick(2 * (unsigned)qx::MAXLN + 20), typedchar());
            else if (k < 8) t += ch.from(ends);
            else if (k < 9) t += ch.chance(50) ? "\t" : std::string(1, '\0');
            else t += ss.run.markers ? ch.from(own) : typedtext(2);
        }
        // All of it fits the type-ahead.
        t.resize(std::min(t.size(), (size_t)qx::TYPEAHEADSIZE - 20));
        return t + "\x1b[201~";
    }

    std::string count()
    {
        static const std::vector<std::string> counts = {"1", "2", "2", "3", "4", "", "0", "-1", "7"};
        return ch.from(counts);
    }

    // An answer the NotePad paste's "Save it" question takes in turn.
    std::string keepanswers(bool undo)
    {
        static const std::vector<std::string> undos = {"n", "p", "pn", "ppn", "\r", " n", "pp"};
        static const std::vector<std::string> keeps = {"y", "py", " y", "ppy"};
        return undo || ch.chance(40) ? ch.from(undos) : ch.from(keeps);
    }

    std::string answers(int code)
    {
        using namespace qx;
        switch (code) {
        case KC_PASTEBLOCK: {
            const unsigned o = ch.pick(10);
            if (o < 4) return "1" + keepanswers(false);
            if (o < 7) return "2" + keepanswers(false);
            if (o < 9) return ch.chance(70) ? "3y" : "3n";
            return "x";
        }
        case KC_MOVEBLOCK:
        case KC_COPYBLOCK: {
            static const std::vector<std::string> a = {"y", "y", "n", " y", " y", " n", "\r"};
            return ch.from(a);
        }
        case KC_RECOVERLINES: {
            std::string a;
            for (unsigned n = 1 + ch.pick(3); n > 0; n--) a += "ynq"[ch.pick(3)];
            return a;
        }
        case KC_ERASELINES: return count() + "\r";
        case KC_GOTOLINE: return std::to_string(1 + ch.pick((unsigned)lines() + 2)) + "\r";
        case KC_FIND: return pattern() + "\r";
        case KC_REPLACE: {
            static const std::vector<std::string> keys = {"rq", "rrq", "nrq", "\x0b\x01", "q", "prq", "rnrq"};
            const std::string with = ch.chance(20) ? "" : typedtext(4);
            return pattern() + "\r" + with + "\r" + ch.from(keys);
        }
        case KC_LITERAL: {
            static const std::vector<std::string> bytes = {"\t", "\t", "a", " ", "\xfd", "\x80", "~"};
            return ch.from(bytes);
        }
        case KC_FILLREGX: {
            static const std::vector<std::string> exprs = {"1+2", "0x1f", "17", "3.5*2", "077", "2/0"};
            return (ch.chance(50) ? ch.from(exprs) : typedtext(8)) + "\r";
        }
        case KC_BOOKMARKS:
        case KC_GOTOBOOKMARK: {
            static const std::vector<std::string> a = {"\r", "\x1bOB\r", "\x1bOB\x1bOB\r", "\x1bOB\x04",
                                                       "\x1b\x1b"};
            return ch.from(a);
        }
        case KC_BOXDRAW: return std::string(1, (char)('1' + ch.pick(5))) + "\r";
        case KC_SETDETAB: {
            static const std::vector<std::string> a = {"1\r8\r", "0\r\r", "1\r4\r", "\r\r"};
            return ch.from(a);
        }
        case KC_SETTABS: {
            static const std::vector<std::string> a = {"4\r\r", "8\r72\r", "3\r40\r", "\r\r"};
            return ch.from(a);
        }
        case KC_INJECT: return "";   // the session gives the file's name
        case KC_PASTESTART: return pasted();
        default: return "";
        }
    }

    // ---- Commands ----

    struct Choice {
        int code;
        int weight;
        bool enter;   // its ENTER form is run too, now and then
    };

    static const std::vector<Choice> &choices()
    {
        using namespace qx;
        static const std::vector<Choice> c = {
            // Moves
            {KC_UP, 6, false}, {KC_DOWN, 6, false}, {KC_LEFT, 5, false}, {KC_RIGHT, 5, false},
            {KC_HOME, 3, false}, {KC_END, 3, false}, {KC_SCREENTOP, 1, false}, {KC_SCREENBOTTOM, 1, false},
            {KC_PAGEDOWN, 2, true}, {KC_PAGEUP, 2, true}, {KC_SCROLLFWD, 1, true}, {KC_SCROLLBACK, 1, true},
            {KC_FILETOP, 1, true}, {KC_FILEEND, 1, false}, {KC_NEXTWORD, 3, false}, {KC_PREVWORD, 2, false},
            {KC_FOCUS, 1, false}, {KC_GOTOLINE, 1, false},
            // Searches
            {KC_SEARCHFWD, 2, true}, {KC_SEARCHREV, 2, true}, {KC_SEARCHFWDLINE, 1, true},
            {KC_SEARCHREVLINE, 1, true}, {KC_FIND, 1, false}, {KC_FOLDCASE, 1, false},
            // Typing, splits and joins
            {KC_TAB, 2, true}, {KC_BACKTAB, 1, false}, {KC_RETURN, 2, false}, {KC_NEWLINE, 4, false},
            {KC_SPLITLINE, 3, false}, {KC_DELCHAR, 5, false}, {KC_BACKSPACE, 6, false}, {KC_INSERTMODE, 1, false},
            {KC_LITERAL, 1, false}, {KC_HIGHBIT, 1, false}, {KC_CLEARLINE, 1, false}, {KC_ZEROCHAR, 1, false},
            // Lines and kill lists
            {KC_INSERTLINE, 4, false}, {KC_DELETELINE, 5, true}, {KC_KILLTOEND, 4, true}, {KC_KILLTOSTART, 3, false},
            {KC_COPYLINE, 2, true}, {KC_PASTELINE, 5, true}, {KC_ERASELINES, 1, false}, {KC_RECOVERLINES, 2, false},
            {KC_MEMORYPURGE, 1, false},
            // Words, case, transposes
            {KC_WORDERASE, 4, false}, {KC_LOWERCHAR, 1, false}, {KC_UPPERCHAR, 1, false}, {KC_LOWERWORD, 1, false},
            {KC_UPPERWORD, 1, false}, {KC_CAPITALIZE, 1, false}, {KC_CHARTRANSPOSE, 2, false},
            {KC_LINETRANSPOSE, 2, false}, {KC_ACCENT, 1, false},
            // Reform, centring, replace
            {KC_JUSTIFY, 2, false}, {KC_CENTER, 1, false}, {KC_REPLACE, 5, false},
            // Blocks and the NotePad
            {KC_MARKBLOCK, 4, false}, {KC_REVEALBLOCK, 1, false}, {KC_SWAPMARK, 1, false}, {KC_MOVEBLOCK, 3, false},
            {KC_COPYBLOCK, 3, false}, {KC_PASTEBLOCK, 4, false}, {KC_DUPTONOTEPAD, 2, true},
            {KC_KILLTONOTEPAD, 2, true}, {KC_ERASENOTEPAD, 1, false},
            // The work register and the calculator
            {KC_FILLREGX, 1, false}, {KC_PASTEREGX, 1, false}, {KC_APPENDREGX, 1, false}, {KC_KILLREGX, 1, false},
            {KC_CALCULATE, 1, false}, {KC_TOINT, 1, false}, {KC_TODOUBLE, 1, false}, {KC_HEXTODEC, 1, false},
            {KC_OCTTODEC, 1, false},
            // Bookmarks, line drawing, settings, saving, injecting
            {KC_SETBOOKMARK, 2, false}, {KC_BOOKMARKS, 1, false}, {KC_GOTOBOOKMARK, 1, false},
            {KC_BOXDRAW, 1, false}, {KC_AUTOINDENT, 1, false}, {KC_WORDWRAP, 1, false}, {KC_SETDETAB, 1, false},
            {KC_SETTABS, 1, false}, {KC_HANGINGINDENT, 1, false}, {KC_SAVE, 1, false}, {KC_INJECT, 1, false},
            // A bracketed paste
            {KC_PASTESTART, 3, false},
        };
        return c;
    }

    bool command()
    {
        static const int total = [] {
            int t = 0;
            for (const Choice &c : choices()) t += c.weight;
            return t;
        }();
        int w = (int)ch.pick((unsigned)total);
        for (const Choice &c : choices()) {
            if ((w -= c.weight) >= 0) continue;
            if (c.enter && ch.chance(30)) {
                std::string arg = count();
                if (c.code == qx::KC_SEARCHFWD || c.code == qx::KC_SEARCHREV || c.code == qx::KC_SEARCHFWDLINE ||
                    c.code == qx::KC_SEARCHREVLINE)
                    arg = pattern();
                const std::string a = c.code == qx::KC_PASTELINE ? keepanswers(false) : answers(c.code);
                return step(Step::entered(c.code, arg, a));
            }
            std::string a = answers(c.code);
            if (c.code == qx::KC_PASTEBLOCK && !a.empty() && a[0] != '1' && bookmarkbelow()) a = "1" + a.substr(1);
            return step(Step::press(bookmarkrow() && editsrow(c.code) ? away() : c.code, a));
        }
        return true;
    }

    // A bookmark line typed into is the user's text, saved with its stamp,
    // and split and joined again it is text in the bookmark's form that
    // the editor no longer takes for one. The walk does not edit such lines
    // (nor lines typed into before), so that a stamp saved is always the
    // editor's doing: a bookmark glued into another line, or one that lost
    // its mark.
    static bool bookmarkrow() { return std::strncmp(qx::rowtext(qx::row), qx::bookmarkKey, 2) == 0; }
    static bool editsrow(int code)
    {
        using namespace qx;
        static const std::set<int> codes = {
            KC_DELCHAR,   KC_BACKSPACE,  KC_WORDERASE,  KC_KILLTOEND,     KC_KILLTOSTART, KC_CLEARLINE, KC_LOWERCHAR,
            KC_UPPERCHAR, KC_LOWERWORD,  KC_UPPERWORD,  KC_CAPITALIZE,    KC_CHARTRANSPOSE, KC_HIGHBIT, KC_LITERAL,
            KC_ZEROCHAR,  KC_ACCENT,     KC_TAB,        KC_BACKTAB,       KC_PASTEREGX,   KC_KILLREGX,  KC_NEWLINE,
            KC_SPLITLINE, KC_PASTELINE,  KC_RETURN,     KC_PASTESTART};
        // While drawing lines an arrow draws on the row it leaves.
        const bool arrow = code == KC_UP || code == KC_DOWN || code == KC_LEFT || code == KC_RIGHT;
        return code <= 255 || codes.count(code) > 0 || (drawline && arrow);
    }
    // A key that leaves a bookmark row without writing on it.
    static int away() { return qx::drawline ? qx::KC_NOOP : qx::KC_DOWN; }
    static bool bookmarkbelow()
    {
        using namespace qx;
        for (int r = row; r <= ROWMAX; r++)
            if (rowbookmark(r)) return true;
        return false;
    }

    // ---- Pairs that must give the text back ----

    // The cursor to n:c, and the pair begun there when it holds there.
    bool begin(const std::string &pair, int n, int c)
    {
        return go(n, c) && ss.pairholds(pair) && step(Step::marked(pair));
    }
    bool keys(std::initializer_list<Step> steps)
    {
        for (const Step &s : steps)
            if (!step(s)) return false;
        return true;
    }
    bool ended() { return step(Step::compared()); }

    bool pair()
    {
        using namespace qx;
        const int anywhere = pickline(), n = std::min(anywhere, std::max(1, lines()));
        const int c = pickcolumn(n);
        switch (ch.pick(14)) {
        case 0:
            return begin(PAIR_INSERT, n, c) && keys({Step::press(KC_INSERTLINE), Step::press(KC_DELETELINE)}) &&
                   ended();
        case 1: {
            static const std::vector<std::string> undos = {"1n", "2n", "1pn", "2pn", "1ppn", "1\r", "2\r"};
            return begin(PAIR_NOTEPADN, anywhere, c) && keys({Step::press(KC_PASTEBLOCK, ch.from(undos))}) &&
                   ended();
        }
        case 2:
            return begin(PAIR_RECOVERN, n, c) &&
                   keys({Step::press(KC_RECOVERLINES, ch.chance(50) ? "q" : "nnnnnnnnnn")}) && ended();
        case 3:
            return begin(PAIR_ENTERPASTEN, anywhere, c) &&
                   keys({Step::entered(KC_PASTELINE, std::to_string(1 + ch.pick(3)), ch.chance(50) ? "n" : "pn")}) &&
                   ended();
        case 4: {
            if (!(begin(PAIR_KILLPASTE, n, 0) && keys({Step::press(KC_PASTELINE)}))) return false;
            const int k = lastline - ss.marklast;
            if (k <= 0) return ended();
            if (!go(n, 0)) return false;
            for (int i = 0; i < k; i++)
                if (!step(Step::press(KC_DELETELINE).growth(k - i))) return false;
            return ended();
        }
        case 5:
            return begin(PAIR_DELETEPASTE, n, c) &&
                   keys({Step::press(KC_HOME), Step::press(KC_DELETELINE), Step::press(KC_PASTELINE)}) && ended();
        case 6:
            return begin(PAIR_KILLEND, n, c) && keys({Step::press(KC_KILLTOEND), Step::press(KC_PASTELINE)}) &&
                   ended();
        case 7: {
            // The start of the line's last word, or its end.
            const std::string t = screen(n);
            int w = (int)t.size();
            if (w > 0 && ch.chance(70)) {
                w--;
                while (w > 0 && MYisalnum((unsigned char)t[(size_t)w]) && MYisalnum((unsigned char)t[(size_t)w - 1]))
                    w--;
            }
            return begin(PAIR_WORD, n, ch.chance(20) ? 0 : w) &&
                   keys({Step::press(KC_WORDERASE), Step::press(KC_PASTELINE)}) && ended();
        }
        case 8:
            return begin(PAIR_CHARS, n, c) &&
                   keys({Step::press(KC_CHARTRANSPOSE), Step::press(KC_CHARTRANSPOSE)}) && ended();
        case 9:
            return begin(PAIR_LINES, n, c) &&
                   keys({Step::press(KC_LINETRANSPOSE), Step::press(KC_LINETRANSPOSE)}) && ended();
        case 10:
            if (!(begin(PAIR_NEWLINE, n, ch.chance(50) ? (int)ch.pick(2) : c) &&
                  keys({Step::press(KC_NEWLINE)})))
                return false;
            if (curoff + col != 0) return true;   // an indent went in
            return keys({Step::press(KC_BACKSPACE).incolumn(0)}) && ended();
        case 11:
            if (!(begin(PAIR_SPLIT, n, ch.chance(50) ? (int)ch.pick(2) : c) && keys({Step::press(KC_SPLITLINE)})))
                return false;
            if (curoff + col != (int)std::strlen(line[row])) return true;
            return keys({Step::press(KC_KILLTOEND).incolumn(Step::AT_END)}) && ended();
        case 12: {
            const int last = std::min(lines(), n + 1 + (int)ch.pick(3));
            if (ch.chance(60))
                return go(n, 0) && step(Step::press(KC_MARKBLOCK)) && begin(PAIR_BLOCK, last, 0) &&
                       keys({Step::press(KC_MOVEBLOCK, regdef ? " y" : "y").view(regdef), Step::place(n, 0),
                             Step::press(KC_PASTEBLOCK, "1y")}) &&
                       ended();
            const int c1 = (int)ch.pick(6), c2 = c1 + (int)ch.pick(6);
            return go(n, c1) && step(Step::press(KC_MARKBLOCK)) && begin(PAIR_COLUMNS, last, c2) &&
                   keys({Step::press(KC_MOVEBLOCK, regdef ? "y" : " y").view(regdef), Step::place(n, c1),
                         Step::press(KC_PASTEBLOCK, "2y")}) &&
                   ended();
        }
        default:
            // A single line joins the NotePad's last record: erased first.
            return begin(PAIR_KILLNOTEPAD, n, c) &&
                   keys({Step::entered(KC_KILLTONOTEPAD, "-1"), Step::press(KC_PASTEBLOCK, "1y")}) && ended();
        }
    }

    bool move()
    {
        ss.beginmove();
        const unsigned k = ch.pick(100);
        if (k < 10) return pair();
        if (k < 20) {
            const int n = pickline();
            return go(n, pickcolumn(n));
        }
        if (k < 40) {
            for (unsigned i = 1 + ch.pick(4); i > 0; i--) {
                const int c = (unsigned char)typedchar();
                if (!step(Step::press(bookmarkrow() ? away() : c))) return false;
            }
            return true;
        }
        return command();
    }
};

// ---- Running ----

// Runs the moves from the start of a run; the session holds what failed.
inline void replay(Session &s, const std::vector<std::vector<Step>> &moves)
{
    for (const std::vector<Step> &m : moves) {
        s.beginmove();
        for (const Step &st : m)
            if (!s.step(st)) return;
    }
}

// Whether these moves on this file fail, and in this way.
inline bool failsso(const Start &run, const std::string &folder, unsigned checks,
                    const std::vector<std::vector<Step>> &moves, const std::string &kind)
{
    Session s(run, folder, checks);
    if (!s.loaded) return false;
    replay(s, moves);
    return !s.voided && s.failed() && s.kind() == kind;
}

// The fewest moves (removed a run at a time) that still fail the same way.
inline std::vector<std::vector<Step>> minimise(const Start &run, const std::string &folder, unsigned checks,
                                               std::vector<std::vector<Step>> moves, const std::string &kind)
{
    auto fails = [&](const std::vector<std::vector<Step>> &v) { return failsso(run, folder, checks, v, kind); };
    for (size_t chunk = std::max<size_t>(1, moves.size() / 2);; chunk = std::max<size_t>(1, chunk / 2)) {
        bool removed = false;
        for (size_t at = 0; at < moves.size();) {
            auto v = moves;
            v.erase(v.begin() + (long)at, v.begin() + (long)std::min(moves.size(), at + chunk));
            if (fails(v)) {
                moves = v;
                removed = true;
            } else {
                at += chunk;
            }
        }
        if (chunk == 1 && !removed) break;
    }
    return moves;
}

// The file made smaller while the same moves still fail the same way:
// lines emptied (so the places the moves go to stay), then lines taken off
// its end.
inline Start minimisefile(Start run, const std::string &folder, unsigned checks,
                          const std::vector<std::vector<Step>> &moves, const std::string &kind)
{
    auto fails = [&](const Start &r) { return failsso(r, folder, checks, moves, kind); };
    for (size_t i = 0; i < run.lines.size(); i++) {
        if (run.lines[i].empty()) continue;
        Start r = run;
        r.lines[i].clear();
        if (fails(r)) run = r;
    }
    while (run.lines.size() > 1) {
        Start r = run;
        r.lines.pop_back();
        if (!fails(r)) break;
        run = r;
    }
    return run;
}

}  // namespace qxtest::soak
