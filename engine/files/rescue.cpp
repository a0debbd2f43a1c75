// Keeping the changed texts when the editor must end at once.
#include "engine/files/rescue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/terminal/screen.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/files/saving.h"
#include "engine/text/blockpool.h"
#include "engine/text/fileslots.h"

namespace qx {

std::string keptname(const std::string &name, int n)
{
    std::string s = name + KEPTSUFFIX;
    if (n > 0) s += "." + std::to_string(n);
    return s;
}

static bool changed(int slot)
{
    const FileInfo &f = finfo[slot];
    if (!f.state) return false;
    // The current slot's flag lives in `textchanged` until it is stored.
    return f.dirty || (slot == curfile && textchanged);
}

// The slot's text in file order with its own line ends, through the save's
// line writer, which puts cut pieces back onto their lines and leaves the
// bookmarks out; fd is closed. 1 when every write went well. The current
// text is written as a save writes it; another slot's lies in its blocks.
static int writetext(int fd, int slot)
{
    // The file keeps the owner-only mode it was made with.
    int mode = stattmp;
    stattmp = 0;
    int ok;
    if (slot == curfile) {
        ok = FILEtoDISK(fd);
    } else {
        int type = outtexttype;
        outtexttype = finfo[slot].outtexttype;
        unload(-1, "", nullptr);
        outtexttype = type;
        for (int i = 0;; i++) {
            int p = getmeminfoindex(slot, i);
            if (p < 0) break;
            const char *b = getmemblock(meminfo[p].block);
            if (!unload(fd, b, b + meminfo[p].bytes - 1)) break;
        }
        ok = unload(fd, nullptr, nullptr);
    }
    stattmp = mode;
    return ok;
}

// A new file at the first free name base.qxsave, base.qxsave.1, ...:
// nothing that stands at a name, a symbolic link included, is opened.
static int createkept(const std::string &base, std::string &path)
{
    for (int n = 0; n < MAXKEPT; n++) {
        path = keptname(base, n);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The name the slot's text is known by.
static const char *textname(int slot)
{
    if (slot == 0) return NOTEPAD;
    // A reload under way has marked the slot's own name; the name it
    // reloads is in sysfile.
    if (slot == loop.reloadslot && slot == curfile) return sysfile;
    return finfo[slot].name ? finfo[slot].name : "";
}

// The places a text may be kept, in the order tried: beside the file, the
// backup folder, then the folder a save's last attempt writes in. A name
// with no room left for the suffix is kept cut short rather than not at
// all.
static std::vector<std::string> keptbases(const char *name, const std::string &folder)
{
    std::vector<std::string> bases;
    std::string base = *name ? basenameof(name) : UNTITLED;
    if (isfilename(name)) bases.push_back(name);
    const size_t room = NAME_MAX - (sizeof KEPTSUFFIX - 1) - 4;   // and ".999"
    for (const std::string &f : {folder + "/", std::string(TEMPFOLDER)}) {
        bases.push_back(f + base);
        if (base.size() > room) bases.push_back(f + base.substr(0, room));
    }
    return bases;
}

static KeptText keep(int slot)
{
    const char *name = textname(slot);
    const std::string folder = backupfolder();
    KeptText k{slot, "", 0};
    for (const std::string &base : keptbases(name, folder)) {
        // A backup folder that cannot be made says why; the open after it
        // would only say that it is missing.
        int made = 0;
        if (base.compare(0, folder.size() + 1, folder + "/") == 0 && mkdir(folder.c_str(), 0700) != 0 &&
            errno != EEXIST)
            made = errno;
        std::string path;
        int fd = createkept(base, path);
        int error;
        if (fd < 0) {
            error = made && errno == ENOENT ? made : errno;
        } else {
            errno = 0;
            if (writetext(fd, slot)) {
                k.path = path;
                k.error = 0;
                return k;
            }
            error = errno ? errno : EIO;
            unlink(path.c_str());   // a part of the text must not pass for all of it
        }
        // The first place's reason is the one told: the others are only
        // ways round it.
        if (!k.error) k.error = error;
    }
    return k;
}

std::vector<KeptText> keeptexts()
{
    std::vector<KeptText> kept;
    if (!finfo) return kept;
    for (int s = 0; s < maxinfo; s++)
        if (changed(s)) kept.push_back(keep(s));
    return kept;
}

// The shell's terminal gets no control byte of a file name: each shows as
// "^" and a letter.
static void report(const std::string &text)
{
    std::string line = "qx: ";
    for (unsigned char c : text) {
        if (c < 32 || c == 127) {
            line += '^';
            line += (char)(c ^ 0x40);
        } else {
            line += (char)c;
        }
    }
    line += "\n";
    ssize_t n = write(2, line.data(), line.size());
    (void)n;
}

void keepandexit(int status)
{
    holdsignals();
    // Whatever the way out meets, it keeps the texts only once.
    static bool leaving;
    if (leaving) std::exit(status);
    leaving = true;
    std::vector<KeptText> kept = keeptexts();
    leaveterminal();
    // A save cut short leaves its temporary file beside the file: it goes
    // once its text is kept (or was never changed), else it is named.
    if (const UnfinishedSave &u = unfinishedsave; !u.temporary.empty()) {
        bool safe = !changed(u.slot);
        for (const KeptText &k : kept)
            if (k.slot == u.slot && !k.path.empty()) safe = true;
        if (safe) unlink(u.temporary.c_str());
        else report("the text being saved is in " + u.temporary);
    }
    for (const KeptText &k : kept) {
        const char *name = *textname(k.slot) ? textname(k.slot) : UNTITLED;
        if (!k.path.empty())
            report(std::string("unsaved text of ") + name + " kept in " + k.path);
        else
            report(std::string("unsaved text of ") + name + " could not be kept: " + std::strerror(k.error));
    }
    std::exit(status);
}

std::vector<std::string> keptbeside(const char *name)
{
    // Kept texts take the first free number, so the newest is the one
    // written last, not the highest.
    struct Found {
        std::string path;
        struct timespec when;
    };
    std::vector<Found> found;
    struct stat st;
    for (int n = 0; n < MAXKEPT; n++) {
        std::string path = keptname(name, n);
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back({path, st.st_mtim});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.when.tv_sec != b.when.tv_sec ? a.when.tv_sec > b.when.tv_sec : a.when.tv_nsec > b.when.tv_nsec;
    });
    std::vector<std::string> paths;
    for (Found &f : found) paths.push_back(std::move(f.path));
    return paths;
}

std::string keptnotice(const std::vector<std::string> &kept)
{
    auto shown = [&](size_t i) { return outsidetext(basenameof(kept[i].c_str())); };
    if (kept.size() == 1) return shown(0) + " holds unsaved text from an earlier session";
    const std::string hold = " hold unsaved texts from earlier sessions";
    auto others = [&](size_t named) {
        return named < kept.size() ? " and " + std::to_string(kept.size() - named) + " more" : std::string();
    };
    std::string names = shown(0);
    size_t named = 1;
    for (; named < kept.size(); named++) {
        std::string longer = names + ", " + shown(named);
        if (messagecolumns((longer + others(named + 1) + hold).c_str()) > COLMAX + 1) break;
        names = longer;
    }
    return names + others(named) + hold;
}

}  // namespace qx
