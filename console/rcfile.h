// Configuration at start-up: the support directory, default file names and the rc file's settings.
#pragma once

#include <cstdio>

namespace qx {

extern char *progname;
void loadinifile(int argc, char **argv);
// The line reader and writer of every configuration file: a line of at
// most 511 bytes without its LF and one CR before it; the length + 1, or
// -1 at the end of the file. buf needs 512 bytes.
int fgetLN(char *buf, FILE *f);
void fputsline(const char *text, FILE *f);

}  // namespace qx
