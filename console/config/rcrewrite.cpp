// rc rewriting, key dumps and titles.
#include "console/config/rcrewrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/config/keymaps.h"
#include "console/config/rcfile.h"
#include "console/dialogs/promptinput.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/files/loading.h"
#include "engine/files/saving.h"

namespace qx {

// The local rc file is offered before the first rewrite of a run only.
static bool offered;

void resetrcrewrite() { offered = false; }

// ---- Lines ----

int isacommentline(const char *line) { return *line == ';' || *line == '#'; }

int isaheaderline(const char *line, int *keycode)
{
    *keycode = atoiLL(line);
    return *keycode != 0;
}

// A comment of ours never passes what the reader takes as one line: the
// rest would be read as a line of its own, of whatever kind it looks.
static std::string commentline(std::string text)
{
    for (char &c : text)
        if (c == '\n') c = ' ';
    if (text.size() > (size_t)RCLINEMOST) text.resize(RCLINEMOST);
    return text + "\n";
}

std::string putKeyLines(const char *bytes, const char *prefix)
{
    return printseq(prefix, bytes, SHOW_NOTATION) + "\n" + commentline("#decoded=" + printseq("", bytes, SHOW_NAMES));
}

static const char MACROPREFIX[] = " macro=";

static bool linefits(const char *prefix, const char *bytes)
{
    return printseq(prefix, bytes, SHOW_NOTATION).size() <= (size_t)RCLINEMOST;
}

bool macrofits(const char *bytes) { return linefits(MACROPREFIX, bytes); }

// A key's line, " kill=" being the longer prefix.
static bool recordfits(const char *bytes) { return linefits(" kill=", bytes); }

std::string putMacroLines(const char *bytes) { return putKeyLines(bytes, MACROPREFIX); }

static bool ismacro(int keycode) { return keycode > MACROKEY && keycode <= MACROKEY + MACNUM; }

// Every start binds the compiled-in keys again before the rc file is read.
static bool compiledin(int keycode, const std::string &key)
{
    for (const KeyBinding &b : ourkeysLINUX)
        if (b.keycode == keycode && b.sequence && key == b.sequence) return true;
    return false;
}

static std::string macrotext(int n) { return macromax[n] > 0 && macrobuf[n] ? std::string(macrobuf[n], (size_t)macromax[n]) : ""; }

// ---- The rc file as lines ----

// One line of a file, and what the line reader makes of it: its bytes up to
// 511 at a time, each piece without one CR at its end.
struct RcLine {
    std::string raw;   // the bytes, without the line feed
    bool lf;           // a line feed ended it
    std::vector<std::string> pieces;

    const char *text() const { return pieces[0].c_str(); }
    bool whole() const { return pieces.size() == 1; }
};

static std::vector<RcLine> splitrc(const std::string &bytes)
{
    std::vector<RcLine> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        RcLine l;
        l.lf = end != std::string::npos;
        l.raw = bytes.substr(at, (l.lf ? end : bytes.size()) - at);
        for (size_t p = 0; p == 0 || p < l.raw.size(); p += RCLINEMOST) {
            std::string piece = l.raw.substr(p, RCLINEMOST);
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            l.pieces.push_back(piece);
        }
        lines.push_back(l);
        at = l.lf ? end + 1 : bytes.size();
    }
    return lines;
}

// The header of a block, as the key-map reader takes it.
static bool header(const std::string &piece, int &keycode) { return headerline(piece.c_str(), keycode); }

// The new text of a file, line by line: copied lines keep their bytes,
// and what is added after a last line without a line end starts a line of
// its own.
class RcWriter {
public:
    void copy(const RcLine &l)
    {
        out += l.raw;
        if (l.lf) out += '\n';
        open = !l.lf;
    }
    void copy(const RcLine &l, char first)
    {
        RcLine c = l;
        c.raw[0] = first;
        copy(c);
    }
    void add(const std::string &lines)
    {
        if (lines.empty()) return;
        if (open) out += '\n';
        open = false;
        out += lines;
    }
    std::string out;

private:
    bool open = false;
};

// The headers the reader finds inside a long line after its first piece;
// the last one decides the block the lines after it belong to.
static bool laterheader(const RcLine &l, int &keycode)
{
    bool found = false;
    for (size_t i = 1; i < l.pieces.size(); i++) {
        int k;
        if (header(l.pieces[i], k)) {
            keycode = k;
            found = true;
        }
    }
    return found;
}

