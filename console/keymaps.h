// Key maps: key-map files and the key lines of the rc and macro files.
#pragma once

namespace qx {

void loadkeys(int argc, char **argv);

}  // namespace qx
