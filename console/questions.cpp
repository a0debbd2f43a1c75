// Questions and prompt wrappers: yes/no, numeric and text prompts.
#include "console/questions.h"


#include "console/console.h"
#include "engine/editor.h"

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

// Both rows are written again from their screen lines afterwards.
static void restorerows()
{
    for (int r = MYmax(0, ROWMAX - 1); r <= ROWMAX; r++) printrow(r);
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

// Stand-ins until the input editor is built: every text prompt is
// cancelled.
int getnumquery(const char *, int &, int, int) { return KC_NOOP; }
int getqueryEnterkey(const char *) { return KC_NOOP; }
int getqueryNumeric(const char *) { return KC_NOOP; }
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
