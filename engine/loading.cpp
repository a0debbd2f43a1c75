// Loading files and their text types.
#include "engine/loading.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "console/browser.h"
#include "console/display.h"
#include "console/fileprompts.h"
#include "console/questions.h"
#include "console/screen.h"
#include "console/settings.h"
#include "console/terminal.h"
#include "console/windows.h"
#include "engine/blockmarks.h"
#include "engine/blockpool.h"
#include "engine/buffers.h"
#include "engine/fileslots.h"
#include "engine/keycodes.h"
#include "engine/keyloop.h"
#include "engine/linestore.h"
#include "engine/storeblocks.h"
#include "engine/utilities.h"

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

// The conversion of raw bytes into lines, or (Write false) only its count
// of lines and splits, so a load knows how many lines its blocks hold
// without converting them. The byte after the raw bytes must be writable.
// The lines may be written ahead of the raw bytes in the same block. Every
// piece cut from a longer line is marked as such in its stored form, and so
// is the first line when `cutfirst` says the reader cut it.
template <bool Write>
static void convert(char *dst, char *src, int len, bool cutfirst, int &lines, int &out, int &splits)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
    src[len] = 0x1A;   // a CR at the very end is never paired with what follows
    int o = 0, m = MAXLN - 1, n = 0, cuts = 0, i = 0;
    if (cutfirst && len > 0) {
        if (Write) dst[o] = (char)STOREDMARK;
        o++;
    }
    while (i < len) {
        int span = (int)(nextend(s + i, s + len) - (s + i));
        // The line's characters, with a 0x02 line begun whenever the
        // line limit is reached.
        while (span > 0) {
            if (m == 0) {
                if (Write) {
                    dst[o] = 0;
                    dst[o + 1] = (char)STOREDMARK;
                    dst[o + 2] = 0x02;
                }
                o += 3;
                n++;
                cuts++;
                m = MAXLN - 2;
            }
            int take = span < m ? span : m;
            if (Write) std::memmove(dst + o, s + i, take);
            o += take;
            i += take;
            m -= take;
            span -= take;
        }
        if (i >= len) break;
        if (s[i] == '\r' && (s[i + 1] == '\n' || s[i + 1] == 0)) i++;
        if (Write) dst[o] = 0;
        o++;
        i++;
        n++;
        m = MAXLN - 1;
    }
    lines = n;
    out = o;
    splits += cuts;
}

void slowkillcrlf(char *dst, char *src, int *lines, int *len, int *count, bool cutfirst)
{
    int n = 0, out = 0;
    convert<true>(dst, src, *len, cutfirst, n, out, *count);
    *lines = n;
    *len = out;
}

void cvblk(int index, int n)
{
    BlockInfo &e = meminfo[index];
    if (!e.raw) return;
    int r = e.block, L = e.bytes;
    memmark[r] = 3;
    int d = crBLOCK();
    memmark[r] = 2;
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
    slowkillcrlf(dst, src, &lines, &len, &splits, e.cut);
    if (d >= 0) {
        rlBLOCK(r);
        e.block = d;
    }
    e.bytes = len;
    e.lines = lines;
    e.raw = e.cut = 0;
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

int getfile(char *name)
{
    if (!*name) return LOAD_NOSLOT;
    // The name is used as given: a name that does not exist is never
    // completed to another file.
    if (int k = findloaded(name)) {
        bell();
        std::string q = outsidetext(name) + " already loaded. Load anyway";
        if (!getyesno(q.c_str())) {
            sysarg = k - 1;
            return LOAD_DECLINED;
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
    int carried = 0;           // bytes of an unended line waiting in sysx for the next block
    bool cutnext = false;      // the carried bytes begin a piece cut from a long line
    int seen = 0;              // EndSeen bits
    int err = 0;               // errno of a failed read
    bool done = false, partial = false, outofblocks = false;
    int blocks = 0;            // blocks kept
    long long lines = 0;
    int splits = 0;            // long lines the conversion will split
    TypeScan scan;
};

// Each block keeps a reserve for the bytes that converting it adds: a NUL,
// a CR mark and a 0x02 for every piece cut from a long line, and a CR mark
// before a first line that the reader cut.
static int reserve() { return 3 * (SIZEBLOCK / MYmax(MAXLN - 2, 1) + 2); }

// The carried bytes and the next chunk of the file into block memory m;
// the bytes it holds. A short chunk is the last.
static int readnext(Load &ld, char *m)
{
    std::memcpy(m, sysx, ld.carried);
    int want = SIZEBLOCK - ld.carried - reserve();
    int got = readchunk(ld.fd, m + ld.carried, want, &ld.err);
    if (got < want || ld.err) ld.done = true;
    ld.scan.feed(reinterpret_cast<unsigned char *>(m + ld.carried), got);
    return ld.carried + got;
}

// The last chunk: a last line without an end gets one.
static int endlastline(Load &ld, char *m, int u)
{
    unsigned char last = u > 0 ? (unsigned char)m[u - 1] : 0;
    if (u > 0 && last != '\r' && last != '\n' && last != 0) m[u++] = '\n';
    ld.carried = 0;
    return u;
}

// A full chunk ends at its last line end; what follows it goes to sysx and
// begins the next block. A line with no end in the last MAXLN-3 bytes is
// cut there and goes on in a 0x02 line. The bytes the block keeps.
static int cutatlineend(Load &ld, char *m, int u)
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
            if (m[u - 1] == '\r') {
                // The CR is a line end of its own or half of the next one:
                // it goes on after the cut.
                m[u - 1] = '\n';
                m[u++] = 0x02;
                m[u++] = '\r';
                k = 2;
            } else {
                m[u++] = '\n';
                m[u++] = 0x02;
                k = 1;
            }
            ld.cutnext = true;
            splitlines++;
            break;
        }
    }
    std::memcpy(sysx, m + u - k, k);
    ld.carried = k;
    return u - k;
}

