// Saving files and backups.
#include "engine/files/saving.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/dialogs/browser.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/files/loading.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

const char QXBACKUPS[] = "QXbackups";
int stattmp;

// ---- The line writer ----

// A line end's bytes.
struct EndBytes {
    char b[2];
    int n = 0;
};

static struct {
    int used;       // bytes waiting in the buffer
    int good;       // no write has failed
    int pending;    // the last line written still owes its line end, `owed`
    int any;        // a line has been written
    LineMarks before;   // the marks of the line before, written or not
    EndBytes type;      // the line end of the file's type
    EndBytes owed;
} out;

// The bytes of a line end; END_FILE is the file type's.
static EndBytes endbytes(unsigned char end)
{
    EndBytes e;
    switch (end) {
    case END_FILE: return out.type;
    case END_CRLF: e.b[e.n++] = '\r'; e.b[e.n++] = '\n'; break;
    case END_CR: e.b[e.n++] = '\r'; break;
    case END_CRNUL: e.b[e.n++] = '\r'; e.b[e.n++] = 0; break;
    case END_NUL: e.b[e.n++] = 0; break;
    default: e.b[e.n++] = '\n'; break;
    }
    return e;
}

static bool flushbuffer(int fd)
{
    if (out.used > 0 && ewrite(fd, savebuf, out.used) != out.used) out.good = 0;
    out.used = 0;
    return out.good;
}

static bool put(int fd, const char *s, int n)
{
    if (out.used + n > HEADROOM && !flushbuffer(fd)) return false;
    if (n > HEADROOM) {
        if (ewrite(fd, s, n) != n) out.good = 0;
        return out.good;
    }
    std::memcpy(savebuf + out.used, s, n);
    out.used += n;
    if (out.used >= SIZEBLOCK) return flushbuffer(fd);
    return true;
}

int unload(int fd, const char *from, const char *to)
{
    if (!from && !to) {
        // Flush, then make sure the data is on the disk.
        if (!out.good) {
            close(fd);
            return 0;
        }
        if (out.pending && !put(fd, out.owed.b, out.owed.n)) {
            close(fd);
            return 0;
        }
        out.pending = 0;
        flushbuffer(fd);
        if (stattmp && fchmod(fd, stattmp) != 0) out.good = 0;
        if (fsync(fd) != 0 && errno != EINVAL) out.good = 0;
        if (close(fd) != 0) out.good = 0;
        return out.good;
    }
    if (fd < 0) {
        out.used = 0;
        out.good = 1;
        out.pending = out.any = 0;
        out.before = {};
        out.type = endbytes(endoftype(outtexttype));
        return 1;
    }
    if (!out.good) return 0;
    for (const char *l = from; l <= to;) {
        int n = (int)std::strlen(l);
        const char *next = l + n + 1;
        const LineMarks mark = storedmarks(l);
        const char *text = storedtext(l);
        n -= (int)(text - l);
        // A piece of a line too long for the editor goes back onto the line
        // it was cut from, and onto no other; a bookmark line is never
        // written, and nothing is joined across it. Each line ends with its
        // own line end, joined pieces with the last one's.
        const bool joined = out.any && joinsafter(out.before, mark, n);
        if (!(mark.bits & MARK_BOOKMARK)) {
            if (out.pending && !joined && !put(fd, out.owed.b, out.owed.n)) return 0;
            if (!put(fd, text, n)) return 0;
            out.owed = endbytes(mark.end);
            out.pending = out.any = 1;
        }
        out.before = mark;
        l = next;
    }
    return 1;
}

// One screen row, written as the line store would keep it.
static bool unloadrow(int fd, int r)
{
    const char *s = storedform(line[r]);
    return unload(fd, s, s + std::strlen(s)) != 0;
}

