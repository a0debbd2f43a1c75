// Loading files and their text types.
#pragma once

namespace qx {

int getfile(char *name);
void convertall(int slot);
void reportfilekind();

}  // namespace qx
