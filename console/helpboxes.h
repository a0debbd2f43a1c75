// Prompt help boxes.
#pragma once

namespace qx {

void toggleOffAllMsg();

}  // namespace qx
