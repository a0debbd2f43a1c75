// Questions and prompt wrappers: yes/no, numeric and text prompts.
#include "console/questions.h"

#include <cstring>
#include <string>

#include "console/keydecoder.h"
#include "console/screen.h"
#include "console/settings.h"
#include "console/terminal.h"
#include "engine/bracketedpaste.h"
#include "engine/buffers.h"
#include "engine/keycodes.h"
#include "engine/linestore.h"
#include "engine/statusrow.h"
#include "engine/utilities.h"

namespace qx {

// The single-byte questions read straight from the key byte source, so a
// macro being replayed answers them; what was typed ahead after the answer
// is thrown away, so a hurried extra key is not taken as the next command.
int getyesno(const char *msg)
{
    bbanner(msg, " [y/n]? [N]: ");
    int c = getbyte();
    clrcon();
    curses();
    return c == 'y' || c == 'Y';
}

int getyesnoReturn(const char *msg)
{
    bbanner(msg, " Press Return: ");
    int c = getbyte();
    clrcon();
    curses();
    return c == '\r' || c == '\n';
}

int getupper() { return MYtoupper(getbyte()); }

// Both rows are cleared and written again from their screen lines
// afterwards, so no part of the question stays over the text.
static void restorerows()
{
    for (int r = MYmax(0, ROWMAX - 1); r <= ROWMAX; r++) {
        putcursor(r, 0);
        eraseol();
        printrow(r);
    }
    statblank = 1;
    lcount();
}

int getyesno2lines(const char *l1, const char *l2)
{
    bbannerRow("", l1, ROWMAX - 1);
    bbannerRow(l2, " [y/n]? [N]: ", ROWMAX);
    int c = getbyte();
    clrcon();
    restorerows();
    return c == 'y' || c == 'Y';
}

// Stand-in until the prompt input editor is built: the least line input
// that lets the numeric prompts and the "ENTER:" argument work. The prompt
// and the text stand on the status row; typed characters are appended,
// backspace takes the last one off, a paste is appended (pasteinto), and
// any other command keycode ends the input and is handed back. Keys come
// from getkey, so macros and the key decoder work as usual.
static int lineinput(const char *prompt, int macroflag)
{
    // The text always fits sysv, which holds at least MAXLN+1 bytes.
    const size_t cap = (size_t)MYmax(MAXLN - 1, 1);
    size_t len = std::strlen(sysv);
    for (;;) {
        std::string shown = std::string(prompt) + outsidetext(sysv);
        bbanner(shown.c_str(), "");
        putcursor(-1, MYmin((int)(std::strlen(prompt) + len), COLMAX));
        int k = getkey();
        if (k == 8 || k == 127 || k == KC_BACKSPACE) {
            if (len) sysv[--len] = 0;
        } else if (istextbyte(k)) {
            if (len < cap) {
                sysv[len++] = (char)k;
                sysv[len] = 0;
            }
        } else if (k == KC_PASTESTART) {
            len += (size_t)pasteinto(sysv, (int)len, (int)cap);
        } else if (k == KC_PASTEEND) {
            bracketedpasteEnd();   // a stray end marker: nothing to end, and the input goes on
        } else if (k == KC_MACRORUN || k == KC_MACRORECORD) {
            // The macro keys end only an argument that is a count.
            if (macroflag && atoiLL(sysv) != 0) return k;
        } else if (k > 255) {
            return k;
        }
    }
}

static int endinput(int k)
{
    killstatus();
    curses();
    return k;
}

int getqueryEnterkey(const char *msg)
{
    *sysv = 0;
    return endinput(lineinput(msg, 1));
}

int getqueryNumeric(const char *msg)
{
    *sysv = 0;
    endinput(lineinput(msg, 0));
    return atoiLL(sysv);
}

int getnumquery(const char *msg, int &value, int lo, int hi)
{
    std::string prompt = std::string(msg) + " [" + std::to_string((unsigned)value) + "]: ";
    *sysv = 0;
    int k = endinput(lineinput(prompt.c_str(), 0));
    if (*sysv) {
        int m = atoiLL(sysv);
        // hi below lo means no upper bound; anything out of bounds is dropped.
        if (lo <= m && (hi < lo || m <= hi)) value = m;
    }
    return k;
}
int getReturn2lines(const char *l1, const char *l2)
{
    bbannerRow("", l1, ROWMAX - 1);
    bbannerRow(l2, " Press Return:", ROWMAX);
    int c = ccBIOS(0);   // the terminal itself, not a macro
    clrcon();
    restorerows();
    return c;
}
void getqueryFiles(const char *) { *sysv = 0; }

}  // namespace qx
