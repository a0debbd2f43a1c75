// Sizes derived at start-up and the buffers made from them.
#include "engine/base/buffers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

int SIZEBLOCK, HEADROOM, LINESIZE, STOREDLEN, SCRSIZE, FARSCROLL;
char **line;
char *scrbuf, *saveoutput, *optbuf, *lineOneBottom, *lineTwoBottom;
char *promptanswer, *matchshown, *transitline, *workline, *newrow;
char *srcharg, *lastarg, *replarg, *replsave, *reportBuf;
char *sysfile, *cd;

void derivesizes()
{
    checksettings();
    // However the terminal describes itself, the rows and lines stay sizes
    // that the buffers below can be made for.
    ROWMAX = MYmax(1, MYmin(ROWMAX, 1000));
    COLMAX = MYmax(1, MYmin(COLMAX, 8192));
    if (MAXLN <= COLMAX) MAXLN = COLMAX + 10;

    char note[128];
    // The row buffers live in one allocation. Too many rows for lines this
    // long: the rows give way, for the line length is what the text needs.
    if ((long long)MAXROWS * (MAXLN + 1 + MARKROOM) > INT_MAX / 2) {
        std::snprintf(note, sizeof note, "too many for lin=%d", MAXLN);
        refusesetting(&MAXROWS, note);
    }
    if (MAXROWS <= ROWMAX) MAXROWS = ROWMAX + 1;
    // The Tab key's stops must leave room on a line, as the tab question asks.
    if (TSTOPS > MAXLN - 2) {
        std::snprintf(note, sizeof note, "more than lin=%d allows", MAXLN);
        refusesetting(&TSTOPS, note);
    }
    // A block must hold two whole lines with room to spare: a block size
    // too small for the lines is raised, and the user told.
    STOREDLEN = MAXLN + 1 + MARKROOM;
    if ((long long)SIZEKBLOCK * 1024 <= 2LL * STOREDLEN) {
        const int raised = 2 * STOREDLEN / 1024 + 1;
        std::snprintf(note, sizeof note, "Setting blo=%d raised to %d to hold two lines of lin=%d", SIZEKBLOCK,
                      raised, MAXLN);
        notesetting(note);
        SIZEKBLOCK = raised;
    }
    SIZEBLOCK = SIZEKBLOCK * 1024;
    HEADROOM = SIZEBLOCK + 2 * STOREDLEN;
    LINESIZE = MAXROWS;
    long long rows = (long long)MAXROWS * STOREDLEN;
    SCRSIZE = rows > INT_MAX ? -1 : MYmax((int)rows, HEADROOM);   // -1: "Out of memory"

    FARSCROLL = ROWMAX + 1;
}

int scratchsize() { return MYmax(STOREDLEN, MAXFN); }

char *rowbuffer(int k) { return scrbuf + (size_t)k * STOREDLEN; }

void allocbuffers()
{
    const int L = MAXLN + 1;
    const int S = scratchsize();
    line = reinterpret_cast<char **>(core((int)sizeof(char *) * LINESIZE));
    scrbuf = core(SCRSIZE);
    for (int r = 0; r < MAXROWS; r++) line[r] = rowbuffer(r);
    // The save writes the screen rows as they stand, so its output needs
    // memory of its own: a block and two lines.
    saveoutput = core(HEADROOM);
    optbuf = core(L);
    lineOneBottom = core(L);
    lineTwoBottom = core(L);
    promptanswer = core(S);
    matchshown = core(S);
    transitline = core(S);
    workline = core(S);
    newrow = core(S);
    srcharg = core(L);
    lastarg = core(L);
    replarg = core(L);
    replsave = core(L);
    reportBuf = core(2 * L);
    sysfile = core(MAXFN);
    cd = core(MAXFN);
}

void releasebuffers()
{
    for (char **p : {&scrbuf, &saveoutput, &optbuf, &lineOneBottom, &lineTwoBottom, &promptanswer, &matchshown, &transitline,
                     &workline, &newrow, &srcharg, &lastarg, &replarg, &replsave, &reportBuf, &sysfile, &cd}) {
        std::free(*p);
        *p = nullptr;
    }
    std::free(line);
    line = nullptr;
}

}  // namespace qx
