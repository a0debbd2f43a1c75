// Key maps: key-map files and the key lines of the rc and macro files.
#include "console/keymaps.h"

namespace qx {

const char *skipto(const char *chars, const char *text)
{
    for (; *text; text++)
        for (const char *c = chars; *c; c++)
            if (*c == *text) return text;
    return text;
}

char *skipto(const char *chars, char *text)
{
    return const_cast<char *>(skipto(chars, static_cast<const char *>(text)));
}

// Stand-in: the least that lets the editor build and run until this part
// is built.

void loadkeys(int, char **) {}

}  // namespace qx
