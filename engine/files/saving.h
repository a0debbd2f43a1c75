// Saving files and backups.
//
// The text goes in file order into a temporary file beside the file; only
// when that is complete and on disk does the old file move to a placeholder
// name, the temporary file take the file's name, and the placeholder go to
// the backup folder (or get deleted). A save needs no free block and no
// room in the line store: the rows are written where they stand.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

extern const char QXBACKUPS[];   // "QXbackups"
constexpr char TEMPFOLDER[] = "/tmp/";   // where a text goes that cannot be written beside its file
extern int stattmp;              // mode bits the next saved file gets

void resetsaving();              // no file saved yet, no old version kept

// A save under way: the temporary file that holds the text of that slot,
// not yet under the file's name; temporary is "" when none is under way. A
// rescue meanwhile removes it once that text is kept.
struct UnfinishedSave {
    std::string temporary;
    int slot = -1;
};
extern UnfinishedSave unfinishedsave;

// Results of writeFile and savecurrent.
enum SaveResult : int {
    SAVE_FAILED = -1,    // failed or declined after a report, waited for a key; the screen wants a redraw
    SAVE_NOTHING = 0,    // no name chosen, or replacing declined: nothing written
    SAVE_DONE = 1,       // the text is in the file
};

SaveResult writeFile(char *name);   // the current file's text under name, which a prompt may rewrite
int FILEtoDISK(int fd);          // the current file's text, screen rows as they stand, to fd, which is then closed; 1 when all went well
int unload(int fd, const char *from, const char *to);
int maketempfilename(char *path);   // path becomes its first free backup name
int exists(char *path);          // 1 when path exists and overwriting it was declined (path emptied)
int modeSetup(const char *path);
int modeFix(const char *path);
void getbackupfname(char *dst);
std::string backupfolder();      // the folder backups of the current mode go to (HOME's with backups off)
// A copy of path, which stays, in the backup folder (made when missing)
// under the first free backup name made from the base name of name; false
// when backups are off or no copy could be made.
bool backupcopy(const char *path, const char *name);
void setbackups();

SaveResult savecurrent();        // saves the current file under its name; writeFile's result

// Commands
TailCall savecommand();
TailCall savecopycommand();
TailCall savesuspendcommand();
TailCall backupmodescommand();
TailCall writeunderenter();      // the ENTER forms: write under the typed text

}  // namespace qx
