// What waits for a key shows itself again whenever the screen is painted
// anew under it: when a redraw owed to keys typed ahead is paid before a
// wait, after a stop and a continue, after a resize.
#pragma once

#include <functional>

namespace qx {

// A dialog that waits for a key registers, for as long as it lives, how to
// paint itself as it stands, at the current window size. Dialogs nest: the
// innermost is painted last, so the cursor ends where it waits.
class Waiting {
public:
    explicit Waiting(std::function<void()> paint);
    ~Waiting();
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;
};

// The message box, which stands until the next key rather than for a scope:
// painted over the text before the dialogs; nullptr when none stands.
void standingbox(void (*paint)());

void resetrepaint();     // nothing waits, no box stands
// The rows and the status row, then the message box, then every waiting
// dialog. While keys are typed ahead it is only owed (halfdone), as every
// full redraw is. Before start-up has made the screen, only the dialogs.
void repaintwaiting();

}  // namespace qx
