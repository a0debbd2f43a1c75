// Moving text between the line store and the blocks.
#include "engine/storeblocks.h"

#include <cstring>

#include "console/console.h"
#include "engine/editor.h"

namespace qx {

void hiloPACK()
{
    long n = ebuf - hbuf;
    if (n > 0) std::memmove(lbuf + 1, hbuf, n);
    hbuf = ebuf;
    *ebuf = 0;
    lbuf += n;
    *lbuf = 0;
}

void lohiPACK()
{
    long n = lbuf + 1 - bufbase;
    if (n > 0) {
        hbuf -= n;
        std::memmove(hbuf, bufbase, n);
    }
    lbuf = bufbase - 1;
    *lbuf = 0;
    *ebuf = 0;
}

void deFRAG()
{
    if (lbuf < bufbase && getLOWblock() == 0 && hbuf - lbuf <= HEADROOM) putHIblock();
    if (hbuf >= ebuf && getHIblock() == 0 && hbuf - lbuf <= HEADROOM) putLOWblock();
}

// Stand-in until the block pool is built: no blocks, so the whole text
// lives in the line store.
int putLOWblock() { return -2; }
int putHIblock() { return -2; }
int getLOWblock() { return -1; }
int getHIblock() { return -1; }

void startup()
{
    emptylinestore();
    row = col = curoff = 0;
    lncount = 1;
    statblank = 1;
    drawall();
}

}  // namespace qx
