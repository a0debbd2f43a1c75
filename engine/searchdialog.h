// The search dialog and query-replace.
#pragma once

namespace qx {

int getquerySearch(const char *prompt);

}  // namespace qx
