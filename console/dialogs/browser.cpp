// The folders-and-files browser, directory listings and name templates.
#include "console/dialogs/browser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/dialogs/fileprompts.h"
#include "console/dialogs/listwindow.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/fileslots.h"

namespace qx {

std::string listedfolder;

namespace {

constexpr int MAXTEMPLATE = MAXFN - 2;   // a template is cut here, leaving room for a "*"

DIR *fphandle;             // the folder findfirst reads
int browselast;            // the entry the browser was last left on
char *LastDir, *LastFile;  // where the last choice was made: its folder and entry
std::string browsertitle;  // the window's title as shown

void closefolder()
{
    if (fphandle) closedir(fphandle);
    fphandle = nullptr;
}

}  // namespace

void resetbrowser()
{
    closefolder();
    browselast = 0;
    freeup(LastDir);
    freeup(LastFile);
    LastDir = LastFile = nullptr;
    listedfolder.clear();
    browsertitle.clear();
}

// ---- Paths ----

int isadir(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode) && access(path, R_OK) == 0;
}

int isafile(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && access(path, R_OK) == 0;
}

void addslash(char *s)
{
    size_t n = std::strlen(s);
    if (!n || s[n - 1] != '/') std::strcat(s, "/");
}

char *ffname(char *path) { return path + (basenameof(path) - path); }

// ---- Name templates ----

int matches(const char *pattern, const char *name)
{
    // "*?" is "?*": the "?" takes its byte first, then the "*" goes on.
    std::string pat = pattern;
    for (size_t at; (at = pat.find("*?")) != std::string::npos;) std::swap(pat[at], pat[at + 1]);
    const char *p = pat.c_str(), *n = name;
    while (*p && *n) {
        if (*p == '*') {
            // The literal run after the "*" is taken at the first place
            // where all of it matches and what follows can go on: the name
            // ends there, or another wildcard comes.
            const char *run = p + 1;
            const size_t len = std::strcspn(run, "*?");
            if (len == 0) {
                if (!*run) return 0;   // a "*" at the end takes the rest
                p = run;               // "**"
                continue;
            }
            if (std::strncmp(run, n, len) == 0 && (n[len] == 0 || run[len] != 0)) {
                p = run + len;
                n += len;
            } else {
                n++;
            }
        } else if (*p == '?' || *p == *n) {
            p++;
            n++;
        } else {
            return 1;
        }
    }
    while (*p == '*') p++;
    return *p || *n ? 1 : 0;
}

// ---- Entries ----

char *statbyte(char *entry) { return entry + std::strlen(entry) + 1; }

int squirrel(char **slot, const char *name)
{
    const size_t n = std::strlen(name);
    char *e = static_cast<char *>(std::malloc(n + 2));
    *slot = e;
    if (!e) return 0;
    std::memcpy(e, name, n + 1);
    e[n + 1] = ' ';
    return 1;
}

// Lists built elsewhere stop a few entries short of the slots, as their
// callers add an entry or two after the test.
int reachedMAXDIRENT(int n) { return n > 0xFFFFC ? 1 : 0; }

int getbufferlist(char **list, int *current)
{
    int n = 0;
    *current = 0;
    for (int i = 0; i < maxinfo && n < MAXDIRENT - 1; i++) {
        if (!finfo[i].state) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%s%u. ", i <= 9 ? "0" : "", (unsigned)i);
        const std::string text = std::string(number) + (finfo[i].name ? finfo[i].name : "");
        if (!squirrel(&list[n], text.c_str())) break;
        if (i == curfile) *current = n;
        n++;
    }
    return n;
}

int MYlistedafter(const char *a, const char *b)
{
    const size_t la = std::strlen(a), lb = std::strlen(b);
    const bool fa = la && a[la - 1] == '/', fb = lb && b[lb - 1] == '/';
    if (fa != fb) return fb;
    for (; *a && *b; a++, b++)
        if (*a != *b) return (signed char)*a > (signed char)*b;
    return *a != 0;
}

void shellSORTfindfile(char **list, int n)
{
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; i++)
            for (int j = i - gap; j >= 0 && MYlistedafter(list[j], list[j + gap]); j -= gap)
                std::swap(list[j], list[j + gap]);
}

void fixDotFolders(char **list, int n)
{
    if (n >= 2 && !std::strcmp(list[0], "../") && !std::strcmp(list[1], "./")) std::swap(list[0], list[1]);
}

