// The pass of the key loop under way, as the commands see it: its keycode,
// the ENTER flag and argument, the keycode of the pass before, and a key
// handed back. The loop (engine/loop/keyloop) runs the passes; commands of
// every layer read this state and change it.
#pragma once

namespace qx {

struct LoopState {
    int keycode = 0;          // the keycode of this pass
    int enterflag = 0;        // the keycode came out of the "ENTER:" prompt
    int pendingrepeat = 0;    // repeat count waiting for the next keycode
    int wasreplaying = 0;     // a macro was replaying when this pass read its key
    int recordmark = -1;      // bytes recorded when this pass began reading, -1 when not recording
    int reloadslot = -1;      // slot being reloaded, -1 when none
    bool pushed = false;      // nextkey runs next instead of a key read
    int nextkey = 0;
};
extern LoopState loop;
extern int lastkeycode;   // the keycode of the pass before
extern int sysarg;        // the number typed at the "ENTER:" prompt

void resetloopstate();    // no pass run yet
// A key read by a command for a look ahead runs next, as if read then.
// Nothing but that pass takes it, however many bytes wait behind it.
void pushbackkey(int keycode);

}  // namespace qx