// The block's u bytes go into the slot's index as raw text, or the block
// back to the pool when it keeps nothing. Reaching the count ends the load
// as a partial one, without the file's name.
static void indexblock(Load &ld, int blk, int u, bool cutfirst, char *name)
{
    if (u <= 0) {
        rlBLOCK(blk);
        return;
    }
    int n = 0, out = 0;
    convert<false>(nullptr, getmemblock(blk), u, cutfirst, n, out, ld.splits);
    ld.lines += n;
    addinfo(blk, 0, u, 1, ld.first + ld.blocks);
    meminfo[ld.first + ld.blocks].cut = cutfirst;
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
        const bool cutfirst = ld.cutnext;
        ld.cutnext = false;
        int u = readnext(ld, m);
        u = ld.done ? endlastline(ld, m, u) : cutatlineend(ld, m, u);
        if (ld.skip > 1) {
            ld.skip--;
            u = 0;
        }
        indexblock(ld, blk, u, cutfirst, name);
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
static void fillslot(const Load &ld)
{
    FileInfo &f = finfo[ld.slot];
    f.state = 1;
    f.blocks = ld.blocks;
    f.lastline = ld.lines > 0x7fffffff ? 0x7fffffff : (int)ld.lines;
    splitlines += ld.splits;
    loadedtype = ld.scan.finish();
    if (loadedtype) f.intexttype = f.outtexttype = loadedtype;
}

int getafile(char *name)
{
    if (!*name) return LOAD_NOSLOT;
    splitlines = 0;
    loadedtype = 0;
    // Opening or reading a FIFO, a terminal or another device can wait for
    // ever, and a folder holds no text: only regular files are read. A name
    // that does not exist goes on to the open, which reports it.
    if (notregular(name)) return LOAD_NOTAFILE;
    Load ld;
    if (blockflag) {
        getnumquery("Start block", ld.skip, 1, 0);
        getnumquery("Count", ld.count, 0, -1);
    }
    ld.fd = openregular(name);
    if (ld.fd == OPEN_NOTREGULAR) return LOAD_NOTAFILE;
    if (ld.fd < 0) return LOAD_CANTOPEN;
    ld.slot = getslot();
    if (ld.slot < 0 || !corefinfo(ld.slot, name)) {
        close(ld.fd);
        return LOAD_NOSLOT;
    }
    ld.first = startindex(ld.slot);
    banner(("    Reading " + outsidetext(name)).c_str());
    readblocks(ld, name);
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
            return LOAD_NOBLOCKS;
        }
    }
    // Reported when it differs from the type of the file being edited.
    int kind = seentype(ld.seen);
    if (kind && kind != intexttype) filekind = kind;
    return ld.slot;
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
        meminfo[startindex(curfile) + cur.lowblocks].cut = e.cut;
        cur.blocks++;
    }
}

LoadResult injectFile(char *name)
{
    // Rows past the end of the text between it and the cursor become empty
    // lines, so the file goes in at the cursor row.
    int pad = rowline(row) - 1 - lastline;
    if (PackScreenBuffer(row) != 0) return LOAD_FAILED;
    int r = LOAD_FAILED, ok = 0;
    if (putallHI() == MOVE_NOTHING) {
        r = getafile(name);
        if (r >= 0) {
            ok = 1;
            FileInfo &in = finfo[r];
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
                moveblocks(r);
                lastline += in.lastline;
                // The file's own type stays; a different one is only reported.
                if (loadedtype && loadedtype != intexttype) filekind = loadedtype;
                killfinfo(&in);
            } else {
                scrapfile(r);
            }
        }
    }
    UnPackScreenBuffer(row);
    drawall();
    if (ok) return LOAD_DONE;
    return r == LOAD_NOTAFILE ? LOAD_NOTAFILE : LOAD_FAILED;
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

TailCall dirinjectcommand()
{
    getqueryFiles("Enter filespec: ");
    curses();
    if (!*sysv) return Tail::status;
    if (!fileCount(sysv)) return Tail::status;
    banner(outsidetext(sysv).c_str());
    fiddle = 1;
    markset = 0;
    return Tail::cursor;
}

}  // namespace qx
