// The key table: bindings, their prefix rules, and key names.
#pragma once

namespace qx {

const char *identifykey(int keycode);

}  // namespace qx
