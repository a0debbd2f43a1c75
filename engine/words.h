// Words, case, transposes and accents.
#pragma once

namespace qx {

void copydefaultfile();   // sysfile from the current slot's name

}  // namespace qx
