// The list window: a list shown page by page in a box, with a highlighted
// current entry, for the browser, the pull-down menus and the key tutor.
#include "console/dialogs/listwindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/config/keytutor.h"
#include "console/config/rcrewrite.h"
#include "console/dialogs/browser.h"
#include "console/dialogs/fileprompts.h"
#include "console/dialogs/helpboxes.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/promptinput.h"
#include "console/dialogs/windows.h"
#include "console/keys/bracketedpaste.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keytable.h"
#include "console/keys/mouse.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/linestore.h"

namespace qx {

int statflag, statwidth, verbMode;

void resetlistwindow()
{
    statflag = 0;
    statwidth = 0;
    verbMode = 0;
}

// A row beyond the last entry: a blank, shaped as a StatusName so that a
// status column shows a blank for it too.
static const char blankrow[] = " \0 ";

void scrollcputs(int row, const char *text)
{
    const size_t width = (size_t)std::max(statwidth, 0);
    // A text wider than the row is cut: drawn whole it would run over the
    // border, where closing the window does not repaint.
    std::string s(text, std::min(std::strlen(text), width));
    s.resize(width, ' ');
    char status = statflag ? *statbyte(const_cast<char *>(text)) : ' ';
    s += status ? status : ' ';
    mycputs(1, row, s.c_str());
}

namespace {

// One run of the list window.
struct ListRun {
    char **names;
    WindowBox *win;
    const MenuItem *items;
    int count, rows, keyset;
    char *result;
    int last = 0;        // the current entry
    int drawnpage = -1;  // the page on the screen; -1 none
    int lit = -1;        // the entry drawn highlighted; -1 none
    int outcome = 0;     // how the list was left; 0 while it runs
    bool keepindex = false;
    bool hidden = false; // a resize left no room for the box: the next key leaves
    // The box, its page and its row width as the list opened: a window
    // that shrinks cuts them, one that grows back gives them back.
    int fullbotrow = win->botrow, fullbotcol = win->botcol, fullrows = rows, fullwidth = statwidth;

    const char *text(int i) const
    {
        const char *t = keyset == KEYSET_BROWSER ? names[i] : items[i].text;
        return t ? t : blankrow;
    }
    int page() const { return last / rows; }
    int windowrow(int i) const { return i % rows + 1; }

    void drawpage()
    {
        setattribute(windattr);
        for (int r = 1; r <= rows; r++) {
            int i = page() * rows + r - 1;
            scrollcputs(r, i < count ? text(i) : blankrow);
        }
        drawnpage = page();
        lit = -1;
    }

    void highlight()
    {
        if (lit >= 0 && lit != last && lit / rows == drawnpage) {
            setattribute(windattr);
            scrollcputs(windowrow(lit), text(lit));
        }
        const char *t = text(last);
        std::string shown(t, std::min(std::strlen(t), (size_t)std::max(statwidth, 0)));
        setattribute(ATTR_REVERSE);
        mycputs(1, windowrow(last), shown.c_str());
        setattribute(windattr);
        lit = last;
        if (keyset == KEYSET_TUTOR) mygotoxy(10, windowrow(last));
    }

    // The box as it opened, cut to this window: its pages shorter and its
    // rows narrower to match, or whole again once the window has room; one
    // that cannot be shown is hidden, and so is a pull-down whose bar is.
    void fit()
    {
        win->botrow = std::min(fullbotrow, ROWMAX + 1);
        win->botcol = std::min(fullbotcol, COLMAX + 1);
        hidden = !winfits(*win) || win->botcol - win->topcol < 2 || (keyset == KEYSET_MENU && menuhidden);
        if (hidden) return;
        const int fitting = std::min(fullrows, win->botrow - win->toprow - 1);
        if (fitting != rows) {
            rows = fitting;
            drawnpage = -1;
        }
        statwidth = std::min(fullwidth, win->botcol - win->topcol - 2);
        // A pull-down longer than its box says so in its bottom border.
        if (keyset == KEYSET_MENU) win->footer = count > rows ? " + " : "";
    }

