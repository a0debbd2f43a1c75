// File-name and folder prompts, the current folder and canonical paths.
#include "console/fileprompts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/buffers.h"
#include "engine/utilities.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built. Every prompt is cancelled.

int getfnameAction(const char *, char *buf, int)
{
    *buf = 0;
    return 0;
}

int getfname(const char *prompt, char *buf) { return getfnameAction(prompt, buf, 6); }
int getfnameSaveas(const char *prompt, char *buf) { return getfnameAction(prompt, buf, 6); }
int getfnameRename(const char *prompt, char *buf) { return getfnameAction(prompt, buf, 4); }

const char *cwd()
{
    if (!*cd) {
        const char *pwd = getenv("PWD");
        // Room for the slash.
        if (pwd) strncpy(cd, pwd, MAXFN - 2);
        else if (!getcwd(cd, MAXFN - 1)) *cd = 0;
        size_t n = std::strlen(cd);
        if (!n || cd[n - 1] != '/') std::strcat(cd, "/");
    }
    return cd;
}

int getRealPath(char *path)
{
    if (!*path) return 0;
    char real[PATH_MAX];
    if (!realpath(path, real)) return errno == ENOENT ? -1 : 0;
    strncpy(path, real, MAXFN - 1);
    return 1;
}

}  // namespace qx
