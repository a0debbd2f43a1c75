// The key loop: one keycode per pass, the pre-dispatch treatments, the three
// dispatch stages and the shared tails that end every command. What the
// commands see of the pass under way is in engine/base/loopstate.h.
#pragma once

#include "engine/base/tail.h"

namespace qx {

void resetkeyloop();      // a loop that has run no pass

[[noreturn]] void keyloop();
void keypass();                      // one pass of the loop
void predispatch();                  // from the pre-dispatch treatments to the end of the pass
int dispatchstages(int &keycode);    // runs keycode; the stage that took it, 0 for none
// The hook for watching dispatch (the unit tests): while set, a code that
// reaches a stage runs the handler the hook gives for it (none for NULL)
// instead of its own. Unset (NULL) as a run begins.
extern Handler (*handlerhook)(int code);
void runtail(TailCall t, int keycode);
int entkey();
// A keycode picked in the key tutor or the macro library editor: k when the
// user confirms running it, else KC_NOOP.
int confirmtutorkey(int k);

// The tails, for commands that end in them directly.
TailCall loadtail();
TailCall setupslot(int slot);      // makes slot, just filled or empty, the edited file
TailCall closetail(int ask);
TailCall slottail();
TailCall switchtail(int target);
TailCall gototail();
TailCall leavetail(int keycode);

// Stops every macro replay and the recording, forgets the macros put
// aside, and drops the type-ahead; every way of suspending calls it.
void haltinput();

// Commands of the loop itself.
TailCall repeatcount();
TailCall quitcommand();
TailCall suspendcommand();

}  // namespace qx
