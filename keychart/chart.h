// The key chart of qxhelpbu: 94 lines of at most 78 bytes. Lines 0-71 are
// the three screens of 24 lines; lines 72-93 are kept but never shown.
#pragma once

namespace qx {

inline constexpr int hlp_lines = 94;
inline constexpr int screen_lines = 24;
inline constexpr int screens = 3;

extern const char *const hlp[hlp_lines];

} // namespace qx
