// The terminal description: termcap entries and the capabilities the screen uses.
#include "console/terminal/termcap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/terminal/repaint.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

char mytermcapbuf[TCAPSIZE];
char *eebuf = mytermcapbuf;

// Until the description is read the screen speaks vt100.
static char vt_cm[] = "\x1b[%i%d;%dH", vt_al[] = "\x1b[L", vt_dl[] = "\x1b[M", vt_ce[] = "\x1b[K",
            vt_cd[] = "\x1b[J", vt_sf[] = "\n", vt_sr[] = "\x1bM", vt_ks[] = "\x1b[?1h\x1b=",
            vt_ke[] = "\x1b[?1l\x1b>", vt_so[] = "\x1b[7m", vt_me[] = "\x1b[m", vt_md[] = "\x1b[1m",
            vt_bl[] = "\a", vt_name[] = "vt100internal";
static char noval[] = "";   // every absent capability

char *cm_termcap = vt_cm, *al_termcap = vt_al, *dl_termcap = vt_dl, *ce_termcap = vt_ce, *cd_termcap = vt_cd,
     *cs_termcap = noval, *sf_termcap = vt_sf, *sr_termcap = vt_sr, *rs_termcap = noval,
     *ks_termcap = vt_ks, *ke_termcap = vt_ke, *bl_termcap = vt_bl;
char *REVVIDEO = vt_so, *NORMVIDEO = vt_me, *BOLDF = vt_md, *termtype = vt_name;
int HASINSERTLINE = 1, HASDELETELINE = 1, HASSCROLL = 0;

// The entry used when no termcap source describes the terminal; sf is a
// line-feed byte.
static const char builtin[] =
    "vt100|vt100internal:cm=\\E[%i%d;%dH:co#80:li#24:al=\\E[L:cd=\\E[J:ce=\\E[K:"
    "cl=\\E[H\\E[2J:dl=\\E[M:md=\\E[1m:me=\\E[m:mr=\\E[7m:sc=\\E7:rc=\\E8:sf=\n:"
    "so=\\E[7m:se=\\E[m:sr=\\EM:ku=\\EOA:ks=\\E[?1h\\E=:ke=\\E[?1l\\E>:";
static const char builtinname[] = "vt100internal";

// The start-up sizes its buffers for at most this many columns and rows.
constexpr int MOSTCOLS = 8192, MOSTROWS = 1000;

// An entry joined through tc= brings its names field in among the
// capability fields; lookups pass over it, so that a name such as "linux"
// cannot hide li. Only valid for the buffer tgetent filled.
static const char *joinedbuf, *joinednames;

// Whether the capability strings (and termtype) are heap copies made here.
static bool ownstrings, ownname;

// The "Bad TERMCAP" line the last decoding wrote; NULL for none.
static const char *badentry;

static bool blankortab(int c) { return c == ' ' || c == '\t'; }

// The length of the text up to and including its last field separator; a
// ':' written as "\:" separates nothing.
static int wholefields(const char *s, int len)
{
    for (int i = len - 1; i >= 0; i--) {
        if (s[i] != ':') continue;
        int k = 0;
        while (i - k > 0 && s[i - k - 1] == '\\') k++;
        if (!(k & 1)) return i + 1;
    }
    return 0;
}

// Copies text into buf at len; what does not fit in an entry is cut after
// the last whole field, so no half capability is left to decode. False
// when it was cut.
static bool putfields(char *buf, int &len, const char *text)
{
    int n = (int)std::strlen(text);
    if (len + n <= TCAPSIZE - 1) {
        std::memcpy(buf + len, text, n + 1);
        len += n;
        return true;
    }
    std::memcpy(buf + len, text, TCAPSIZE - 1 - len);
    len = wholefields(buf, TCAPSIZE - 1);
    buf[len] = 0;
    return false;
}

// The first field after the names field that begins with the two-letter
// name, passing over skip (the names field of an entry joined through
// tc=): the position right after the name, or NULL.
static const char *firstfield(const char *list, const char *skip, const char *name)
{
    for (const char *p = std::strchr(list, ':'); p; p = std::strchr(p, ':')) {
        p++;
        if (p == skip) continue;
        if (p[0] == name[0] && p[1] == name[1]) return p + 2;
    }
    return nullptr;
}

