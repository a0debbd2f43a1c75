// String and memory utilities.
#include "engine/base/utilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/settings.h"

namespace qx {

// ---- Memory ----

void (*outofmemory)(const char *msg);

char *core(int size)
{
    // A negative size, such as an overflowed sum, is treated as a failed allocation. Size 0 still
    // gets one byte, so the caller receives a real block.
    void *p = size >= 0 ? std::calloc(size > 0 ? size : 1, 1) : nullptr;
    if (!p) {
        static const char msg[] = "Out of memory";
        // The handler may return: the exit below ends the program either way, so callers of core
        // need no null check.
        if (outofmemory) {
            outofmemory(msg);
        } else {
            if (write(2, msg, sizeof msg - 1) < 0) { /* nothing more can be done */ }
            if (write(2, "\n", 1) < 0) { /* likewise */ }
        }
        std::exit(1);
    }
    return static_cast<char *>(p);
}

void newcore(char **dst, const char *src)
{
    *dst = core((int)std::strlen(src) + 1);
    copystr(*dst, src);
}

int safecore(char **dst, const char *src)
{
    size_t n = std::strlen(src) + 1;
    *dst = static_cast<char *>(std::malloc(n));
    if (!*dst) return 0;
    std::memcpy(*dst, src, n);
    return 1;
}

int farsafecore(char **dst, const char *src) { return safecore(dst, src); }

void freeup(char *p)
{
    // The first byte is read, so p must be null or point to readable memory. Skipping empty
    // strings lets a pointer to a literal "" be passed; anything else must come from the heap.
    if (p && *p) std::free(p);
}

void farfree(char *p) { freeup(p); }

void moveMEM(void *dst, const void *src, int n)
{
    if (n > 0) std::memmove(dst, src, n);
}

char *strnzcpy(char *dst, const char *src, int n)
{
    // Copies n bytes even past a NUL in src, so dst needs n + 1 bytes and n must not be negative.
    // The result points at the new NUL, where a further piece can be appended.
    moveMEM(dst, src, n);
    dst[n] = 0;
    return dst + n;
}

void fillchr(void *buf, int c, int n)
{
    if (n > 0) std::memset(buf, c, n);
}

void fartonearstrcpy(char *dst, const char *src) { copystr(dst, src); }

FILE *fopenbread(const char *path) { return std::fopen(path, "r"); }

FILE *fopenbwrite(const char *path) { return std::fopen(path, "w"); }

int closedfile(FILE *f) { return std::fclose(f); }

bool notregular(const char *path) { return notregularkind(path) != nullptr; }

const char *notregularkind(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "no regular file";
}

// Without waiting, so a FIFO without a writer cannot stall, and without
// taking a terminal for the controlling one.
static int openwithoutwaiting(const char *path) { return open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }

Readable classify(const char *path)
{
    int fd = openwithoutwaiting(path);
    if (fd < 0) return READ_NONE;
    Readable r = isatty(fd) ? READ_TERMINAL : READ_OK;
    close(fd);
    return r;
}

int openregular(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0) return OPEN_FAILED;
    if (!S_ISREG(st.st_mode)) return OPEN_NOTREGULAR;
    // The name may have been swapped for something else since the stat:
    // the open does not wait, and the descriptor is checked again.
    int fd = openwithoutwaiting(path);
    if (fd < 0) return OPEN_FAILED;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return OPEN_NOTREGULAR;
    }
    // O_NONBLOCK was only wanted for the open itself; clearing it makes later reads wait for data.
    int fl = fcntl(fd, F_GETFL);
    if (fl != -1) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

