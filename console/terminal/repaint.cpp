// What waits for a key, painted again over the text.
#include "console/terminal/repaint.h"

#include <vector>

#include "console/terminal/display.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"
#include "engine/text/linestore.h"

namespace qx {

static std::vector<std::function<void()>> waiting;
static void (*standing)();

Waiting::Waiting(std::function<void()> paint) { waiting.push_back(std::move(paint)); }

Waiting::~Waiting() { waiting.pop_back(); }

void standingbox(void (*paint)()) { standing = paint; }

void resetrepaint()
{
    waiting.clear();
    standing = nullptr;
}

void repaintwaiting()
{
    nodisp = 0;
    // Before start-up has made the screen, only what waits is painted.
    if (screenmade()) {
        drawall();
        if (nodisp) return;   // keys wait: owed
        // The rows lent to a dialog below the window show the text that
        // follows it, as they did when lent, under whatever the dialog paints.
        for (int k = 1; k <= rowslent; k++) printbelow(k);
        if (standing) standing();
    }
    // By index: a dialog's paint never registers another, yet nothing here
    // may rely on the list staying put.
    for (size_t i = 0; i < waiting.size(); i++) waiting[i]();
}

}  // namespace qx