// ---- Listings ----

namespace {

// The next name of the open folder that the template matches, into out
// (NAME_MAX+1 bytes): 0. At the end out is emptied and the folder rewound,
// so the next call starts over: 1; 1 too when no folder is open.
int findfirst(const char *pattern, char *out)
{
    *out = 0;
    if (!fphandle) return 1;
    while (const dirent *e = readdir(fphandle))
        if (!matches(pattern, e->d_name)) {
            copystrn(out, e->d_name, NAME_MAX);
            return 0;
        }
    rewinddir(fphandle);
    return 1;
}

// A leading "~/" or "$NAME" (up to the first "/") stands for HOME or that
// variable. Unset, or too long a path once put in, the text stays.
void expandleading(std::string &w)
{
    std::string value, rest;
    if (w.compare(0, 2, "~/") == 0) {
        const char *h = std::getenv("HOME");
        if (!h) return;
        value = h;
        rest = w.substr(1);
    } else if (!w.empty() && w[0] == '$') {
        const size_t slash = w.find('/');
        const std::string name = w.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        const char *v = std::getenv(name.c_str());
        if (!v) return;
        value = v;
        rest = slash == std::string::npos ? "" : w.substr(slash);
    } else {
        return;
    }
    if (value.size() + rest.size() > (size_t)MAXTEMPLATE) return;
    w = value + rest;
}

}  // namespace

int dirlist(char *pattern, int mode, int collect, char *outdir, char **list, bool (*putline)(const char *line))
{
    std::string p(pattern, strnlen(pattern, MAXTEMPLATE));
    // As in many shells' completion, "//" starts the path afresh.
    if (const size_t dd = p.find("//"); dd != std::string::npos) {
        p.erase(0, dd + 1);
        if (mode == DIRLIST_COMPLETE) {
            std::strcpy(pattern, p.c_str());
            return 1;
        }
    }
    {
        std::vector<char> real(MAXFN);
        std::memcpy(real.data(), p.c_str(), p.size() + 1);
        if (getRealPath(real.data()) == 1) p = real.data();
    }
    if (p.empty()) p = cwd();
    std::string w = p;
    if (w.back() == '/') w += '*';
    expandleading(w);

    std::string folder, name;
    // Opening as a folder never waits: a FIFO or device is refused as no folder.
    fphandle = opendir(w.c_str());
    if (fphandle) {
        folder = w;
        name = "*";
    } else {
        const size_t slash = w.rfind('/');
        if (slash == std::string::npos) {
            folder = cwd();
            name = w;
        } else {
            folder = w.substr(0, slash);
            name = w.substr(slash + 1);
            if (folder.empty()) folder = "/";   // a template right in the root folder
        }
        fphandle = opendir(folder.c_str());
        if (!fphandle) return 0;
    }
    std::string D = folder;
    if (D.back() != '/') D += '/';

    char found[NAME_MAX + 1];
    int count = 0;
    if (mode == DIRLIST_COMPLETE) {
        if (findfirst(name.c_str(), found) != 0) {
            name += '*';
            findfirst(name.c_str(), found);
        }
        if (*found) {
            const std::string path = D + found;
            count = findfirst(name.c_str(), found) == 0 ? 2 : 1;
            if (count == 1) {
                // A path too long to hold cannot be completed to.
                if (path.size() > (size_t)MAXFN - 1) count = 0;
                else std::strcpy(pattern, path.c_str());
            }
        }
        closefolder();
        return count;
    }

    if (collect) {
        if (D.size() > (size_t)MAXFN - 1) {   // a folder too deep to name
            closefolder();
            return 0;
        }
        std::strcpy(outdir, D.c_str());
    }
    while (findfirst(name.c_str(), found) == 0) {
        std::string entry = found;
        if (isadir((D + found).c_str())) entry += '/';
        if (collect) {
            if (count >= MAXDIRENT - 1 || !squirrel(&list[count], entry.c_str())) break;
            count++;
            continue;
        }
        if (count == 0 && !putline(D.c_str())) break;
        if (!putline(entry.c_str())) break;
        count++;
        if (testkey() > 0) break;   // a long listing gives way to the user
    }
    closefolder();
    return count;
}

