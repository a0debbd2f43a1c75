// The file slot table.
#include "engine/text/fileslots.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/blockpool.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace qx {

// Keeps one record per open file and switches the editor between them. The current file's cursor,
// marks and text types live in globals; savefinfo and stowaway copy them into the slot curfile
// names, setfile and getfinfo bring them back. To change files, newedit packs the screen rows into
// the line store, moves that store into blocks, then makes the new slot current. Slot state, not
// the name, decides whether a slot is in use, and slot 0 supplies the default text types.
FileInfo *finfo;
int curfile, fiddle;
int markset, markcol, markline;
const char NOTEPAD[] = "NotePad";
const char UNTITLED[] = "UnTitled";

bool isfilename(const char *name) { return *name && std::strcmp(name, NOTEPAD) && std::strcmp(name, UNTITLED); }

// For the two reserved names dst stays untouched. Otherwise it gets the part before the base name,
// and memmove lets dst be path itself.
void dirsplit(const char *path, char *dst)
{
    if (!std::strcmp(path, NOTEPAD) || !std::strcmp(path, UNTITLED)) return;
    size_t n = basenameof(path) - path;
    std::memmove(dst, path, n);
    dst[n] = 0;
}

void initfinfo()
{
    finfo = reinterpret_cast<FileInfo *>(core((int)(sizeof(FileInfo) * maxinfo)));
}

void releaseslots()
{
    if (!finfo) return;
    for (int i = 0; i < maxinfo; i++) std::free(finfo[i].name);
    std::free(finfo);
    finfo = nullptr;
}

// The old name goes first, so when the copy fails the slot ends up nameless and free, unlike in
// renameslot.
int corefinfo(int slot, const char *name)
{
    FileInfo &f = finfo[slot];
    if (f.name) std::free(f.name);
    f.name = nullptr;
    if (!safecore(&f.name, name)) {
        f.state = 0;
        return 0;
    }
    return 1;
}

// The new name is copied before the old one goes, so a failure keeps the
// slot as it was.
int renameslot(int slot, const char *name)
{
    char *copy = nullptr;
    if (!safecore(&copy, name)) return 0;
    std::free(finfo[slot].name);
    finfo[slot].name = copy;
    return 1;
}

// Leaves name and state alone. The block counts are zeroed without releasing a block, so scrapfile
// gives the blocks back before coming here.
void setfinfo(FileInfo *p)
{
    p->row = p->col = p->lncount = p->lowblocks = p->blocks = p->dirty = 0;
    p->curoff = p->markset = p->markcol = p->markline = 0;
    p->lastline = 0;
    p->partial = false;
    p->partdev = 0;
    p->partino = 0;
    p->diskknown = p->ondisk = false;
    p->disksize = 0;
    p->diskmtime = {};
    p->intexttype = finfo[0].intexttype;
    p->outtexttype = finfo[0].outtexttype;
}

void notedisk(int slot, const struct stat &st)
{
    FileInfo &f = finfo[slot];
    f.diskknown = f.ondisk = true;
    f.disksize = st.st_size;
    f.diskmtime = st.st_mtim;
}

void notedisk(int slot, const char *name)
{
    struct stat st;
    if (stat(name, &st) == 0) {
        notedisk(slot, st);
        return;
    }
    // A file known to be missing is remembered as such, so its later appearance counts as a
    // change; after any other error nothing is known and diskchanged stays quiet.
    const bool missing = errno == ENOENT;
    forgetdisk(slot);
    finfo[slot].diskknown = missing;
}

void forgetdisk(int slot)
{
    FileInfo &f = finfo[slot];
    f.diskknown = f.ondisk = false;
    f.disksize = 0;
    f.diskmtime = {};
}

bool diskchanged(int slot, const char *name)
{
    const FileInfo &f = finfo[slot];
    struct stat st;
    // A file that can't be examined now, even one since deleted, is not reported as changed.
    if (!f.diskknown || stat(name, &st) != 0) return false;
    return !f.ondisk || st.st_size != f.disksize || st.st_mtim.tv_sec != f.diskmtime.tv_sec ||
           st.st_mtim.tv_nsec != f.diskmtime.tv_nsec;
}

void killfinfo(FileInfo *p)
{
    setfinfo(p);
    if (p->name) std::free(p->name);
    p->name = nullptr;
    p->state = 0;
}

// Writes to the slot curfile names, so it must run before setfile moves curfile. Cursor and line
// count are left to stowaway.
void savefinfo(int dirty)
{
    FileInfo &f = finfo[curfile];
    f.dirty = dirty;
    f.markset = markset;
    f.markcol = markcol;
    f.markline = markline;
    f.intexttype = intexttype;
    f.outtexttype = outtexttype;
    f.lastline = lastline;
}

