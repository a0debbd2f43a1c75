// Reform and centring.
#include "engine/commands/reform.h"

#include <cstring>
#include <string>

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/commands/cursor.h"
#include "engine/commands/inlineedit.h"
#include "engine/text/fileslots.h"
#include "engine/text/linestore.h"

namespace qx {

// The margin as the layout may use it: a margin from the rc file is not
// bounded by the line length, and a filled line must fit a row.
static int usedmargin() { return MYmax(0, MYmin(margin, MAXLN - 2)); }

int firstnonblank(const char *s)
{
    int n = 0;
    while (s[n] == ' ') n++;
    return n;
}

void fillfront(char *dst, int n, const char *s)
{
    std::memset(dst, ' ', (size_t)n);
    std::strcpy(dst + n, s);
}

// Empty or only blanks.
static bool blankline(const char *s) { return s[firstnonblank(s)] == 0; }

static bool sentenceend(char c) { return c == '.' || c == '!' || c == '?'; }

const char *ju(char *dst, const char *src, int limit)
{
    int i = (int)std::strlen(dst);
    const char *p = src + firstnonblank(src);
    // The blanks before the word decide whether a sentence's end keeps two:
    // for the first word those at the start of src, where a split left them.
    const char *gap = src;
    while (*p) {
        const char *q = p;
        while (*q && *q != ' ') q++;
        int n = (int)(q - p);
        const bool sep = i > 0 && dst[i - 1] != ' ';
        if (sep) {
            n++;
            if (sentenceend(dst[i - 1]) && p - gap >= 2) dst[i++] = ' ';
        }
        if (i + n > limit) break;
        if (sep) dst[i++] = ' ';
        std::memcpy(dst + i, p, (size_t)(q - p));
        i += (int)(q - p);
        gap = q;
        p = q + firstnonblank(q);
    }
    dst[i] = 0;
    return p;
}

void fixline()
{
    col = 0;
    // The same line, new text: its marks stay.
    std::strcpy(line[row], workline);
    printrow(row);
    curses();
}

// The cursor on the first non-blank of its line.
static void tofirstnonblank() { curfix(firstnonblank(rowtext(row)) + 1, 0); }

void textcenter()
{
    const int m = usedmargin();
    // A piece of a long line or a part a piece continues stays as it is,
    // and so does a bookmark line, which would become text of the file.
    if (cutlead(row) || rowcutend(row) || rowbookmark(row)) {
        bell();
        return;
    }
    touchrow(row);
    char *q = line[row];
    strip(q);
    const char *s = q + firstnonblank(q);
    const int n = (int)std::strlen(s);
    if (m == 0 || n > m) {
        printrow(row);
        bell();
        curses();
        return;
    }
    // s lies in the row; the new line is built apart from it.
    const std::string text(s);
    fillfront(workline, (m - n) / 2, text.c_str());
    fixline();
    eddn();
}

// w blanks and text, or text alone when the indent would not fit a line.
static std::string indented(int w, const char *text)
{
    const int n = (int)std::strlen(text);
    if (w + n > MAXLN - 1) w = 0;
    return std::string((size_t)w, ' ') + text;
}

static void finish()
{
    curfix(MYmin((int)std::strlen(rowtext(row)), usedmargin()) + 1, 0);
    CenterRefresh();
}

static void stepdown()
{
    eddn();
    finish();
}

// The line of the next row is a paragraph's first: blank, or while lines are
// not indented alike, empty or indented. A piece joined to the line above
// begins with its 0x02, which must not come up into a word; a bookmark line
// is never saved, so no word may go into it or come from it.
static bool paragraphend()
{
    const char *next = rowtext(row + 1);
    return blankline(next) || (!INDENAUTO && next[0] == ' ') || cutlead(row + 1) || rowbookmark(row + 1);
}

// The indent of the lines a reform makes: a tab stop for a line begun
// with a blank, or while lines are indented alike the cursor line's (the
// cursor inside it) or the line above's.
static int reformindent(int t)
{
    int w = 0;
    if (t == 0 && rowtext(row)[0] == ' ') w = TSTOPS;
    if (INDENAUTO) {
        if (t > 0) {
            w = firstnonblank(rowtext(row));
        } else if (lncount > 1) {
            // The line above must be on the screen to be read.
            if (row == 0 && windowup()) incrROW();
            if (row > 0 && !blankline(rowtext(row - 1))) w = firstnonblank(rowtext(row - 1));
        }
    }
    return w;
}

// Where line q is cut for a margin m, the cursor at t: the end of the word
// under the cursor, unless that word crosses the margin; then the blanks
// before it. -1 when that word begins the line.
static int splitpoint(const char *q, int t, int m)
{
    int p = t;
    while (p < m && q[p] && q[p] != ' ') p++;
    if (q[p] && q[p] != ' ') {
        p = MYmin(p, m);
        if (q[p] != ' ')
            while (p > 0 && q[p - 1] != ' ') p--;
        while (p > 0 && q[p - 1] == ' ') p--;
        if (p == 0) return -1;
    }
    return p;
}

// The filled line in workline, with the rest r that did not fit carried onto a
// new line below, indented by w. The rest is put in before the cursor line
// is cut, so no room loses nothing.
static void carryrest(const char *r, int w)
{
    const std::string carried = INDENAUTO ? indented(w, r) : std::string(r);
    const std::string filled(workline);
    eddn();
    if (!addln(carried.c_str(), 1)) {
        edup();
        curses();
        return;
    }
    edup();
    // The carried rest ends where the line ended.
    splitmarks(line[row], line[row + 1]);
    std::strcpy(workline, filled.c_str());
    fixline();
    eddn();
    tofirstnonblank();
}

// Words of the next line brought up into the filled line in workline, as many
// as fit the margin m; what is left of it keeps the indent w, and a line
// taken in whole goes.
static void takeupnext(int w, int m)
{
    const char *r = ju(workline, rowtext(row + 1), m);
    const std::string remainder = INDENAUTO ? indented(w, r) : std::string(r);
    const bool rest = *r != 0;
    fixline();
    eddn();
    if (rest) {
        std::strcpy(workline, remainder.c_str());
        fixline();
        tofirstnonblank();
        return;
    }
    // The line taken in whole: this line now ends where it ended.
    joinmarks(line[row - 1], line[row]);
    delln(workline);
    edup();
    finish();
}

void reform()
{
    if (ROWMAX < 2) return;
    const int m = usedmargin();
    if (curoff > 0) {
        curoff = 0;
        setoffset(0);
        drawall();
    }
    const int t = col;
    const int w = reformindent(t);
    if (row == ROWMAX) {   // the next line onto the screen
        if (!movedown()) {
            finish();
            return;
        }
        edup();
    }
    if (blankline(rowtext(row))) {
        eddn();
        tofirstnonblank();
        return;
    }
    // A piece joined to a long line stays as it is, to be joined to its
    // line again when the file is written; a bookmark line stays the
    // editor's.
    if (cutlead(row) || rowbookmark(row)) return stepdown();
    curchar();   // a cursor beyond the end stands on blanks
    const char *q = line[row];
    if (blankline(rowtext(row + 1)) && blankline(q + t)) return stepdown();
    if (w >= m) return stepdown();

    const int p = splitpoint(q, t, m);
    if (p < 0) {
        bell();
        return stepdown();
    }
    if (p == 0) fillfront(workline, w, "");
    else {
        std::memcpy(workline, q, (size_t)p);
        workline[p] = 0;
    }
    const char *r = ju(workline, q + p, m);
    if (*r) return carryrest(r, w);   // too long: the rest onto a new line below
    if (paragraphend()) {
        if (t >= (int)std::strlen(q)) return stepdown();
        fixline();
        return finish();
    }
    takeupnext(w, m);   // room left: words of the next line come up
}

TailCall justifycommand()
{
    reform();
    return Tail::unmark;
}

TailCall centercommand()
{
    textcenter();
    return Tail::changed;
}

}  // namespace qx
