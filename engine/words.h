// Words, case, transposes and accents.
#pragma once

#include <string>

namespace qx {

// The accent pairs, two bytes each (a letter and its partner, either way
// round), from the "foreign=" lines of the key maps; none are built in.
extern std::string accentchars;
extern int NUMACCENT;   // the number of pairs
void resetaccents();    // no pairs

void copydefaultfile();   // sysfile from the current slot's name

}  // namespace qx
