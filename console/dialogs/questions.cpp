// Questions and prompt wrappers: text and number prompts through the input
// editor, and single-byte answers read straight from the key byte source.
#include "console/dialogs/questions.h"

#include <functional>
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
    *promptanswer = 0;
    return ggetstrKind(msg, promptanswer, scratchsize(), 0, ggetstrQueryMsg, ROWMAX);
}

static int askenter(const char *msg, int flags)
{
    *promptanswer = 0;
    return ggetstrKind(msg, promptanswer, scratchsize(), flags, ggetstrEnterKeyMsg, -1);
}

int getqueryEnterkey(const char *msg) { return askenter(msg, PROMPT_COUNTKEYS); }

int getqueryEnterarg() { return askenter("ENTER:", PROMPT_COUNTKEYS | PROMPT_ENTERARG); }

// A number prompt's answer is never a search string.
static int asknumber(const char *msg)
{
    *promptanswer = 0;
    return ggetstrKind(msg, promptanswer, scratchsize(), PROMPT_NUMBER, ggetstrNumericMsg, -1);
}

int getqueryNumeric(const char *msg)
{
    asknumber(msg);
    return atoiwrapped(promptanswer);
}

int getnumquery(const char *msg, int &value, int lo, int hi)
{
    std::string prompt = std::string(msg) + " [" + std::to_string((unsigned)value) + "]: ";
    int k = asknumber(prompt.c_str());
    if (*promptanswer) {
        int m = atoiwrapped(promptanswer);
        // hi below lo means no upper bound; anything out of bounds is dropped.
        if (lo <= m && (hi < lo || m <= hi)) value = m;
    }
    return k;
}

void getqueryFiles(const char *msg)
{
    copystr(promptanswer, "./");
    getfnameAction(msg, promptanswer, FileAsk::filelist);
}

// ---- Single-byte questions ----

// The single-byte questions read straight from the key byte source, so a
// macro being replayed answers them; what was typed ahead after the answer
// is thrown away, so a hurried extra key is not taken as the next command.
// A question asked while output is held back for keys typed ahead is
// answered by them; one that must wait for a key is shown first.

// Shows the question, keeps it on the screen while the answer is awaited,
// and returns the answering byte, read by `read`, with a paste after it dropped.
static int askbyte(const std::function<void()> &question, int (*read)())
{
    paybeforewait();
    question();
    Waiting shown(question);
    int c = read();
    droppasteafter(c);
    droptypeahead();
    return c;
}

static int keyboardbyte()
{
    // From the keyboard through the type-ahead buffer, never from a macro.
    return typeaheadbyte();
}

int getyesno(const char *msg)
{
    int c = askbyte([msg] { bbanner(msg, " [y/n]? [N]: "); }, getbyte);
    unshowFileCursor();
    return c == 'y' || c == 'Y';
}

int getyesnoReturn(const char *msg)
{
    int c = askbyte([msg] { bbanner(msg, " Press Return: "); }, getbyte);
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
    return MYtoasciiupper(c);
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
    repaintstatus();
    unshowFileCursor();
}

// The question on the two foot rows: l1 above, l2 and `tail` below.
static int asktworows(const char *l1, const char *l2, const char *tail,
                      int (*read)())
{
    int c = askbyte([l1, l2, tail] {
        bbannerRow("", l1, ROWMAX - 1);
        bbannerRow(l2, tail, ROWMAX);
    }, read);
    restorerows();
    return c;
}

int getyesno2lines(const char *l1, const char *l2)
{
    int c = asktworows(l1, l2, " [y/n]? [N]: ", getbyte);
    return c == 'y' || c == 'Y';
}

int getReturn2lines(const char *l1, const char *l2)
{
    return asktworows(l1, l2, " Press Return:", keyboardbyte);
}

}  // namespace qx
