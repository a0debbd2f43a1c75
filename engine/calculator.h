// The calculator.
#pragma once

namespace qx {

void MathOpsMessage();

}  // namespace qx
