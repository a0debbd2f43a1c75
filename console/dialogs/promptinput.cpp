// The one-row input editor of every text prompt.
#include "console/dialogs/promptinput.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/dialogs/browser.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/keys/mouse.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/calculator.h"
#include "engine/commands/conversions.h"
#include "engine/commands/search.h"
#include "engine/text/linestore.h"

namespace qx {

int promptlimit(int capacity) { return MYmax(0, MYmin(MAXLN - 1, capacity - 1)); }

Insertion insertStrGgetstr(const char *s, int pos, char *text, int limit)
{
    int n = (int)std::strlen(text);
    if (pos > n) {
        const int to = MYmin(pos, limit);
        if (to > n) {
            std::memset(text + n, ' ', (size_t)(to - n));
            n = to;
            text[n] = 0;
        }
    }
    const int m = (int)std::strlen(s);
    if (n >= limit || (pos >= n && n >= limit - 1) || n + m > limit) return Insertion::refused;
    pos = MYmin(pos, n);
    std::memmove(text + pos + m, text + pos, (size_t)(n - pos + 1));
    std::memcpy(text + pos, s, (size_t)m);
    return Insertion::done;
}

Insertion insertCharGgetstr(int ch, int pos, char *text, int limit)
{
    // A NUL would end the text: it is typed as 0x80, as in the text itself.
    const char s[2] = {(char)((ch & 0xFF) ? (ch & 0xFF) : 0x80), 0};
    return insertStrGgetstr(s, pos, text, limit);
}

namespace {

const char PROMPTCOLOURS[] = "\x1b[96m\x1b[40m\x1b[1m";
const char PLAIN[] = "\x1b[0m";
const char PINKCURSOR[] = "\x1b]12;pink\a";   // the terminal's cursor while a prompt is open
const char REFUSED[] = "Exceeded string length";

char noline[] = "";

// The text of the line under the file cursor as the rows show it, without
// the 0x02 of a joined piece, which is no text; a row past the end of the
// text holds none.
char *filecursorline() { return rowreal(row) ? const_cast<char *>(rowbody(row)) : noline; }

// The file cursor's place in that text, or its end when the cursor stands
// beyond it. The line is only read: opening a prompt must not pad the
// user's line with blanks.
size_t filecursoroffset()
{
    const int t = MYmax(curoff + col - cutlead(row), 0);
    return std::min((size_t)t, std::strlen(filecursorline()));
}

// The keys that end a non-empty answer to search for it.
bool searchkey(int k)
{
    return k == KC_SEARCHFWD || k == KC_SEARCHREV || k == KC_SEARCHFWDLINE || k == KC_SEARCHREVLINE;
}

// Blanks, an optional sign, digits and blanks: an answer that is a number.
bool wholenumber(const char *s)
{
    while (*s == ' ') s++;
    if (*s == '+' || *s == '-') s++;
    if (!MYisdigit((unsigned char)*s)) return false;
    while (MYisdigit((unsigned char)*s)) s++;
    while (*s == ' ') s++;
    return !*s;
}

class PromptEditor {
public:
    PromptEditor(const char *prompt, char *text, int capacity, int flags, HelpCallback help, int row)
        : prompt_(prompt), text_(text), capacity_(capacity), limit_(promptlimit(capacity)), flags_(flags),
          help_(help), row_(row), foot_(row < 0 ? -1 : ROWMAX + rowslent - row)
    {
    }
    int run();

private:
    int length() const { return (int)std::strlen(text_); }
    void restart();
    void showhelp();
    int nextkey();
    bool lineedit(int k);
    bool edit(int k);
    int finish(int k);

    // Drawing: the prompt, then as much of the text as fits with the cursor
    // always on it; control bytes show as on the rows.
    int textwidth(int shownprompt) const { return MYmax(1, COLMAX + 1 - shownprompt); }
    void draw();
    int cursorcolumn() const;

