// Block marks.
#pragma once

namespace qx {

extern int markset, markcol, markline;

}  // namespace qx
