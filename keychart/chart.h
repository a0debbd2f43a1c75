// The key chart that the pager qxhelpbu shows, kept apart from the pager so
// the tests can read it. Its lines are printed exactly as written: trailing
// blanks and empty lines count.
#pragma once

namespace qx {

constexpr int HLPLINES = 94;      // lines in the chart, at most 78 bytes each
constexpr int SCREENLINES = 24;   // lines on one screen of the pager
constexpr int SCREENS = 3;        // screens shown: lines past them are kept but never shown
static_assert(SCREENS * SCREENLINES <= HLPLINES, "a screen would show lines the chart has not");

extern const char *const hlp[HLPLINES];   // the chart, line by line

}  // namespace qx
