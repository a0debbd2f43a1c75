// The key tutor, the macro library editor and key display.
#include "console/config/keytutor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/config/rcfile.h"
#include "console/config/rcrewrite.h"
#include "console/dialogs/listwindow.h"
#include "console/dialogs/menus.h"
#include "console/dialogs/windows.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

int keysflag;

// The entry each list opens on next time: [0] the key tutor, [1] the macro
// library editor.
static int keeplast[2];

void resetkeytutor()
{
    keysflag = 0;
    keeplast[0] = keeplast[1] = 0;
}

void DisplayKeySeq(const char *prefix, const char *bytes)
{
    std::string text = printseq(prefix, bytes, SHOW_NOTATION);
    if ((int)text.size() >= COLMAX) {
        banner("sequence length exceeds COLMAX. Quitting.");
        return;
    }
    banner(outsidetext(text.c_str()).c_str());
}

void keytutorMessage()
{
    static const char *const lines[] = {"+  add a key",      "-  delete a key",   ".  exit & execute",
                                        "V  Verbose mode",   "S  Show keypress",  "F  Search in text",
                                        "",                  "SPACEBAR Exits"};
    WarningMessage(lines, 8);
}

void keyMacroMessage()
{
    static const char *const lines[] = {"+  Add a key",    "-  Delete a key", ".  Execute macro", "M  Macro title",
                                        "T  Tools title",  "V  Verbose mode", "S  Show keypress"};
    WarningMessage(lines, 7);
}

void keypressMessage()
{
    static const char *const lines[] = {"= Show keypress =",  "",
                                        "Key combinations:",  "ctrl, Alt, Shift,",
                                        "function keys.",     "Also mouse clicks",
                                        "and scroll wheel.",  "",
                                        "Special keys:",      " ^M=Decode",
                                        " ^M^M=Save&Exit",    " ^C=Save&Exit",
                                        "  Backsp=Erase",     " ^Backsp=EraseAll",
                                        " ^X^M inputs ^M"};
    WarningMessage(lines, 15);
}

int showkeypress()
{
    keypressMessage();
    banner("Show Keypress");
    Waiting shown([] { banner("Show Keypress"); });
    // Only shown: nothing captured here is kept.
    capturekeys("Enter keys:");
    closehelpsheet();
    return 0;
}

namespace {

// One entry: its text cut at the last "[" into the part shown and the part
// kept hidden (from the blank before that bracket on, the blank dropped).
bool addentry(HeapMenu &list, std::string text, int code)
{
    std::vector<char> s(text.begin(), text.end());
    s.push_back(0);
    strTruncate(s.data(), '[');
    const size_t shown = std::strlen(s.data());
    const char *hidden = shown < text.size() ? s.data() + shown + 1 : nullptr;
    return list.add(s.data(), code, hidden);
}

// The tutor's entry for a line of keymap.dat: the first key of its keycode
// padded to nine columns, then what the line says after the number.
bool addtutorline(HeapMenu &list, const char *line)
{
    if (!MYisdigit((unsigned char)*line)) return true;
    long long k = atoiwrapped(line);
    if (k < 0 || k > MACROKEY - 1) return true;
    const char *desc = line;
    while (*desc && *desc != ' ') desc++;
    while (*desc == ' ') desc++;
    std::string text = identifytutorkey((int)k);
    if (text.size() < 9) text.resize(9, ' ');
    text += std::string(" ") + desc;
    if (text[0] == 'X') text[0] = ' ';
    const size_t open = text.find(" [");
    if (k == 0 || open == std::string::npos || text.find(']', open) == std::string::npos) text += " []";
    text += "{" + std::to_string((unsigned)k) + "}";
    return addentry(list, text, (int)k);
}

}  // namespace

bool buildtutor(HeapMenu &list)
{
    FILE *f = KEYMAPDAT ? fopenregular(KEYMAPDAT, RCFILEMOST) : nullptr;
    if (!f) {
        std::string msg = std::string(KEYMAPDAT ? KEYMAPDAT : "keymap.dat") + " not found";
        bellpressany(outsidetext(msg.c_str()).c_str());
        return buildmacros(list);
    }
    char buf[512];
    bool ok = true;
    while (ok && fgetLN(buf, f) != -1) ok = addtutorline(list, buf);
    std::fclose(f);
    return ok;
}

