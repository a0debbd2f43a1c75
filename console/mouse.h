// xterm mouse reports.
#pragma once

namespace qx {

void setmouse(int on);

}  // namespace qx
