// Words, case, transposes and accents.
#include "engine/commands/words.h"

#include <cstring>
#include <string>
#include <utility>

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/loopstate.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/killlist.h"
#include "engine/commands/notepad.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

std::string accentchars;
int NUMACCENT;

void resetaccents()
{
    accentchars.clear();
    NUMACCENT = 0;
}

static int uc(char c) { return (unsigned char)c; }

int MYisalnum(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char *sobl(char *s)
{
    while (*s && !MYisalnum(uc(*s))) s++;
    return s;
}

int makeupper(char *p)
{
    if (*p < 'a' || *p > 'z') return 0;
    *p = (char)(*p - 'a' + 'A');
    return 1;
}

int makelower(char *p)
{
    if (*p < 'A' || *p > 'Z') return 0;
    *p = (char)(*p - 'A' + 'a');
    return 1;
}

int foreign(int c)
{
    const int n = MYmin(NUMACCENT, (int)(accentchars.size() / 2));
    for (int i = 0; i < n; i++)
        if (uc(accentchars[2 * i]) == c) return uc(accentchars[2 * i + 1]);
    for (int i = 0; i < n; i++)
        if (uc(accentchars[2 * i + 1]) == c) return uc(accentchars[2 * i]);
    return 0;
}

static void nextlinestart()
{
    homeit();
    eddn();
}

int nextword(int kill)
{
    // A row past the end holds nothing to erase.
    if (kill && !rowreal(row)) return 0;
    // The 0x02 of a joined piece is no word: the words after it go.
    if (kill) stepovercutmark();
    const char *q = rowtext(row);
    const int t = curoff + col, n = (int)std::strlen(q);
    if (t >= n) {
        if (!kill) {
            nextlinestart();
            return 0;
        }
        // The line end goes; a fresh list is begun only when it can go, so
        // an erase on the last line leaves the list as it was.
        return killlineend(secondkill());
    }
    if (kill && !secondkill() && !addtolist("", 0, 0)) return 0;
    const bool blank = q[t] == ' ', word = MYisalnum(uc(q[t]));
    int p = t;
    if (blank) {
        while (p < n && q[p] == ' ') p++;
    } else {
        while (p < n && MYisalnum(uc(q[p]))) p++;
        if (!word) p = t + 1;   // on punctuation: that one character
    }
    if (!kill) {
        if (p < n || (!word && !blank)) curfix(p + 1, 0);
        else nextlinestart();
        return 0;
    }
    const std::string gone(q + t, (size_t)(p - t));
    // The list takes the text before it goes. A line end erased just before
    // stands for the line it joined: a new string, and killedcrlf is used up
    // (addtolist clears it), so further erases on the line join that string.
    if (killedcrlf && !addtolist("", 1, 0)) return 0;
    if (!addtolast(gone.c_str())) return 0;
    zap(gone.c_str());
    // Only blanks were left: the line end goes with them.
    if (blank && p == n) killlineend(1);
    return 1;
}

void prevword()
{
    const char *q = rowtext(row);
    const int n = (int)std::strlen(q);
    int p = MYmin(curoff + col, n);
    if (n == 0 || p == 0) {
        if (lncount <= 1) {
            homeit();
        } else {
            edup();
            endit();
        }
        return;
    }
    if (MYisalnum(uc(q[p])) && !MYisalnum(uc(q[p - 1]))) {   // on the first character of a word
        curfix(p, 0);
        return;
    }
    while (p > 0 && !MYisalnum(uc(q[p]))) p--;
    while (p > 0 && MYisalnum(uc(q[p - 1]))) p--;
    curfix(p + 1, 0);
}

int casechange(int keycode)
{
    const int t = curoff + col;
    if (t >= (int)std::strlen(rowtext(row))) {
        nextlinestart();
        return 0;
    }
    char *q = line[row];
    int p = t, changed = 0;
    switch (keycode) {
    case KC_LOWERCHAR: changed = makelower(q + p++); break;
    case KC_UPPERCHAR: changed = makeupper(q + p++); break;
    default:
        p = (int)(sobl(q + t) - q);
        if (!q[p]) {
            nextlinestart();
            return 0;
        }
        if (keycode == KC_CAPITALIZE) changed = makeupper(q + p++);
        for (; MYisalnum(uc(q[p])); p++) changed |= keycode == KC_UPPERWORD ? makeupper(q + p) : makelower(q + p);
        break;
    }
    if (changed) xPrint(std::string(q + t, (size_t)(p - t)).c_str(), row, col);
    if (*sobl(q + p)) curfix(p + 1, 0);
    else nextlinestart();
    return changed;
}

int chartranspose()
{
    // A row past the end holds no characters to exchange, and the 0x02
    // before a piece of a long line is none.
    if (curoff + col < 2 + cutlead(row) || !rowreal(row)) return 0;
    char *p = curchar();
    std::swap(p[-2], p[-1]);
    const char two[3] = {p[-2], p[-1], 0};
    // Where the two stand on the screen: a cursor past the longest line
    // there can be exchanges the last two its line can hold. What lies
    // left of the window is not shown.
    const int at = (int)(p - line[row]) - 2 - curoff;
    if (at >= 0) xPrint(two, row, at);
    else if (at == -1) xPrint(two + 1, row, 0);
    curses();
    return 1;
}

int linetranspose()
{
    if (lncount <= 1) {   // no line above: only the cursor moves on
        eddn();
        return 0;
    }
    if (!rowreal(row)) return 0;   // no line here to exchange
    if (row == 0) {
        // The line above comes onto the screen; without room nothing moves.
        if (!windowup()) return 0;
        incrROW();
    }
    // The two rows exchange their buffers, so each line keeps the tabs it
    // came with, and nothing can fail halfway.
    std::swap(line[row - 1], line[row]);
    printrow(row - 1);
    printrow(row);
    curses();
    return 1;
}

void sysfilefromslot() { copystrn(sysfile, finfo[curfile].name ? finfo[curfile].name : "", MAXFN - 1); }

// ---- Commands ----

TailCall nextwordcommand()
{
    nextword(0);
    return Tail::moved;
}

TailCall prevwordcommand()
{
    prevword();
    return Tail::moved;
}

TailCall worderasecommand() { return nextword(1) ? Tail::unmark : Tail::status; }

TailCall casecommand() { return casechange(loop.keycode) ? Tail::changed : Tail::status; }

TailCall chartransposecommand() { return chartranspose() ? Tail::changed : Tail::status; }

TailCall linetransposecommand() { return linetranspose() ? Tail::changed : Tail::status; }

TailCall accentcommand()
{
    if (col < 1 || !rowreal(row) || curoff + col <= cutlead(row)) return Tail::status;
    const char *q = line[row];
    const int t = curoff + col, n = (int)std::strlen(q);
    // Left of the cursor beyond the line's end stands a blank, though not
    // in the text yet.
    const int partner = foreign(t - 1 < n ? uc(q[t - 1]) : ' ');
    if (!partner) return Tail::status;
    const int saved = insmode;
    edleft();
    insmode = 0;
    typeliteral(partner);
    insmode = saved;
    return Tail::changed;
}

}  // namespace qx
