// What the rows cost to compose: the full redraw's rows, and a row shown
// again from a column as a typed character does, for texts of plain ASCII,
// Latin-1 bytes, mixed UTF-8 and CJK, on a terminal of single bytes (the C
// locale) and on a UTF-8 one. Run by hand through bench/rowbench.py; prints
// the time per row and the bytes a row becomes.
//
//   rowbench [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "engine/editor.h"

using namespace qx;

static double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A line of n bytes made of the piece repeated.
static std::string repeated(const std::string &piece, size_t n)
{
    std::string s;
    while (s.size() < n) s += piece;
    s.resize(n);
    return s;
}

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
    resetall();
    defaultsettings();
    ROWMAX = 22;
    COLMAX = 78;
    allocall();
    termout = open("/dev/null", O_WRONLY);
    nodisp = 0;
    const struct {
        const char *name;
        std::string piece;
    } texts[] = {
        {"ASCII", "The quick brown fox jumps over the lazy dog. "},
        {"Latin-1", "Caf\xe9 cr\xe8me br\xfbl\xe9" "e, na\xefve fa\xe7" "ade. "},
        {"UTF-8 mixed", "Caf\xc3\xa9 cr\xc3\xa8me \xe2\x82\xac" "5 \xe2\x80\x94 na\xc3\xafve. "},
        {"CJK", "\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac\xe3\x80\x82"},
    };
    std::printf("%-12s %-6s %12s %12s %10s\n", "text", "locale", "redraw row", "typed char", "bytes/row");
    for (const auto &t : texts) {
        const std::string text = repeated(t.piece, 200);
        for (int r = 0; r <= ROWMAX; r++) std::strcpy(line[r], text.c_str());
        lastline = ROWMAX + 1;
        for (const char *locale : {"C", "C.UTF-8"}) {
            usecharset(locale);
            std::string out;
            double t0 = now();
            for (int i = 0; i < rounds; i++) {
                out.clear();
                for (int r = 0; r <= ROWMAX; r++) eePrint(toprint(line[r]), out);
            }
            double t1 = now();
            // A character typed in the middle of a row: the row from there on.
            for (int i = 0; i < rounds * (ROWMAX + 1); i++) {
                xPrint(line[i % (ROWMAX + 1)] + 40, i % (ROWMAX + 1), 40);
                if (i % 64 == 0) flushout();
            }
            flushout();
            double t2 = now();
            const double rows = (double)rounds * (ROWMAX + 1);
            std::printf("%-12s %-6s %9.0f ns %9.0f ns %10zu\n", t.name, *locale == 'C' && !locale[1] ? "C" : "UTF-8",
                        (t1 - t0) / rows * 1e9, (t2 - t1) / rows * 1e9, out.size() / (ROWMAX + 1));
        }
    }
    return 0;
}
