// The file slot table.
#include "engine/fileslots.h"

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Keeps the table of file slots, in which a nonzero state marks a slot in use. The current file
// lives in editor globals: savefinfo copies some of them into finfo[curfile], and setfile and
// getfinfo bring stored values back. Since savefinfo writes through curfile, it has to run before
// setfile moves curfile to another slot. The commands at the end pick a slot and pass it to
// switchto or setupslot.
FileInfo *finfo;
int curfile, fiddle;
const char NOTEPAD[] = "NotePad";
const char UNTITLED[] = "UnTitled";

void initfinfo()
{
    finfo = reinterpret_cast<FileInfo *>(core((int)(sizeof(FileInfo) * maxinfo)));
}

// The old name is freed before the new one is copied, so name must not point at the slot's own
// name. When the copy fails, the slot is marked free and 0 is returned.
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

// Leaves name and state alone. The text types come from slot 0, so a fresh slot starts with the
// NotePad's.
void setfinfo(FileInfo *p)
{
    p->row = p->col = p->lncount = p->lowblocks = p->blocks = p->dirty = 0;
    p->curoff = p->markset = p->markcol = p->markline = 0;
    p->lastline = 0;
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

// Row, column, line count and curoff are not stored here; setoffset stores curoff.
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
    // The stored position may lie outside the present screen, so it is clamped.
    row = MYmin(f.row, ROWMAX);
    col = MYmin(f.col, COLMAX);
    // A cleared slot holds 0, but line numbers start at 1.
    lncount = f.lncount ? f.lncount : 1;
    strncpy(sysfile, f.name ? f.name : "", MAXFN - 1);
    curoff = f.curoff;
    curfile = slot;
    lastline = f.lastline;
}

// The size of n gives the first slot tried and its sign the direction, wrapping at both ends. With
// only slots 0 and 5 in use, 3 finds 5 and -3 finds 0. A full circle without a hit gives 0.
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

// Returns 0 when quitting may go ahead, 1 when the user declined.
int showdirty()
{
    if (!isdirty()) return 0;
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
    return getyesno("Quit Editor") ? 0 : 1;
}

int usedfiles()
{
    int n = 0;
    for (int i = 0; i < maxinfo; i++)
        if (finfo[i].state) n++;
    return n;
}

// Returns the slot plus one, so that 0 can mean not found: a match in slot 0 gives 1.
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

// The slot is cleared but not claimed: its state stays 0 until setfile, so a second call before
// that returns the same slot. A full table gives -1.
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

void setoffset(int off) { finfo[curfile].curoff = off; }

// Stand-ins until files live in blocks: no slot can be left or emptied.
int newedit(int) { return -1; }
void scrapfile(int) {}

// While file names from the command line remain, the next-file key loads
// the next one instead of switching.
TailCall nextfilecommand()
{
    if (loop.moreargs) {
        walkargs();
        return Tail::none;
    }
    long long n = 1;
    // An argument of 0 counts as -1: from slot 3 the search then starts at slot 2.
    if (loop.keycode == KC_NEXTFILE + ENTERFORM) n = sysarg ? sysarg : -1;
    return switchto(nextfile(slotstep(n)));
}

TailCall prevfilecommand()
{
    long long n = loop.keycode == KC_PREVFILE + ENTERFORM ? -(long long)sysarg : -1;
    // The sign typed does not matter here: 2 and -2 both step back two slots.
    if (n > 0) n = -n;
    return switchto(nextfile(slotstep(n)));
}

TailCall newfilecommand()
{
    // The slot is sought first, so a full table leaves the current file's state untouched.
    int r = getslot();
    if (r < 0) return Tail::none;
    savefinfo(fiddle);
    *sysfile = 0;
    return setupslot(r);
}

}  // namespace qx
