// Loading files and their text types.
//
// A file is read as raw bytes into blocks of the pool, each block but the
// last ending at a line end; a block's bytes become NUL-terminated lines
// when the block is first used. CR LF, CR NUL, CR, LF and NUL each end a
// line, which keeps the line end it was read with; a line longer than
// MAXLN-1 characters is cut into pieces, marked as such (see the line
// store's marks).
#pragma once

#include <cstdint>

#include "engine/base/tail.h"

namespace qx {

// Text types: 1 "MSDOS" (CR LF), 2 "MAC" (CR), 3 "UNIX" (LF), 4 "BINARY" (NUL).
constexpr int TYPE_MSDOS = 1, TYPE_MAC = 2, TYPE_UNIX = 3, TYPE_BINARY = 4;
extern const char *const KindofFile[4];
extern int filekind;     // a type to report after a load, 0 for none
extern int splitlines;   // lines split while reading and converting
extern int blockflag;    // every load asks which blocks to keep

// Results of getfile and getafile, and of injectFile.
enum LoadResult : int {
    LOAD_DONE = 0,        // the file was read (into Loaded::slot), or its text went in
    LOAD_FAILED = -1,     // injectFile: any failure but LOAD_NOTAFILE; the text is as it was
    LOAD_CANTOPEN = -2,   // the file cannot be opened for reading
    LOAD_DECLINED = -3,   // already loaded and not loaded again
    LOAD_NOBLOCKS = -4,   // the blocks ran out and the part read was not kept
    LOAD_NOTAFILE = -5,   // a folder, FIFO, device or socket: nothing read
    LOAD_NOSLOT = -6,     // no name, no free slot or no copy of the name
};

// What getfile or getafile did: the slot the file was read into, or why not.
struct Loaded {
    LoadResult result = LOAD_NOSLOT;
    int slot = -1;   // the new slot when result is LOAD_DONE
    bool done() const { return result == LOAD_DONE; }
};

void resetloading();          // no file read yet
// As getafile, after asking whether a file already loaded is read again:
// LOAD_DECLINED when not, with sysarg its slot.
Loaded getfile(char *name);
// Reads the file into a new slot; never LOAD_DECLINED. Its lines keep the
// line ends they are read with, measured against the file's own type, or
// against base (a file injected into one of that type).
Loaded getafile(char *name, int base = 0);
void notafile(const char *name);    // "NAME is not a regular file" with a bell; waits for a key
int findloaded(const char *name);   // 1 + the slot holding this file under any spelling; 0 none
void cvblk(int index, int n);
// The cuts the reader made at a raw block's edges (see BlockInfo).
struct BlockCuts {
    uint32_t in = 0, out = 0;
};
void slowkillcrlf(char *dst, char *src, int *lines, int *len, int *count, BlockCuts cuts, int base);
int determineFtype(const char *buf, int len, int whole);   // the type of a first chunk; 0 undecided
void convertall(int slot);
int getfilekind();
void reportfilekind();
void reportsplit();
LoadResult injectFile(char *name);   // the file's text before the cursor row: LOAD_DONE, LOAD_NOTAFILE or LOAD_FAILED
int eread(int fd, char *buf, int n);
int ewrite(int fd, const char *buf, int n);   // n, or -1 when not everything was written

// Commands
TailCall injectcommand();

}  // namespace qx
