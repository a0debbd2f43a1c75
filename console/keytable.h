// The key table: bindings, their prefix rules, and key names.
#pragma once

namespace qx {

const char *identifykey(int keycode);
void identifytutorkey(int keycode, char *text);   // name of the first key bound to keycode, "" when none

}  // namespace qx
