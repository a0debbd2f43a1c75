// The file commands: the next and previous file, a new file, open, the
// list of open files, close, save and close, reload and rename.
#include "engine/files/filecommands.h"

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
#include "engine/files/saving.h"
#include "engine/loop/keyloop.h"
#include "engine/text/fileslots.h"

namespace qx {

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

// The start of a slot search n slots away; any distance past the table
// starts from the NotePad, as nextfile does.
static int slotstep(long long n)
{
    long long s = curfile + n;
    if (s >= maxinfo || s <= -maxinfo) return 0;
    return (int)s;
}

TailCall nextfilecommand()
{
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
    // A save under the new name replaces no file it was read from.
    forgetdisk(curfile);
    fiddle = 1;
    return Tail::status;
}

}  // namespace qx
