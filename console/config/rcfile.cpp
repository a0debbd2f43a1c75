// Configuration at start-up: the support directory, default file names and the rc file's settings.
#include "console/config/rcfile.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/config/keymaps.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/questions.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

char *progname;
char *SRCDIR, *USERFILE, *DUMPKEY, *QXMACROS;
char *SETEMACS, *SETWDSTAR, *SETWDPERF, *SETEDITNICE, *SETQXKEYS;
char *SYSUSERFILE, *KEYMAPDAT, *QXHLPDOC;
char rcnotice[256];

const UnixName unixnames[NUNIXNAMES] = {
    {"emacs.keys", &SETEMACS},     {"wdstar.keys", &SETWDSTAR}, {"wdperf.keys", &SETWDPERF},
    {"editnice.keys", &SETEDITNICE}, {"qxkeys.keys", &SETQXKEYS}, {"SYSqx.rc", &SYSUSERFILE},
    {"keymap.dat", &KEYMAPDAT},    {"qxhelp.htm", &QXHLPDOC},
};

// The longest name the editor puts after the support directory.
constexpr int LONGESTSUPPORTNAME = 16;

// ---- Small path helpers ----

// Replaces a path global by a heap copy of value.
static void setpath(char **g, const char *value)
{
    std::free(*g);
    newcore(g, value);
}

static bool endsinslash(const char *s)
{
    size_t n = std::strlen(s);
    return n > 0 && s[n - 1] == '/';
}

// dst (MAXFN bytes) = folder, a "/" when it has none at its end, and name.
// A result that does not fit is refused: dst = "" and false, for a cut path
// could name some other file.
static bool joinpath(char *dst, const char *folder, const char *name)
{
    size_t f = std::strlen(folder), n = std::strlen(name);
    bool slash = !endsinslash(folder);
    if (f + slash + n >= (size_t)MAXFN) {
        *dst = 0;
        return false;
    }
    std::memcpy(dst, folder, f);
    if (slash) dst[f++] = '/';
    std::memcpy(dst + f, name, n + 1);
    return true;
}

