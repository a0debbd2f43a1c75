// The editor's version line, shown by the usage text (qx --h) and the
// Internal info screen.
#pragma once

namespace qx {

inline constexpr char QxVersion[] = "Linux QX 25-June-2023 Static Library Version";

}  // namespace qx