// The screen rows are written where they stand, between the two stacks, so
// a save needs neither room in the line store nor a free block.
static bool unloadrows(int fd)
{
    // Rows packed into the stacks (while a file is read into this one) are
    // written from there.
    if (rowsinstore) return true;
    for (int r = 0; r <= ROWMAX; r++)
        if (rowreal(r) && !unloadrow(fd, r)) return false;
    return true;
}

int FILEtoDISK(int fd)
{
    int L = finfo[curfile].lowblocks;
    unload(-1, "", nullptr);
    for (int i = 0;; i++) {
        if (i == L) {
            if (!unload(fd, bufbase, lbuf) || !unloadrows(fd) || !unload(fd, hbuf, ebuf - 1)) break;
        }
        int p = getmeminfoindex(curfile, i);
        if (p < 0) break;
        const char *b = getmemblock(meminfo[p].block);
        if (!unload(fd, b, b + meminfo[p].bytes - 1)) break;
    }
    return unload(fd, nullptr, nullptr);
}

// ---- Names, modes and folders ----

static bool taken(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

int maketempfilename(char *path)
{
    char *base = path + (basenameof(path) - path);
    if (*base == '.') *base = '#';
    // Room for the dot and four hex digits.
    if (std::strlen(path) > MAXFN - 10) path[MAXFN - 10] = 0;
    char *suffix = path + std::strlen(path);
    *suffix++ = '.';
    // A name is free only when nothing at all stands there, so no earlier
    // backup is ever replaced.
    for (int i = 0; i <= 0xFFFE; i++) {
        char *p = char2asciiBASE((unsigned char)(i >> 8), suffix, 16, 0) - 1;
        char2asciiBASE((unsigned char)(i & 0xFF), p, 16, 0);
        if (!taken(path)) break;
    }
    return 0;
}

int exists(char *path)
{
    // No question about what no save replaces: the save refuses it and
    // says what it is.
    if (classify(path) != READ_OK || notregularkind(path)) return 0;
    std::string q = outsidetext(path) + " exists. Overwrite?";
    if (getyesno(q.c_str())) return 0;
    statblank = 1;
    lcount();
    *path = 0;
    return 1;
}

// A file that did not exist gets the mode of any new file: 0666 less the
// umask.
int modeSetup(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0) {
        stattmp = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        stattmp = 0666 & ~mask;
    }
    return 0;
}

int modeFix(const char *path)
{
    if (stattmp) chmod(path, stattmp);
    return 0;
}

void getbackupfname(char *dst)
{
    if (BACKUPS == 0) {
        *dst = 0;
        return;
    }
    // The home folder's is shown as it is used.
    std::string f = BACKUPS == 2 ? std::string("./") + QXBACKUPS : backupfolder();
    strncpy(dst, f.c_str(), MAXFN - 1);
}

void setbackups()
{
    BACKUPS = (BACKUPS + 1) % 3;
    char folder[MAXFN];
    getbackupfname(folder);
    std::string msg = "Backups->" + (BACKUPS ? outsidetext(folder) : std::string("OFF"));
    banner(msg.c_str());
}

// The backup folder of the current mode; an existing folder is left as it
// is, a new one is made for the owner only.
std::string backupfolder()
{
    std::string f;
    if (BACKUPS == 2) {
        f = cwd();
        if (f.empty()) f = ".";
        if (f.back() != '/') f += "/";
    } else {
        f = homefolder();
        f += "/";
    }
    f += QXBACKUPS;
    return f;
}

static void makefolderof(const std::string &path)
{
    std::string dir = folderof(path.c_str());
    if (!dir.empty()) mkdir(dir.c_str(), 0700);
}

// Copies from to a new file to, with from's mode. True when the copy is
// whole and on disk; a failure leaves no file to.
static bool copyfile(const char *from, const char *to)
{
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    int mode = fstat(in, &st) == 0 ? (st.st_mode & 07777) : 0600;
    int outfd = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (outfd < 0) {
        close(in);
        return false;
    }
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        int n = eread(in, buf.data(), (int)buf.size());
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (ewrite(outfd, buf.data(), n) != n) {
            ok = false;
            break;
        }
    }
    close(in);
    if (fsync(outfd) != 0 && errno != EINVAL) ok = false;
    if (close(outfd) != 0) ok = false;
    if (!ok) unlink(to);
    return ok;
}

