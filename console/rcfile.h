// Configuration at start-up: the support directory, default file names and the rc file's settings.
#pragma once

namespace qx {

extern char *progname;
void loadinifile(int argc, char **argv);

}  // namespace qx
