// The search state: the current pattern's anchors and the ring of the last
// 50 patterns, which is also the history of every text prompt.
#include "engine/search.h"

#include <cstdlib>
#include <cstring>

#include "console/settings.h"
#include "engine/buffers.h"
#include "engine/utilities.h"

namespace qx {

char *srchlist[SRCHLISTSIZE];
int firstone, lastoneGlobal;
int zeroleft, zeroright;

void clearsrchlist()
{
    for (char *&p : srchlist) {
        std::free(p);
        p = nullptr;
    }
    // Entries always fill slots from 0 on: the stepping relies on it.
    firstone = lastoneGlobal = 0;
}

void resetsearch()
{
    clearsrchlist();
    zeroleft = zeroright = 0;
}

int circularlist(int slot, int dir)
{
    if (dir < 0) return slot == SRCHLISTSIZE - 1 ? 0 : slot + 1;
    return slot == 0 ? SRCHLISTSIZE - 1 : slot - 1;
}

int srchlistSize()
{
    int n = 0;
    for (char *p : srchlist) n += p != nullptr;
    return n;
}

static void record(const char *p)
{
    for (int i = 0; i < SRCHLISTSIZE; i++) {
        if (!srchlist[i] || std::strcmp(srchlist[i], p) != 0) continue;
        // Kept once: the entry moves to the newest slot, the ones after it
        // each one slot back.
        const int newest = circularlist(firstone, 0);
        char *found = srchlist[i];
        for (int s = i; s != newest;) {
            int next = circularlist(s, -1);
            srchlist[s] = srchlist[next];
            s = next;
        }
        srchlist[newest] = found;
        return;
    }
    char *copy;
    // Without memory the ring stays as it was rather than gain a hole.
    if (!safecore(&copy, p)) return;
    std::free(srchlist[firstone]);
    srchlist[firstone] = copy;
    firstone = circularlist(firstone, -1);
}

char *copysrcharg(const char *p)
{
    if (*p) record(p);
    const size_t n = std::strlen(p);
    zeroleft = n > 0 && (signed char)p[0] == zero;
    zeroright = n >= 2 && (signed char)p[n - 1] == zero;
    strncpy(srcharg, p, MAXLN);
    return srcharg;
}

static int fetch(int slot, int result, char *dst, int size)
{
    strncpy(dst, srchlist[slot] ? srchlist[slot] : "", size - 1);
    return result;
}

int getsrchargNewer(char *dst, int size)
{
    const int n = srchlistSize();
    if (n == 0) return fetch(0, HISTORY_EMPTY, dst, 1);
    if (lastoneGlobal >= n - 1) return fetch(n - 1, HISTORY_END, dst, size);
    return fetch(lastoneGlobal + 1, lastoneGlobal + 1, dst, size);
}

int getsrchargOlder(char *dst, int size)
{
    if (srchlistSize() == 0) return fetch(0, HISTORY_EMPTY, dst, 1);
    if (lastoneGlobal <= 0) return fetch(0, HISTORY_END, dst, size);
    return fetch(lastoneGlobal - 1, lastoneGlobal - 1, dst, size);
}

}  // namespace qx
