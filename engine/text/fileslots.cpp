// The file slot table.
#include "engine/text/fileslots.h"

#include <cstdlib>
#include <cstring>

#include "console/dialogs/browser.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/questions.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/blockmarks.h"
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/loop/startup.h"
#include "engine/text/blockpool.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"

namespace qx {

FileInfo *finfo;
int curfile, fiddle;
const char NOTEPAD[] = "NotePad";
const char UNTITLED[] = "UnTitled";

bool isfilename(const char *name) { return *name && std::strcmp(name, NOTEPAD) && std::strcmp(name, UNTITLED); }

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

void setfinfo(FileInfo *p)
{
    p->row = p->col = p->lncount = p->lowblocks = p->blocks = p->dirty = 0;
    p->curoff = p->markset = p->markcol = p->markline = 0;
    p->lastline = 0;
    p->partial = false;
    p->partdev = 0;
    p->partino = 0;
    p->intexttype = finfo[0].intexttype;
    p->outtexttype = finfo[0].outtexttype;
}

void killfinfo(FileInfo *p)
{
    setfinfo(p);
    if (p->name) std::free(p->name);
    p->name = nullptr;
    p->state = 0;
}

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

void setfile(int slot)
{
    FileInfo &f = finfo[slot];
    f.state = 1;
    row = MYmin(f.row, ROWMAX);
    col = MYmin(f.col, COLMAX);
    lncount = f.lncount ? f.lncount : 1;
    strncpy(sysfile, f.name ? f.name : "", MAXFN - 1);
    curoff = f.curoff;
    curfile = slot;
    lastline = f.lastline;
}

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

int showdirty()
{
    if (!isdirty()) return 0;
    auto changed = [] {
        clearlines(0);
        putcursor(0, 0);
        xPrint("[Changes exist]");
        crlf();
        for (int i = 0; i < maxinfo; i++) {
            if (finfo[i].state && finfo[i].dirty) {
                xPrint(finfo[i].name ? finfo[i].name : "");
                crlf();
            }
        }
    };
    changed();
    Waiting shown(changed);
    return getyesno("Quit Editor") ? 0 : 1;
}

int usedfiles()
{
    int n = 0;
    for (int i = 0; i < maxinfo; i++)
        if (finfo[i].state) n++;
    return n;
}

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

// The start of a slot search n slots away; any distance past the table
// starts from the NotePad, as nextfile does.
static int slotstep(long long n)
{
    long long s = curfile + n;
    if (s >= maxinfo || s <= -maxinfo) return 0;
    return (int)s;
}

int prevslot(int s)
{
    if (s < 0) s += maxinfo;
    if (s < 0 || s >= maxinfo) s = 0;
    return s == 0 ? nextfile(0) : nextfile(-s);
}

void setoffset(int off) { finfo[curfile].curoff = off; }

int stowaway()
{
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
        UnPackScreenBuffer(row);
        drawall();
        bellpressany("No more blocks");
        return -1;
    }
    setfile(slot);
    emptylinestore();
    return 0;
}

void scrapfile(int slot)
{
    FileInfo &f = finfo[slot];
    int first = startindex(slot);
    for (int i = first + f.blocks - 1; i >= first; i--) {
        rlBLOCK(meminfo[i].block);
        killinfo(i);
    }
    f.blocks = f.lowblocks = 0;
    if (slot == 0) setfinfo(&f);
    else killfinfo(&f);
}

// While file names from the command line remain, the next-file key loads
// the next one instead of switching.
TailCall nextfilecommand()
{
    if (cmdline.moreargs) {
        walkargs();
        return Tail::none;
    }
    long long n = 1;
    if (isenterform(loop.keycode)) n = sysarg ? sysarg : -1;
    if (n < 0) return switchto(prevslot(slotstep(n)));
    return switchto(nextfile(slotstep(n)));
}

// The previous file is the nearest used slot below, so a free slot in
// between does not turn the search upward.
TailCall prevfilecommand()
{
    long long n = isenterform(loop.keycode) ? sysarg : 1;
    if (n < 0) n = -n;
    return switchto(prevslot(slotstep(-n)));
}

TailCall newfilecommand()
{
    int r = getslot();
    if (r < 0) return Tail::none;
    savefinfo(fiddle);
    *sysfile = 0;
    return setupslot(r);
}

TailCall opencommand()
{
    if (isenterform(loop.keycode)) return Tail::load;
    char name[MAXFN] = "";
    if (!getfnameAction("Enter file to load: ", name, FileAsk::load) || isadir(name)) return Tail::status;
    strncpy(sysv, name, MAXFN - 1);
    return Tail::load;
}

TailCall findwindowcommand()
{
    *sysv = *sysvv = 0;
    FindFile(sysv, sysvv, FileAsk::openfiles);
    // Every entry is "NN. name": an empty answer is a list never shown.
    if (!*sysvv) return Tail::status;
    sysarg = atoiLL(sysvv);
    if (sysarg < 0 || sysarg >= maxinfo || !finfo[sysarg].state) return Tail::status;
    return switchto(sysarg);
}

TailCall closecommand()
{
    if (fiddle || usedfiles() > 1) return Tail::close;
    return Tail::leave;
}

TailCall saveclosecommand()
{
    if (!fiddle) return usedfiles() > 1 ? closetail(0) : TailCall(Tail::leave);
    SaveResult r = savecurrent();
    if (r == SAVE_FAILED) return Tail::redraw;
    if (r == SAVE_NOTHING) return Tail::none;
    return closetail(0);
}

TailCall reloadcommand()
{
    if (curfile == 0) return Tail::status;
    if (fiddle) {
        bell();
        if (!getyesno("Discard edit")) return Tail::status;
    }
    strncpy(sysv, sysfile, MAXFN - 1);
    // The open must not find this slot as the file already loaded.
    if (finfo[curfile].name && *finfo[curfile].name) finfo[curfile].name[0] = (char)0xFF;
    loop.reloadslot = curfile;
    return Tail::load;
}

TailCall renamecommand()
{
    if (curfile == 0) return Tail::none;
    *sysv = 0;
    int chosen = getfnameRename("Edit file name: ", sysv);
    if (!strcmp(sysv, sysfile)) return Tail::status;
    if (isadir(sysv)) {
        getyesnoReturn("Folder name, not a file");
        return Tail::status;
    }
    if (!chosen || !*sysv) return Tail::status;
    if (exists(sysv)) return Tail::status;
    if (!renameslot(curfile, sysv)) {
        bellpressany("Out of memory");
        return Tail::status;
    }
    strncpy(sysfile, sysv, MAXFN - 1);
    fiddle = 1;
    return Tail::status;
}

}  // namespace qx