void getfinfo(int *dirty)
{
    const FileInfo &f = finfo[curfile];
    *dirty = f.dirty;
    markset = f.markset;
    markcol = f.markcol;
    markline = f.markline;
    intexttype = f.intexttype;
    outtexttype = f.outtexttype;
    lastline = f.lastline;
}

// Marks and text types are not restored here; getfinfo does that, and must come after, since it
// reads the slot curfile names.
void setfile(int slot)
{
    FileInfo &f = finfo[slot];
    f.state = 1;
    // The window may have shrunk since the position was stored.
    row = MYmin(f.row, ROWMAX);
    col = MYmin(f.col, COLMAX);
    lncount = f.lncount ? f.lncount : 1;
    strncpy(sysfile, f.name ? f.name : "", MAXFN - 1);
    curoff = f.curoff;
    curfile = slot;
    lastline = f.lastline;
}

// The search starts at the slot itself, goes up for n >= 0 and down for negative n, and wraps.
// With four slots and only 0 and 3 used, nextfile(1) gives 3 and nextfile(-2) gives 0.
int nextfile(int n)
{
    int s = MYabs(n);
    if (s >= maxinfo || s < 0) s = 0;
    int r = s;
    while (!finfo[r].state) {
        r += n >= 0 ? 1 : -1;
        if (r < 0) r = maxinfo - 1;
        if (r >= maxinfo) r = 0;
        if (r == s) return 0;
    }
    return r;
}

int isdirty()
{
    for (int i = 0; i < maxinfo; i++)
        if (finfo[i].state && finfo[i].dirty) return 1;
    return 0;
}

int usedfiles()
{
    int n = 0;
    for (int i = 0; i < maxinfo; i++)
        if (finfo[i].state) n++;
    return n;
}

// The slot number plus one, so that 0 can mean not found: a match in slot 0 gives 1.
int isinfo(const char *name)
{
    size_t len = std::strlen(name);
    for (int i = 0; i < maxinfo; i++) {
        const FileInfo &f = finfo[i];
        if (f.state && f.name && std::strlen(f.name) == len && std::memcmp(f.name, name, len) == 0)
            return i + 1;
    }
    return 0;
}

// The slot is cleaned but not marked used; until its state is set, as setfile does, another call
// returns the same one.
int getslot()
{
    for (int i = 0; i < maxinfo; i++) {
        if (!finfo[i].state) {
            if (finfo[i].name) std::free(finfo[i].name);
            finfo[i].name = nullptr;
            setfinfo(&finfo[i]);
            return i;
        }
    }
    return -1;
}

int prevslot(int s)
{
    if (s < 0) s += maxinfo;
    if (s < 0 || s >= maxinfo) s = 0;
    // Zero has no negative to ask for a downward search, so slot 0 is tried by itself first and
    // the search then goes up.
    return s == 0 ? nextfile(0) : nextfile(-s);
}

void setoffset(int off) { finfo[curfile].curoff = off; }

int stowaway()
{
    // Position fields are stored only once both halves of the text are in blocks.
    if (putallHI() == MOVE_NOROOM || putallLOW() == MOVE_NOROOM) return -1;
    FileInfo &f = finfo[curfile];
    f.row = row;
    f.col = col;
    f.curoff = curoff;
    f.lncount = lncount;
    f.lastline = lastline;
    f.state = 1;
    return 0;
}

int newedit(int slot)
{
    if (slot < 0 || slot >= maxinfo) return -1;
    if (PackScreenBuffer(row) != 0) return -1;
    if (stowaway() == -1) {
        // curfile has not changed yet, so the rows return to the screen and the old file stays
        // current.
        UnPackScreenBuffer(row);
        drawall();
        bellpressany("No more blocks");
        return -1;
    }
    setfile(slot);
    // The old text is in its blocks by now, so emptying the store loses nothing.
    emptylinestore();
    return 0;
}

void scrapfile(int slot)
{
    FileInfo &f = finfo[slot];
    int first = startindex(slot);
    // Going from last to first keeps the entries still to be visited in place while killinfo
    // closes each gap: two blocks from entry 3 go as 4, then 3.
    for (int i = first + f.blocks - 1; i >= first; i--) {
        rlBLOCK(meminfo[i].block);
        killinfo(i);
    }
    f.blocks = f.lowblocks = 0;
    // Slot 0 keeps its name and state, so it remains available; other slots become free.
    if (slot == 0) setfinfo(&f);
    else killfinfo(&f);
}

}  // namespace qx
