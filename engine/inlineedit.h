// In-line editing: characters typed or overwritten, split and join.
#pragma once

namespace qx {

void editln(int c);

}  // namespace qx