namespace {

// A descriptor and what may still be read from it.
struct Bounded {
    int fd;
    // Bytes that may still be handed out; it counts down to 0. Once cut is set, it stays set.
    long left;
    bool cut;
};

ssize_t boundedread(void *cookie, char *buf, size_t size)
{
    Bounded *b = static_cast<Bounded *>(cookie);
    ssize_t n;
    if (!b->cut && b->left == 0) {
        // At the bound: a file that ends exactly here ends as usual.
        char probe;
        do n = read(b->fd, &probe, 1);
        while (n < 0 && errno == EINTR);
        // End of file and a real read error both go back unchanged; only a byte beyond the bound
        // sets cut. With a bound of 10, a 10-byte file ends normally, while a 12-byte file gives
        // its 10 bytes and then EFBIG.
        if (n <= 0) return n;
        b->cut = true;
    }
    if (b->cut) {
        errno = EFBIG;
        return -1;
    }
    // The request is capped at left, so left can't fall below 0. A read interrupted by a signal is
    // tried again rather than reported as an error.
    do n = read(b->fd, buf, size < (size_t)b->left ? size : (size_t)b->left);
    while (n < 0 && errno == EINTR);
    if (n > 0) b->left -= n;
    return n;
}

// Runs when the stream is closed, and releases both the descriptor and the heap block behind it.
int boundedclose(void *cookie)
{
    Bounded *b = static_cast<Bounded *>(cookie);
    int r = close(b->fd);
    std::free(b);
    return r;
}

}  // namespace

FILE *fopenregular(const char *path, long most)
{
    int fd = openregular(path);
    if (fd < 0) return nullptr;
    Bounded *b = static_cast<Bounded *>(std::malloc(sizeof(Bounded)));
    FILE *f = nullptr;
    if (b) {
        *b = {fd, most > 0 ? most : 0, false};
        f = fopencookie(b, "r", cookie_io_functions_t{boundedread, nullptr, nullptr, boundedclose});
    }
    // Until fopencookie succeeds, the descriptor and the block belong to this function and are
    // released here; afterwards the stream owns both.
    if (!f) {
        close(fd);
        std::free(b);
    }
    return f;
}

// ---- Paths ----

