// The status row.
#include "console/terminal/statusrow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/termcap.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/commands/inlineedit.h"
#include "engine/commands/linedraw.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

int statblank;
const char HELPSTR[] = " [Menu=four ESC]";
const char INSERTMODE[] = " [NoInsert]";
const char LINEDRAWMODE[] = "[Line Drawing]";

static const char *const keysettag[6] = {" (default)", " (Emacs)", " (WDstar)", " (NEdit)", " (WDperf)", " (QXkeys)"};
static const char *const statusname[4] = {"OFF", "NORMAL", "FILEONLY", "ASCII TABLE"};

// The counter text last printed; only its changed tail is sent again.
static char old[64];

void resetstatusrow()
{
    statblank = 0;
    *old = 0;
}

char *char2asciiBASE(unsigned char value, char *out, int base, int term)
{
    static const char digits[] = "0123456789ABCDEF";
    int width = base == 2 ? 8 : base == 8 ? 3 : base == 16 ? 2 : 0;
    if (width) {
        for (int i = width - 1; i >= 0; i--) {
            out[i] = digits[value % base];
            value = (unsigned char)(value / base);
        }
        out += width;
    } else {
        if (base < 2 || base > 16) base = 10;
        int h = value / (base * base), t = value / base % base, u = value % base;
        if (h) *out++ = digits[h % base];
        if (h || t) *out++ = digits[t];
        *out++ = digits[u];
    }
    *out++ = (char)term;
    return out;
}

void lnumcount()
{
    if (nodisp || DOSTATUS != 1) return;
    char text[64];
    std::snprintf(text, sizeof text, "Line %u [%u,%u]     ", (unsigned)lncount, (unsigned)(row + 1),
                  (unsigned)(curoff + col + 1));
    // The counter never reaches the terminal's last column, where a write
    // wraps or scrolls on many terminals; a long one loses its end there,
    // the blanks first, which only erase what a longer counter left.
    const int start = MYmax(0, COLMAX - 20);
    const size_t room = (size_t)MYmax(1, COLMAX + 1 - start);
    size_t len = std::min(std::strlen(text), room);
    // A counter much shorter than the one shown covers all of it, so no
    // digit of the old one is left standing beside it.
    if (!statblank)
        while (len < std::min(std::strlen(old), room)) text[len++] = ' ';
    text[len] = 0;
    size_t i = 0, end = len;
    if (!statblank) {
        while (text[i] && text[i] == old[i]) i++;
        // What stands unchanged in the same columns after the change (the
        // blanks, mostly) is not sent again.
        if (std::strlen(old) == len)
            while (end > i && text[end - 1] == old[end - 1]) end--;
    }
    if (text[i]) {
        std::strcpy(old, text);
        text[end] = 0;
        putcursor(-1, start + (int)i);
        etype(text + i);
    }
}

// The start of the file part, which the recording state follows.
static std::string filelabel() { return "File " + std::to_string((unsigned)curfile); }

void recordbanner()
{
    static const char started[] = "Recording Started ";
    // The column it starts at: after the banner, or after the file label.
    int at = (int)(filelabel() + ": ").size();
    if (!record) {
        record = 1;
        banner(started);
        at = (int)std::strlen(started);
    }
    std::string name = identifytutorkey(KC_MACRORECORD);
    std::string msg = std::string(REVVIDEO) + "End with key=" + redtext(outsidetext(name.c_str())) + restorecolours();
    messageat(msg.c_str(), at);
    eraseol();
    lnumcount();
}

void asciistatustext(unsigned char c, char *t)
{
    std::strcpy(t, "Char=' ' Oct=777 Hex=FF Bin=11111111 Dec=    ");
    t[6] = (char)c;
    char2asciiBASE(c, t + 13, 8, ' ');
    char2asciiBASE(c, t + 21, 16, ' ');
    char2asciiBASE(c, t + 28, 2, ' ');
    char2asciiBASE(c, t + 41, 10, ' ');
}

int makeasciistatus()
{
    unsigned char c = (unsigned char)*curchar();
    if (!c) return 0;
    char t[48];
    asciistatustext(c, t);
    killstatus();
    putcursor(-1, 0);
    eraseol();
    xPrint(t);
    return 1;
}

// The file name part with its tags whole; cut: only its last COLMAX-29
// bytes are shown, the first three of them replaced by ".. ".
static std::string statustext(bool &cut)
{
    cut = false;
    if (COLMAX - 29 <= 0) return "";
    std::string text = sysfile;
    if (text == UNTITLED) text += keysettag[KEYMODE >= 0 && KEYMODE < 6 ? KEYMODE : 0];
    text += HELPSTR;
    if (!insmode) text += INSERTMODE;
    cut = text.size() >= (size_t)(COLMAX - 29);
    return text;
}

std::string statusfiletext()
{
    bool cut;
    std::string text = statustext(cut);
    if (cut) {
        text = text.substr(text.size() - (size_t)(COLMAX - 29));
        text.replace(0, 3, ".. ");
    }
    return text;
}

// The name shows byte by byte as the rows do, a character that the ".."
// cuts as fillers.
static void showfiletext()
{
    bool cut;
    const std::string text = statustext(cut);
    std::string out = cut ? ".. " : "";
    const size_t from = cut ? std::min(text.size(), text.size() - (size_t)(COLMAX - 29) + 3) : 0;
    convertfrom(out, text.c_str(), (int)from, COLMAX + 1, restorecolours());
    etype(out.c_str());
}

// Text in reverse video, ending in the text colours.
static std::string reversed(const std::string &s) { return REVVIDEO + s + restorecolours(); }

static void filepart()
{
    putcursor(-1, 0);
    // Reverse video ends in the text colours, so the rest of the row and
    // every later clear keep them. A narrow row cuts the label, not wraps.
    messageat((reversed(filelabel()) + ": ").c_str(), 0);
    if (record) {
        recordbanner();
        return;
    }
    if (drawline) {
        messageat(reversed(LINEDRAWMODE).c_str(), (int)(filelabel() + ": ").size());
    } else {
        showfiletext();
    }
    eraseol();
}

void lcount()
{
    if (macrun || savcount != 0 || repeats > 1) {
        curses();
        return;
    }
    if (nodisp) return;
    if (syscolor != 1) setcolorsUNIX(1);
    if (heldbanner) {
        // Cleared meanwhile (a redraw): shown again.
        if (statblank) banner(heldbanner);
        statblank = 0;
        curses();
        return;
    }
    if (testkey() || DOSTATUS <= 0) {
        curses();
        return;
    }
    if (DOSTATUS == 3) {
        if (makeasciistatus()) {
            curses();
            return;
        }
        statblank = 1;
    }
    if (statblank) filepart();
    lnumcount();
    statblank = 0;
    curses();
}

static void statusbanner()
{
    int m = DOSTATUS >= 0 && DOSTATUS <= 3 ? DOSTATUS : 0;
    banner((std::string("Status line ") + statusname[m]).c_str());
}

TailCall statuslinecommand()
{
    DOSTATUS = DOSTATUS + 1 > 3 || DOSTATUS < 0 ? 0 : DOSTATUS + 1;
    statusbanner();
    return Tail::cursor;
}

TailCall asciistatuscommand()
{
    DOSTATUS = DOSTATUS == 3 ? 1 : 3;
    statusbanner();
    return Tail::cursor;
}

}  // namespace qx