    void type(int c);
    void refuse();
    void deletechar();
    void history(int k);
    void complete();
    void copychar();
    void copyword();
    void pasteregister();
    void injectfolder();
    void convert(int k);
    void paste();
    bool answeriscount() const;
    bool readasnumber(int k) const;
    void restore(const std::string &s);
    void cut(const char *s);
    bool replace(const char *s);

    const char *prompt_;
    char *text_;
    const int capacity_, limit_, flags_;
    const HelpCallback help_;
    int row_;
    // The row counted from the foot of the terminal (-1 for the status
    // row), which a resize keeps.
    const int foot_;

    int pos_ = 0;            // the cursor's place in the text
    std::string saved_;      // the text before the history entry shown
    bool inserted_ = false;  // the text shows an entry of the press just before
    size_t copypos_ = 0;     // where F10 and F11 copy from, in the file cursor's line

    int first_ = 0;          // the first text character shown
    int shownprompt_ = 0;    // the columns the prompt takes
    std::string drawn_;      // the row as last drawn
    bool force_ = true;      // draw even when nothing changed
    bool message_ = false;   // "Exceeded string length" stands until the next key

    // Painted again over the screen drawn anew, at its size.
    void repaint()
    {
        if (foot_ >= 0) row_ = MYmax(0, ROWMAX + rowslent - foot_);
        message_ = false;
        force_ = true;
        draw();
    }
};

void PromptEditor::showhelp()
{
    closehelpsheet();
    help_();
}

void PromptEditor::restart()
{
    showhelp();
    pos_ = length();
    saved_.clear();
    inserted_ = false;
    copypos_ = filecursoroffset();
    force_ = true;
}

int PromptEditor::cursorcolumn() const { return MYmin(shownprompt_ + pos_ - first_, COLMAX); }

void PromptEditor::draw()
{
    const int plen = (int)std::strlen(prompt_);
    const int m = MYmax(COLMAX * 7 / 10, 1);
    // A long prompt shows " .. " and its last m bytes.
    const bool cut = plen >= m + 4;
    shownprompt_ = MYmin(cut ? m + 4 : plen, COLMAX + 1);

    const int W = textwidth(shownprompt_), len = length();
    // The view moves only as far as the cursor needs; a text cut at its
    // start shows " .. " there, which the cursor never stands on.
    const int marker = W >= 12 ? 4 : 0;
    if (std::max(len, pos_) < W) {
        first_ = 0;
    } else {
        if (pos_ - first_ > W - 1) first_ = pos_ - (W - 1);
        if (first_ > 0 && pos_ - first_ < marker) first_ = std::max(0, pos_ - marker);
    }

    std::string head = PROMPTCOLOURS;
    const std::string restore = std::string(PLAIN) + PROMPTCOLOURS;
    if (cut) {
        head += std::string(" .. ").substr(0, (size_t)MYmin(4, shownprompt_));
        convertfrom(head, prompt_, plen - m, shownprompt_ - 4, restore.c_str());
    } else {
        convertcontrols(head, prompt_, shownprompt_, restore.c_str());
    }
    std::string tail = PLAIN;
    tail += PINKCURSOR;
    int from = first_, width = W;
    if (first_ > 0 && marker) {
        tail += " .. ";
        from += marker;
        width -= marker;
    }
    if (from < len) convertfrom(tail, text_, from, width, PLAIN);

    std::string now = head + '\0' + tail;
    if (force_ || now != drawn_) {
        setcolorsUNIX(1);
        putcursor(row_, 0);
        eraseol();
        etype(head.c_str());
        eraseol();
        etype(tail.c_str());
        drawn_ = now;
        force_ = false;
    }
    putcursor(row_, cursorcolumn());
}

void PromptEditor::refuse()
{
    draw();
    bell();
    // Where the cursor stands, or as far right as it still fits; the next
    // key draws the row again.
    const int at = MYmax(0, MYmin(cursorcolumn(), COLMAX + 1 - (int)(sizeof REFUSED - 1)));
    putcursor(row_, at);
    messageat(REFUSED, at);
    putcursor(row_, cursorcolumn());
    message_ = true;
}

void PromptEditor::type(int c)
{
    if (insertCharGgetstr(c, pos_, text_, limit_) == Insertion::done)
        pos_++;
    else
        refuse();   // the cursor stays on the text
}

void PromptEditor::deletechar()
{
    const int len = length();
    if (pos_ < len) std::memmove(text_ + pos_, text_ + pos_ + 1, (size_t)(len - pos_));
}

void PromptEditor::restore(const std::string &s) { strncpy(text_, s.c_str(), capacity_ - 1); }

void PromptEditor::cut(const char *s) { strncpy(text_, s, limit_); }

bool PromptEditor::replace(const char *s)
{
    if ((int)std::strlen(s) > limit_) {
        refuse();
        return false;
    }
    std::strcpy(text_, s);
    return true;
}

void PromptEditor::history(int k)
{
    if (!inserted_) saved_ = text_;
    std::vector<char> entry((size_t)scratchsize() + 1);
    const int r = k == KC_UP ? getsrchargNewer(entry.data(), (int)entry.size())
                             : getsrchargOlder(entry.data(), (int)entry.size());
    const int n = srchlistSize();
    auto show = [&] {
        restore(saved_);
        inserted_ = insertStrGgetstr(entry.data(), pos_, text_, limit_) == Insertion::done;
        if (!inserted_) refuse();
    };
    if ((n == 1 && inserted_) || r == HISTORY_EMPTY) {
        restore(saved_);
        inserted_ = false;
    } else if (r == HISTORY_END) {
        show();
    } else if (inserted_) {
        // The entry the press before showed goes; the next press shows the next.
        restore(saved_);
        inserted_ = false;
    } else {
        show();
        lastoneGlobal = r;
    }
}

void PromptEditor::complete()
{
    const int size = MYmax(scratchsize(), MAXFN) + 2;
    std::vector<char> copy((size_t)size), chosen((size_t)size);
    strncpy(copy.data(), text_, MAXFN - 2);   // room for the "*"
    const int count = dirlist(copy.data(), DIRLIST_COMPLETE, 0, nullptr, nullptr);
    if (count == 0) bell();
    if (count == 1) replace(copy.data());
    if (std::strlen(copy.data()) < (size_t)size - 2) std::strcat(copy.data(), "*");
    FindFile(copy.data(), chosen.data(), FileAsk::name);
    // Left without a choice, the browser gives the typed text back as it was.
    if (chosen[0]) replace(chosen.data());
    restart();
}

void PromptEditor::copychar()
{
    if (length() >= limit_ - 1) return;
    const char *from = filecursorline();
    copypos_ = std::min(copypos_, std::strlen(from));
    const unsigned char b = (unsigned char)from[copypos_];
    // The end of the line copies as the boundary byte of search patterns.
    if (insertCharGgetstr(b ? b : zero, pos_, text_, limit_) == Insertion::refused) {
        refuse();
        return;
    }
    if (b) copypos_++;
    pos_++;
}

void PromptEditor::copyword()
{
    copypos_ = std::min(copypos_, std::strlen(filecursorline()));
    char *from = filecursorline() + copypos_;
    const int w = (int)(fnb(sob(from)) - from);
    if (w == 0 || length() + w >= limit_) return;
    if (insertStrGgetstr(std::string(from, (size_t)w).c_str(), pos_, text_, limit_) == Insertion::refused) {
        refuse();
        return;
    }
    copypos_ += (size_t)w;
    pos_ += w;
}

void PromptEditor::pasteregister()
{
    const int n = std::max(length(), std::min(pos_, limit_));
    const int room = n >= limit_ || (pos_ >= n && n >= limit_ - 1) ? 0 : limit_ - n;
    const int take = std::min((int)std::strlen(optbuf), room);
    if (take <= 0) {
        if (*optbuf) refuse();
        return;
    }
    insertStrGgetstr(std::string(optbuf, (size_t)take).c_str(), pos_, text_, limit_);
}

void PromptEditor::injectfolder()
{
    std::vector<char> name((size_t)MYmax(scratchsize(), MAXFN) + 1);
    const int chosen = getfnameAction("Folder: ", name.data(), FileAsk::folder);
    force_ = true;   // the folder prompt stood on the screen meanwhile
    if (chosen && name[0] && insertStrGgetstr(name.data(), pos_, text_, limit_) == Insertion::refused) refuse();
}

void PromptEditor::convert(int k)
{
    std::vector<char> work((size_t)MYmax(MAXLN + 1, 1024));
    strncpy(work.data(), text_, (long)work.size() - 1);
    switch (k) {
    case KC_TOINT:
        convert2int(work.data());
        break;
    case KC_TODOUBLE:
        convert2double(work.data());
        break;
    case KC_CALCULATE:
        calculator(work.data());
        break;
    case KC_HEXTODEC:
        hexstrToBase10str(work.data());
        break;
    default:
        octstrToBase10str(work.data());
        break;
    }
    cut(work.data());
    force_ = true;   // a failed conversion says so on the status row and waits
}

// A paste is text in the answer, never keys: its line ends are dropped and
// what goes past the capacity is read and dropped. The cursor ends after
// what went in. A paste that took long said so on the status row, which
// may be the prompt's own: the row is drawn again.
void PromptEditor::paste()
{
    const int at = std::min(pos_, length());
    pos_ = at + pasteinto(text_, at, limit_);
    force_ = true;
}

// The macro keys end only an answer that is a count other than 0.
bool PromptEditor::answeriscount() const
{
    if (!(flags_ & PROMPT_COUNTKEYS)) return false;
    std::vector<char> work((size_t)MYmax(MAXLN + 1, 1024));
    strncpy(work.data(), text_, (long)work.size() - 1);
    convert2int(work.data());
    return work[0] && std::strcmp(work.data(), "0") != 0;
}

// Whether the answer, ended by k, is read as a number, which goes into the
// history but leaves the search string as it was.
bool PromptEditor::readasnumber(int k) const
{
    if (flags_ & PROMPT_NUMBER) return true;
    if (!(flags_ & PROMPT_ENTERARG)) return false;
    if (k == KC_MACRORUN || k == KC_MACRORECORD) return true;   // they end the input only on a count
    if (searchkey(k)) return false;
    return wholenumber(text_);
}

int PromptEditor::finish(int k)
{
    unshowFileCursor();
    closehelpsheet();
    if (readasnumber(k)) addhistory(text_);
    else if (*text_) copysrcharg(text_);
    if (row_ < 0) {
        killstatus();
    } else if (row_ <= ROWMAX) {
        // A long prompt leaves nothing behind on the row.
        putcursor(row_, 0);
        eraseol();
        printrow(row_);
    } else {
        // A row lent below the window shows the text there again, as a
        // repaint would.
        printbelow(row_ - ROWMAX);
    }
    curses();
    return k;
}

// The prompt drawn, or the cursor put back on a message that stands, then
// the next key; a message goes with the key after it.
int PromptEditor::nextkey()
{
    // Owed, the screen comes with the prompt and its help box.
    paybeforewait();
    if (message_)
        putcursor(row_, cursorcolumn());
    else
        draw();
    const int k = getkey();
    if (message_) {
        message_ = false;
        force_ = true;
    }
    if (k != KC_UP && k != KC_DOWN) inserted_ = false;
    return k;
}

// The keys that move the cursor or delete: false when k is none of them.
bool PromptEditor::lineedit(int k)
{
    switch (k) {
    case KC_LEFT:
        if (pos_ > 0) pos_--;
        return true;
    case KC_RIGHT:
        if (pos_ < length()) pos_++;
        return true;
    case KC_HOME:
        pos_ = 0;
        return true;
    case KC_END:
        pos_ = length();
        return true;
    case KC_DELCHAR:
        deletechar();
        return true;
    case 8:
    case 127:
    case KC_BACKSPACE:
        if (pos_ > 0) {
            pos_--;
            deletechar();
        }
        return true;
    case KC_KILLTOEND:
        if (pos_ < length()) text_[pos_] = 0;
        return true;
    case KC_KILLTOSTART:
        if (pos_ >= length())
            *text_ = 0;
        else
            std::memmove(text_, text_ + pos_, (size_t)(length() - pos_ + 1));
        pos_ = 0;
        return true;
    default:
        return false;
    }
}

// What key k does to the answer: false when it ends the input.
bool PromptEditor::edit(int k)
{
    if (k == KC_LITERAL) {
        const int b = getbyte();
        if (b >= 0) type(b);
        return true;
    }
    if (k >= 32 && k <= 126) {
        type(k);
        return true;
    }
    if (lineedit(k)) return true;
    if (searchkey(k)) {
        // On an empty answer the search keys fetch the pattern searched last.
        if (*text_) return false;
        cut(srcharg);
        return true;
    }
    switch (k) {
    case KC_RETURN:
    case KC_NEWLINE:
        return false;
    case KC_UP:
    case KC_DOWN:
        history(k);
        break;
    case KC_TAB:
        complete();
        break;
    case KC_PAGEDOWN:
    case KC_PAGEUP:
        toggleMsg(help_);
        restart();
        break;
    case KC_PASTELINE:
        copychar();
        break;
    case KC_PROMPTWORD:
    case KC_FILLREGX:
        copyword();
        break;
    case KC_PASTEREGX:
        pasteregister();
        break;
    case KC_DIRINJECT:
        injectfolder();
        break;
    case KC_MACRORUN:
    case KC_MACRORECORD:
        return !answeriscount();
    case KC_TOINT:
    case KC_TODOUBLE:
    case KC_CALCULATE:
    case KC_HEXTODEC:
    case KC_OCTTODEC:
        convert(k);
        break;
    case KC_ZEROCHAR:
        type(zero);
        break;
    case KC_MOUSE:
        unshowFileCursor();
        pressmouse();
        curses();
        restart();
        break;
    case KC_PASTESTART:
        paste();
        break;
    case KC_PASTEEND:
        bracketedpasteEnd();   // a stray end marker: nothing to end, and the input goes on
        break;
    default:
        if (k > 1000) return false;
        if (k >= 0) type(k);
        break;
    }
    return true;
}

int PromptEditor::run()
{
    restart();
    Waiting shown([this] { repaint(); });
    for (;;) {
        const int k = nextkey();
        if (!edit(k)) return finish(k);
    }
}

}  // namespace

int ggetstrNew(const char *promptText, char *text, int capacity, int flags, HelpCallback help, int promptRow)
{
    if (!text || capacity < 1) {
        banner("ggetstrNew: NULL pointer passed as outputStr");
        ccBIOS(3);
        return KC_NOOP;
    }
    return PromptEditor(promptText ? promptText : "", text, capacity, flags, help, promptRow).run();
}

int ggetstrSearch(const char *promptText, char *text, int capacity, int promptRow)
{
    return ggetstrNew(promptText, text, capacity, 0, ggetstrSearchMsg, promptRow);
}

int ggetstr(const char *promptText, char *text, int capacity, int promptRow)
{
    return ggetstrNew(promptText, text, capacity, PROMPT_COUNTKEYS, ggetstrEnterKeyMsg, promptRow);
}

void unshowFileCursor()
{
    putcursor(row, col);
    setcolorsUNIX(1);
    etype("\x1b]12;black\a");
    // The row as it shows, a joined piece's 0x02 included.
    const size_t k = (size_t)(curoff + col);
    // Under an open message box the box stays whole.
    const bool underbox = ishelpsheetopen && row + 2 >= helpsheet.toprow && row + 2 <= helpsheet.botrow &&
                          col + 1 >= helpsheet.topcol && col + 1 <= helpsheet.botcol + 1;
    if (k < std::strlen(rowtext(row)) && !underbox) showrowpart(row, col, 1, false);
    curses();
}

std::string promptlabel(const char *label) { return std::string(PROMPTCOLOURS) + label + PLAIN + PINKCURSOR; }

}  // namespace qx