// The rc text with one key change made in the first block of keycode: the
// key's old lines go and its new line comes at the block's end; a keycode
// without a block gets one at the end of the file.
static std::string inblock(const std::string &old, int keycode, const std::string &key, int mode)
{
    const int n = ismacro(keycode) ? keycode - MACROKEY : 0;
    const std::string macro = n ? macrotext(n) : "";
    bool keywritten = false, killwritten = false, macrodone = false;

    auto pending = [&]() {
        std::string s;
        if (mode == RC_BOUND && !keywritten) s += putKeyLines(key.c_str(), " key=");
        if (mode == RC_REMOVED && !killwritten) s += putKeyLines(key.c_str(), " kill=");
        if (mode == RC_BOUND && !macro.empty() && !macrodone) s += putMacroLines(macro.c_str());
        keywritten = killwritten = macrodone = true;
        return s;
    };

    RcWriter w;
    // A line that goes: a long one keeps its bytes, only its first piece
    // (what the reader takes for the line) becomes a comment.
    auto drop = [&](const RcLine &l) {
        if (!l.whole()) w.copy(l, '#');
    };
    bool inblock = false, met = false;
    for (const RcLine &l : splitrc(old)) {
        int k = 0, later = 0;
        const bool ishead = header(l.pieces[0], k);
        const bool hidden = laterheader(l, later);   // a header the reader finds inside a long line
        if (!inblock) {
            w.copy(l);
            if (ishead && k == keycode) inblock = met = true;
        } else if (ishead && k != keycode) {
            w.add(pending());
            w.copy(l);
            inblock = false;
        } else {
            // Where the reader sees the block end inside a line, the
            // block's new lines come before it.
            if (hidden && later != keycode) w.add(pending());
            const char *value = "";
            const KeyLine kind = ishead || isacommentline(l.text()) ? KeyLine::other : keylinekind(l.text(), &value);
            if (ishead) {
                if (!l.whole()) w.copy(l);   // one block keeps one header
            } else if (kind == KeyLine::key && tcap_to_string(value) == key) {
                drop(l);
                // Gone from the file is enough, unless the compiled-in table
                // binds it too: then only a kill line keeps it away.
                if (mode == RC_REMOVED && !compiledin(keycode, key)) killwritten = true;
            } else if (kind == KeyLine::kill && tcap_to_string(value) == key) {
                drop(l);
            } else if (kind == KeyLine::macro && !macro.empty()) {
                if (tcap_to_string(value) != macro) {
                    // An older text stays, as a comment, above the current one.
                    w.copy(l, '#');
                    if (!macrodone) w.add(putMacroLines(macro.c_str()));
                } else if (mode == RC_REMOVED) {
                    w.copy(l);
                } else {
                    // Written again in the editor's form; its comment follows as it was.
                    drop(l);
                    if (!macrodone) w.add(printseq(MACROPREFIX, macro.c_str(), SHOW_NOTATION) + "\n");
                }
                macrodone = true;
            } else {
                w.copy(l);
            }
        }
        if (hidden) {
            inblock = later == keycode;
            met = met || inblock;
        }
    }
    if (inblock) {
        w.add(pending());
    } else if (!met) {
        char head[512];
        if (!getHeaderLine(keycode, head)) std::snprintf(head, sizeof head, "%d", keycode);
        w.add(commentline(head) + pending());
    }
    return w.out;
}

// The rc text with one key change at its end: the old lines, each kept,
// dropped or made a comment, then the change's lines in the block the file
// ends in when that is the keycode's, else under a header of their own.
struct AtEnd {
    enum Fate : char { KEEP, DROP, COMMENT };
    std::vector<RcLine> lines;
    std::vector<Fate> fate;
    std::string header;   // "" when the file ends in the keycode's block
    std::string record;   // the key or kill line with its comment, "" when left out
    std::string macro;    // the macro's line with its comment, "" when left out

    std::string text() const
    {
        RcWriter w;
        for (size_t i = 0; i < lines.size(); i++) {
            if (fate[i] == KEEP) w.copy(lines[i]);
            else if (fate[i] == COMMENT) w.copy(lines[i], '#');
        }
        if (!record.empty() || !macro.empty()) w.add(header + record + macro);
        return w.out;
    }
};

