// Keeping the changed texts when the editor must end at once (an end signal,
// or the terminal went away). Each changed text goes into a new file beside
// its own, "NAME.qxsave" (then "NAME.qxsave.1", ...), never over the file
// itself or over anything already there; the NotePad and UnTitled texts go
// into the backup folder, and so does a text whose own folder refuses it;
// where that refuses too, it goes into the temporary folder. Nothing in the
// editor changes and, as for a save, no block is needed.
#pragma once

#include <string>
#include <vector>

namespace qx {

constexpr char KEPTSUFFIX[] = ".qxsave";
constexpr int MAXKEPT = 1000;    // NAME.qxsave and NAME.qxsave.1 .. .999

struct KeptText {
    int slot;
    std::string path;   // the file written; "" when the text could not be kept
    int error;          // when it could not: errno of the first place refused (a folder not made: why)
};

std::string keptname(const std::string &name, int n);   // NAME.qxsave for 0, NAME.qxsave.n after
std::vector<KeptText> keeptexts();     // every changed text, in slot order
[[noreturn]] void keepandexit(int status);   // keeps the texts, gives the terminal back, reports, exits with status
std::vector<std::string> keptbeside(const char *name);   // every NAME.qxsave, NAME.qxsave.1 ... that is a file, newest first
// "a.qxsave holds unsaved text ...", or for several "a.qxsave.1, a.qxsave
// hold unsaved texts ...", in the order given, as many named as the status
// row has room for and the others counted.
std::string keptnotice(const std::vector<std::string> &kept);

}  // namespace qx
