// File-name and folder prompts, the current folder and canonical paths.
// Every answer is a path of at most MAXFN-1 bytes: the caller's buffer
// holds MAXFN bytes.
#pragma once

#include "engine/tail.h"

namespace qx {

// Asks for a file or folder name below a text window made one or two rows
// shorter, and opens the browser on a typed folder. mode:
//   1 the create-folder dialog, 2 "Enter file to load: " (a canonical
//   path), 3 "Folder: ", 4 rename (starts with the file's name), 6 a file
//   name (starts in the folder of a file named in buf), 7 a wildcard
//   template shown in the browser and handed back (",mode" after it kept)
// buf: the initial text ("./" when empty), then the answer, "" when
// cancelled. The first byte of the answer: 0 when cancelled.
int getfnameAction(const char *prompt, char *buf, int mode);
int getfname(const char *prompt, char *buf);         // mode 6
int getfnameSaveas(const char *prompt, char *buf);   // mode 6
int getfnameRename(const char *prompt, char *buf);   // mode 4
// The prompt of mode 1, 3 or 6 until it names a folder: 1 when buf names
// an existing folder (a file's folder in its place), else 0. In modes 1
// and 6 a new name is made a folder after the question "Create Folder".
int getfnameFolder(const char *prompt, char *buf, int mode);

const char *cwd();               // the current folder with a trailing "/"
int getRealPath(char *path);     // 1 canonical, -1 no such path, 0 other failure (path as it was)

TailCall createfoldercommand();  // KC_CREATEFOLDER

}  // namespace qx
