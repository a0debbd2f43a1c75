// Saving files and backups.
#include "engine/saving.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

const char QXBACKUPS[] = "QXbackups";
int stattmp;

// ---- The line writer ----

static struct {
    int used;       // bytes waiting in the buffer
    int good;       // no write has failed
    int pending;    // the last line written still owes its line end
    int any;        // a line has been written
    char end[2];
    int endlen;
} out;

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
        if (out.pending && !put(fd, out.end, out.endlen)) {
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
        out.endlen = 0;
        if (outtexttype == 1) out.end[out.endlen++] = '\r';
        out.end[out.endlen++] = outtexttype == 2 ? '\r' : outtexttype == 4 ? 0 : '\n';
        return 1;
    }
    if (!out.good) return 0;
    for (const char *l = from; l <= to;) {
        int n = (int)std::strlen(l);
        const char *next = l + n + 1;
        LineMark mark = storedmark(l);
        const char *text = storedtext(l);
        n -= (int)(text - l);
        if (mark == LineMark::cut && out.any) {
            // A piece of a line too long for the editor, cut when the file
            // was read: it goes back onto its line, without its 0x02.
            if (!put(fd, text + 1, n - 1)) return 0;
            out.pending = 1;
        } else if (mark != LineMark::bookmark) {
            if (out.pending && !put(fd, out.end, out.endlen)) return 0;
            if (!put(fd, text, n)) return 0;
            out.pending = out.any = 1;
        }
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

static std::string folderof(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    return slash ? std::string(name, slash + 1 - name) : std::string();
}

static const char *basename_(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

static bool taken(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

int maketempfilename(char *path)
{
    char *base = const_cast<char *>(basename_(path));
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

int classify(const char *path)
{
    // Without waiting, so a pipe without a writer cannot stall, and
    // without taking a terminal for the controlling one.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    int r = isatty(fd) ? 2 : 1;
    close(fd);
    return r;
}

int exists(char *path)
{
    if (classify(path) != 1) return 0;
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

int mymkdir(const char *path) { return mkdir(path, 0777); }

void getbackupfname(char *dst)
{
    if (BACKUPS == 0) {
        *dst = 0;
        return;
    }
    const char *home = getenv("HOME");
    std::string f = BACKUPS == 2 ? std::string(".") : std::string(home ? home : ".");
    f += "/";
    f += QXBACKUPS;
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
        const char *home = getenv("HOME");
        f = home && *home ? home : ".";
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

// Copies from to a new file to and removes from: a rename that cannot cross
// file systems.
static int copyandremove(const char *from, const char *to)
{
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return -1;
    struct stat st;
    int mode = fstat(in, &st) == 0 ? (st.st_mode & 07777) : 0600;
    int outfd = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (outfd < 0) {
        close(in);
        return -1;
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
    if (!ok) {
        unlink(to);
        return -1;
    }
    unlink(from);
    return 0;
}

static int moveto(const char *from, const char *to)
{
    if (rename(from, to) == 0) return 0;
    if (errno == EXDEV) return copyandremove(from, to);
    return -1;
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

static int failend()
{
    pressany();
    drawall();
    return -1;
}

static bool isnamed(const char *name) { return *name && std::strcmp(name, NOTEPAD) && std::strcmp(name, UNTITLED); }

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

static int savedone()
{
    statblank = 1;
    lcount();
    return 1;
}

int writeFile(char *name)
{
    // A cancelled name prompt leaves the name as it came.
    const std::string given = name;
    int retry = 0;
    bool warned = false, replacing = false;
    std::string checked;   // the file the questions below were asked for
    for (;;) {
        clearstatus();
        if (!isnamed(name)) {
            bell();
            char chosen[MAXFN] = "";
            if (!getfname("Enter output file name: ", chosen) || exists(chosen)) {
                strncpy(name, given.c_str(), MAXFN - 1);
                statblank = 1;
                lcount();
                return 0;
            }
            strncpy(name, chosen, MAXFN - 1);
        } else if (outtexttype == 4 && !warned) {
            const char *lines[5] = {"      **WARNING**", "Binary output file type", "writes null (0) instead",
                                    "of record delimiters cr", "(0x0D) and lf (0x0A)."};
            WarningMessage(lines, 5);
            int yes = getyesno("Proceed");
            closehelpsheet();
            if (!yes) return failend();
            warned = true;
        }
        const std::string real = savetarget(name);
        if (real.empty()) return failend();
        int kind = classify(real.c_str());
        if (real != checked) {
            checked = real;
            replacing = false;
            struct stat st;
            bool there = lstat(real.c_str(), &st) == 0;
            if (there && (kind != 1 || !S_ISREG(st.st_mode))) {
                // Something that cannot be read or is no plain file is not
                // replaced without asking, and asking comes before anything
                // is written or reported as saved.
                std::string q = outsidetext(name) + " can't be read. Replace it";
                if (!getyesno(q.c_str())) {
                    report({"Disk file " + std::string(name) + " is unchanged."});
                    return failend();
                }
                replacing = true;
            } else if (there && readonly(real.c_str(), st)) {
                std::string q = outsidetext(name) + " is read-only. Replace it";
                if (!getyesno(q.c_str())) {
                    statblank = 1;
                    lcount();
                    return 0;
                }
            }
        }
        if (replacing) kind = 0;   // replaced as it stands, not kept
        modeSetup(real.c_str());
        clearstatus();
        std::string tmp = (retry ? std::string("/tmp/") : folderof(real.c_str())) + "qxXXXXXX";
        std::vector<char> tmpname(tmp.begin(), tmp.end());
        tmpname.push_back(0);
        int fd = mkstemp(tmpname.data());
        tmp = tmpname.data();
        if (fd < 0) {
            bellpressany(("Can't open to write: " + outsidetext(tmp.c_str())).c_str());
            strcpy(name, UNTITLED);
            continue;
        }
        banner(("Saving: " + outsidetext(name)).c_str());
        int ok = FILEtoDISK(fd);
        getReturn2lines(outsidetext(name).c_str(), ok ? "File saved " : "File not saved ");
        clrcon();
        if (!ok) {
            bellpressany("File not saved");
            if (!retry) {
                unlink(tmp.c_str());
                retry = 1;
                continue;
            }
        }
        if (!ok || retry) {
            report({"Out of disk space:", "The edited file has been partially saved in " + tmp,
                    "Disk file " + std::string(name) + " is unchanged."});
            bell();
            return failend();
        }
        std::string ph = folderof(real.c_str()) + "qxXXXXXX";
        std::vector<char> phname(ph.begin(), ph.end());
        phname.push_back(0);
        int pfd = mkstemp(phname.data());
        ph = phname.data();
        if (pfd >= 0) close(pfd);
        bool moved = false;
        if (kind == 1) {
            moved = pfd >= 0 && rename(real.c_str(), ph.c_str()) == 0;
            if (!moved) {
                if (pfd >= 0) unlink(ph.c_str());
                report({"Original file " + std::string(name), "Could not be renamed to " + ph,
                        "The file was saved as: " + tmp, "Disk file " + std::string(name) + " is unchanged."});
                return failend();
            }
        }
        if (rename(tmp.c_str(), real.c_str()) != 0) {
            // The old file goes back under its name.
            bool back = !moved || rename(ph.c_str(), real.c_str()) == 0;
            if (!moved && pfd >= 0) unlink(ph.c_str());
            std::vector<std::string> lines = {"The file was saved as: " + tmp};
            if (back) lines.push_back("Disk file " + std::string(name) + " is unchanged.");
            else lines.push_back("Original file is now " + ph);
            report(lines);
            return failend();
        }
        // The text is in place: whatever happens to the old version, this
        // is a save.
        if (pfd < 0) return savedone();
        if (BACKUPS == 0) {
            unlink(ph.c_str());
            return savedone();
        }
        std::string folder = backupfolder();
        mkdir(folder.c_str(), 0700);
        std::string backup = folder + "/" + basename_(real.c_str());
        std::vector<char> bname(MAXFN + 8, 0);
        strncpy(bname.data(), backup.c_str(), MAXFN - 1);
        maketempfilename(bname.data());
        backup = bname.data();
        if (classify(ph.c_str()) == 1 && moveto(ph.c_str(), backup.c_str()) != 0) {
            makefolderof(backup);
            if (moveto(ph.c_str(), backup.c_str()) != 0) nobackup(real, ph, moved);
        }
        return savedone();
    }
}

int savecurrent()
{
    int r = writeFile(sysfile);
    if (r == 1 && curfile != 0) {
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
    if (writeFile(name) == -1) return Tail::redraw;
    return Tail::none;
}

TailCall savecommand()
{
    if (savecurrent() == -1) return Tail::redraw;
    return Tail::none;
}

TailCall savecopycommand()
{
    const char *cur = finfo[curfile].name ? finfo[curfile].name : "";
    std::string orig = cur;
    strncpy(sysv, cur, MAXFN - 1);
    do {
        putcursor(ROWMAX - 1, 0);
        xPrint("Save a copy to file name: ");
        eraseol();
        getfnameSaveas("", sysv);
    } while (*sysv && isadir(sysv));
    if (orig == sysv) return Tail::status;
    if (exists(sysv)) return Tail::none;
    writeFile(sysv);
    return Tail::none;
}

TailCall savesuspendcommand()
{
    if (fiddle) {
        int r = writeFile(sysfile);
        if (r == -1) return Tail::redraw;
        if (r == 0) return Tail::none;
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
