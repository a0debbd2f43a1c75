// The block pool and the block index.
#pragma once

namespace qx {

void XMSinit();
void getcorememblock();

}  // namespace qx
