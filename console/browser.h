// The folders-and-files browser, directory listing and small path routines.
#pragma once

namespace qx {

int isadir(const char *path);
int isafile(const char *path);
void addslash(char *s);
void dirsplit(const char *path, char *dst);   // dst = path up to its last "/"
char *ffname(char *path);                     // the base name
int fileCount(char *arg);                     // lists a template into the text; 1 when a name went in
int FindFile(char *startdir, char *dst, int mode);

}  // namespace qx