const char *basenameof(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// For "/etc/x" the base name starts at offset 5, so the first five bytes, "/etc/", are the folder.
std::string folderof(const char *path) { return std::string(path, basenameof(path) - path); }

// An empty HOME counts as unset: taken as it stands it would put the
// user's files at the root.
const char *homefolder()
{
    const char *h = std::getenv("HOME");
    return h && *h ? h : ".";
}

// ---- Strings ----

char *copystr(char *dst, const char *src)
{
    if (!dst) return nullptr;
    char *d = dst;
    while ((*d++ = *src++) != 0) {}
    return dst;
}

char *copystrn(char *dst, const char *src, long n)
{
    if (!dst) return nullptr;
    long i = 0;
    for (; i < n && src[i]; i++) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

int strmov(char *dst, const char *src)
{
    int n = 0;
    while ((dst[n] = src[n]) != 0) n++;
    return n;
}

int MYprefixcmp(const char *a, const char *b, int n)
{
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
    if (n == 0) return *x - *y;
    for (int i = 0; i < n; i++) {
        if (x[i] != y[i]) return x[i] - y[i];
        // Both strings ended together before n bytes, so they are equal and nothing behind the NUL
        // is read.
        if (!x[i]) break;
    }
    return 0;
}

char *MYstrfind(char *s, const char *t)
{
    int n = (int)std::strlen(t);
    if (n == 0) return nullptr;
    for (; *s; s++)
        if (*s == *t && MYprefixcmp(s, t, n) == 0) return s;
    return nullptr;
}

char *MYfindbyte(char *s, int c)
{
    if (c <= 0 || c > 255) return nullptr;
    for (; *s; s++)
        if ((unsigned char)*s == c) return s;
    return nullptr;
}

char *MYfindlastbyte(char *s, int c)
{
    if (c <= 0 || c > 255) return nullptr;
    char *last = nullptr;
    for (; *s; s++)
        if ((unsigned char)*s == c) last = s;
    return last;
}

char *sob(char *s)
{
    while (*s == ' ') s++;
    return s;
}

char *fnb(char *s)
{
    while (*s && *s != ' ') s++;
    return s;
}

char *endof(char *s) { return s + std::strlen(s); }

char *strstart(char *p)
{
    // Steps back at least once and stops on the NUL in front of the text, returning that NUL's
    // address, not the first character's. The buffer must therefore hold a 0 byte before p.
    do p--; while (*p);
    return p;
}

void strip(char *s)
{
    char *e = endof(s);
    while (e > s && e[-1] == ' ') e--;
    *e = 0;
}

void strTruncate(char *s, int c)
{
    char *last = std::strrchr(s, c);
    // strrchr finds the terminator when c is 0, so without the test on c the last character would
    // be cut off.
    if (c && last && last > s) last[-1] = 0;
}

std::string shellword(const char *s)
{
    std::string w = "'";
    for (; *s; s++) {
        // A quote can't be escaped inside single quotes, so it's closed, escaped and reopened:
        // it's becomes 'it'\''s'.
        if (*s == '\'') w += "'\\''";
        else w += *s;
    }
    return w + "'";
}

int tailchar(const char *s)
{
    size_t n = std::strlen(s);
    // The byte is sign-extended: 0xE9 comes back as -23, and an empty string gives 0.
    return n ? (signed char)s[n - 1] : 0;
}

int dotabs(const char *s) { return std::strchr(s, '\t') != nullptr; }

void unsetbits(char *s)
{
    // 0x80 is left alone because masking it would give 0 and end the string early.
    for (unsigned char *p = reinterpret_cast<unsigned char *>(s); *p; p++)
        if (*p != 0x80) *p &= 0x7F;
}

void cvupper(char *s)
{
    for (; *s; s++) *s = (char)MYtoasciiupper((unsigned char)*s);
}

char *detab(char *src, char *dst) { return detab(src, dst, STOPS); }

char *detab(char *src, char *dst, int stops)
{
    int c = 0;
    int limit = MAXLN - 1;
    for (; *src; src++) {
        if (*src == '\t') {
            // Blanks up to the next stop: with stops 8, a tab at column 3 gives 5 and one at
            // column 8 gives 8. The mask only works for powers of two.
            int n = stops - (c & (stops - 1));
            // A tab that doesn't fit is left whole in src. The text stays below MAXLN - 1 bytes,
            // so a dst of MAXLN bytes has room for the NUL.
            if (c + n >= limit) break;
            fillchr(dst + c, ' ', n);
            c += n;
        } else {
            if (c + 1 >= limit) break;
            dst[c++] = *src;
        }
    }
    dst[c] = 0;
    // Points at the first character not copied when dst was full, otherwise just past the NUL of
    // src.
    return *src ? src : src + 1;
}

bool containsnocase(std::string_view text, std::string_view part)
{
    auto same = [](char a, char b) { return MYtoasciilower((unsigned char)a) == MYtoasciilower((unsigned char)b); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

// ---- Characters and numbers ----

int MYisasciiupper(int c) { return c >= 'A' && c <= 'Z'; }
int MYisasciilower(int c) { return c >= 'a' && c <= 'z'; }
int MYisdigit(int c) { return c >= '0' && c <= '9'; }
int MYtoasciiupper(int c) { return MYisasciilower(c) ? c - 32 : c; }
int MYtoasciilower(int c) { return MYisasciiupper(c) ? c + 32 : c; }
int MYmax(int a, int b) { return a > b ? a : b; }
int MYmin(int a, int b) { return a < b ? a : b; }
// Negating as unsigned avoids signed overflow; INT_MIN comes back as itself.
int MYabs(int a) { return a < 0 ? (int)(0u - (unsigned)a) : a; }

int atoiwrapped(const char *s)
{
    while (*s == ' ') s++;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    // Too many digits wrap instead of overflowing: "4294967297" gives 1.
    unsigned v = 0;  // wraps at 32 bits like the int it stands for
    while (MYisdigit((unsigned char)*s)) v = v * 10u + (unsigned)(*s++ - '0');
    if (neg) v = 0u - v;
    return (int)v;
}

char *lltoa(int n, char *buf)
{
    // The unsigned magnitude also covers INT_MIN, whose positive value doesn't fit an int. buf
    // needs 12 bytes for the longest result, sign and NUL included.
    unsigned v = n < 0 ? 0u - (unsigned)n : (unsigned)n;
    char tmp[12];
    int k = 0;
    // Digits come out last first and are reversed below; testing after the first digit makes 0
    // print as "0".
    do tmp[k++] = (char)('0' + v % 10); while ((v /= 10) != 0);
    char *p = buf;
    if (n < 0) *p++ = '-';
    while (k) *p++ = tmp[--k];
    *p = 0;
    return buf;
}

void menumouse(int) {}

}  // namespace qx