// The reader reads the file once, top to bottom: a later line can undo an
// earlier one (a kill line, "kill=*all", a key line refused while another
// keycode holds the key), and the slot a key takes depends on every
// binding read before it. So what the next start must load is the old file
// with the change read last, at its end. The change goes into the
// keycode's first block, where it has always gone, when the next start
// reads the same from there: the same key table slot for slot, the same
// macros, the same keys refused. Otherwise it goes at the end, and of the
// old lines those go that the next start does not need: the key's own key
// and kill lines, the macro's older texts (kept as comments). Every other
// line stays byte for byte.
static std::string rewritekeys(const std::string &old, int keycode, const std::string &key, int mode)
{
    const int n = ismacro(keycode) ? keycode - MACROKEY : 0;
    const std::string macro = n && mode == RC_BOUND ? macrotext(n) : "";
    const RcOutcome before = rcoutcome(old);

    AtEnd d;
    d.lines = splitrc(old);
    d.fate.assign(d.lines.size(), AtEnd::KEEP);
    if (before.endkeycode != keycode) {
        char head[512];
        if (!getHeaderLine(keycode, head)) std::snprintf(head, sizeof head, "%d", keycode);
        d.header = commentline(head);
    }
    d.record = putKeyLines(key.c_str(), mode == RC_BOUND ? " key=" : " kill=");
    if (!macro.empty()) d.macro = putMacroLines(macro.c_str());
    const RcOutcome want = rcoutcome(d.text());
    if (!before.read || !want.read) return d.text();

    const std::string placed = inblock(old, keycode, key, mode);
    if (rcoutcome(placed).same(want)) return placed;

    // The old lines that may go, the last first: whole lines of the key,
    // and the macro's own lines where a new text is written.
    struct Stale {
        size_t line;
        AtEnd::Fate fate;
    };
    std::vector<Stale> stale;
    int current = NOBLOCK;
    for (size_t i = 0; i < d.lines.size(); i++) {
        const RcLine &l = d.lines[i];
        const char *value = "";
        const bool comment = isacommentline(l.text());
        int k;
        const KeyLine kind = comment || header(l.pieces[0], k) ? KeyLine::other : keylinekind(l.text(), &value);
        if (l.whole() && (kind == KeyLine::key || kind == KeyLine::kill) && tcap_to_string(value) == key)
            stale.push_back({i, AtEnd::DROP});
        if (l.whole() && kind == KeyLine::macro && !macro.empty() && current == keycode)
            stale.push_back({i, tcap_to_string(value) == macro ? AtEnd::DROP : AtEnd::COMMENT});
        for (const std::string &p : l.pieces)
            if (!isacommentline(p.c_str()) && header(p, k)) current = k;
    }
    // Each try reads the whole text again: the nearest few are enough.
    constexpr size_t TRIES = 16;
    if (stale.size() > TRIES) stale.erase(stale.begin(), stale.end() - TRIES);

    // Left out, one at a time, what the next start reads the same without:
    // the change's own lines first, so the user's lines stay where they can.
    auto without = [&](std::string &part) {
        if (part.empty()) return false;
        std::string kept;
        kept.swap(part);
        if (rcoutcome(d.text()).same(want)) return true;
        part.swap(kept);
        return false;
    };
    for (bool again = true; again;) {
        again = without(d.record);
        again = without(d.macro) || again;
        for (auto s = stale.rbegin(); s != stale.rend(); ++s) {
            if (d.fate[s->line] != AtEnd::KEEP) continue;
            d.fate[s->line] = s->fate;
            if (rcoutcome(d.text()).same(want)) again = true;
            else d.fate[s->line] = AtEnd::KEEP;
        }
    }
    return d.text();
}

// ---- Reading and replacing files ----

// The bytes of an rc file: 1 read whole, 0 there is none, -1 it exists but
// cannot be read whole (then it must not be replaced by a copy of a part).
static int readwhole(const char *path, std::string &bytes)
{
    bytes.clear();
    FILE *f = fopenregular(path, RCFILEMOST);
    if (!f) {
        struct stat st;
        return lstat(path, &st) != 0 && errno == ENOENT ? 0 : -1;
    }
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    bool bad = std::ferror(f);
    std::fclose(f);
    return bad ? -1 : 1;
}

// How replacing a file ended.
enum Replaced : int {
    REPLACE_DONE = 0,
    REPLACE_NOTEMP = 1,    // no new file could be made beside it
    REPLACE_FAILED = 2,    // writing, flushing, closing or renaming failed; nothing changed
};

