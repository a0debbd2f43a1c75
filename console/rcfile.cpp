// Configuration at start-up: the support directory, default file names and the rc file's settings.
#include "console/rcfile.h"

#include <cstring>
#include <unistd.h>


#include "console/console.h"
#include "engine/editor.h"

namespace qx {

int fgetLN(char *buf, FILE *f)
{
    int n = 0, c = 0;
    while (n < 511 && (c = std::getc(f)) != EOF && c != '\n') buf[n++] = (char)c;
    // A last line without its line feed is still a line.
    if (c == EOF && n == 0) {
        *buf = 0;
        return -1;
    }
    if (n > 0 && buf[n - 1] == '\r') n--;
    buf[n] = 0;
    return n + 1;
}

void fputsline(const char *text, FILE *f)
{
    int fd = fileno(f);
    if (write(fd, text, std::strlen(text)) < 0 || write(fd, "\n", 1) < 0) {
        // A failed write shows when the file is read back.
    }
}

// Stand-in: the least that lets the editor build and run until this part
// is built.

char *progname;
void loadinifile(int, char **) {}

}  // namespace qx
