// Pull-down menus and the Tools list.
#pragma once

namespace qx {

int menu();   // the keycode chosen, KC_NOOP when nothing was

}  // namespace qx