// The file a name stands for: a symbolic link stays a link, and the file it
// leads to is replaced.
static std::string realtarget(const char *path)
{
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode))
        if (char *real = realpath(path, nullptr)) {
            std::string r = real;
            std::free(real);
            return r;
        }
    return path;
}

// Writes text as the whole new content of path: a new file made beside it
// under the first free backup name (never over anything that stands
// there), written, flushed to disk and closed, then renamed over path.
// With backup the old file is first kept in the backup folder. The old
// file stays untouched unless everything went well; temp gets the new
// file's name.
static Replaced replacefile(const char *path, const std::string &text, bool backup, std::string &temp)
{
    const std::string target = realtarget(path);
    // A device or a FIFO at the name stays: the rename would put a plain
    // file in its place.
    if (notregularkind(target.c_str())) return REPLACE_FAILED;
    struct stat st;
    const bool existed = stat(target.c_str(), &st) == 0;
    mode_t mode;
    if (existed) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0644 & ~mask;
    }
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; tries++) {
        std::vector<char> name(MAXFN + 8, 0);
        strncpy(name.data(), target.c_str(), MAXFN - 1);
        maketempfilename(name.data());
        temp = name.data();
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) return REPLACE_NOTEMP;
    }
    if (fd < 0) return REPLACE_NOTEMP;
    bool ok = ewrite(fd, text.data(), (int)text.size()) == (int)text.size();
    ok = fchmod(fd, mode) == 0 && ok;
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && backup && existed) backupcopy(target.c_str(), path);   // without a copy the change still goes in
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return REPLACE_FAILED;
    }
    return REPLACE_DONE;
}

static void writeerror(const char *path)
{
    const char *what = notregularkind(path);
    std::string msg = what ? std::string(path) + " is " + what + ": not written" : "Write error on " + std::string(path);
    bellpressany(outsidetext(msg.c_str()).c_str());
}

// A new rc text longer than the reader takes is not written (said): the
// next start would stop reading before its end.
static bool toobig(const std::string &text)
{
    if (text.size() <= (size_t)RCFILEMOST) return false;
    std::string msg = std::string(USERFILE) + " would be too big: not recorded";
    bellpressany(outsidetext(msg.c_str()).c_str());
    return true;
}

// ---- Key changes ----

const char *macroSaveinQXSET(int keycode, const char *bytes, int mode)
{
    if (!offered) {
        offered = true;
        queryLocalQxSet();
    }
    if (!USERFILE || !*USERFILE) return USERFILE;
    std::string old;
    int had = readwhole(USERFILE, old);
    if (had < 0) {
        writeerror(USERFILE);
        return USERFILE;
    }
    // Lines the reader would take back cut are not written at all.
    const std::string macro = ismacro(keycode) ? macrotext(keycode - MACROKEY) : "";
    if (!recordfits(bytes) || !macrofits(macro.c_str())) {
        std::string msg = "Too long for a line of " + std::string(USERFILE) + ": not recorded";
        bellpressany(outsidetext(msg.c_str()).c_str());
        return USERFILE;
    }
    const std::string text = rewritekeys(old, keycode, bytes, mode);
    if ((had && text == old) || toobig(text)) return USERFILE;
    std::string temp;
    if (replacefile(USERFILE, text, true, temp) != REPLACE_DONE) writeerror(USERFILE);
    return USERFILE;
}

// ---- Headers and titles ----

int getHeaderLine(int keycode, char *dst)
{
    *dst = 0;
    if (ismacro(keycode)) {
        char title[43];
        getMacroTitle(keycode, title);
        std::snprintf(dst, 512, "%u %s [MACROKEY+%u]", (unsigned)keycode, title, (unsigned)(keycode - MACROKEY));
        return 1;
    }
    FILE *f = KEYMAPDAT ? fopenregular(KEYMAPDAT, RCFILEMOST) : nullptr;
    if (!f) return 0;
    char buf[512];
    int found = 0;
    while (!found && fgetLN(buf, f) != -1) {
        int k;
        if (!isacommentline(buf) && isaheaderline(buf, &k) && k == keycode) {
            std::strcpy(dst, buf);
            found = 1;
        }
    }
    std::fclose(f);
    return found;
}

constexpr int TITLEMOST = 42;

