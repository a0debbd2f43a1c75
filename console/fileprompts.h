// File-name and folder prompts, the current folder and canonical paths.
#pragma once

namespace qx {

int getfnameAction(const char *prompt, char *buf, int mode);   // non-zero when a name was chosen
int getfname(const char *prompt, char *buf);
int getfnameSaveas(const char *prompt, char *buf);
int getfnameRename(const char *prompt, char *buf);
const char *cwd();               // the current folder with a trailing "/"
int getRealPath(char *path);     // 1 canonical, -1 no such path, 0 other failure

}  // namespace qx
