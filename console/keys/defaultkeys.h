// The compiled-in key bindings every run starts from.
#pragma once

#include <array>

#include "console/keys/keytable.h"

namespace qx {

// The key table's slots and one record more, which is never a slot.
constexpr int NDEFAULTKEYS = MAXKEYS + 1;
// Slots 0 .. NBOUNDKEYS-1 hold the compiled-in bindings; the others are free.
constexpr int NBOUNDKEYS = 188;

extern const std::array<KeyBinding, NDEFAULTKEYS> ourkeysLINUX;

}  // namespace qx