int splitlistmode(char *s)
{
    char *comma = std::strrchr(s, ',');
    if (!comma) return 1;
    // Only a whole number is a mode: a name may hold a comma.
    const char *d = comma + 1;
    if (*d == '-' || *d == '+') d++;
    if (!*d) return 1;
    for (const char *q = d; *q; q++)
        if (*q < '0' || *q > '9') return 1;
    *comma = 0;
    return atoiwrapped(comma + 1);
}

int fileCount(char *arg, bool (*putline)(const char *line))
{
    if (!*arg) return 0;
    std::vector<char> pattern(MAXFN);
    const int mode = splitlistmode(arg);
    copystrn(pattern.data(), arg, MAXFN - 1);
    const int n = dirlist(pattern.data(), mode, 0, nullptr, nullptr, putline);
    std::sprintf(arg, "%u File%s", (unsigned)n, n == 1 ? "" : "s");
    return n > 0 ? 1 : 0;
}

// ---- The browser ----

namespace {

void SaveLastDirSpot(const char *folder, const char *entry)
{
    freeup(LastDir);
    freeup(LastFile);
    if (!safecore(&LastDir, folder)) LastDir = nullptr;
    if (!safecore(&LastFile, entry)) LastFile = nullptr;
}

// The entry to start on: the one chosen last in this folder; after going
// up with "../", the folder just left.
int LookupLastSpot(char **list, int n, const char *folder)
{
    std::string d = LastDir ? LastDir : "", f = LastFile ? LastFile : "";
    if (f == "../") {
        if (!d.empty() && d.back() == '/') d.pop_back();
        const size_t slash = d.rfind('/');
        if (slash == std::string::npos) return 0;
        f = d.substr(slash + 1) + "/";
        d.erase(slash + 1);
    }
    if (d != folder) return 0;
    for (int i = 0; i < n; i++)
        if (f == list[i]) return i;
    return 0;
}

// The question for one entry marked for removal; answer runs over the
// whole list: 'A' removes this and every later one, 'Q' keeps them all.
void removefile(const char *folder, const char *entry, int *answer)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += entry;
    const size_t n = std::strlen(entry);
    const bool isfolder = n && entry[n - 1] == '/';
    if (*answer != 'A' && *answer != 'Q') {
        const std::string rest = std::string(": Remove ") + (isfolder ? "folder" : "file") + " [y/n/a/q]? ";
        // A long name is cut so that the question itself shows.
        const int room = MYmax(8, COLMAX - (int)rest.size());
        std::string shown = entry;
        if ((int)shown.size() > room) shown = shown.substr(0, (size_t)room - 2) + "..";
        const std::string question = outsidetext(shown.c_str()) + rest;
        banner(question.c_str());
        Waiting asked([&question] { banner(question.c_str()); });
        *answer = getupper();
    }
    if (*answer != 'Y' && *answer != 'A') return;
    // A failure (a folder not empty, no right to) is not reported.
    if (isfolder) rmdir(path.c_str());
    else unlink(path.c_str());
}

// The title as it fits above width columns: the end of a long folder.
const char *shorttitle(const std::string &folder, int width)
{
    const size_t room = (size_t)MYmax(0, width - 2);
    if (folder.size() <= room) browsertitle = folder;
    else if (room > 2) browsertitle = ".." + folder.substr(folder.size() - (room - 2));
    else browsertitle.clear();
    return browsertitle.c_str();
}

// One list of the browser: its entries are freed with it.
struct Listing {
    char **list = static_cast<char **>(std::calloc(MAXDIRENT, sizeof(char *)));
    int n = 0;
    ~Listing()
    {
        if (!list) return;
        for (int i = 0; i < n; i++) std::free(list[i]);
        std::free(list);
    }
    Listing() = default;
    Listing(const Listing &) = delete;
    Listing &operator=(const Listing &) = delete;
};

void putchoice(char *dst, const std::string &s) { copystrn(dst, s.c_str(), MAXFN - 1); }

// The entries of one listing, and their folder into listedfolder: the open
// files, or the names next matches sorted for the browser, which starts on
// the entry last chosen there. false when nothing could be listed (a bell).
bool listentries(Listing &L, const std::string &next, FileAsk mode)
{
    std::vector<char> folder(MAXFN);
    if (mode == FileAsk::openfiles) {
        L.n = getbufferlist(L.list, &browselast);
    } else {
        std::vector<char> pattern(MAXFN);
        std::memcpy(pattern.data(), next.c_str(), next.size() + 1);
        L.n = dirlist(pattern.data(), DIRLIST_NAMES, 1, folder.data(), L.list);
        if (L.n == 0) {
            bell();
            return false;
        }
        shellSORTfindfile(L.list, L.n);
        fixDotFolders(L.list, L.n);
        browselast = LookupLastSpot(L.list, L.n, folder.data());
    }
    listedfolder = folder.data();
    return true;
}

