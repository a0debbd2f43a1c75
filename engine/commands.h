// Which function runs each command code.
#pragma once

#include "engine/tail.h"

namespace qx {

// The handler of a command or ENTER-form code; NULL when it has none.
Handler commandhandler(int code);
// The slot that holds a code's handler, so tests can watch dispatch.
Handler &handlerslot(int code);

}  // namespace qx