    // Painted again over the screen drawn anew, at its size.
    void repaint()
    {
        fit();
        if (hidden) return;
        winredraw(*win);
        drawpage();
        if (keyset == KEYSET_MENU || keyset == KEYSET_TUTOR) showkeys();
        highlight();
    }

    // Closes the window and opens it again over what lies under it now.
    bool redraw()
    {
        winclose(*win);
        if (!winopen(*win)) {
            outcome = LIST_CANCELLED;
            return false;
        }
        drawpage();
        return true;
    }

    // Which keys run the current entry, on the status row in red.
    void showkeys()
    {
        const MenuItem &e = items[last];
        std::string text;
        if (e.code == MENU_HEADING) {
            text = e.text && *e.text == '=' ? "SPACEBAR quits" : verbMode ? "No keycode, no keymap" : "No keymap";
        } else {
            std::string keys;
            identifykey(e.code, keys);
            text = outsidetext(keys.c_str());
            if (keyset == KEYSET_TUTOR)
                text = (verbMode && e.hidden ? outsidetext(e.hidden) : std::string()) + " " + text;
        }
        bannerRed(text.c_str());
    }

    void moveto(int i)
    {
        last = std::clamp(i, 0, count - 1);
    }

    // ---- Keys of key sets 0 and 1 ----

    void up()
    {
        if (last > 0) last--;
    }
    void down()
    {
        if (last < count - 1) last++;
    }

    void setstatus(char mark)
    {
        if (!statflag) return;
        *statbyte(names[last]) = mark;
        const char shown[2] = {mark, 0};
        setattribute(windattr);
        mycputs(statwidth + 1, windowrow(last), shown);
    }

    // The first entry after the current one, wrapping round to it, that
    // begins with c; failing that, the first after it to the end that
    // holds c anywhere. Letters in either case alike.
    void firstletter(int c)
    {
        const int from = last + 1 < count ? last + 1 : 0;
        const int C = MYtoupper(c);
        for (int j = 0; j < count; j++) {
            int i = (from + j) % count;
            if (MYtoupper((unsigned char)*text(i)) == C) {
                last = i;
                return;
            }
        }
        const char one[2] = {(char)c, 0};
        for (int i = from; i < count; i++)
            if (containsnocase(text(i), one)) {
                last = i;
                return;
            }
    }

    void pick()
    {
        // The title may show only the end of the folder: the browser
        // keeps it whole.
        std::string path = listedfolder;
        if (path.empty() || path.back() != '/') path += '/';
        path += text(last);
        if (path.size() > (size_t)MAXFN - 1) {
            // A path cut to fit would name another file.
            bell();
            *result = 0;
        } else {
            std::strcpy(result, path.c_str());
            if (isadir(path.c_str())) {
                std::vector<char> real(MAXFN);
                std::strcpy(real.data(), path.c_str());
                if (getRealPath(real.data()) != 1) {
                    bannerRed("scrollWind error after markTarget, keys==scrollWindFINDFILEkeys. Press Return.");
                    ccBIOS(3);
                }
            }
        }
        outcome = last == 0 ? LIST_PICKEDFIRST : LIST_PICKED;
    }

    void mouse(const int report[3])
    {
        const int b = report[0], x = report[1] - MOUSE_OFFSET, y = report[2] - MOUSE_OFFSET;
        if (b == MOUSE_WHEELUP) return up();
        if (b == MOUSE_WHEELDOWN) return down();
        int row = 0;
        if (keyset == KEYSET_BROWSER && 2 < y && y < rows + 3 && 2 < x && x < statwidth + 6) row = y - 2;
        if (keyset == KEYSET_TUTOR && 2 < y && y < rows + 3 && 2 < x && x < statwidth + 8) row = y - 2;
        if (keyset == KEYSET_MENU && selectionopen) {
            if (y == 3) {   // the bar row
                outcome = LIST_CANCELLED;
                return;
            }
            if (4 < y && y < rows + 6 && tmpwin.toprow < y && y < tmpwin.botrow && tmpwin.topcol < x &&
                x < tmpwin.botcol)
                row = y - 5;
        }
        if (keyset == KEYSET_BOOKMARKS && win->toprow < y && y <= win->toprow + rows && win->topcol <= x &&
            x <= win->botcol) {
            // A blank row below the last entry is no entry.
            int i = page() * rows + y - win->toprow - 1;
            if (i < count) last = i;
            return;
        }
        // A click below the last entry of a short page takes the last entry.
        if (row) moveto(last + row - windowrow(last));
    }

