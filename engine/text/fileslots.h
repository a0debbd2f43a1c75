// The file slot table: slot 0 is the NotePad; `curfile` is the slot being
// edited, whose cursor, flags, marks and text types live in globals while
// it is current.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace qx {

struct FileInfo {
    int state;          // 0 free, else in use
    char *name;         // heap copy, NULL while the slot has none
    int lowblocks;      // blocks before the line store
    int blocks;         // entries in the block index
    int row, col, lncount;
    int dirty;
    int curoff;
    int markset, markcol, markline;
    int intexttype, outtexttype;
    int lastline;       // number of the last line of the text
    // Only a part of a file was read into the slot (the pool or the memory
    // ran out, a read failed, or only some blocks were asked for): that
    // file, which no save replaces with the part unasked.
    bool partial;
    dev_t partdev;
    ino_t partino;
    // The file on disk as it was when it was read, last saved or named a
    // new file (diskknown), so that a save over it can tell that another
    // program has changed it since: its size and modification time, or
    // nothing there (ondisk false).
    bool diskknown;
    bool ondisk;
    off_t disksize;
    struct timespec diskmtime;
};

extern FileInfo *finfo;
extern int curfile;   // the slot being edited
extern int fiddle;    // the edited text has changed since it was loaded or saved
// The edited file's block mark (engine/commands/blockmarks works with it):
// it is set; its text column (0-based) and line.
extern int markset, markcol, markline;
extern const char NOTEPAD[];
extern const char UNTITLED[];
bool isfilename(const char *name);   // not "", NOTEPAD or UNTITLED: a name that stands for a file
void dirsplit(const char *path, char *dst);   // dst = path up to its last "/"; the NotePad and UnTitled leave dst

void initfinfo();
void releaseslots();   // gives the table and its names back (only tests make it twice)
int corefinfo(int slot, const char *name);
int renameslot(int slot, const char *name);   // 0 when no copy could be made: the old name stays
void setfinfo(FileInfo *p);
void killfinfo(FileInfo *p);
void savefinfo(int dirty);
void getfinfo(int *dirty);
void setfile(int slot);
int nextfile(int n);
int isdirty();
int usedfiles();
int isinfo(const char *name);
int getslot();
void setoffset(int off);   // the current slot keeps the horizontal scroll
int newedit(int slot);     // leaves the current file for slot; -1 when it cannot
void scrapfile(int slot);  // releases the slot's text; slot 0 is only emptied
int stowaway();            // the line store into blocks, the cursor into the slot; -1 no block
int prevslot(int s);       // the used slot found searching downward from s, wrapping round
void notedisk(int slot, const struct stat &st);   // the slot's file on disk is as st tells
void notedisk(int slot, const char *name);        // as name stands on disk now (nothing there: not on disk)
void forgetdisk(int slot);                        // nothing known of the slot's file on disk
// name stands on disk otherwise than the slot noted: another size or
// modification time, or something where nothing was. False when nothing
// was noted or nothing stands at name now.
bool diskchanged(int slot, const char *name);

}  // namespace qx
