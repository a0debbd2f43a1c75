// Block marks.
#include "engine/blockmarks.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/questions.h"
#include "console/screen.h"
#include "engine/linestore.h"

namespace qx {

int markset, markcol, markline;
int regdef;

void markblock(int column)
{
    markset = 1;
    markcol = column;
    markline = lncount;
}

int getoffset() { return markline - lncount; }

// Stand-in: the least that lets the editor build and run until this part
// is built. The region is not highlighted; the question is asked.

int regionbanner(const char *question, const char *keys)
{
    int view = regdef;
    for (;;) {
        std::string s = "Region: " + std::to_string(std::abs(getoffset()) + 1) + (view ? " by " : " lines. ");
        if (view) s += std::to_string(std::abs(markcol - col) - curoff + 1) + ". ";
        s += std::string("SPACE toggles view. ") + question + (*keys ? "? [" + std::string(keys) + "]: " : ": ");
        banner(s.c_str());
        int k;
        for (;;) {
            k = getupper();
            // A macro that ends here answers as Return does.
            if (k < 0) k = '\r';
            if ((k && std::strchr(keys, k)) || k == '\r' || k == '\n' || k == '\t' || k == ' ') break;
            bell();
        }
        if (k != ' ') {
            regdef = view;
            return k;
        }
        view = !view;
    }
}

}  // namespace qx