    void general(int k, const int report[3])
    {
        switch (k) {
        case KC_UP:
            return up();
        case KC_DOWN:
            return down();
        case KC_PAGEDOWN:
            if ((page() + 1) * rows < count) last = (page() + 1) * rows;
            return;
        case KC_PAGEUP:
            if (page() > 0) last = page() * rows - 1;
            return;
        case KC_HOME:
            last = page() * rows;
            return;
        case KC_END:
            last = std::min(page() * rows + rows - 1, count - 1);
            return;
        case KC_RETURN:
        case KC_NEWLINE:
            if (keyset == KEYSET_BROWSER) return pick();
            // A heading names no command.
            if (keyset == KEYSET_MENU && items[last].code != MENU_HEADING) outcome = LIST_CHOSEN;
            return;
        case KC_LEFT:
            if (keyset == KEYSET_MENU) outcome = LIST_LEFT;
            return;
        case KC_RIGHT:
            if (keyset == KEYSET_MENU) outcome = LIST_RIGHT;
            return;
        case ' ':
        case KC_ENTERARG:
        case KC_SUSPEND:
        case KC_MENU:
            outcome = LIST_CANCELLED;
            return;
        case KC_INSERTLINE:
            setstatus(' ');
            return down();
        case KC_DELETELINE:
        case KC_DELCHAR:
            setstatus('D');
            return down();
        case KC_MOUSE:
            return mouse(report);
        default:
            // Only a key that types a byte searches; a command's keycode cut
            // to a byte would move the highlight by accident.
            if (keyset != KEYSET_TUTOR && k >= 32 && k <= 255) firstletter(k);
            return;
        }
    }

    // ---- Key set 3 ----

    // true when the key was one of this key set's own; keys that move the
    // highlight or leave the list go on to the general table, the others
    // do nothing.
    bool bookmarkkey(int k)
    {
        switch (k) {
        case KC_RETURN:
        case KC_NEWLINE:
            outcome = LIST_CHOSEN;
            return true;
        case KC_DELETELINE:
        case KC_DELCHAR:
            outcome = LIST_DELETE;
            return true;
        case KC_UP:
        case KC_DOWN:
        case KC_PAGEUP:
        case KC_PAGEDOWN:
        case KC_HOME:
        case KC_END:
        case ' ':
        case KC_ENTERARG:
        case KC_SUSPEND:
        case KC_MENU:
        case KC_MOUSE:
            return false;
        default:
            return true;
        }
    }

    // ---- Key set 2 ----

    void unmapped()
    {
        strncpy(result, getkeybuf, MAXLN);
        const std::string keys = getkeybuf;
        auto message = [&keys] { DisplayKeySeq(" Unmapped key. Press RETURN: ", keys.c_str()); };
        message();
        {
            Waiting shown(message);
            // From the keyboard, never from a macro; a terminal that is
            // gone ends the editor there, with the texts kept.
            for (int c = 0; c != '\r' && c != '\n';) c = wholekey();
        }
        redraw();
    }

    // The first entry after the current one, then from the first, whose
    // text or hidden text holds what; true when one was found.
    bool searchText(const char *what)
    {
        auto holds = [&](int i) {
            const MenuItem &e = items[i];
            return containsnocase(e.text ? e.text : "", what) || containsnocase(e.hidden ? e.hidden : "", what);
        };
        int found = -1;
        for (int i = last + 1 < count ? last + 1 : 0; found < 0 && i < count; i++)
            if (holds(i)) found = i;
        for (int i = 0; found < 0 && i < count; i++)
            if (holds(i)) found = i;
        if (found < 0) return false;
        last = found;
        drawpage();
        statblank = 1;
        lcount();
        showkeys();
        highlight();
        return true;
    }

