// String and memory utilities used throughout the editor. Strings are
// NUL-terminated byte strings; a blank is the byte 0x20 only, never a tab.
// copystr and copystrn copy forwards byte by byte, so a string may be moved
// to a lower address inside one buffer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qx {

// Memory
// The way out when memory runs out, set by the terminal as a run begins: it
// writes what is held back and msg, and gives the terminal back. Unset, msg
// goes to the standard error. core then ends the program with status 1.
extern void (*outofmemory)(const char *msg);
char *core(int size);                          // zero-filled; "Out of memory" ends the program
void newcore(char **dst, const char *src);     // heap copy through core
int safecore(char **dst, const char *src);     // heap copy; 0 and NULL when it failed
int farsafecore(char **dst, const char *src);
void freeup(char *p);                          // never frees NULL or an empty string
void farfree(char *p);
void moveMEM(void *dst, const void *src, int n);
char *strnzcpy(char *dst, const char *src, int n);
void fillchr(void *buf, int c, int n);
void fartonearstrcpy(char *dst, const char *src);
FILE *fopenbread(const char *path);
FILE *fopenbwrite(const char *path);
// Files the editor reads for itself (configuration, termcap, system files)
// and the files it loads are opened only when they are regular files:
// opening a FIFO waits for a writer, and a device may never end.
constexpr int OPEN_FAILED = -1;       // missing, or not to be opened for reading
constexpr int OPEN_NOTREGULAR = -2;   // a folder, FIFO, device or socket: not opened
int openregular(const char *path);    // a read descriptor that blocks as usual, or an OPEN_ result
bool notregular(const char *path);    // it exists and is no regular file
// What stands at path (a link followed) when it is no regular file: "a
// folder", "a device", "a FIFO" or "a socket"; nullptr for a regular file
// or nothing at all.
const char *notregularkind(const char *path);
// openregular as a stream that ends after most bytes. A file that holds
// more leaves the stream with its error flag set there, so a reader can
// tell a cut line from a whole one. nullptr when openregular refused.
FILE *fopenregular(const char *path, long most);
// Whether a name can be opened for reading and is a terminal, told without
// waiting on a FIFO and without taking a terminal for the controlling one.
enum Readable : int {
    READ_NONE = 0,       // cannot be opened for reading
    READ_OK = 1,         // opens, and is no terminal (a folder opens too)
    READ_TERMINAL = 2,   // opens, and is a terminal
};
Readable classify(const char *path);
int closedfile(FILE *f);

// Paths
const char *basenameof(const char *path);   // the part after the last "/"; the whole path without one
std::string folderof(const char *path);     // up to and including the last "/"; "" for a bare name
const char *homefolder();                   // HOME, or "." when it is unset or empty

// Strings
char *copystr(char *dst, const char *src);            // strcpy forwards, overlap to a lower address allowed; NULL dst does nothing
char *copystrn(char *dst, const char *src, long n);   // at most n bytes, then always a NUL at dst[n] or earlier, unlike strncpy
int strmov(char *dst, const char *src);
int MYprefixcmp(const char *a, const char *b, int n);   // the first n bytes unsigned; with n 0 the first byte's difference
char *MYstrfind(char *s, const char *t);     // strstr, but an empty t is never found
char *MYfindbyte(char *s, int c);            // the first byte c (1..255) in s; never the NUL
char *MYfindlastbyte(char *s, int c);        // the last byte c (1..255) in s; never the NUL
char *sob(char *s);
char *fnb(char *s);
char *endof(char *s);
char *strstart(char *p);
void strip(char *s);
// Cuts s before the character in front of its last c, when that c stands
// after the first position ("title [x]" keeps "title"); else s stays.
void strTruncate(char *s, int c);
// s as one word for the shell: between single quotes, each quote inside
// closed, escaped and opened again. Text from outside enters a shell
// command only in this form.
std::string shellword(const char *s);
int tailchar(const char *s);
int dotabs(const char *s);
void unsetbits(char *s);
void cvupper(char *s);
char *detab(char *src, char *dst);
char *detab(char *src, char *dst, int stops);   // with stops (a power of two) in place of the setting's
bool containsnocase(std::string_view text, std::string_view part);   // ASCII letters in either case alike

// Characters and numbers
int MYisasciiupper(int c);   // A-Z only, in every locale
int MYisasciilower(int c);   // a-z only
int MYisdigit(int c);        // 0-9
int MYtoasciiupper(int c);   // a-z to A-Z, any other value as it is
int MYtoasciilower(int c);   // A-Z to a-z
int MYmax(int a, int b);
int MYmin(int a, int b);
int MYabs(int a);
int atoiwrapped(const char *s);   // blanks, a sign and digits as an int that wraps at 32 bits; 0 without digits
char *lltoa(int n, char *buf);
void menumouse(int on);

}  // namespace qx
