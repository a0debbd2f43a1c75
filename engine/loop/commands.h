// Which function runs each command code.
#pragma once

#include "engine/base/tail.h"

namespace qx {

// The handler of a command or ENTER-form code; NULL when it has none.
Handler commandhandler(int code);

}  // namespace qx