// Where a string value beginning at s ends as tgetstr reads it: at the
// first ':' that no backslash or caret takes as its character. A backslash
// or caret that ends the text escapes nothing and is not read: a value
// kept with a ':' after it must not end in one, which would take that ':'.
static const char *valueend(const char *s)
{
    while (*s && *s != ':') {
        const bool escape = *s == '\\' || *s == '^';
        if (escape && !s[1]) break;
        s += escape ? 2 : 1;
    }
    return s;
}

// The capabilities decodetermcap reads, and tc, which joins another entry.
static const char *const readcaps[] = {"cm", "al", "dl", "ce", "cd", "cs", "sf", "sr", "rs", "ks",
                                       "ke", "so", "se", "md", "bl", "me", "co", "li", "tc"};

// Puts an entry's text into buf (TCAPSIZE bytes); names is where the names
// field of an entry joined through tc= begins in it, npos for none. An
// entry too long for buf keeps its names field and, in their order, the
// fields every lookup of the editor finds (each read capability's first
// field, a string value as far as tgetstr reads it), so it reads the same;
// what still does not fit is cut after a whole field.
static void fitentry(char *buf, const std::string &text, size_t names)
{
    if (buf == joinedbuf) joinedbuf = joinednames = nullptr;
    std::string kept;
    size_t joined = names;
    const size_t first = text.find(':');
    if (text.size() <= (size_t)TCAPSIZE - 1 || first == std::string::npos) {
        kept = text;
    } else {
        const char *s = text.c_str(), *skip = names == std::string::npos ? nullptr : s + names;
        std::vector<std::pair<size_t, size_t>> spans;
        for (const char *id : readcaps) {
            const char *p = firstfield(s, skip, id);
            if (!p) continue;
            const char *end = *p == '=' ? valueend(p + 1) : p + std::strcspn(p, ":");
            spans.push_back({(size_t)(p - 2 - s), (size_t)(end - s)});
        }
        std::sort(spans.begin(), spans.end());
        kept = text.substr(0, first + 1);
        joined = std::string::npos;
        size_t reach = 0;
        // A field may lie inside another's value (after an escaped ':');
        // that value, taken whole, holds it already.
        for (auto [from, to] : spans) {
            if (from < reach) continue;
            if (names >= from && names < to) joined = kept.size() + (names - from);
            kept.append(text, from, to - from);
            kept += ':';
            reach = to;
        }
    }
    int len = 0;
    putfields(buf, len, kept.c_str());
    if (joined != std::string::npos && joined < (size_t)len) {
        joinedbuf = buf;
        joinednames = buf + joined;
    }
}

