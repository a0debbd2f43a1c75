// A file loaded and saved unedited comes back as it was: the reading rule
// the expectation is built from, and the load-and-save trip that the unit
// tests and the round-trip fuzz target both run.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tempfolder.h"

#include "engine/base/settings.h"
#include "engine/commands/cursor.h"
#include "engine/files/saving.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace qxtest {

// A line of a byte stream as the editor reads it, with the line end it was
// read with ("" for a last line without one).
struct ReadLine {
    std::string text, end;
};

// The lines of a byte stream as the editor reads them: CR LF, CR NUL, CR,
// LF and NUL each end a line, and a last line without an end is a line.
inline std::vector<ReadLine> readended(const std::string &bytes)
{
    std::vector<ReadLine> out;
    std::string cur;
    bool open = false;
    for (size_t i = 0; i < bytes.size(); i++) {
        char c = bytes[i];
        if (c == '\r' || c == '\n' || c == 0) {
            std::string end(1, c);
            if (c == '\r' && i + 1 < bytes.size() && (bytes[i + 1] == '\n' || bytes[i + 1] == 0)) end += bytes[++i];
            out.push_back({cur, end});
            cur.clear();
            open = false;
        } else {
            cur += c;
            open = true;
        }
    }
    if (open) out.push_back({cur, ""});
    return out;
}

inline std::vector<std::string> readlines(const std::string &bytes)
{
    std::vector<std::string> out;
    for (const ReadLine &l : readended(bytes)) out.push_back(l.text);
    return out;
}

// The line end a save writes for a text type.
inline std::string lineend(int type)
{
    return type == 1 ? "\r\n" : type == 2 ? "\r" : type == 4 ? std::string(1, '\0') : "\n";
}

// What an unedited save of these bytes writes with that output type: every
// line read with the line end it was read with, a last line without one
// with the type's.
inline std::string wanted(const std::string &bytes, int type)
{
    std::string out;
    for (const ReadLine &l : readended(bytes)) out += l.text + (l.end.empty() ? lineend(type) : l.end);
    return out;
}

// Lines that look like the editor's own marks: one in the bookmark form,
// or a line beginning with 0x02 in a file with a line long enough to be
// cut at load (a line of MAXLN-3 bytes may be cut where a read chunk ends).
inline bool ownmarkerlines(const std::vector<std::string> &lines, int maxln)
{
    static const std::string bookmark = "\x11\x11 Bookmarked at ";
    bool own02 = false, cut = false;
    for (const std::string &l : lines) {
        if (l.compare(0, bookmark.size(), bookmark) == 0) return true;
        own02 |= !l.empty() && l[0] == 0x02;
        cut |= (int)l.size() >= maxln - 3;
    }
    return own02 && cut;
}

// Bytes shown with escapes, for failure messages.
inline std::string shown(const std::string &s, size_t from = 0, size_t n = std::string::npos)
{
    std::string out;
    for (size_t i = from; i < s.size() && i - from < n; i++) {
        unsigned char c = (unsigned char)s[i];
        char b[8];
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += (char)c;
        } else {
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    return out;
}

// Where two byte strings part, with what each holds there.
inline std::string difference(const std::string &got, const std::string &want)
{
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) i++;
    size_t from = i > 20 ? i - 20 : 0;
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + ", first difference at " +
           std::to_string(i) + "\n  got:  ..." + shown(got, from, 60) + "\n  want: ..." + shown(want, from, 60);
}

struct Trip {
    bool loaded = false;
    int intype = 0, outtype = 0;   // the text types the load decided
    int saved = 0, resaved = 0;    // the results of the two saves
    std::string first;             // the file after the save right after loading
    std::string walked;            // after every line passed through the screen rows
};

// Writes bytes to path, opens it through the load tail, saves it unedited;
// then walks the cursor down over every line, to the end and back to the
// top, and saves again. answer answers the warning about NUL line ends.
inline Trip loadsave(const std::string &path, const std::string &bytes, Answers &answer)
{
    Trip t;
    writebytes(path, bytes);
    int before = qx::curfile;
    openfile(path);
    t.loaded = qx::curfile != before;
    if (!t.loaded) return t;
    t.intype = qx::intexttype;
    t.outtype = qx::outtexttype;
    auto save = [&] {
        if (qx::outtexttype == 4) answer("y");
        return qx::savecurrent();
    };
    t.saved = save();
    t.first = readbytes(path);
    while (qx::lncount < qx::lastline) qx::eddn();
    qx::eofile();
    qx::topfile();
    t.resaved = save();
    t.walked = readbytes(path);
    return t;
}

// What went wrong in a trip of the bytes in, "" when nothing: the load
// decides one type for reading and writing (type, when it is not 0), and
// both saves write the bytes back, a last line without an end ended with
// that type's line end.
inline std::string tripfaults(const std::string &in, const Trip &t, int type)
{
    if (!t.loaded) return "\n  not loaded";
    std::string f;
    if (t.intype != t.outtype)
        f += "\n  input type " + std::to_string(t.intype) + ", output type " + std::to_string(t.outtype);
    if (type && t.outtype != type) f += "\n  type " + std::to_string(t.outtype) + ", not " + std::to_string(type);
    if (t.saved != 1) f += "\n  the save after loading returned " + std::to_string(t.saved);
    if (t.resaved != 1) f += "\n  the save after the walk returned " + std::to_string(t.resaved);
    std::string want = wanted(in, type ? type : t.outtype);
    if (t.first != want) f += "\n  saved after loading: " + difference(t.first, want);
    if (t.walked != want) f += "\n  saved after the walk: " + difference(t.walked, want);
    return f;
}

}  // namespace qxtest
