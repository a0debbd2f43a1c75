// The folders-and-files browser, directory listing and small path routines.
#pragma once

namespace qx {

int isadir(const char *path);
int isafile(const char *path);
void addslash(char *s);
void dirsplit(const char *path, char *dst);   // dst = path up to its last "/"
char *ffname(char *path);                     // the base name
// A StatusName is a list entry of the browser: the name, its NUL, then one
// status byte, ' ' or 'D' for marked for removal.
char *statbyte(char *entry);                  // the address of its status byte
int fileCount(char *arg);                     // lists a template into the text; 1 when a name went in
// The browser: the choice goes into dst (emptied by the caller first);
// FINDFILE_NOTHING when nothing could be listed (dst untouched).
constexpr int FINDFILE_NOTHING = 1;
int FindFile(char *startdir, char *dst, int mode);
// Lists the names a path or template matches; mode DIRLIST_COMPLETE only
// counts: 0 none, 1 one (pattern becomes the completed path), 2 several.
constexpr int DIRLIST_COMPLETE = -1;
int dirlist(char *pattern, int mode, int collect, char *outdir, char **list);

}  // namespace qx