    void find()
    {
        std::vector<char> what((size_t)scratchsize());
        strncpy(what.data(), srcharg, (long)what.size() - 1);
        for (;;) {
            int k = ggetstrNew("[Ctrl-C exits] Find text: ", what.data(), (int)what.size(), 0, keyTutorFindMsg,
                               ROWMAX);
            if (k == KC_RETURN || k == KC_NEWLINE) {
                searchText(what.data());
                continue;
            }
            putcursor(ROWMAX, 0);
            eraseol();
            printrow(ROWMAX);
            // The help box of the list in use, which the prompt took away.
            if (keysflag == KC_MACROTOOLS) keyMacroMessage();
            else keytutorMessage();
            redraw();
            return;
        }
    }

    // true when the key was one of this key set's own.
    bool tutorkey(int k)
    {
        const int kc = items[last].code;
        if (k < 32 || k == KC_NOOP) {
            unmapped();
            return true;
        }
        switch (k) {
        case KC_UP:
        case KC_DOWN:
        case ' ':
        case KC_MOUSE:
            return false;
        case 'T':
        case 't':
            if (newtooltitle(kc)) outcome = LIST_ACTED;
            else redraw();
            return true;
        case 'M':
        case 'm':
            if (newmacrotitle(kc)) outcome = LIST_ACTED;
            else redraw();
            return true;
        case '.':
            keysflag = kc;
            std::snprintf(result, (size_t)MAXLN + 1, "%u", (unsigned)kc);
            keepindex = true;
            outcome = LIST_ACTED;
            return true;
        case '+':
            addkey(kc);
            outcome = LIST_ACTED;
            return true;
        case '-':
            if (kc == 0) return true;
            if (lastidentifykey != -1 && killkey(keysequence(lastidentifykey)) == KEY_REFUSED) {
                redraw();
                return true;
            }
            outcome = LIST_ACTED;
            return true;
        case 'S':
        case 's':
            closehelpsheet();
            showkeypress();
            redraw();
            return true;
        case 'V':
        case 'v':
            verbMode = 1 - verbMode;
            redraw();
            return true;
        case 'F':
        case 'f':
            find();
            return true;
        default:
            // The key itself looks its command up: the entry it runs.
            for (int i = 0; i < count; i++)
                if (items[i].code == k) {
                    last = i;
                    redraw();
                    break;
                }
            return true;
        }
    }
};

// A mouse report's three bytes: button, column, row. false when a macro
// ended before them.
bool readreport(int report[3])
{
    for (int i = 0; i < 3; i++)
        if ((report[i] = getbyte()) < 0) return false;
    return true;
}

}  // namespace

int scrollWind(char **names, WindowBox *win, const MenuItem *items, int count, int width, int rows, int *index,
               char *result, int keyset, int statcol)
{
    statflag = statcol == 1;
    statwidth = width;
    if (count < 1 || rows < 1) return LIST_CANCELLED;
    ListRun run{names, win, items, count, rows, keyset, result};
    run.moveto(*index);
    if (run.redraw()) {
        Waiting shown([&run] { run.repaint(); });
        while (!run.outcome) {
            if (run.page() != run.drawnpage) run.drawpage();
            if (keyset == KEYSET_MENU || keyset == KEYSET_TUTOR) run.showkeys();
            run.highlight();
            int k = getkey();
            if (k == KC_PASTESTART) {   // a pasted Return would choose an entry
                droppaste();
                continue;
            }
            // The report's bytes follow the key: they are read before the
            // type-ahead is thrown away, so no keystroke is taken for them.
            int report[3] = {0, 0, 0};
            if (k == KC_MOUSE && !readreport(report)) k = KC_NOOP;
            clrcon();
            if (run.hidden) {
                run.outcome = LIST_CANCELLED;
                break;
            }
            if (keyset == KEYSET_TUTOR && run.tutorkey(k)) continue;
            if (keyset == KEYSET_BOOKMARKS && run.bookmarkkey(k)) continue;
            run.general(k, report);
        }
    }
    if (!run.keepindex) *index = run.last;
    setattribute(0);
    killstatus();
    lcount();
    return run.outcome;
}

}  // namespace qx
