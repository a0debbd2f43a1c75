// Moving text between the line store and the blocks.
#include "engine/storeblocks.h"

#include <cstring>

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

}  // namespace qx
