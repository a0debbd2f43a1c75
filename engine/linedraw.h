// Line drawing.
#pragma once

namespace qx {

extern int drawline;
int boxdraw(int keycode);
void stylechange(int n);

}  // namespace qx
