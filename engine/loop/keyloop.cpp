// The key loop and command dispatch.
#include "engine/loop/keyloop.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "console/config/keytutor.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/calculator.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/linedraw.h"
#include "engine/commands/programs.h"
#include "engine/commands/words.h"
#include "engine/files/filecommands.h"
#include "engine/files/loading.h"
#include "engine/files/rescue.h"
#include "engine/loop/commands.h"
#include "engine/loop/startup.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"
#include "engine/text/storeblocks.h"
#include "engine/text/windowsize.h"

namespace qx {

Handler (*handlerhook)(int code);

void resetkeyloop()
{
    resetloopstate();
    handlerhook = nullptr;
}

[[noreturn]] void keyloop()
{
    for (;;) keypass();
}

static bool ischaracter(int k) { return k >= 0 && k <= 255; }

// Keys typed ahead and read from no macro.
static bool keysahead() { return !macrun && (savcount != 0 || testkey() != 0); }

// One pasted byte into the text, in insert mode whatever the user's mode:
// CR, LF and CR LF make a new line, Tab is the Tab key (blanks to the next
// stop, or a tab), every other byte is typed as itself. A line too long
// for its row goes on in a piece, as a long line read from a file does.
static void typepasted(int b)
{
    if (secondofcrlf(b)) return;
    int saved = insmode;
    insmode = 1;
    if (b == '\r' || b == '\n') {
        if (newlinecommand().tail == Tail::unmark) markset = 0;
    } else if (b == '\t' && DETABBER) {
        stepovercutmark();
        for (int n = TSTOPS - (curoff + col) % TSTOPS; n > 0; n--) {
            roomforbyte();
            typeliteral(' ');
        }
    } else {
        roomforbyte();
        typeliteral(b);
    }
    insmode = saved;
}

// One pass while a paste runs: its next byte goes into the text, never
// through the key table. The paste is painted once it has all arrived, and
// meanwhile only when its bytes stop coming for a moment (a slow link), so
// what it costs follows what the screen shows, not its length.
static void pastepass()
{
    if (halfdone && !macrun && !pasteahead() && !keywithin(PASTESTALL)) testdraw();
    int b = pastedbyte();
    if (b == PASTEENDED) {
        loop.keycode = KC_PASTEEND;
        testdraw();
        runtail(Tail::cursor, KC_PASTEEND);
        return;
    }
    loop.keycode = b;
    if (!macrun) halfdone = nodisp = 1;
    typepasted(b);
    runtail(Tail::typed, b);
}

void keypass()
{
    if (updateWinsize) {
        resizetoterminal();
        runtail(Tail::status, KC_NOOP);
        return;
    }
    lastkeycode = loop.keycode;
    if (pasting && !loop.pushed) {
        pastepass();
        return;
    }
    loop.wasreplaying = macrun;
    loop.recordmark = record ? macmax : -1;
    loop.enterflag = 0;
    if (loop.pushed) {
        loop.keycode = loop.nextkey;
        loop.pushed = false;
    } else {
        loop.keycode = PIPEopen ? getpipe() : getkey();
    }
    releasebanner();
    // A command, a prompt or the menu shows on the screen as it is: a
    // redraw owed by the characters before it is paid first.
    if (!ischaracter(loop.keycode)) testdraw();
    if (loop.keycode == KC_ENTERARG) {
        loop.enterflag = 1;
        loop.keycode = entkey();
    }
    predispatch();
    // After the command's tail, which would paint over the notice.
    tellrecordfull();
}

int entkey()
{
    *sysv = 0;
    int k = getqueryEnterarg();
    sysarg = atoiLL(sysv);
    lcount();
    if (k == KC_ENTERARG && !*sysv) return KC_MENU;   // ENTER twice opens the menu
    if (k == KC_RETURN || k == KC_NEWLINE) return KC_NOOP;
    return k;
}

int confirmtutorkey(int k)
{
    std::string keys;
    identifykey(k, keys);
    keys = outsidetext(keys.c_str());
    const char *lines[4] = {"====== Confirm Execute Keycode ======", keys.c_str(), " y/Y to confirm",
                            " Any other key Quits"};
    WarningMessage(lines, 4);
    if (!getyesno("Confirm key execution")) k = KC_NOOP;
    closehelpsheet();
    return k;
}

// While line drawing, an arrow first lays a line piece under the cursor,
// written over what stands there. The piece must not wrap or move the
// line, and the cursor goes back to the same text column (the write may
// have scrolled the view sideways at the last column) for the arrow to
// move it from there.
static void drawpiece(int k)
{
    int c = boxdraw(k);
    if (!c) return;
    int savedins = insmode, savedwrap = WRDWRP, savedrow = row, t = curoff + col;
    insmode = 0;
    WRDWRP = 0;
    editln(c);
    fiddle = 1;
    insmode = savedins;
    WRDWRP = savedwrap;
    row = savedrow;
    curfix(t + 1, 0);
}

void predispatch()
{
    int &k = loop.keycode;
    for (;;) {
        closehelpsheet();
        if (k == KC_MENU) {
            k = menu();
            loop.enterflag = 0;
            curses();
        }
        if (loop.pendingrepeat) {
            repeats = loop.pendingrepeat;
            repkey = k;
            loop.pendingrepeat = 0;
        }
        if (k == KC_MATHHELP) {
            MathOpsMessage();
            runtail(Tail::cursor, k);
            return;
        }
        if (k == KC_KEYTUTOR) {
            k = KC_NOOP;
            keysflag = KC_KEYTUTOR;
            // Only "." picks a command to run; a key or title changed
            // leaves none (keysflag 0).
            if (edit_Keys_and_Macros() == -2 && keysflag != 0) {
                k = confirmtutorkey(keysflag);
                continue;
            }
        }
        break;
    }
    if (k == KC_SHOWKEY) {
        showkeypress();
        return;
    }
    if (ischaracter(k) && keysahead()) {
        // More keys are waiting: this character is not echoed, the redraw
        // once they are used up shows it with the rest.
        halfdone = nodisp = 1;
    } else {
        testdraw();
    }
    if (loop.wasreplaying && !macrun) lcount();
    if (ischaracter(k)) {
        // A program's output keeps a long line one line, as a paste does.
        if (PIPEopen && k != 8 && k != 127) roomforbyte();
        editln(k);
        runtail(Tail::typed, k);
        return;
    }
    if (drawline) drawpiece(k);
    dispatchstages(k);
}

static bool ismacrokey(int k) { return k > MACROKEY && k <= MACROKEY + MACNUM; }

// ENTER makes a code its ENTER form, except what stage 1 takes as it is: a
// macro key, or a command that reads the ENTER flag itself or ignores it.
// Codes already of ENTER form or above get one too, which has no command,
// so ENTER before such a key does nothing. Negative codes are none.
static int entered(int k)
{
    if (ismacrokey(k) || keepsplain(k)) return k;
    if (k > 0 && k <= INT_MAX - ENTERFORM) return k + ENTERFORM;
    return k;
}

static void run(int k)
{
    Handler h = handlerhook ? handlerhook(k) : commandhandler(k);
    if (h) runtail(h(), k);
}

int dispatchstages(int &k)
{
    if (loop.enterflag) k = entered(k);
    Stage s = ismacrokey(k) ? Stage::one : stageof(k);
    if (s == Stage::one) {
        run(k);
        return 1;
    }
    if (s == Stage::two) {
        run(k);
        return 2;
    }
    if (!macrun) repeats = 1;
    if (s == Stage::three) {
        run(k);
        return 3;
    }
    return 0;
}

void runtail(TailCall t, int keycode)
{
    // Whatever the command put in or took away, each row shows whether the
    // save joins it to the line before. A typed or pasted byte changes the
    // cursor row and at most the row it split off (the cursor on either),
    // and the next row then has a new line before it: the other rows stay
    // as they were, and a paste pays for a few rows a byte, not the window.
    // A move changes no row (a scroll shows each row it brings as it
    // should).
    if (t.tail == Tail::typed) fixleadrows(row - 1, row + 2, 1);
    else if (t.tail != Tail::moved) fixleads(1);
    for (;;) {
        switch (t.tail) {
        case Tail::none:
            return;
        case Tail::unmark:
            markset = 0;
            [[fallthrough]];
        case Tail::changed:
            fiddle = 1;
            [[fallthrough]];
        case Tail::status:
            statblank = 1;
            lcount();
            return;
        case Tail::typed:
            fiddle = 1;
            [[fallthrough]];
        case Tail::moved:
            lcount();
            return;
        case Tail::cursor:
            curses();
            return;
        case Tail::redraw:
            killstatus();
            drawall();
            return;
        case Tail::load:
            t = loadtail();
            break;
        case Tail::close:
            t = closetail(1);
            break;
        case Tail::slot:
            t = slottail();
            break;
        case Tail::switchto:
            t = switchtail(t.slot);
            break;
        case Tail::gotoline:
            t = gototail();
            break;
        case Tail::leave:
            t = leavetail(keycode);
            break;
        }
    }
}

TailCall setupslot(int r)
{
    if (!corefinfo(r, *sysfile ? sysfile : UNTITLED)) {
        // The slot is free again: its blocks go back to the pool.
        scrapfile(r);
        loop.reloadslot = -1;
        copydefaultfile();
        return Tail::status;
    }
    if (newedit(r) == -1) {
        loop.reloadslot = -1;
        copydefaultfile();
        return Tail::redraw;
    }
    getfinfo(&fiddle);
    startup();
    convertall(r);
    reportfilekind();
    if (loop.reloadslot >= 0) {
        int old = loop.reloadslot;
        loop.reloadslot = -1;
        lltoa(finfo[old].lncount, sysv);
        int oldcol = finfo[old].col;
        scrapfile(old);
        col = MYmin(oldcol, COLMAX);
        return Tail::gotoline;
    }
    if (cmdline.gototext[0]) {
        strcpy(sysv, cmdline.gototext);
        cmdline.gototext[0] = 0;
        return Tail::gotoline;
    }
    return Tail::status;
}

static void namebox(const char *what)
{
    std::string name = outsidetext(sysfile);
    const char *lines[2] = {what, name.c_str()};
    WarningMessage(lines, 2);
}

// After opening slot: its tail, then a word naming the texts kept beside
// its file. The status row is built first, so the word stays until the
// next key.
static TailCall noticekept(TailCall t, int slot)
{
    if (curfile != slot || !isfilename(sysfile)) return t;
    const std::vector<std::string> kept = keptbeside(sysfile);
    if (kept.empty()) return t;
    runtail(t, KC_NOOP);
    banner(keptnotice(kept).c_str());
    curses();
    return Tail::none;
}

TailCall loadtail()
{
    savefinfo(fiddle);
    if (!*sysv) return closetail(1);
    strncpy(sysfile, sysv, MAXFN - 1);
    const Loaded r = getfile(sysfile);
    bool reloading = loop.reloadslot >= 0;
    if (reloading) renameslot(loop.reloadslot, sysv);
    if (r.done()) return noticekept(setupslot(r.slot), r.slot);
    loop.reloadslot = -1;
    switch (r.result) {
    case LOAD_NOSLOT:
        namebox("Too many files, can't open");
        break;
    case LOAD_CANTOPEN:
        namebox("Can't open");
        // A reload that cannot read the file keeps the text it has.
        if (!reloading && getyesno("New File") && *sysfile) {
            int slot = getslot();
            if (slot < 0) break;
            // A file someone else makes under this name meanwhile is not
            // replaced by the first save without a question.
            notedisk(slot, sysfile);
            return noticekept(setupslot(slot), slot);
        }
        break;
    case LOAD_NOTAFILE:
        // No "New File" here: the name is taken by something that is no file.
        notafile(sysfile);
        break;
    case LOAD_DECLINED: {
        int slot = nextfile(sysarg);
        if (newedit(slot) != -1) return slottail();
        break;
    }
    default:
        break;
    }
    copydefaultfile();
    return Tail::status;
}

TailCall closetail(int ask)
{
    if (ask && fiddle) {
        bell();
        if (!getyesno("Discard edit")) return Tail::status;
    }
    scrapfile(curfile);
    int next = nextfile(curfile + 1);
    if (next == 0) next = prevslot(curfile - 1);
    setfile(next);
    return slottail();
}

TailCall slottail()
{
    emptylinestore();
    UnPackScreenBuffer(row);
    getfinfo(&fiddle);
    return Tail::redraw;
}

TailCall switchtail(int target)
{
    savefinfo(fiddle);
    if (target == curfile) return Tail::status;
    if (newedit(target) == -1) return Tail::status;
    return slottail();
}

TailCall gototail()
{
    int n = atoiLL(sysv);
    long long d = (long long)n - lncount;
    if (n > 0 && d != 0) Crefreshh((int)d);
    return Tail::status;
}

void haltinput()
{
    macabort();
    // Nothing put aside under the stopped macro may resume later either.
    macrodepth = 0;
    clrcon();
}

TailCall leavetail(int keycode)
{
    // Whatever suspends (with "-x" only redraws) must not come back to a
    // macro that goes on typing, nor to keys typed before it.
    if (keycode != KC_QUIT) haltinput();
    *sysv = 0;
    savefinfo(fiddle);
    if (keycode == KC_QUIT) {
        if (!isdirty() || showdirty() == 0) quit(1);
        return Tail::redraw;
    }
    if (!cmdline.xswitch) quit(2);
    return Tail::redraw;
}

TailCall repeatcount()
{
    loop.pendingrepeat = 1;
    repeats = 1;
    int count = 1;
    int k = getnumquery("Repeat count", count, 1, INT_MAX - 1);
    if (count <= 1 || k == KC_ENTERARG || k == KC_MENU) {
        loop.pendingrepeat = 0;
    } else if (k == KC_RETURN || k == KC_NEWLINE) {
        loop.pendingrepeat = count;
    } else {
        repeats = count + 1;
        repkey = k;
        loop.pendingrepeat = 0;
    }
    return Tail::status;
}

TailCall quitcommand() { return Tail::leave; }

TailCall suspendcommand() { return Tail::leave; }

}  // namespace qx
