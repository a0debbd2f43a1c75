// Key maps: key-map files and the key lines of the rc and macro files.
#pragma once

namespace qx {

void loadkeys(int argc, char **argv);

// The first position in text whose byte is one of chars, or the text's
// terminating NUL when there is none.
const char *skipto(const char *chars, const char *text);
char *skipto(const char *chars, char *text);

}  // namespace qx
