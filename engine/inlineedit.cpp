// In-line editing: characters typed or overwritten, split and join.
#include "engine/inlineedit.h"


#include <cstring>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

void editln(int) {}

char *curchar()
{
    char *l = line[row];
    int at = curoff + col, n = (int)std::strlen(l);
    while (n < at) l[n++] = ' ';
    if (n == at) l[n] = 0;
    return l + at;
}

}  // namespace qx