void getMacroTitle(int keycode, char *dst)
{
    std::strcpy(dst, "Untitled");
    FILE *f = USERFILE ? fopenregular(USERFILE, RCFILEMOST) : nullptr;
    if (!f) return;
    char buf[512];
    const int n = keycode - MACROKEY;
    while (fgetLN(buf, f) != -1) {
        long long m = (long long)atoiLL(buf) - MACROKEY;
        if (m < 1 || m > MACNUM || m != n) continue;
        strTruncate(buf, '[');
        char *title = sob(fnb(sob(buf)));
        if (!*sob(title)) continue;   // an empty title names nothing
        strnzcpy(dst, title, MYmin((int)std::strlen(title), TITLEMOST));
        break;
    }
    std::fclose(f);
}

void getToolTitle(int keycode, char *dst)
{
    *dst = 0;
    FILE *f = USERFILE ? fopenregular(USERFILE, RCFILEMOST) : nullptr;
    if (!f) {
        std::string msg = "can't open userfile " + std::string(USERFILE ? USERFILE : "");
        pressany(outsidetext(msg.c_str()).c_str());
        return;
    }
    char buf[512];
    int current = 0;
    while (fgetLN(buf, f) != -1) {
        if (isacommentline(buf)) continue;
        int k;
        if (isaheaderline(buf, &k)) {
            current = k;
            continue;
        }
        const char *v = current == keycode ? toolvalue(buf) : nullptr;
        if (v) {
            strnzcpy(dst, v, MYmin((int)std::strlen(v), TITLEMOST));
            break;
        }
    }
    std::fclose(f);
}

// The rc text with a new title for keycode: a macro's in each of its
// headers, a tool's in the first tool line of its block (added at the
// block's end when there is none, dropped for an empty title). A keycode
// without a block gets one at the end of the file.
static std::string rewritetitle(const std::string &old, int keycode, int kind, const std::string &title)
{
    char head[512];
    std::snprintf(head, sizeof head, "%u %s [MACROKEY+%d]", (unsigned)keycode, title.c_str(), keycode - MACROKEY);
    const std::string macrohead = commentline(head);
    const std::string toolline = title.empty() ? "" : commentline(" tool=" + title);
    RcWriter w;
    bool inblock = false, met = false, tooldone = false;
    for (const RcLine &l : splitrc(old)) {
        int k = 0;
        if (header(l.pieces[0], k)) {
            if (kind == TITLE_MACRO && k == keycode) {
                w.add(macrohead);
                // What the reader takes after the header's first 511 bytes
                // stays, as the lines it was read as.
                if (!l.whole()) w.copy(RcLine{l.raw.substr(RCLINEMOST), l.lf, {}});
                met = true;
                continue;
            }
            if (kind == TITLE_TOOL && inblock && !tooldone && k != keycode) {
                w.add(toolline);
                tooldone = true;
            }
            w.copy(l);
            inblock = k == keycode;
            met = met || inblock;
            continue;
        }
        const char *v = inblock && !tooldone && l.whole() && !isacommentline(l.text()) ? toolvalue(l.text()) : nullptr;
        if (kind == TITLE_TOOL && v) {
            // The text after "tool=" is the title; the line keeps its start.
            const size_t at = (size_t)(v - l.text());
            if (!title.empty()) w.add(l.raw.substr(0, at) + title + "\n");
            tooldone = true;
            continue;
        }
        w.copy(l);
    }
    if (kind == TITLE_TOOL && inblock && !tooldone) w.add(toolline);
    if (!met) {
        if (kind == TITLE_MACRO) {
            w.add(macrohead);
        } else if (!title.empty()) {
            if (!getHeaderLine(keycode, head)) std::snprintf(head, sizeof head, "%d", keycode);
            w.add(commentline(head) + toolline);
        }
    }
    return w.out;
}

int getTitle(int keycode, int kind)
{
    char oldtitle[TITLEMOST + 1];
    if (kind == TITLE_MACRO) getMacroTitle(keycode, oldtitle);
    else getToolTitle(keycode, oldtitle);
    strncpy(sysv, oldtitle, scratchsize() - 1);
    ggetstrSearch(kind == TITLE_MACRO ? "[40 char] New Macro title:" : "[40 char] New Tool title:", sysv, scratchsize(),
                  ROWMAX);
    if (std::strcmp(sysv, oldtitle) == 0) return 0;
    // A title is one line of text.
    std::string title(sysv, MYmin((int)std::strlen(sysv), TITLEMOST));
    for (char &c : title)
        if (c == '\n' || c == '\r') c = ' ';
    if (!USERFILE || !*USERFILE) return 1;
    std::string old;
    if (readwhole(USERFILE, old) != 1) {
        std::string msg = std::string(USERFILE) + " not found";
        bellpressany(outsidetext(msg.c_str()).c_str());
        return 1;
    }
    const std::string text = rewritetitle(old, keycode, kind, title);
    if (text == old || toobig(text)) return 1;
    std::string temp;
    Replaced r = replacefile(USERFILE, text, true, temp);
    if (r == REPLACE_NOTEMP) {
        std::string msg = "Can't write " + temp;
        bellpressany(outsidetext(msg.c_str()).c_str());
    } else if (r == REPLACE_FAILED) {
        writeerror(USERFILE);
    }
    return 1;
}

