// The key table: bindings, their prefix rules, and key names.
#include "console/keytable.h"

#include <algorithm>

#include "console/defaultkeys.h"

namespace qx {

KeyBinding ourkeys[NDEFAULTKEYS];
int iSort[MAXKEYS];
char *LeadinSTR;

void loaddefaultkeys() { std::copy(ourkeysLINUX.begin(), ourkeysLINUX.end(), ourkeys); }

void basicDecode(const char *bytes, char *out)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes); *p; p++) {
        if (*p < 0x20 || *p == 0x7f) {
            *out++ = '^';
            *out++ = (char)(*p + 64);
        } else {
            *out++ = (char)*p;
        }
    }
    *out = 0;
}

// Stand-in: the least that lets the editor build and run until the key
// table operations are built.

const char *identifykey(int) { return ""; }
void identifytutorkey(int, char *text) { *text = 0; }

// Stand-in: binding a key to the recorded keys needs the raw key capture and
// the rc rewrite, which come with the key table operations.
void copymacro() {}

}  // namespace qx
