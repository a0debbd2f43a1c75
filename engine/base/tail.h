// What every command hands back to the key loop: the tail that ends it.
// Kept apart from the loop so that the many headers declaring commands
// need not see the loop, and a change of the loop rebuilds only its users.
#pragma once

namespace qx {

// moved and typed end the keys that only move the cursor or type a
// character: the status row's file part stays, only the counter's changed
// tail is written (the full row comes back whenever something overwrote it).
enum class Tail { none, status, changed, unmark, cursor, redraw, load, close, slot, switchto, gotoline, leave, moved, typed };

// What a command hands back: its tail, and for the switch tail the slot to
// make current.
struct TailCall {
    Tail tail;
    int slot;
    constexpr TailCall(Tail t, int s = -1) : tail(t), slot(s) {}
};

inline TailCall switchto(int slot) { return {Tail::switchto, slot}; }

// A command's handler.
using Handler = TailCall (*)();

}  // namespace qx