// One line of a termcap file, whole however long (the file's bound keeps
// it finite), without its LF and one CR before it; false at the end of
// the file. A line cut short by a failed read or the bound is no line.
static bool termline(std::string &line, FILE *f)
{
    line.clear();
    int c;
    while ((c = std::getc(f)) != EOF && c != '\n') line += (char)c;
    if (c == EOF && (line.empty() || std::ferror(f))) {
        line.clear();
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Lines that are not the head of an entry begin with one of these.
static bool nothead(int c)
{
    return c == '#' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\b' || c == ' ';
}

static bool allblank(const char *s)
{
    while (blankortab((unsigned char)*s)) s++;
    return !*s;
}

char *findName(char *list, const char *name, int sep)
{
    if (!list || !name || !*name) return nullptr;
    if (sep == '|') {
        size_t len = std::strlen(name);
        for (char *p = list;;) {
            char *e = p;
            while (*e && *e != '|' && *e != ':') e++;
            if ((size_t)(e - p) == len && std::memcmp(p, name, len) == 0) return p;
            if (*e != '|') return nullptr;
            p = e + 1;
        }
    }
    if (!name[1]) return nullptr;
    return const_cast<char *>(firstfield(list, list == joinedbuf ? joinednames : nullptr, name));
}

// The entry named name, read whole from f into text (each line's whole
// fields, continuations joined); 1, 0 or -1 as getEntry.
static int readentry(FILE *f, std::string &text, const char *name)
{
    text.clear();
    if (!name || !*name) return -1;
    std::string ln;
    do {
        if (!termline(ln, f)) return 0;
    } while (ln.empty() || nothead((unsigned char)ln[0]) || !findName(ln.data(), name, '|'));

    for (;;) {
        const char *t = ln.c_str();
        while (blankortab((unsigned char)*t)) t++;
        text += t;
        if (text.empty() || text.back() != '\\') return 1;
        text.pop_back();
        do {
            if (!termline(ln, f)) return -1;
            if (!ln.empty() && !nothead((unsigned char)ln[0])) return 1;
        } while (ln.c_str()[0] == '#' || allblank(ln.c_str()));
    }
}

int getEntry(FILE *f, char *buf, const char *name)
{
    std::string text;
    int result = readentry(f, text, name);
    fitentry(buf, text, std::string::npos);
    return result;
}

int tgetent(char *buf, const char *name)
{
    static char etc[] = "/etc/termcap";
    joinedbuf = joinednames = nullptr;
    *buf = 0;
    char *path = etc;
    char *env = std::getenv("TERMCAP");
    int result;
    if (env && (env[0] == '/' || (env[0] && env[1] == ':'))) path = env;
    if (env && path == etc && findName(env, name, '|')) {
        fitentry(buf, env, std::string::npos);
        result = 1;
    } else {
        FILE *f = fopenregular(path, TERMCAPMOST);
        if (!f) return -1;
        result = getEntry(f, buf, name);
        std::fclose(f);
    }
    if (result != 1) return result;

    char *tc = findName(buf, "tc", ':');
    if (!tc || *tc != '=') return 1;
    char ref[128];
    int n = 0;
    for (const char *p = tc + 1; *p && *p != ':' && n < 127; p++) ref[n++] = *p;
    ref[n] = 0;
    FILE *f = fopenregular(path, TERMCAPMOST);
    if (!f) return -1;
    std::string other;
    result = readentry(f, other, ref);
    std::fclose(f);
    if (result != 1) return result;
    const size_t at = (size_t)(tc - 2 - buf);
    fitentry(buf, std::string(buf, at) + other, at);
    return 1;
}

char *tgetstr(const char *id, char **area)
{
    char *p = findName(eebuf, id, ':');
    if (!p || *p != '=') return nullptr;
    const unsigned char *s = reinterpret_cast<unsigned char *>(p + 1);
    char *out = *area;
    int n = 0;
    while (*s && *s != ':') {
        int c = *s++;
        if (c == '\\') {
            if (!*s) break;
            c = *s++;
            switch (c) {
            case 'E':
            case 'e': c = 27; break;
            case 'b': c = 8; break;
            case 'f': c = 12; break;
            case 'n': c = 10; break;
            case 'r': c = 13; break;
            case 't': c = 9; break;
            default:
                // \nnn: three octal digits at most, so a digit after them
                // is text ("\2337m" is 0x9B, '7', 'm').
                if (c >= '0' && c <= '7') {
                    c -= '0';
                    for (int digits = 1; digits < 3 && *s >= '0' && *s <= '7'; digits++) c = c * 8 + (*s++ - '0');
                    c &= 0xFF;
                }
            }
        } else if (c == '^') {
            if (!*s) break;
            c = (*s++ - 64) & 0xFF;
        }
        if (n == TCAPVALUE - 1) return nullptr;   // sending a cut sequence would garble the screen
        out[n++] = (char)c;
    }
    out[n] = 0;
    *area = out + n + 1;
    return out;
}

int egetstr(const char *id, char **dst)
{
    char work[TCAPVALUE], *area = work;
    const char *v = tgetstr(id, &area);
    if (!v) {
        *dst = noval;
        return 0;
    }
    v = skipdelay(v);
    if (*v)
        newcore(dst, v);
    else
        *dst = noval;
    return 1;
}

int tgetnum(const char *id)
{
    char *p = findName(eebuf, id, ':');
    if (!p || *p != '#') return -1;
    long long v = 0;
    for (p++; *p >= '0' && *p <= '9'; p++)
        if ((v = v * 10 + (*p - '0')) > INT_MAX) v = INT_MAX;
    return (int)v;
}

static char **const capstrings[] = {&cm_termcap, &al_termcap, &dl_termcap, &ce_termcap, &cd_termcap,
                                    &cs_termcap, &sf_termcap, &sr_termcap, &rs_termcap, &ks_termcap,
                                    &ke_termcap, &bl_termcap, &REVVIDEO,   &NORMVIDEO,  &BOLDF};

void decodetermcap(int result, const char *name)
{
    eebuf = mytermcapbuf;
    badentry = nullptr;
    for (bool builtinentry = result != 1;; builtinentry = true) {
        if (builtinentry) {
            std::memcpy(mytermcapbuf, builtin, sizeof builtin);
            joinedbuf = joinednames = nullptr;
            name = builtinname;
        }
        for (char **s : capstrings) {
            if (ownstrings) freeup(*s);
            *s = noval;
        }
        ownstrings = true;
        // An empty cm, ce or cd moves or clears nothing: as good as absent.
        egetstr("cm", &cm_termcap);
        if (!*cm_termcap) {
            badentry = "Bad TERMCAP cursor motion CM.\r\n";
            etype(badentry);
            continue;
        }
        egetstr("al", &al_termcap);
        egetstr("dl", &dl_termcap);
        egetstr("ce", &ce_termcap);
        egetstr("cd", &cd_termcap);
        if (!*ce_termcap && !*cd_termcap) {
            badentry = "Bad TERMCAP CE and CD.\r\n";
            etype(badentry);
            continue;
        }
        break;
    }
    egetstr("cs", &cs_termcap);
    if (!egetstr("sf", &sf_termcap)) newcore(&sf_termcap, "\n");
    egetstr("sr", &sr_termcap);
    egetstr("rs", &rs_termcap);
    egetstr("ks", &ks_termcap);
    egetstr("ke", &ke_termcap);
    egetstr("so", &REVVIDEO);
    egetstr("se", &NORMVIDEO);
    egetstr("md", &BOLDF);
    if (!egetstr("bl", &bl_termcap)) newcore(&bl_termcap, "\a");
    char *me;
    if (egetstr("me", &me) && *me) {
        freeup(NORMVIDEO);
        NORMVIDEO = me;
    }

    // co and li come from outside: a huge one must not size the buffers.
    int co = tgetnum("co"), li = tgetnum("li");
    COLMAX = co - 2 < 0 ? 79 : MYmin(co - 2, MOSTCOLS);
    ROWMAX = li - 2 < 0 ? 22 : MYmin(li - 2, MOSTROWS);
    if (MAXLN <= COLMAX) MAXLN = COLMAX + 10;
    HASINSERTLINE = *al_termcap != 0;
    HASDELETELINE = *dl_termcap != 0;
    HASSCROLL = *cs_termcap && *sf_termcap && *sr_termcap;

    if (name && *name) {
        if (ownname) freeup(termtype);
        newcore(&termtype, name);
        ownname = true;
    }
}

// Copies at most most bytes of [from, to) as the terminal name.
static void setname(char *name, const char *from, const char *to, int most)
{
    int n = (int)MYmin((int)(to - from), most);
    std::memcpy(name, from, n);
    name[n] = 0;
}

void loadtcap(int argc, char **argv)
{
    static char name[TCAPNAME];
    bool named = false;
    *name = 0;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i], *c = std::strchr(a, ':');
        if (a[0] == '-' && a[1] == 't' && c && c[1]) {
            setname(name, c + 1, c + 1 + std::strlen(c + 1), TCAPNAME - 1);
            named = true;
        }
    }
    const char *env = std::getenv("QXEINIT");
    // Of these words the last that names a terminal wins.
    for (const char *p = named ? nullptr : env; p && *p;) {
        while (*p == ' ') p++;
        const char *w = p;
        while (*p && *p != ' ') p++;
        const char *c = static_cast<const char *>(std::memchr(w, ':', p - w));
        if (w[0] == '-' && w[1] == 't' && c && c + 1 < p) {
            setname(name, c + 1, p, 127);
            named = true;
        }
    }
    if (!named && (env = std::getenv("TERMCAP")) != nullptr) {
        while (*env == ' ') env++;
        const char *bar = std::strchr(env, '|'), *colon = std::strchr(env, ':');
        if (bar && (!colon || bar < colon)) {
            const char *e = bar + 1;
            while (*e && *e != '|' && *e != ':') e++;
            setname(name, bar + 1, e, 127);
            named = true;
        }
    }
    if (!named && (env = std::getenv("TERM")) != nullptr) setname(name, env, env + std::strlen(env), TCAPNAME - 1);

    *mytermcapbuf = 0;
    decodetermcap(tgetent(mytermcapbuf, name), name);
    if (badentry) {
        // The terminal now gets the built-in entry's codes, which it may not
        // know; the line saying why stays until the user has read it. After
        // a stop and a continue, whatever the shell wrote meanwhile, it is
        // said again with the question.
        static const char question[] = "Press RETURN to continue (ctrl-C aborts): ";
        const char *why = badentry;
        etype(question);
        Waiting asked([why] {
            etype("\r\n");
            etype(why);
            etype(question);
        });
        if (ccBIOS(0) == 3) quit(100);
        etype("\r\n");
    }
    resetWinSize(ROWMAX, COLMAX);
}

