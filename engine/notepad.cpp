// NotePad records and block transfers.
#include "engine/notepad.h"

#include <cstring>

#include "console/display.h"
#include "console/screen.h"
#include "engine/buffers.h"
#include "engine/linestore.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built. Nothing is appended, so nothing that was to be kept there is
// ever deleted; zap deletes as the word erase needs it.

int pushlines(int, int, char **, int) { return 0; }

int zap(const char *text)
{
    if (!rowreal(row)) return 0;
    char *q = line[row];
    const int t = curoff + col, n = (int)std::strlen(q), k = (int)std::strlen(text);
    if (t >= n || std::strncmp(q + t, text, (size_t)k) != 0) return 0;
    std::memmove(q + t, q + t + k, (size_t)(n - t - k + 1));
    putcursor(row, col);
    eraseol();
    xPrint(q + t, row, col);
    curses();
    return 1;
}

TailCall duptonotepadenter() { return Tail::status; }

TailCall pasterecordenter() { return Tail::status; }

}  // namespace qx