// Copies from to a new file to and removes from: a rename that cannot cross
// file systems. True when done; a failure leaves from as it was.
static bool copyandremove(const char *from, const char *to)
{
    if (!copyfile(from, to)) return false;
    unlink(from);
    return true;
}

// rename, or the copy where the two names lie on different file systems.
static bool moveto(const char *from, const char *to)
{
    if (rename(from, to) == 0) return true;
    if (errno == EXDEV) return copyandremove(from, to);
    return false;
}

// The first free backup name for a file of base name base in the backup
// folder of the current mode, which is made when missing.
static std::string backupname(const char *base)
{
    std::string folder = backupfolder();
    mkdir(folder.c_str(), 0700);
    std::string backup = folder + "/" + base;
    std::vector<char> bname(MAXFN + 8, 0);
    strncpy(bname.data(), backup.c_str(), MAXFN - 1);
    maketempfilename(bname.data());
    return bname.data();
}

bool backupcopy(const char *path, const char *name)
{
    if (BACKUPS == 0) return false;
    // A second name for the same file where the folder lies on its file
    // system, else a copy; never a name taken already.
    for (int tries = 0; tries < 8; tries++) {
        std::string backup = backupname(basenameof(name));
        if (link(path, backup.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (copyfile(path, backup.c_str())) return true;
        struct stat st;
        if (lstat(backup.c_str(), &st) != 0) return false;   // not a name taken meanwhile
    }
    return false;
}

// ---- Writing ----

static void clearstatus()
{
    putcursor(-1, 0);
    eraseol();
}

static void report(const std::vector<std::string> &lines)
{
    clearlines(0);
    int r = 0;
    for (const std::string &l : lines) {
        putcursor(r++, 0);
        xPrint(l.c_str());
    }
}

// Where a save writes: the name itself, or for a symbolic link the file
// it leads to, so the link stays a link and its file gets the text and the
// backup. Empty after a report when the link leads nowhere.
static std::string savetarget(const char *name)
{
    struct stat st;
    if (lstat(name, &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    if (char *real = realpath(name, nullptr)) {
        std::string r = real;
        std::free(real);
        return r;
    }
    int e = errno;
    std::string link = "The link " + std::string(name);
    std::string why = e == ENOENT ? " points to a missing file."
                      : e == ELOOP ? " leads round in a loop."
                                   : std::string(" can't be followed: ") + std::strerror(e);
    report({link + why, "Nothing was saved; the link is unchanged."});
    return "";
}

// The user may not write the file, although its folder lets it be
// replaced. Write bits are what count for root too.
static bool readonly(const char *path, const struct stat &st)
{
    if (geteuid() == 0) return !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
    return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0;
}

// The old version of a file whose backup could not be made stays in its
// placeholder beside the file; that is said once, and later saves of the
// file keep no more of them while that one is there.
static std::map<std::string, std::string> keptold;

UnfinishedSave unfinishedsave;

void resetsaving()
{
    unfinishedsave = {};
    out = {};
    keptold.clear();
    stattmp = 0;
}

static void nobackup(const std::string &real, const std::string &ph, bool hadold)
{
    auto it = keptold.find(real);
    if (!hadold || (it != keptold.end() && taken(it->second.c_str()))) {
        unlink(ph.c_str());
        return;
    }
    keptold[real] = ph;
    bellpressany(("No backup made: old version kept as " + outsidetext(ph.c_str())).c_str());
}

// ---- writeFile, step by step ----

// Where a step of the save leads: on to the next step, back to the start
// (another name, or the second attempt in /tmp/), or to one of the ends.
enum class Step { next, again, saved, nothing, failed };

// One save across its attempts.
struct Save {
    char *name;              // the caller's buffer: the name the text is saved under
    std::string given;       // the name as it came: a cancelled prompt leaves it
    bool retry = false;      // the second attempt, which writes in /tmp/
    bool warned = false;     // the warning on NUL line ends was accepted
    bool prompted = false;   // the name was chosen at the prompt, which asked about replacing
    bool replacing = false;  // what stands at the target is replaced as it stands, not kept
    std::string checked;     // the target the questions were asked for
    std::string target;      // where the text goes
    Readable found = READ_NONE;   // what stood at the target before the save
    std::string temporary;   // the file that holds the new text until it is swapped in
    std::string placeholder; // the name the old version moves to
    bool haveplaceholder = false;
    bool movedold = false;   // the old version is in the placeholder
};

// mkstemp on path + "qxXXXXXX"; path becomes the name made. The descriptor,
// or -1.
static int makeunique(std::string &path)
{
    path += "qxXXXXXX";
    std::vector<char> buf(path.begin(), path.end());
    buf.push_back(0);
    int fd = mkstemp(buf.data());
    path = buf.data();
    return fd;
}

// A name that stands for a file, or the prompt for one; a binary output
// type is confirmed once.
static Step choosename(Save &s)
{
    if (!isfilename(s.name)) {
        bell();
        char chosen[MAXFN] = "";
        // A folder is no name to write under (nothing can replace it): the
        // name is asked again, starting from that folder. The same folder
        // given again ends the question as a cancel does, so an answer that
        // never changes (a macro, a script) cannot keep it asking.
        std::string folder;
        int named;
        while ((named = getfname("Enter output file name: ", chosen)) && isadir(chosen)) {
            if (folder == chosen) {
                named = 0;
                break;
            }
            folder = chosen;
        }
        if (!named || exists(chosen)) {
            strncpy(s.name, s.given.c_str(), MAXFN - 1);
            return Step::nothing;
        }
        strncpy(s.name, chosen, MAXFN - 1);
        s.prompted = true;
        // What the slot knew of a file it saved to before is no longer
        // what its name stands for.
        if (s.name == sysfile) forgetdisk(curfile);
    } else if (outtexttype == TYPE_BINARY && !s.warned) {
        const char *lines[5] = {"      **WARNING**", "Binary output file type", "writes null (0) instead",
                                "of record delimiters cr", "(0x0D) and lf (0x0A)."};
        WarningMessage(lines, 5);
        int yes = getyesno("Proceed");
        closehelpsheet();
        if (!yes) return Step::failed;
        s.warned = true;
    }
    return Step::next;
}

// The file the current slot's saves go to, as opposed to a copy under
// another name.
static bool ownfile(const char *name) { return std::strcmp(name, sysfile) == 0; }

// The target, and the questions about replacing what stands there, asked
// once for each target before anything is written.
static Step checktarget(Save &s)
{
    const char *name = s.name;
    s.target = savetarget(name);
    if (s.target.empty()) return Step::failed;
    // A device, a FIFO or a folder is never replaced by a file, whatever
    // the answers: the rename would put a plain file where /dev/null or a
    // pipe stood.
    if (const char *what = notregularkind(s.target.c_str())) {
        const std::string how = s.target == name ? " is " : " leads to ";
        report({std::string(name) + how + what + ".", "Nothing was saved; it is unchanged."});
        return Step::failed;
    }
    s.found = classify(s.target.c_str());
    if (s.target != s.checked) {
        s.checked = s.target;
        s.replacing = false;
        if (!s.prompted && ownfile(name) && diskchanged(curfile, name)) {
            // Another program wrote the file since it was read or saved
            // here: its text would go without a word.
            std::string q = outsidetext(name) + " changed on disk since it was read. Replace it";
            if (!getyesno(q.c_str())) {
                report({"Disk file " + std::string(name) + " is unchanged."});
                return Step::failed;
            }
        }
        struct stat st;
        bool there = lstat(s.target.c_str(), &st) == 0;
        const FileInfo &f = finfo[curfile];
        if (there && f.partial && st.st_dev == f.partdev && st.st_ino == f.partino) {
            // Only a part of this very file was read: put in its place,
            // the text would cut the file short.
            std::string q = "Only a part of " + outsidetext(name) + " was read. Replace it";
            if (!getyesno(q.c_str())) {
                report({"Disk file " + std::string(name) + " is unchanged."});
                return Step::failed;
            }
        }
        if (there && (s.found != READ_OK || !S_ISREG(st.st_mode))) {
            // A file that cannot be read is not replaced without asking,
            // and asking comes before anything is written or reported as
            // saved.
            std::string q = outsidetext(name) + " can't be read. Replace it";
            if (!getyesno(q.c_str())) {
                report({"Disk file " + std::string(name) + " is unchanged."});
                return Step::failed;
            }
            s.replacing = true;
        } else if (there && readonly(s.target.c_str(), st)) {
            std::string q = outsidetext(name) + " is read-only. Replace it";
            if (!getyesno(q.c_str())) return Step::nothing;
        }
    }
    if (s.replacing) s.found = READ_NONE;   // replaced as it stands, not kept
    return Step::next;
}

// The whole text into a new temporary file beside the target (in /tmp/ on
// the second attempt). A failed write starts the save over once.
static Step writetemporary(Save &s)
{
    const char *name = s.name;
    modeSetup(s.target.c_str());
    clearstatus();
    s.temporary = s.retry ? std::string(TEMPFOLDER) : folderof(s.target.c_str());
    int fd = makeunique(s.temporary);
    if (fd < 0) {
        bellpressany(("Can't open to write: " + outsidetext(s.temporary.c_str())).c_str());
        strcpy(s.name, UNTITLED);
        return Step::again;
    }
    banner(("Saving: " + outsidetext(name)).c_str());
    // The waits below can end in an end signal, which then knows the file.
    unfinishedsave = {s.temporary, curfile};
    int ok = FILEtoDISK(fd);
    getReturn2lines(outsidetext(name).c_str(), ok ? "File saved " : "File not saved ");
    clrcon();
    if (!ok) {
        bellpressany("File not saved");
        if (!s.retry) {
            unlink(s.temporary.c_str());
            s.retry = true;
            return Step::again;
        }
    }
    if (!ok || s.retry) {
        report({"Out of disk space:", "The edited file has been partially saved in " + s.temporary,
                "Disk file " + std::string(name) + " is unchanged."});
        bell();
        return Step::failed;
    }
    return Step::next;
}

// The old version to a placeholder beside it, the temporary file to the
// target's name. A failure puts the old version back.
static Step swapin(Save &s)
{
    const char *name = s.name, *target = s.target.c_str();
    s.placeholder = folderof(target);
    int pfd = makeunique(s.placeholder);
    s.haveplaceholder = pfd >= 0;
    if (pfd >= 0) close(pfd);
    const char *ph = s.placeholder.c_str();
    s.movedold = false;
    if (s.found == READ_OK) {
        s.movedold = s.haveplaceholder && rename(target, ph) == 0;
        if (!s.movedold) {
            if (s.haveplaceholder) unlink(ph);
            report({"Original file " + std::string(name), "Could not be renamed to " + s.placeholder,
                    "The file was saved as: " + s.temporary, "Disk file " + std::string(name) + " is unchanged."});
            return Step::failed;
        }
    }
    if (rename(s.temporary.c_str(), target) != 0) {
        // The old file goes back under its name.
        bool back = !s.movedold || rename(ph, target) == 0;
        if (!s.movedold && s.haveplaceholder) unlink(ph);
        std::vector<std::string> lines = {"The file was saved as: " + s.temporary};
        if (back) lines.push_back("Disk file " + std::string(name) + " is unchanged.");
        else lines.push_back("Original file is now " + s.placeholder);
        report(lines);
        return Step::failed;
    }
    return Step::next;
}

// The text is in place: whatever happens to the old version now, this is
// a save. The placeholder goes to the backup folder, or away.
static Step keepbackup(Save &s)
{
    if (!s.haveplaceholder) return Step::saved;
    const char *ph = s.placeholder.c_str();
    if (BACKUPS == 0) {
        unlink(ph);
        return Step::saved;
    }
    std::string backup = backupname(basenameof(s.target.c_str()));
    if (classify(ph) == READ_OK && !moveto(ph, backup.c_str())) {
        makefolderof(backup);
        if (!moveto(ph, backup.c_str())) nobackup(s.target, s.placeholder, s.movedold);
    }
    return Step::saved;
}

// How a save ends on the screen, and its result.
static SaveResult ending(Step step)
{
    if (step == Step::failed) {
        pressany();
        drawall();
        return SAVE_FAILED;
    }
    statblank = 1;
    lcount();
    return step == Step::saved ? SAVE_DONE : SAVE_NOTHING;
}

SaveResult writeFile(char *name)
{
    Save s;
    s.name = name;
    s.given = name;
    for (;;) {
        clearstatus();
        Step step = choosename(s);
        if (step == Step::next) step = checktarget(s);
        if (step == Step::next) step = writetemporary(s);
        if (step == Step::next) step = swapin(s);
        unfinishedsave = {};   // under the file's name now, or named in a report
        if (step == Step::next) step = keepbackup(s);
        // What the file is now is what the next save compares with.
        if (step == Step::saved && ownfile(s.name)) notedisk(curfile, s.name);
        if (step != Step::again) return ending(step);
    }
}

SaveResult savecurrent()
{
    SaveResult r = writeFile(sysfile);
    if (r == SAVE_DONE && curfile != 0) {
        const char *old = finfo[curfile].name;
        if (!old || std::strcmp(sysfile, old)) renameslot(curfile, sysfile);
        fiddle = 0;
        finfo[curfile].dirty = 0;
    }
    return r;
}

// ---- Commands ----

TailCall writeunderenter()
{
    savefinfo(fiddle);
    if (!*sysv) return Tail::leave;
    char name[MAXFN];
    strncpy(name, sysv, MAXFN - 1);
    if (exists(name)) return Tail::none;
    if (writeFile(name) == SAVE_FAILED) return Tail::redraw;
    return Tail::none;
}

TailCall savecommand()
{
    if (savecurrent() == SAVE_FAILED) return Tail::redraw;
    return Tail::none;
}

TailCall savecopycommand()
{
    const char *cur = finfo[curfile].name ? finfo[curfile].name : "";
    std::string orig = cur;
    strncpy(sysv, cur, MAXFN - 1);
    {
        // The question stands on the row above the prompt, which the
        // prompt's shorter window lends it: counted from the terminal's
        // foot, it is painted again with the prompt after a stop or a resize.
        auto question = [] {
            putcursor(ROWMAX + rowslent - 1, 0);
            xPrint("Save a copy to file name: ");
            eraseol();
        };
        Waiting asked(question);
        do {
            question();
            getfnameSaveas("", sysv);
        } while (*sysv && isadir(sysv));
    }
    if (orig == sysv) return Tail::status;
    if (exists(sysv)) return Tail::none;
    writeFile(sysv);
    return Tail::none;
}

TailCall savesuspendcommand()
{
    if (fiddle) {
        SaveResult r = writeFile(sysfile);
        if (r == SAVE_FAILED) return Tail::redraw;
        if (r == SAVE_NOTHING) return Tail::none;
        fiddle = 0;
        finfo[curfile].dirty = 0;
    }
    return Tail::leave;
}

TailCall backupmodescommand()
{
    setbackups();
    return Tail::cursor;
}

}  // namespace qx