void resettermcap()
{
    static char *const vt100[] = {vt_cm, vt_al, vt_dl, vt_ce, vt_cd, noval, vt_sf, vt_sr,
                                  noval, vt_ks, vt_ke, vt_bl, vt_so, vt_me, vt_md};
    static_assert(std::size(vt100) == std::size(capstrings));
    for (size_t i = 0; i < std::size(capstrings); i++) {
        if (ownstrings) freeup(*capstrings[i]);
        *capstrings[i] = vt100[i];
    }
    ownstrings = false;
    if (ownname) freeup(termtype);
    termtype = vt_name;
    ownname = false;
    HASINSERTLINE = HASDELETELINE = 1;
    HASSCROLL = 0;
    *mytermcapbuf = 0;
    eebuf = mytermcapbuf;
    joinedbuf = joinednames = nullptr;
}

// Expands % codes; the pending value starts as the row and after every
// value written becomes the column (the row once %r has swapped them).
const char *tgoto(const char *cap, int col, int row)
{
    static char out[88];
    int n = 0, pend = row;
    bool swapped = false, written = false, full = false;
    // What does not fit is dropped whole, never half a number.
    auto put = [&](const char *s, int len) {
        if (n + len > (int)sizeof out - 1)
            full = true;
        else
            std::memcpy(out + n, s, len), n += len;
    };
    auto putbyte = [&](int c) {
        char b = (char)(c & 0xFF);
        if (!b) b = (char)0x80;   // a NUL would end the string
        put(&b, 1);
    };
    auto next = [&] {
        written = true;
        pend = swapped ? row : col;
    };
    // Values wrap rather than overflow, whatever the codes do to them.
    auto wrap = [](long long v) { return (int)(unsigned)v; };

    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(cap); *p && !full; p++) {
        if (*p != '%') {
            put(reinterpret_cast<const char *>(p), 1);
            continue;
        }
        int code = *++p;
        if (!code || ((code == '+' || code == '>') && !p[1]) || (code == '>' && !p[2])) {
            put("OOPS", 4);
            break;
        }
        switch (code) {
        case 'd': {
            char num[16];
            put(num, std::snprintf(num, sizeof num, "%d", pend));
            next();
            break;
        }
        case '2':
        case '3': {
            const char *d = edigits(pend, code - '0');
            put(d, MYmin((int)std::strlen(d), code - '0'));
            next();
            break;
        }
        case '.':
            putbyte(pend);
            next();
            break;
        case '+':
            putbyte(wrap((long long)*++p + pend));
            next();
            break;
        case '>':
            if (pend > p[1]) pend = wrap((long long)pend + p[2]);
            p += 2;
            break;
        case 'r':
            swapped = true;
            if (!written) pend = col;
            break;
        case 'i':
            row = wrap(row + 1LL), col = wrap(col + 1LL), pend = wrap(pend + 1LL);
            break;
        case 'n':
            row ^= 0x60, col ^= 0x60, pend ^= 0x60;
            break;
        case 'B':
            pend = wrap(pend / 10 * 16LL + pend % 10);
            break;
        case 'D':
            pend = wrap(pend - 2LL * (pend % 16));
            break;
        case '%':
            put("%", 1);
            break;
        default:
            put("OOPS", 4);
        }
    }
    out[n] = 0;
    return out;
}

void etputs(const char *cap, int) { etype(skipdelay(cap)); }

const char *skipdelay(const char *s)
{
    const char *p = s;
    while (*p >= '0' && *p <= '9') p++;
    if (*p == '.')
        for (p++; *p >= '0' && *p <= '9'; p++) {}
    if (p != s && *p == '*') p++;
    return p;
}

const char *edigits(int value, int width)
{
    static char buf[11];
    char all[24];
    std::snprintf(all, sizeof all, "%0*d", MYmax(0, MYmin(width, 10)), value);
    // A number longer than the buffer keeps its first digits.
    int n = 0;
    for (; all[n] && n < (int)sizeof buf - 1; n++) buf[n] = all[n];
    buf[n] = 0;
    return buf;
}

}  // namespace qx