namespace {

// A macro's keys by name, cut to fit a row, and its keycode.
bool addmacroentry(HeapMenu &list, const char *bytes, int len, int keycode)
{
    std::string names = " macro=" + decodeStrToKeys(std::string(bytes, (size_t)len).c_str());
    const size_t most = (size_t)std::max(COLMAX - 5, 0);
    if (names.size() > most) names.resize(most);
    return addentry(list, names + " [" + std::to_string((unsigned)keycode) + "]", keycode);
}

std::string titleentry(int n, const char *title, int keycode)
{
    return "Macro " + std::to_string(n) + ": " + title + " [" + std::to_string((unsigned)keycode) +
           "]";
}

}  // namespace

bool buildmacros(HeapMenu &list)
{
    if (macromax && macromax[0] > 0) {
        if (!addentry(list, titleentry(0, "Default Macro (key F7)", KC_MACRORUN), KC_MACRORUN)) return false;
        if (!addmacroentry(list, macrobuf[0], macromax[0], KC_MACRORUN)) return false;
    }
    // Tool titles come from the rc file; a user without one has none, and
    // is not told so once for every macro.
    FILE *rc = USERFILE ? fopenregular(USERFILE, RCFILEMOST) : nullptr;
    const bool hastools = rc != nullptr;
    if (rc) std::fclose(rc);
    for (int n = 1; macromax && n <= MACNUM; n++) {
        if (macromax[n] == 0) continue;
        const int K = MACROKEY + n;
        char title[64];
        getMacroTitle(K, title);
        if (!addentry(list, titleentry(n, title, K), K)) return false;
        char tool[64] = "";
        if (hastools) getToolTitle(K, tool);
        if (*tool && !addentry(list, "Tools: " + std::string(tool) + " [" + std::to_string((unsigned)K) + "]", K))
            return false;
        if (!addmacroentry(list, macrobuf[n], macromax[n], K)) return false;
    }
    return true;
}

int edit_Keys_and_Macros()
{
    const bool macros = keysflag == KC_MACROTOOLS;
    int &start = keeplast[macros ? 1 : 0];
    HeapMenu list{MAXLISTENTRIES};
    bool ok = list.grow();
    if (ok) {
        HelpList.title = macros ? "Macro Library Editor" : "Key Tutor and Key Editor";
        ok = macros ? buildmacros(list) : buildtutor(list);
    }
    if (!ok || list.n == 0) {
        releaseMenu(list.items, list.n);
        if (ok) pressany("No macro data to process");
        else bellpressany("Can't malloc, low memory");
        killstatus();
        repaintstatus();
        return 1;
    }
    start = std::clamp(start, 0, list.n - 1);

    if (macros) keyMacroMessage();
    else keytutorMessage();
    int width = 9;
    for (int i = 0; i < list.n; i++) width = std::max(width, (int)std::strlen(list.items[i].text));
    // A longer row is cut, so the window still fits the screen.
    width = std::min(width, COLMAX - 4);
    const int rows = std::min(list.n, ROWMAX - 6);
    int result = LIST_CANCELLED;
    HelpList.toprow = 2;
    HelpList.topcol = 3;
    HelpList.botrow = rows + 3;
    HelpList.botcol = width + 5;
    if (rows >= 1 && winopen(HelpList)) {
        std::vector<char> text((size_t)MAXLN + 1, 0);
        int index = start;
        result = scrollWind(nullptr, &HelpList, list.items, list.n, width, rows, &index, text.data(), KEYSET_TUTOR,
                            0);
        winclose(HelpList);
        start = index;
        if (result == LIST_ACTED) {
            // Only "." chooses a keycode: it leaves that number, and nothing
            // else, in the result text; "+", "-" and a title choose none.
            const bool chosen = std::to_string((unsigned)keysflag) == text.data();
            keysflag = chosen ? keysflag : 0;
        } else {
            result = 0;
        }
    }
    closehelpsheet();
    releaseMenu(list.items, list.n);
    killstatus();
    repaintstatus();
    return result;
}

}  // namespace qx