int newmacrotitle(int keycode) { return keycode > MACROKEY ? getTitle(keycode, TITLE_MACRO) : 0; }

int newtooltitle(int keycode) { return keycode > 0 ? getTitle(keycode, TITLE_TOOL) : 0; }

// ---- Dumps ----

// The lines of every key-table slot bound to keycode, in slot order; count
// gets the number of keys written. A sequence bound to more than one slot
// is written once, under the keycode it runs: read back, a second line of
// it would be refused. A key whose line the reader would take back cut is
// left out: the rest of its line would be read as a line of its own, a
// header or a key of something else.
static std::string keylines(int keycode, int &count)
{
    std::string s;
    count = 0;
    for (int i = 0; i < MAXKEYS; i++) {
        if (ourkeys[i].keycode != keycode || keycode == -1) continue;
        if (firstslot(keysequence(i)) != i) continue;
        if (!linefits(" key=", keysequence(i))) {
            s += commentline("#A key of keycode " + std::to_string(keycode) + " is too long for one line: not written");
            continue;
        }
        s += putKeyLines(keysequence(i), " key=");
        count++;
    }
    return s;
}

std::string macrodump()
{
    std::string out;
    int keys = 0;
    for (int n = 1; n <= MACNUM; n++) {
        if (macromax[n] == 0) continue;
        const int k = MACROKEY + n;
        const std::string macro = macrotext(n);
        char head[512];
        getHeaderLine(k, head);
        out += "\n" + commentline(head);
        if (!macrofits(macro.c_str())) {
            // Read back cut, it would type something else; its keys
            // would run that.
            out += commentline("#Macro " + std::to_string(n) + " is too long for one line: not written");
            continue;
        }
        out += putMacroLines(macro.c_str());
        int count;
        out += keylines(k, count);
        keys += count;
        std::string text;
        const int bound = identifykey(k, text);
        if (bound == 0) out += commentline("#Zero keys assigned to Macro Keycode " + std::to_string(k));
        if (bound > 1) out += commentline("#Multiple " + text);
    }
    char trailer[128];
    std::snprintf(trailer, sizeof trailer, "# Macro key sequences defined: %d [MAXKEYS=%d,MACNUM=%d]", keys, MAXKEYS,
                  MACNUM);
    out += "\n" + commentline(trailer);
    out += commentline(printseq("# LeadinSTR=", LeadinSTR ? LeadinSTR : "", SHOW_NOTATION));
    return out;
}

// A dump replaces its file whole, or says why it could not.
static int writedump(const char *path, const std::string &text)
{
    std::string temp;
    if (!path || !*path) return 0;
    if (replacefile(path, text, false, temp) == REPLACE_DONE) return 1;
    writeerror(path);
    return 0;
}

int qxdumpkey()
{
    FILE *f = KEYMAPDAT ? fopenregular(KEYMAPDAT, RCFILEMOST) : nullptr;
    if (!f) return 0;
    std::string out;
    char buf[512];
    while (fgetLN(buf, f) != -1) {
        out += buf;
        out += '\n';
        int k, count;
        if (!isacommentline(buf) && isaheaderline(buf, &k)) out += keylines(k, count);
    }
    std::fclose(f);
    return writedump(DUMPKEY, out + macrodump());
}

int qxmacrodump() { return writedump(QXMACROS, macrodump()); }

static TailCall opendump(int written, const char *path)
{
    if (!written) return Tail::status;
    strncpy(sysv, path, MAXFN - 1);
    return Tail::load;
}

TailCall writedumpkeycommand() { return opendump(qxdumpkey(), DUMPKEY); }

TailCall writemacrokeycommand() { return opendump(qxmacrodump(), QXMACROS); }

}   // namespace qx
