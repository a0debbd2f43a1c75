// Which function runs each command code.
#pragma once

#include "engine/keyloop.h"

namespace qx {

using Handler = TailCall (*)();

// The handler of a command or ENTER-form code; NULL when it has none.
Handler commandhandler(int code);
// The slot that holds a code's handler, so tests can watch dispatch.
Handler &handlerslot(int code);

}  // namespace qx
