// The key tutor, the macro library editor and key display.
#include "console/keytutor.h"

#include <string>

#include "console/keynames.h"
#include "console/screen.h"
#include "console/settings.h"
#include "console/windows.h"

namespace qx {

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

// Stand-in: the least that lets the editor build and run until this part
// is built.

int keysflag;
int edit_Keys_and_Macros() { return 0; }
void showkeypress() {}

}  // namespace qx
