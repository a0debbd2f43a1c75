// Loading files and their text types.
#include "engine/loading.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

const char *const KindofFile[4] = {"MSDOS", "MAC", "UNIX", "BINARY"};
int filekind, splitlines, blockflag;

// Type decided by the last getafile from its first chunk, 0 when the chunk
// did not decide it.
static int loadedtype;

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
            if (cr) type = c == '\n' ? 1 : 2;
            else if (c == '\r') cr = true;
            else if (c == '\n') type = 3;
            else if (c == 0) nul = true;
        }
    }

    // The file ended: its type, 0 for the defaults.
    int finish() const
    {
        if (type) return type;
        if (cr) return 2;
        return nul ? 4 : 0;
    }
};

int determineFtype(const char *buf, int len, int whole)
{
    TypeScan t;
    t.feed(reinterpret_cast<const unsigned char *>(buf), len);
    if (t.type) return t.type;
    return whole ? t.finish() : 4;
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

int getafile(char *name)
{
    if (!*name) return LOAD_NOSLOT;
    splitlines = 0;
    loadedtype = 0;
    // Opening or reading a FIFO, a terminal or another device can wait for
    // ever, and a folder holds no text: only regular files are read. A name
    // that does not exist goes on to the open, which reports it.
    if (notregular(name)) return LOAD_NOTAFILE;
    int start = 1, count = 0;
    if (blockflag) {
        getnumquery("Start block", start, 1, 0);
        getnumquery("Count", count, 0, -1);
    }
    int fd = openregular(name);
    if (fd == OPEN_NOTREGULAR) return LOAD_NOTAFILE;
    if (fd < 0) return LOAD_CANTOPEN;
    int slot = getslot();
    if (slot < 0 || !corefinfo(slot, name)) {
        close(fd);
        return LOAD_NOSLOT;
    }
    FileInfo &f = finfo[slot];
    const int p0 = startindex(slot);
    // Each block keeps a reserve for the bytes that converting it adds: a
    // NUL, a CR mark and a 0x02 for every piece cut from a long line, and a
    // CR mark before a first line that the reader cut.
    const int R = 3 * (SIZEBLOCK / MYmax(MAXLN - 2, 1) + 2);
    int k = 0, K = 0, b = 0, err = 0, convsplits = 0;
    long long lines = 0;
    bool done = false, outofblocks = false, partial = false;
    bool cutnext = false;   // the bytes carried to the next block begin a cut piece
    TypeScan scan;
    banner(("    Reading " + outsidetext(name)).c_str());
    while (!done) {
        int blk = loadBLOCK();
        if (blk < 0) {
            outofblocks = true;
            break;
        }
        char *m = getmemblock(blk);
        std::memcpy(m, sysx, k);
        const bool cutfirst = cutnext;
        cutnext = false;
        int want = SIZEBLOCK - k - R;
        int got = readchunk(fd, m + k, want, &err);
        if (got < want || err) done = true;
        int u = k + got;
        scan.feed(reinterpret_cast<unsigned char *>(m + k), got);
        if (done) {
            unsigned char last = u > 0 ? (unsigned char)m[u - 1] : 0;
            if (u > 0 && last != '\r' && last != '\n' && last != 0) m[u++] = '\n';
            k = 0;
        } else {
            // The block ends at the last line end of the chunk; what follows
            // it begins the next block. A line with no end in the last
            // MAXLN-3 bytes is cut there and goes on in a 0x02 line.
            k = 0;
            for (int i = u - 1; i >= 0; i--) {
                unsigned char c = (unsigned char)m[i];
                if (c == 0) {
                    K |= 8;
                    break;
                }
                if (c == '\n') {
                    K |= i > 0 && m[i - 1] == '\r' ? 1 : 4;
                    break;
                }
                if (c == '\r' && i != u - 1) {
                    K |= 2;
                    break;
                }
                if (++k == MAXLN - 3) {
                    if (m[u - 1] == '\r') {
                        // The CR is a line end of its own or half of the
                        // next one: it goes on after the cut.
                        m[u - 1] = '\n';
                        m[u++] = 0x02;
                        m[u++] = '\r';
                        k = 2;
                    } else {
                        m[u++] = '\n';
                        m[u++] = 0x02;
                        k = 1;
                    }
                    cutnext = true;
                    splitlines++;
                    break;
                }
            }
            std::memcpy(sysx, m + u - k, k);
            u -= k;
        }
        if (start > 1) {
            start--;
            u = 0;
        }
        if (u > 0) {
            int n = 0, out = 0;
            convert<false>(nullptr, m, u, cutfirst, n, out, convsplits);
            lines += n;
            addinfo(blk, 0, u, 1, p0 + b);
            meminfo[p0 + b].cut = cutfirst;
            f.blocks = ++b;
            if (count && !done && --count == 0) {
                done = partial = true;
                bellpressany("Partial Read");
                *name = 0;
            }
        } else {
            rlBLOCK(blk);
        }
    }
    close(fd);
    f.state = 1;
    f.blocks = b;
    f.lastline = lines > 0x7fffffff ? 0x7fffffff : (int)lines;
    splitlines += convsplits;
    loadedtype = scan.finish();
    if (loadedtype) f.intexttype = f.outtexttype = loadedtype;
    if (err && !partial) {
        std::string msg = "Read error: " + outsidetext(std::strerror(err)) + ". Partial Read";
        bellpressany(msg.c_str());
        *name = 0;
    }
    if (outofblocks) {
        strcpy(name, UNTITLED);
        if (!getyesno("No blocks. Proceed")) {
            scrapfile(slot);
            return LOAD_NOBLOCKS;
        }
    }
    // The last line ends of the full chunks tell a mix of line ends.
    int kind = K == 4 ? 3 : K == 1 ? 1 : K == 2 ? 2 : K ? 4 : 0;
    // Reported when it differs from the type of the file being edited.
    if (kind && kind != intexttype) filekind = kind;
    return slot;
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

int injectFile(char *name)
{
    // Rows past the end of the text between it and the cursor become empty
    // lines, so the file goes in at the cursor row.
    int pad = rowline(row) - 1 - lastline;
    if (PackScreenBuffer(row) != 0) return -1;
    int r = -1, ok = 0;
    int spill;
    while ((spill = putHIblock()) == 0) {}
    if (spill == -1) {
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
                while (in.blocks > 0) {
                    int p = startindex(r) + in.blocks - 1;
                    BlockInfo e = meminfo[p];
                    killinfo(p);
                    in.blocks--;
                    FileInfo &cur = finfo[curfile];
                    addinfo(e.block, e.lines, e.bytes, e.raw, startindex(curfile) + cur.lowblocks);
                    meminfo[startindex(curfile) + cur.lowblocks].cut = e.cut;
                    cur.blocks++;
                }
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
    if (ok) return 0;
    return r == LOAD_NOTAFILE ? LOAD_NOTAFILE : -1;
}

TailCall injectcommand()
{
    if (!isenterform(loop.keycode)) {
        *sysv = 0;
        if (!getfname("Enter file to inject: ", sysv)) return Tail::status;
    }
    int r = injectFile(sysv);
    if (r == LOAD_NOTAFILE) {
        notafile(sysv);
        return Tail::status;
    }
    if (r != 0) {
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
