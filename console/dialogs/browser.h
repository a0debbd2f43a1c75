// The folders-and-files browser, directory listings and name templates,
// and the small path routines that the file prompts, loading and saving
// share. Paths are bytes: a name may hold any byte but NUL and "/".
#pragma once

#include <string>

namespace qx {

// What a file prompt asks for, and so what the browser it opens lists and
// hands back; the prompts' help box, rows and starting text follow it too.
enum class FileAsk : int {
    createfolder = 1,   // the create-folder dialog: folders only
    load = 2,           // "Enter file to load: ": a canonical path
    folder = 3,         // "Folder: ": a folder, a file's folder in its place
    rename = 4,         // a new name for the file (starts with its name)
    openfiles = 5,      // the browser only: the list of open files
    name = 6,           // a file name (starts in the folder of a file named)
    filelist = 7,       // a wildcard template shown and handed back as typed
};

// ---- Paths ----
// Both are told from stat and access, never by opening the path, which
// would wait on a FIFO.
int isadir(const char *path);    // 1: a folder that may be read
int isafile(const char *path);   // 1: exists, may be read, and is no folder
void addslash(char *s);          // "/" appended unless s ends with one ("" becomes "/"); s has room
char *ffname(char *path);                     // the base name

// ---- Name templates ----
// "*" any run of bytes, "?" any one byte, every other byte itself (case
// counts). 0 when name matches, 1 when not.
int matches(const char *pattern, const char *name);

// ---- Browser entries ----
// A StatusName: the name, its NUL, then one status byte, ' ' or 'D' for
// marked for removal.
char *statbyte(char *entry);                  // the address of its status byte
int squirrel(char **slot, const char *name);  // 1 made; 0 out of memory (slot NULL)
constexpr int MAXDIRENT = 1 << 20;            // slots of a list; one stays empty
int reachedMAXDIRENT(int n);                  // 1 when a list of n entries may take no more, else 0
// One entry per file slot in use, "NN. name" in slot order; *current is
// the position of the file being edited. The count.
int getbufferlist(char **list, int *current);
// Folders ("/" at the end) before files, then bytes as signed values, a
// prefix first; 1 when a must come after b.
int MYlistedafter(const char *a, const char *b);
void shellSORTfindfile(char **list, int n);
void fixDotFolders(char **list, int n);       // "./" before "../" when they lead the list

// ---- Directory listings ----
// The folder the browser lists, with its "/" at the end; "" for the list
// of open files. Return in the list window joins the entry to it.
extern std::string listedfolder;

// Lists the names a path or template matches. pattern holds MAXFN bytes;
// "~/" and "$NAME/" at its start stand for HOME and that variable's
// value, and a "//" starts the path afresh from its second "/".
//   mode DIRLIST_COMPLETE: the count 0 (none, also with "*" added), 1 (one:
//       pattern becomes the completed path) or 2 (several)
//   any other mode, collect: the names, folders with "/", as entries of
//       list (MAXDIRENT slots) and their folder into outdir (MAXFN bytes)
//   any other mode, no collect: the folder and then the names handed to
//       putline (which must be given then) one by one, until it refuses
//       one or a key is typed
// The number of names; 0 when the folder cannot be read. The mode may come
// from a typed ",mode" (see splitlistmode), so the values stay.
constexpr int DIRLIST_COMPLETE = -1;
constexpr int DIRLIST_NAMES = 1;   // the default: the names, listed or collected
int dirlist(char *pattern, int mode, int collect, char *outdir, char **list,
            bool (*putline)(const char *line) = nullptr);

// The "Directory list inject" listing of a template typed at the file-list
// prompt, which may end in ",mode" (1 lists, -1 only counts), its lines
// handed to putline (which puts them into the text): arg becomes
// "N File(s)". 1 when a name went in, else 0; an empty arg gives 0.
int fileCount(char *arg, bool (*putline)(const char *line));
// Splits a trailing ",mode" (a whole number) off a template: the mode, or
// 1 when there is none; s keeps the template.
int splitlistmode(char *s);

// The browser, started on the path or template startdir; the choice goes
// into dst (MAXFN bytes, emptied by the caller first): the chosen path, or
// "" when none was chosen; the listed folder itself when "./" was chosen;
// startdir after a file list was shown; for the open files, the text of the
// entry left on, its index also in sysarg. dst stays untouched when nothing
// could be listed (a bell) or the window did not fit.
void FindFile(char *startdir, char *dst, FileAsk mode);

void resetbrowser();   // no place remembered, no folder open

}  // namespace qx
