// Questions and prompt wrappers: text and number prompts through the input
// editor, and single-byte answers read straight from the key byte source.
#include "console/dialogs/questions.h"

#include <string>

#include "console/dialogs/browser.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/helpboxes.h"
#include "console/dialogs/promptinput.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/linestore.h"

namespace qx {

// ---- Text and number prompts ----

int getquery(const char *msg)
{
    *sysv = 0;
    return ggetstrNew(msg, sysv, scratchsize(), 0, ggetstrQueryMsg, ROWMAX);
}

static int askenter(const char *msg, int flags)
{
    *sysv = 0;
    return ggetstrNew(msg, sysv, scratchsize(), flags, ggetstrEnterKeyMsg, -1);
}

int getqueryEnterkey(const char *msg) { return askenter(msg, PROMPT_COUNTKEYS); }

int getqueryEnterarg() { return askenter("ENTER:", PROMPT_COUNTKEYS | PROMPT_ENTERARG); }

// A number prompt's answer is never a search string.
static int asknumber(const char *msg)
{
    *sysv = 0;
    return ggetstrNew(msg, sysv, scratchsize(), PROMPT_NUMBER, ggetstrNumericMsg, -1);
}

int getqueryNumeric(const char *msg)
{
    asknumber(msg);
    return atoiLL(sysv);
}

int getnumquery(const char *msg, int &value, int lo, int hi)
{
    std::string prompt = std::string(msg) + " [" + std::to_string((unsigned)value) + "]: ";
    int k = asknumber(prompt.c_str());
    if (*sysv) {
        int m = atoiLL(sysv);
        // hi below lo means no upper bound; anything out of bounds is dropped.
        if (lo <= m && (hi < lo || m <= hi)) value = m;
    }
    return k;
}

void getqueryFiles(const char *msg)
{
    strcpy(sysv, "./");
    getfnameAction(msg, sysv, FileAsk::filelist);
}

// ---- Single-byte questions ----

// The single-byte questions read straight from the key byte source, so a
// macro being replayed answers them; what was typed ahead after the answer
// is thrown away, so a hurried extra key is not taken as the next command.
// A question asked while output is held back for keys typed ahead is
// answered by them; one that must wait for a key is shown first.

int getyesno(const char *msg)
{
    paybeforewait();
    auto question = [msg] { bbanner(msg, " [y/n]? [N]: "); };
    question();
    Waiting shown(question);
    int c = getbyte();
    droppasteafter(c);
    clrcon();
    unshowFileCursor();
    return c == 'y' || c == 'Y';
}

int getyesnoReturn(const char *msg)
{
    paybeforewait();
    auto question = [msg] { bbanner(msg, " Press Return: "); };
    question();
    Waiting shown(question);
    int c = getbyte();
    droppasteafter(c);
    clrcon();
    unshowFileCursor();
    return c == '\r' || c == '\n';
}

// Keys typed ahead stay for the caller's next question; only the rest of
// the key that answered goes, so no tail of an arrow key runs as keys.
int getupper()
{
    int c = getbyte();
    // After a dropped paste what waits is the next key, no tail of this one.
    if (!droppasteafter(c)) dropkeytail(c);
    return MYtoupper(c);
}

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
    unshowFileCursor();
}

int getyesno2lines(const char *l1, const char *l2)
{
    paybeforewait();
    auto question = [l1, l2] {
        bbannerRow("", l1, ROWMAX - 1);
        bbannerRow(l2, " [y/n]? [N]: ", ROWMAX);
    };
    question();
    Waiting shown(question);
    int c = getbyte();
    droppasteafter(c);
    clrcon();
    restorerows();
    return c == 'y' || c == 'Y';
}

int getReturn2lines(const char *l1, const char *l2)
{
    paybeforewait();
    auto question = [l1, l2] {
        bbannerRow("", l1, ROWMAX - 1);
        bbannerRow(l2, " Press Return:", ROWMAX);
    };
    question();
    Waiting shown(question);
    // From the keyboard through the type-ahead buffer, never from a macro.
    int c = ccBIOS(3);
    droppasteafter(c);
    clrcon();
    restorerows();
    return c;
}

}  // namespace qx
