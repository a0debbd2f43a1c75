// Terminal modes, unbuffered output, the type-ahead buffer and the window size.
#include "console/terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

// Stand-in: the least that lets the editor build and run until this part
// is built.

int termout = -1;
int termin = 0;
volatile int updateWinsize;
int savcount;
int syscolor;

void setcolorsUNIX(int mode) { syscolor = mode; }

void setup()
{
    // A descriptor already held is kept. When the open fails, termout stays -1 and etype drops its
    // text.
    if (termout < 0) termout = open("/dev/tty", O_WRONLY | O_CLOEXEC);
}

void termDoExit()
{
    if (termout >= 0) close(termout);
    termout = -1;
}

void exitterminal() {}
void initterminal() {}

int quit(int code)
{
    if (code == 2) return 0;
    // Code 100 skips exitterminal and is the only one that exits with status 1.
    if (code != 100) exitterminal();
    termDoExit();
    std::exit(code == 100 ? 1 : 0);
}

void clrcon() {}
int testkey() { return 0; }

int bufget()
{
    unsigned char c;
    ssize_t n;
    do n = read(termin, &c, 1);
    while (n < 0 && errno == EINTR);
    // End of input, or an error other than EINTR, ends the program here, so c is set below.
    if (n <= 0) quit(1);
    return (signed char)c;
}

void bufput(int) {}

int ccBIOS(int fn)
{
    if (fn == 2) {
        int n = 0;
        return ioctl(termin, FIONREAD, &n) == 0 ? n : 0;
    }
    // The mask undoes bufget's sign: byte 0xE9 arrives as -23 and leaves as 233.
    return bufget() & 0xFF;
}

void etype(const char *s)
{
    if (nodisp || termout < 0) return;
    size_t n = std::strlen(s);
    // A short write goes on from the first unsent byte; an error other than EINTR drops the rest.
    while (n) {
        ssize_t w = write(termout, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= (size_t)w;
    }
}

void resetWinSize(int &rows, int &cols)
{
    struct winsize ws {};
    if (ioctl(termin, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        // A terminal of 24 by 80 gives 22 and 78. Without a usable size, positive values from the
        // caller stand.
        rows = ws.ws_row - 2;
        cols = ws.ws_col - 2;
    } else if (rows <= 0 || cols <= 0) {
        rows = 22;
        cols = 78;
    }
    updateWinsize = 0;
}

}  // namespace qx
