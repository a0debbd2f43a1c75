// File-name and folder prompts, the current folder and canonical paths.
// Every answer is a path of at most MAXFN-1 bytes: the caller's buffer
// holds MAXFN bytes.
#pragma once

#include "console/dialogs/browser.h"
#include "engine/base/tail.h"

namespace qx {

// Asks for a file or folder name of the kind mode below a text window made
// one or two rows shorter, and opens the browser on a typed folder. buf:
// the initial text ("./" when empty), then the answer, "" when cancelled;
// a file list keeps the ",mode" after its template. The first byte of the
// answer: 0 when cancelled.
int getfnameAction(const char *prompt, char *buf, FileAsk mode);
int getfname(const char *prompt, char *buf);         // FileAsk::name
int getfnameSaveas(const char *prompt, char *buf);   // FileAsk::name
int getfnameRename(const char *prompt, char *buf);   // FileAsk::rename
// The prompt of kind createfolder, folder or name until it names a folder:
// 1 when buf names an existing folder (a file's folder in its place), else
// 0. For createfolder and name a new name is made a folder after the
// question "Create Folder".
int getfnameFolder(const char *prompt, char *buf, FileAsk mode);

const char *cwd();               // the current folder with a trailing "/"
int getRealPath(char *path);     // 1 canonical, -1 no such path, 0 other failure (path as it was)

TailCall createfoldercommand();  // KC_CREATEFOLDER

}  // namespace qx
