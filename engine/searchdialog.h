// The search dialog and query-replace.
#pragma once

namespace qx {

extern int queryreplaceSEARCHONLY;   // the dialog asks for the search string only, not the replacement

void resetsearchdialog();            // the mode as a run begins
int queryreplace();                  // the dialog; the keycode that ended it

}  // namespace qx
