// The folders-and-files browser, directory listing and small path routines.
#include "console/browser.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/fileslots.h"
#include "engine/utilities.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built. The browser and the listing show nothing.

int isadir(const char *path)
{
    struct stat st;
    return access(path, R_OK) == 0 && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int isafile(const char *path) { return !isadir(path) && classify(path) != READ_NONE; }

void addslash(char *s)
{
    size_t n = std::strlen(s);
    if (!n || s[n - 1] != '/') std::strcat(s, "/");
}

void dirsplit(const char *path, char *dst)
{
    if (!std::strcmp(path, NOTEPAD) || !std::strcmp(path, UNTITLED)) return;
    size_t n = basenameof(path) - path;
    std::memmove(dst, path, n);
    dst[n] = 0;
}

char *ffname(char *path) { return path + (basenameof(path) - path); }

char *statbyte(char *entry) { return entry + std::strlen(entry) + 1; }

int fileCount(char *) { return 0; }

int FindFile(char *, char *, int) { return FINDFILE_NOTHING; }

int dirlist(char *, int, int, char *, char **) { return 0; }

}  // namespace qx