static bool samefile(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// ---- Files of the working folder ----

const Accounts systemaccounts = {getpwuid, getgrgid, setpwent, getpwent, endpwent};

bool privategroup(gid_t gid, uid_t uid, const Accounts &db)
{
    // Each lookup may reuse the storage of the one before: what is needed
    // is copied or used up before the next.
    const struct passwd *me = db.userbyid(uid);
    if (!me || !me->pw_name || me->pw_gid != gid) return false;
    const std::string name = me->pw_name;
    const struct group *gr = db.groupbyid(gid);
    if (!gr) return false;
    if (gr->gr_mem)
        for (char *const *m = gr->gr_mem; *m; m++)
            if (name != *m) return false;
    bool alone = true;
    db.rewind();
    while (const struct passwd *pw = db.next())
        if (pw->pw_gid == gid && pw->pw_uid != uid) {
            alone = false;
            break;
        }
    db.close();
    return alone;
}

int trustedlocalfile(const char *path, uid_t uid, const Accounts &db)
{
    struct stat st;
    int fd = openregular(path);
    if (fd < 0) return 0;
    bool known = fstat(fd, &st) == 0;
    close(fd);
    if (!known) return 0;
    if (st.st_uid != uid || (st.st_mode & S_IWOTH)) return -1;
    // Under the common umask 002 the user's files are group-writable; that
    // is harmless when the group is the user's alone.
    if ((st.st_mode & S_IWGRP) && !privategroup(st.st_gid, uid, db)) return -1;
    return 1;
}

int trustedlocalfile(const char *path) { return trustedlocalfile(path, geteuid(), systemaccounts); }

void passedover(const char *path)
{
    static const char why[] = " not read: not yours, or others may write it";
    const size_t n = std::strlen(rcnotice), w = sizeof why - 1;
    if (!*rcnotice) {
        std::snprintf(rcnotice, sizeof rcnotice, "%.200s%s", path, why);
        return;
    }
    // Another file passed over is named beside the first, as far as the
    // note holds it. A "-s" file that could not be read is the likelier
    // surprise: its note stays.
    if (n <= w || std::strcmp(rcnotice + n - w, why) != 0) return;
    const std::string names(rcnotice, n - w);
    if ((", " + names + ", ").find(", " + std::string(path) + ", ") != std::string::npos) return;   // named already
    if (n + 2 + std::strlen(path) < sizeof rcnotice) std::strcpy(rcnotice, (names + ", " + path + why).c_str());
}

std::string startupnotice()
{
    // One status row for both notes: the file passed over explains the
    // settings, so it goes first, and the settings' note joins it when
    // both fit.
    std::string text = rcnotice;
    const std::string settings = settingsnotice();
    if (text.empty()) return settings;
    if (!settings.empty() && (int)(text.size() + 2 + settings.size()) <= COLMAX + 1) text += "; " + settings;
    return text;
}

void showrcnotice(bool await)
{
    const std::string text = startupnotice();
    *rcnotice = 0;
    clearsettingsnotes();
    if (text.empty()) return;
    // The path passed over comes from outside; the settings' note is ours
    // and holds no attributes, so the whole text is shown as it is.
    const std::string shown = outsidetext(text.c_str());
    if (!await) {
        banner(shown.c_str());
        return;
    }
    pressany(shown.c_str());
    droptypeahead();   // the rest of a key of several bytes
}

// The rc file of the working folder is used when it is trusted. When it is
// the home folder's own rc file (qx started at home) it is that file, and is
// read as such without a word.
static bool uselocalrc(const char *local, const char *homerc)
{
    int t = trustedlocalfile(local);
    if (t == 1) return true;
    if (t == -1 && !samefile(local, homerc)) passedover(local);
    return false;
}

// ---- Program location and default names ----

// A name without "/" was found through PATH, not in the working folder, so
// it is looked up there the same way; out (MAXFN bytes) gets the match.
static bool searchpath(const char *name, char *out)
{
    const char *p = std::getenv("PATH");
    if (!p) return false;
    for (;;) {
        const char *end = std::strchr(p, ':');
        size_t n = end ? (size_t)(end - p) : std::strlen(p);
        char dir[MAXFN];
        if (n < sizeof dir) {
            std::memcpy(dir, n ? p : ".", n ? n : 1);
            dir[n ? n : 1] = 0;
            struct stat st;
            if (joinpath(out, dir, name) && stat(out, &st) == 0 && S_ISREG(st.st_mode) &&
                access(out, X_OK) == 0)
                return true;
        }
        if (!end) return false;
        p = end + 1;
    }
}

void getprogramname(char *buf)
{
    char found[MAXFN];
    const char *self = progname;
    if (self && *self && !std::strchr(self, '/')) self = searchpath(self, found) ? found : nullptr;
    const char *tries[] = {self, "/bin/qx", "/usr/local/bin/qx"};
    for (const char *t : tries)
        if (t && *t && realpath(t, buf)) return;
    std::strcpy(buf, "/usr/local/lib/qxe/qx");
}

void setfiledefaults()
{
    char work[MAXFN];
    const char *home = homefolder();

    joinpath(work, home, "qx-dump.key");
    setpath(&DUMPKEY, work);
    setpath(&QXMACROS, "./qx-macro.key");
    joinpath(work, home, ".qxrc");
    setpath(&USERFILE, uselocalrc("./.qxrc", work) ? "./.qxrc" : work);

    // The program's path is absolute: its folder is the support folder.
    getprogramname(work);
    if (!SRCDIR) setpath(&SRCDIR, folderof(work).c_str());

    for (const UnixName &u : unixnames) {
        joinpath(work, SRCDIR, u.basename);
        setpath(u.target, work);
    }
}

// ---- Switches ----

const char *fpick(const char *sw, const char *word)
{
    while (*word == ' ') word++;
    if (std::strncmp(word, sw, std::strlen(sw)) != 0) return "";
    const char *colon = skipto(":", word);
    return *colon ? colon + 1 : "";
}

void grabtoken(char *dst, const char *value)
{
    int n = 0;
    while (n < 127 && value[n] && value[n] != ' ') {
        dst[n] = value[n];
        n++;
    }
    dst[n] = 0;
}

int nextswitchword(const char *sw, const char **pos, char *dst)
{
    const char *p = *pos;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char *v = fpick(sw, p);
        while (*p && *p != ' ') p++;
        if (*v) {
            grabtoken(dst, v);
            if (*dst) {
                *pos = p;
                return 1;
            }
        }
    }
    *pos = p;
    return 0;
}

// A support directory too long to make its files' paths from is refused.
static void takesrcdir(const char *value, int *flag)
{
    if (!*value || std::strlen(value) + 1 + LONGESTSUPPORTNAME >= (size_t)MAXFN) return;
    setpath(&SRCDIR, value);
    *flag = 1;
}

// The first "-s" file passed over for being no regular file, told when
// no "-s" file could be read.
static char notregularset[MAXFN];

static void takesetfile(const char *value, int *loaded)
{
    if (!*value || *loaded) return;
    *loaded = loadrc(value);
    if (*loaded)
        setpath(&USERFILE, value);
    else if (!*notregularset && notregular(value))
        strnzcpy(notregularset, value, MYmin((int)std::strlen(value), MAXFN - 1));
}

void getsetupsDIR(const char *word, int *flag) { takesrcdir(fpick("-d", word), flag); }

void getsetupsSET(const char *word, int *loaded) { takesetfile(fpick("-s", word), loaded); }

static const char *einit()
{
    const char *e = std::getenv("QXEINIT");
    return e ? e : "";
}

// ---- Start-up ----

