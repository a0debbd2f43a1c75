// Loading files and their text types.
#include "engine/files/loading.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/dialogs/browser.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace qx {

const char *const KindofFile[4] = {"MSDOS", "MAC", "UNIX", "BINARY"};
int filekind, splitlines, blockflag;

// Type decided by the last getafile from its first chunk, 0 when the chunk
// did not decide it.
static int loadedtype;

void resetloading() { filekind = splitlines = blockflag = loadedtype = 0; }

int eread(int fd, char *buf, int n)
{
    ssize_t r;
    do r = read(fd, buf, (size_t)n);
    while (r < 0 && errno == EINTR);
    return (int)r;
}

int ewrite(int fd, const char *buf, int n)
{
    int done = 0;
    while (done < n) {
        ssize_t w = write(fd, buf + done, (size_t)(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return -1;
        done += (int)w;
    }
    return n;
}

// Reads until n bytes came or the file ended: a short read is not the end
// of the file. *err is set when read() failed.
static int readchunk(int fd, char *buf, int n, int *err)
{
    int got = 0;
    *err = 0;
    while (got < n) {
        int r = eread(fd, buf + got, n - got);
        if (r == 0) break;
        if (r < 0) {
            *err = errno ? errno : EIO;
            break;
        }
        got += r;
    }
    return got;
}

// The first CR, LF or NUL in [p, e), or e: eight bytes at a time.
static const unsigned char *nextend(const unsigned char *p, const unsigned char *e)
{
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    auto has = [](uint64_t v) { return (v - ones) & ~v & highs; };
    while (e - p >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        if (has(v) | has(v ^ (ones * '\n')) | has(v ^ (ones * '\r'))) break;
        p += 8;
    }
    while (p < e && *p != '\n' && *p != '\r' && *p != 0) p++;
    return p;
}

// The line end at s[e] (s[len] is a stop byte); END_FILE at len, where a
// last line of the file has none.
static LineEnd endat(const unsigned char *s, int e, int len)
{
    if (e >= len) return END_FILE;
    if (s[e] == '\r') return s[e + 1] == '\n' ? END_CRLF : s[e + 1] == 0 ? END_CRNUL : END_CR;
    return s[e] == '\n' ? END_LF : END_NUL;
}

// The line end a line keeps: none of its own (END_FILE) when it ends as
// the type base says, or base is 0; BASE_UNKNOWN names every one, the
// most a block can grow.
constexpr int BASE_UNKNOWN = -1;
static unsigned char keptend(LineEnd e, int base)
{
    if (base == 0 || (base != BASE_UNKNOWN && e == endoftype(base))) return END_FILE;
    return e;
}

// What a conversion of raw bytes made.
struct Converted {
    int lines = 0;    // lines written
    int out = 0;      // bytes written
    int splits = 0;   // long lines cut into pieces
    // The most the bytes written ran ahead of the raw bytes read, before a
    // part's text: written where they lie, the lines overtake the bytes
    // still to be read unless the raw bytes begin that much further on.
    int ahead = 0;
};

// The conversion of raw bytes into lines, or (Write false) only its count
// of lines, bytes and splits, so a load knows how many lines its blocks
// hold without converting them. The byte after the raw bytes must be
// writable. The lines may be written ahead of the raw bytes in the same
// block. A line longer than a row is cut into pieces, every cut of one
// line under one number, and each part carries the marks of its cuts in
// its stored form; so do the first line when the reader cut it from the
// block before (cuts.in) and the last when it cut it from the next
// (cuts.out). The line end goes with the line's last part, measured
// against base (BlockInfo::base).
template <bool Write>
static Converted convert(char *dst, char *src, int len, BlockCuts cuts, int base)
{
    Converted c;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
    src[len] = 0x1A;   // a CR at the very end is never paired with what follows
    int o = 0, n = 0, made = 0, i = 0;
    bool firstline = true;
    std::string prefix;
    while (i < len) {
        const int span = (int)(nextend(s + i, s + len) - (s + i));
        int e = i + span;   // the line's end
        const LineEnd end = endat(s, e, len);
        if (e < len) e += end == END_CRLF || end == END_CRNUL ? 2 : 1;
        const bool in = firstline && cuts.in, last = e >= len && cuts.out;
        firstline = false;
        // Pieces after the first leave room for the 0x02 their rows show.
        const int first = in ? MAXLN - 2 : MAXLN - 1;
        const int pieces = span <= first ? 1 : 1 + (span - first + MAXLN - 3) / (MAXLN - 2);
        uint32_t id = 0;
        if (in) id = cuts.in;
        else if (last) id = cuts.out;
        else if (pieces > 1 && Write) id = newcutid();
        for (int p = 0, at = i; p < pieces; p++) {
            const int take = MYmin(span - (at - i), p == 0 ? first : MAXLN - 2);
            LineMarks m;
            if (p > 0 || in) m.bits |= MARK_PIECE;
            // The line end is its last part's; where the reader cut the
            // line, the block ends with a line end of the reader's.
            if (p < pieces - 1 || last) m.bits |= MARK_CUTEND;
            else m.end = keptend(end, base);
            m.pid = m.eid = id;
            if (m.bits || m.end) {
                prefix = storedwith("", m);
                if (Write) std::memcpy(dst + o, prefix.data(), prefix.size());
                o += (int)prefix.size();
            }
            c.ahead = MYmax(c.ahead, o - at);
            if (Write) std::memmove(dst + o, s + at, (size_t)take);
            o += take;
            at += take;
            if (Write) dst[o] = 0;
            o++;
            n++;
        }
        made += pieces - 1;
        i = e;
    }
    c.lines = n;
    c.out = o;
    c.splits = made;
    return c;
}

void slowkillcrlf(char *dst, char *src, int *lines, int *len, int *count, BlockCuts cuts, int base)
{
    const Converted c = convert<true>(dst, src, *len, cuts, base);
    *count += c.splits;
    *lines = c.lines;
    *len = c.out;
}

void cvblk(int index, int n)
{
    if (!meminfo[index].raw) return;
    int r = meminfo[index].block, L = meminfo[index].bytes;
    memmark[r] = 3;
    int d = crBLOCK();
    memmark[r] = 2;
    // Taken only now: taking a block may move the index.
    BlockInfo &e = meminfo[index];
    char *src, *dst;
    if (d < 0) {
        // No block free: the raw bytes move to the block's end and the
        // lines are written ahead of them; the reserve left by the reader
        // keeps the two apart.
        src = memblock[r] + SIZEBLOCK - L - 1;
        std::memmove(src, memblock[r], L);
        dst = memblock[r];
    } else {
        src = memblock[r];
        dst = memblock[d];
    }
    int lines = 0, len = L, splits = 0;
    // The splits were counted when the file was read.
    slowkillcrlf(dst, src, &lines, &len, &splits, BlockCuts{e.cutin, e.cutout}, e.base);
    if (d >= 0) {
        rlBLOCK(r);
        e.block = d;
    }
    e.bytes = len;
    e.lines = lines;
    e.raw = 0;
    e.cutin = e.cutout = 0;
    (void)n;
}

// The text type follows from the first CR or LF of the file: CR LF 1, a
// lone CR 2, LF 3. No other byte decides it: 8-bit text in any encoding is
// text, and NUL bytes before it decide nothing either. A file without CR or
// LF is BINARY when it holds NUL line ends, and keeps the default types when
// it has no line end at all. The scan goes on over as many chunks as the
// first line needs.
struct TypeScan {
    int type = 0;        // decided type, 0 while undecided
    bool cr = false;     // the last byte seen was a CR
    bool nul = false;    // a NUL was seen

    void feed(const unsigned char *s, int n)
    {
        for (int i = 0; i < n && !type; i++) {
            unsigned char c = s[i];
            if (cr) type = c == '\n' ? TYPE_MSDOS : TYPE_MAC;
            else if (c == '\r') cr = true;
            else if (c == '\n') type = TYPE_UNIX;
            else if (c == 0) nul = true;
        }
    }

    // The file ended: its type, 0 for the defaults.
    int finish() const
    {
        if (type) return type;
        if (cr) return TYPE_MAC;
        return nul ? TYPE_BINARY : 0;
    }
};

int determineFtype(const char *buf, int len, int whole)
{
    TypeScan t;
    t.feed(reinterpret_cast<const unsigned char *>(buf), len);
    if (t.type) return t.type;
    return whole ? t.finish() : TYPE_BINARY;
}

int findloaded(const char *name)
{
    if (int k = isinfo(name)) return k;
    struct stat a;
    if (stat(name, &a) != 0) return 0;
    for (int i = 0; i < maxinfo; i++) {
        const FileInfo &f = finfo[i];
        struct stat b;
        if (f.state && f.name && *f.name && stat(f.name, &b) == 0 && b.st_dev == a.st_dev && b.st_ino == a.st_ino)
            return i + 1;
    }
    return 0;
}

Loaded getfile(char *name)
{
    if (!*name) return {LOAD_NOSLOT};
    // The name is used as given: a name that does not exist is never
    // completed to another file.
    if (int k = findloaded(name)) {
        bell();
        std::string q = outsidetext(name) + " already loaded. Load anyway";
        if (!getyesno(q.c_str())) {
            sysarg = k - 1;
            return {LOAD_DECLINED};
        }
    }
    return getafile(name);
}

void notafile(const char *name)
{
    bellpressany((outsidetext(name) + " is not a regular file").c_str());
}

// ---- getafile, step by step ----

// The line ends seen at the ends of the full chunks: one bit each.
enum EndSeen : int { SEEN_CRLF = 1, SEEN_CR = 2, SEEN_LF = 4, SEEN_NUL = 8 };

// One load under way.
struct Load {
    int fd;
    int slot;
    int first;                 // index position of the slot's first block
    int skip = 1;              // the chunk to start at, counted from 1
    int count = 0;             // chunks still to keep, 0 for all
    std::vector<char> carry;   // bytes read and not kept, waiting for the next block
    uint32_t cutnext = 0;      // the cut the carried bytes continue, 0 when they begin a line
    int seen = 0;              // EndSeen bits
    int err = 0;               // errno of a failed read
    bool done = false, partial = false, outofblocks = false;
    int blocks = 0;            // blocks kept
    long long lines = 0;
    int splits = 0;            // long lines the conversion will split
    TypeScan scan;
    int base = 0;              // the type the blocks' line ends are measured against; 0: the file's own

    // The base a block read now is measured against to know its size: the
    // file's type once its first line end told it, else the most it grows.
    int sizingbase() const { return base ? base : scan.type ? scan.type : BASE_UNKNOWN; }
};

// Each block keeps a reserve for the bytes that converting it adds: a NUL,
// and the marks either side, for a cut of a long line; a block with more
// of them keeps fewer bytes (fitinplace).
static int reserve() { return 3 * (SIZEBLOCK / MYmax(MAXLN - 2, 1) + 2) + 24; }

// The carried bytes and the next chunk of the file into block memory m;
// the bytes it holds. A short chunk is the last.
static int readnext(Load &ld, char *m)
{
    const int carried = (int)ld.carry.size();
    if (carried) std::memcpy(m, ld.carry.data(), (size_t)carried);
    ld.carry.clear();
    int want = SIZEBLOCK - carried - reserve();
    int got = want > 0 ? readchunk(ld.fd, m + carried, want, &ld.err) : 0;
    if (got < want || ld.err) ld.done = true;
    ld.scan.feed(reinterpret_cast<unsigned char *>(m + carried), got);
    return carried + got;
}

// How many of the u bytes in m a block keeps so that they can be converted
// where they lie (with no block free to convert into): the lines, the marks
// of their cuts and their line ends, with room for the reader's own cut at
// the end; the raw bytes, moved to the block's end, begin far enough on
// that the lines written never overtake them.
static int fitinplace(char *m, int u, uint32_t cutin, int base)
{
    for (int e = u;;) {
        const char after = m[e];   // the conversion writes a stop byte there
        const Converted c = convert<false>(nullptr, m, e, BlockCuts{cutin, 1}, base);
        m[e] = after;
        const int need = MYmax(c.out, e + c.ahead) + 24;
        if (need <= SIZEBLOCK || e <= 1) return e;
        // Line ends of their own may make the lines three times the raw
        // bytes (a NUL a line in a file of CR or LF ends): the next try
        // keeps the share of the bytes that fitted.
        const int share = (int)((long long)e * (SIZEBLOCK - 24) / (need - 24));
        e = MYmax(MYmax(e - (need - SIZEBLOCK), share), 1);
    }
}

// The last chunk: a last line without an end is a line all the same, and
// takes the file's type when it is saved.
static int endlastline(Load &ld, int u)
{
    ld.carry.clear();
    return u;
}

// A full chunk ends at its last line end; what follows it is carried and
// begins the next block. A line with no end in the last MAXLN-3 bytes is
// cut there: the block gets a line end at the cut, and the cut's number
// goes to both blocks (*cutout, and the next block's cutin through
// ld.cutnext). The bytes the block keeps.
static int cutatlineend(Load &ld, char *m, int u, uint32_t cutin, uint32_t *cutout)
{
    int k = 0;
    for (int i = u - 1; i >= 0; i--) {
        unsigned char c = (unsigned char)m[i];
        if (c == 0) {
            ld.seen |= SEEN_NUL;
            break;
        }
        if (c == '\n') {
            ld.seen |= i > 0 && m[i - 1] == '\r' ? SEEN_CRLF : SEEN_LF;
            break;
        }
        if (c == '\r' && i != u - 1) {
            ld.seen |= SEEN_CR;
            break;
        }
        if (++k == MAXLN - 3) {
            // A block that is all one line's middle continues the same cut.
            const bool oneline = reinterpret_cast<const char *>(nextend(
                                     reinterpret_cast<unsigned char *>(m), reinterpret_cast<unsigned char *>(m + u - 1))) ==
                                 m + u - 1;
            const uint32_t id = cutin && oneline ? cutin : newcutid();
            if (m[u - 1] == '\r') {
                // The CR is a line end of its own or half of the next one:
                // it goes on after the cut.
                m[u - 1] = '\n';
                m[u++] = '\r';
                k = 1;
            } else {
                m[u++] = '\n';
                k = 0;
            }
            *cutout = id;
            ld.cutnext = id;
            splitlines++;
            break;
        }
    }
    ld.carry.assign(m + u - k, m + u);
    return u - k;
}

// The block's u bytes go into the slot's index as raw text, or the block
// back to the pool when it keeps nothing. Reaching the count ends the load
// as a partial one, without the file's name.
static void indexblock(Load &ld, int blk, int u, BlockCuts cuts, char *name)
{
    if (u <= 0) {
        rlBLOCK(blk);
        return;
    }
    const Converted c = convert<false>(nullptr, getmemblock(blk), u, cuts, BASE_UNKNOWN);
    ld.splits += c.splits;
    ld.lines += c.lines;
    addinfo(blk, 0, u, 1, ld.first + ld.blocks);
    meminfo[ld.first + ld.blocks].cutin = cuts.in;
    meminfo[ld.first + ld.blocks].cutout = cuts.out;
    finfo[ld.slot].blocks = ++ld.blocks;
    if (ld.count && !ld.done && --ld.count == 0) {
        ld.done = ld.partial = true;
        // The blocks of the text being read are still being indexed: a
        // resize, which may move the edited text's lines into blocks, waits.
        WindowHeld held;
        bellpressany("Partial Read");
        *name = 0;
    }
}

// Block after block until the file ends, the count is reached or the
// blocks run out.
static void readblocks(Load &ld, char *name)
{
    while (!ld.done) {
        int blk = loadBLOCK();
        if (blk < 0) {
            ld.outofblocks = true;
            return;
        }
        char *m = getmemblock(blk);
        BlockCuts cuts{ld.cutnext, 0};
        ld.cutnext = 0;
        int u = readnext(ld, m);
        // Bytes the block cannot keep go on to the next one, after what it
        // carries itself.
        std::vector<char> excess;
        const int kept = fitinplace(m, u, cuts.in, ld.sizingbase());
        if (kept < u) {
            excess.assign(m + kept, m + u);
            u = kept;
            if (!ld.err) ld.done = false;
        }
        u = ld.done ? endlastline(ld, u) : cutatlineend(ld, m, u, cuts.in, &cuts.out);
        ld.carry.insert(ld.carry.end(), excess.begin(), excess.end());
        if (ld.skip > 1) {
            ld.skip--;
            u = 0;
        }
        indexblock(ld, blk, u, cuts, name);
    }
}

// The type the line ends at the ends of the full chunks tell: one kind
// alone names its type; a NUL or a mix is BINARY; 0 when none was seen.
static int seentype(int seen)
{
    switch (seen) {
    case 0: return 0;
    case SEEN_CRLF: return TYPE_MSDOS;
    case SEEN_CR: return TYPE_MAC;
    case SEEN_LF: return TYPE_UNIX;
    default: return TYPE_BINARY;
    }
}

// The slot holds what was read; the type found by the scan is its own.
// Its lines are measured against it, or against the type asked for.
static void fillslot(const Load &ld)
{
    FileInfo &f = finfo[ld.slot];
    f.state = 1;
    f.blocks = ld.blocks;
    f.lastline = ld.lines > 0x7fffffff ? 0x7fffffff : (int)ld.lines;
    splitlines += ld.splits;
    loadedtype = ld.scan.finish();
    if (loadedtype) f.intexttype = f.outtexttype = loadedtype;
    for (int k = 0; k < ld.blocks; k++) meminfo[ld.first + k].base = ld.base ? ld.base : f.outtexttype;
}

Loaded getafile(char *name, int base)
{
    if (!*name) return {LOAD_NOSLOT};
    splitlines = 0;
    loadedtype = 0;
    // Opening or reading a FIFO, a terminal or another device can wait for
    // ever, and a folder holds no text: only regular files are read. A name
    // that does not exist goes on to the open, which reports it.
    if (notregular(name)) return {LOAD_NOTAFILE};
    Load ld;
    ld.base = base;
    if (blockflag) {
        getnumquery("Start block", ld.skip, 1, 0);
        getnumquery("Count", ld.count, 0, -1);
    }
    ld.fd = openregular(name);
    if (ld.fd == OPEN_NOTREGULAR) return {LOAD_NOTAFILE};
    if (ld.fd < 0) return {LOAD_CANTOPEN};
    ld.slot = getslot();
    if (ld.slot < 0 || !corefinfo(ld.slot, name)) {
        close(ld.fd);
        return {LOAD_NOSLOT};
    }
    ld.first = startindex(ld.slot);
    // Taken before the first read: a change made while the file is read
    // shows at the next save.
    struct stat st;
    if (fstat(ld.fd, &st) == 0) notedisk(ld.slot, st);
    banner(("    Reading " + outsidetext(name)).c_str());
    const bool skipping = ld.skip > 1;
    readblocks(ld, name);
    if ((skipping || ld.partial || ld.outofblocks || ld.err) && fstat(ld.fd, &st) == 0) {
        FileInfo &f = finfo[ld.slot];
        f.partial = true;
        f.partdev = st.st_dev;
        f.partino = st.st_ino;
    }
    close(ld.fd);
    fillslot(ld);
    if (ld.err && !ld.partial) {
        std::string msg = "Read error: " + outsidetext(std::strerror(ld.err)) + ". Partial Read";
        bellpressany(msg.c_str());
        *name = 0;
    }
    if (ld.outofblocks) {
        strcpy(name, UNTITLED);
        if (!getyesno("No blocks. Proceed")) {
            scrapfile(ld.slot);
            return {LOAD_NOBLOCKS};
        }
    }
    // Reported when it differs from the type of the file being edited.
    int kind = seentype(ld.seen);
    if (kind && kind != intexttype) filekind = kind;
    return {LOAD_DONE, ld.slot};
}

void convertall(int slot)
{
    for (int n = 0; getmeminfoindex(slot, n) != -1; n++)
        if (!splitlines && ccBIOS(2) > 0) break;
    reportsplit();
}

int getfilekind()
{
    if (filekind) {
        int k = filekind - 1;
        filekind = 0;
        return k >= 0 && k < 4 ? k : 3;
    }
    return intexttype >= 1 && intexttype <= 4 ? intexttype - 1 : 3;
}

static const char *typename_(int t) { return KindofFile[t >= 1 && t <= 4 ? t - 1 : 3]; }

void reportfilekind()
{
    if (!filekind && (finfo[0].intexttype == intexttype || !ReportExportImport)) return;
    std::string l1 = std::string("Detected file type ") + KindofFile[getfilekind()];
    std::string l2 = std::string("Default or NotePad type is ") + typename_(finfo[0].intexttype);
    std::string l3 = std::string("File type set to ") + KindofFile[getfilekind()];
    const char *lines[4] = {l1.c_str(), l2.c_str(), l3.c_str(), "Change using Export-Import (File menu)."};
    WarningMessage(lines, 4);
}

void reportsplit()
{
    if (!splitlines) return;
    std::string l2 = "Inserted ^B [" + std::to_string((unsigned)splitlines) + " times]";
    const char *lines[2] = {"Long lines split", l2.c_str()};
    WarningMessage(lines, 2);
    splitlines = 0;
}

// The blocks of slot from, unchanged (raw or not) and in their order,
// into the current file right before its first high block, that is right
// before the cursor row.
static void moveblocks(int from)
{
    FileInfo &in = finfo[from];
    while (in.blocks > 0) {
        int p = startindex(from) + in.blocks - 1;
        BlockInfo e = meminfo[p];
        killinfo(p);
        in.blocks--;
        FileInfo &cur = finfo[curfile];
        addinfo(e.block, e.lines, e.bytes, e.raw, startindex(curfile) + cur.lowblocks);
        meminfo[startindex(curfile) + cur.lowblocks].cutin = e.cutin;
        meminfo[startindex(curfile) + cur.lowblocks].cutout = e.cutout;
        meminfo[startindex(curfile) + cur.lowblocks].base = e.base;
        cur.blocks++;
    }
}

LoadResult injectFile(char *name)
{
    // Rows past the end of the text between it and the cursor become empty
    // lines, so the file goes in at the cursor row.
    int pad = rowline(row) - 1 - lastline;
    if (PackScreenBuffer(row) != 0) return LOAD_FAILED;
    Loaded r{LOAD_FAILED};
    int ok = 0;
    if (putallHI() == MOVE_NOTHING) {
        // Its lines keep their line ends in this file.
        r = getafile(name, outtexttype);
        if (r.done()) {
            ok = 1;
            FileInfo &in = finfo[r.slot];
            if (in.lastline > 0) {
                int pushed = 0;
                char empty[1] = {0};
                while (pushed < pad && loPush(empty)) pushed++;
                if (pushed < pad) {
                    while (pushed--) lotake(sysx);
                    ok = 0;
                }
            }
            if (ok) {
                if (pad > 0 && in.lastline > 0) lastline += pad;
                moveblocks(r.slot);
                lastline += in.lastline;
                // The file's own type stays; a different one is only reported.
                if (loadedtype && loadedtype != intexttype) filekind = loadedtype;
                killfinfo(&in);
            } else {
                scrapfile(r.slot);
            }
        }
    }
    UnPackScreenBuffer(row);
    drawall();
    if (ok) return LOAD_DONE;
    return r.result == LOAD_NOTAFILE ? LOAD_NOTAFILE : LOAD_FAILED;
}

TailCall injectcommand()
{
    if (!isenterform(loop.keycode)) {
        *sysv = 0;
        if (!getfname("Enter file to inject: ", sysv)) return Tail::status;
    }
    LoadResult r = injectFile(sysv);
    if (r == LOAD_NOTAFILE) {
        notafile(sysv);
        return Tail::status;
    }
    if (r != LOAD_DONE) {
        bellpressany("Inject Failed");
        return Tail::status;
    }
    reportfilekind();
    markset = 0;
    fiddle = 1;
    return Tail::status;
}

}  // namespace qx
