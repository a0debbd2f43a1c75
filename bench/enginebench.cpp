// The text engine alone on a big file: load, go to the end, change a line,
// write the file. Run by hand through bench/bigfile.py; prints the time of
// each step and the peak memory of the process. The writing is the save's
// own (screen rows packed, every block written, rows refilled) into FILE.out,
// without the save's report, which waits for a key.
//
//   enginebench FILE XMS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "console/console.h"
#include "engine/editor.h"

using namespace qx;

static double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

static long peakkb()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: enginebench FILE XMS\n");
        return 2;
    }
    resetall();
    defaultsettings();
    nodisp = 1;
    termout = -1;
    MAXXMS = std::atoi(argv[2]);
    ROWMAX = 22;
    COLMAX = 78;
    allocall();
    BACKUPS = 0;
    ReportExportImport = 0;

    double t0 = now();
    std::strcpy(promptanswer, argv[1]);
    runtail(Tail::load, KC_NOOP);
    double t1 = now();
    eofile();
    double t2 = now();
    std::printf("load          %8.3f s  (%d lines, %d blocks)\n", t1 - t0, lastline, finfo[curfile].blocks);
    std::printf("go to the end %8.3f s  (line %d)\n", t2 - t1, lncount);
    topfile();
    double t3 = now();
    std::strcat(line[row], "z");   // one line changed
    textchanged = 1;
    std::string out = std::string(argv[1]) + ".out";
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int r = fd >= 0 ? FILEtoDISK(fd) : 0;
    double t4 = now();
    unlink(out.c_str());
    std::printf("go to the top %8.3f s\n", t3 - t2);
    std::printf("write         %8.3f s  (result %d)\n", t4 - t3, r);
    std::printf("peak memory   %8ld KiB\n", peakkb());
    return r == 1 ? 0 : 1;
}