void resetrcfile()
{
    *rcnotice = 0;
    *notregularset = 0;
    // No user file is known until start-up names it: nothing written
    // before that can land in one.
    for (char **g : {&USERFILE, &DUMPKEY, &QXMACROS}) {
        std::free(*g);
        *g = nullptr;
    }
}

void loadinifile(int argc, char **argv)
{
    for (char **g : {&SRCDIR, &USERFILE, &DUMPKEY, &QXMACROS}) {
        std::free(*g);
        *g = nullptr;
    }
    *rcnotice = 0;
    *notregularset = 0;

    int flag = 0;
    for (int i = 1; i < argc; i++) getsetupsDIR(argv[i], &flag);
    char tok[128];
    if (!SRCDIR || !*SRCDIR)
        for (const char *p = einit(); nextswitchword("-d", &p, tok);) takesrcdir(tok, &flag);

    setfiledefaults();

    int loaded = 0;
    for (int i = 1; i < argc; i++) getsetupsSET(argv[i], &loaded);
    if (!loaded)
        for (const char *p = einit(); !loaded && nextswitchword("-s", &p, tok);) takesetfile(tok, &loaded);
    if (loaded) return;
    if (*notregularset)
        std::snprintf(rcnotice, sizeof rcnotice, "%.200s not read: not a regular file", notregularset);

    char local[MAXFN];
    joinpath(local, ".", basenameof(USERFILE));
    if (*USERFILE && uselocalrc(local, USERFILE)) {
        loadrc(local);
        return;
    }
    if (loadrc(USERFILE)) return;
    // First run: the system rc file's settings, and a copy of it as the
    // user's own rc file from now on.
    loadrc(SYSUSERFILE);
    CreateFILEcopy(SYSUSERFILE, USERFILE);
}

// ---- The rc file ----

// Lines that the key-map reader or the Tools menu take are never settings,
// even when they start with the letters of a key ("kill=", "foreign=").
static bool otherreaders(const char *s)
{
    static const char *const words[] = {"key=", "kill=", "macro=", "foreign=", "browser=", "tool="};
    for (const char *w : words)
        if (std::strstr(s, w)) return true;
    return false;
}

int loadrc(const char *path)
{
    FILE *f = fopenregular(path, RCFILEMOST);
    if (!f) return 0;
    char buf[512];
    while (fgetLN(buf, f) != -1) {
        if (*buf == ';' || *buf == '#' || otherreaders(buf)) continue;
        const char *eq = std::strchr(buf, '=');
        if (eq) setsetting(buf, atoiwrapped(eq + 1));   // keeps the old value when out of range
    }
    std::fclose(f);
    return 1;
}

int CreateFILEcopy(const char *src, const char *dst)
{
    if (std::strcmp(src, dst) == 0) return 0;
    FILE *in = fopenregular(src, RCFILEMOST);
    if (!in) return 0;
    // Never over an existing file, not even one that cannot be read, nor
    // through a symbolic link. Not group-writable whatever the umask, so
    // the copy passes the check of a working folder's files.
    int fd = open(dst, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0644);
    FILE *out = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!out) {
        if (fd >= 0) close(fd);
        std::fclose(in);
        return 0;
    }
    char buf[512];
    int ok = 1;
    while (ok && fgetLN(buf, in) != -1) ok = fputsline(buf, out);
    if (std::ferror(in)) ok = 0;
    std::fclose(in);
    std::fclose(out);
    // A copy cut short would be taken for the user's whole rc file.
    if (!ok) unlink(dst);
    return ok;
}

int queryLocalQxSet()
{
    if (!USERFILE) return 0;
    // The folder of the file shown last, where a local rc file belongs.
    std::vector<char> room(scratchsize());
    char *path = room.data();
    const char *base = basenameof(USERFILE);
    if (!joinpath(path, cwd(), base)) return 0;
    if (classify(path) == READ_OK) return 1;
    if (!getyesno("Create local .qxrc")) return 0;
    if (!CreateFILEcopy(USERFILE, path)) return 0;
    setpath(&USERFILE, path);
    return 1;
}

// ---- Line reader and writer ----

int fgetLN(char *buf, FILE *f)
{
    int n = 0, c = 0;
    while (n < 511 && (c = std::getc(f)) != EOF && c != '\n') buf[n++] = (char)c;
    // A last line without its line feed is still a line, but not one cut
    // short by a failed read or the reader's bound.
    if (c == EOF && (n == 0 || std::ferror(f))) {
        *buf = 0;
        return -1;
    }
    if (n > 0 && buf[n - 1] == '\r') n--;
    buf[n] = 0;
    return n + 1;
}

int fputsline(const char *text, FILE *f)
{
    int fd = fileno(f);
    ssize_t n = (ssize_t)std::strlen(text);
    return write(fd, text, n) == n && write(fd, "\n", 1) == 1;
}

}  // namespace qx
