// The pass of the key loop under way.
#include "engine/base/loopstate.h"

namespace qx {

LoopState loop;
int lastkeycode, sysarg;

void resetloopstate()
{
    loop = LoopState{};
    lastkeycode = sysarg = 0;
}

void pushbackkey(int keycode)
{
    loop.nextkey = keycode;
    loop.pushed = true;
}

}  // namespace qx
