// The compiled-in key bindings every run starts from.
#pragma once

#include <array>

#include "console/keytable.h"

namespace qx {

// The key table's slots and one record more, which is never a slot.
constexpr int NDEFAULTKEYS = MAXKEYS + 1;

extern const std::array<KeyBinding, NDEFAULTKEYS> ourkeysLINUX;

}  // namespace qx