// The window sized to the listing and opened; false when it did not fit.
bool openlisting(const Listing &L, int &width, int &rows)
{
    // A long folder or name is cut on the screen, never the window refused.
    int longest = 0;
    for (int i = 0; i < L.n; i++) longest = MYmax(longest, (int)std::strlen(L.list[i]));
    width = MYmin(MYmax(longest, (int)listedfolder.size() + 2), COLMAX - 4);
    rows = MYmin(L.n, ROWMAX - 6);
    DirListWin.toprow = 2;
    DirListWin.topcol = 3;
    DirListWin.botrow = rows + 3;
    DirListWin.botcol = width + 5;
    DirListWin.title = shorttitle(listedfolder, width);
    DirListWin.footer = "Folders & Files";
    return width >= 1 && rows >= 1 && winopen(DirListWin);
}

// What was picked in one listing.
struct Pick {
    std::string choice;          // the path, "" when the list was left without one
    bool folderitself = false;   // "./", the listed folder itself
};

// The open window's list until it is left, then closed: the pick, and the
// place kept for the next time.
Pick pickentry(const Listing &L, int width, int rows, FileAsk mode)
{
    std::vector<char> result((size_t)scratchsize() + 1);
    int index = browselast;
    const bool openfiles = mode == FileAsk::openfiles;
    // The open files are no names on disk: nothing to remove there.
    const int how = scrollWind(L.list, &DirListWin, nullptr, L.n, width, rows, &index, result.data(), KEYSET_BROWSER,
                               openfiles ? 0 : 1);
    browselast = index;
    const char *entry = L.list[index];
    Pick p;
    if (openfiles) {
        p.choice = entry;
    } else {
        SaveLastDirSpot(listedfolder.c_str(), entry);
        if (how == LIST_PICKED || how == LIST_PICKEDFIRST) {
            // Only "./" stands for the listed folder; any other entry
            // is itself, wherever it sorts.
            p.folderitself = !std::strcmp(entry, "./");
            p.choice = p.folderitself ? listedfolder : std::string(result.data());
        }
    }
    winclose(DirListWin);
    return p;
}

// Each entry marked for removal asked about, and removed when so answered.
void removemarked(const Listing &L)
{
    int answer = 0;
    for (int i = 0; i < L.n; i++)
        if (*statbyte(L.list[i]) == 'D') removefile(listedfolder.c_str(), L.list[i], &answer);
}

}  // namespace

void FindFile(char *startdir, char *dst, FileAsk mode)
{
    std::string next(startdir, strnlen(startdir, MAXFN - 1));
    bool shown = false;   // a window was drawn: the screen wants repainting
    auto leave = [&] {
        if (shown) {
            drawall();
            statblank = 1;
            repaintstatus();
        }
    };
    for (;;) {
        Listing L;
        if (!L.list || !listentries(L, next, mode)) return leave();
        int width = 0, rows = 0;
        if (!openlisting(L, width, rows)) return leave();
        shown = true;
        const Pick p = pickentry(L, width, rows, mode);
        if (mode != FileAsk::openfiles) removemarked(L);

        if (mode == FileAsk::filelist) {
            putchoice(dst, std::string(startdir, strnlen(startdir, MAXFN - 1)));
            return leave();
        }
        if (mode == FileAsk::openfiles) {
            sysarg = browselast;
            putchoice(dst, p.choice);
            return leave();
        }
        if (!p.choice.empty() && isadir(p.choice.c_str())) {
            if (p.folderitself) {
                putchoice(dst, p.choice);
                return leave();
            }
            if (mode == FileAsk::folder) {
                putchoice(dst, p.choice);
                return leave();
            }
            next = p.choice;   // down into it, or up with "../"
            continue;
        }
        if (mode == FileAsk::createfolder && !p.choice.empty() && isafile(p.choice.c_str())) {
            next = folderof(p.choice.c_str());   // the dialog takes folders only
            continue;
        }
        putchoice(dst, p.choice);
        return leave();
    }
}

}  // namespace qx
