// Configuration at start-up: the support directory, default file names and the rc file's settings.
#pragma once

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/types.h>

namespace qx {

// Path globals, heap strings living for the whole run. An entry that could
// not be made within a file-name buffer is "" and so never opens.
extern char *progname;   // the program's first argument
extern char *SRCDIR;     // support directory: a "-d" value as typed, else the program's folder with "/"
extern char *USERFILE;   // the user rc file
extern char *DUMPKEY;    // the key dump file, in the home folder
extern char *QXMACROS;   // the macro file, in the working folder
extern char *SETEMACS, *SETWDSTAR, *SETWDPERF, *SETEDITNICE, *SETQXKEYS;   // key-set files
extern char *SYSUSERFILE;   // the system rc file
extern char *KEYMAPDAT;     // the keycode list
extern char *QXHLPDOC;      // the HTML manual

// A support file of the support directory and the global that gets its path.
struct UnixName {
    const char *basename;
    char **target;
};
constexpr int NUNIXNAMES = 8;
extern const UnixName unixnames[NUNIXNAMES];

// What start-up passed over and has to tell once the status row exists.
extern char rcnotice[256];

void resetrcfile();   // nothing passed over to tell, no user file named
void loadinifile(int argc, char **argv);
void getprogramname(char *buf);   // buf: MAXFN bytes
void setfiledefaults();
const char *fpick(const char *sw, const char *word);
void getsetupsDIR(const char *word, int *flag);
void getsetupsSET(const char *word, int *loaded);
void grabtoken(char *dst, const char *value);   // dst: 128 bytes
// The next word of the switch list *pos (as in QXEINIT) that is the switch sw
// with a value: the value, cut by grabtoken, goes to dst (128 bytes) and *pos
// moves past the word; 0 when no such word is left.
int nextswitchword(const char *sw, const char **pos, char *dst);
// Bytes read of an rc file at most; a longer one is read that far.
constexpr long RCFILEMOST = 4L << 20;
int loadrc(const char *path);
int CreateFILEcopy(const char *src, const char *dst);
int queryLocalQxSet();

// A file of the working folder may hold commands, so it is used only when it
// is the user's own and nobody else can change it: 1 such a file, 0 no
// readable plain file, -1 readable but owned by another user, writable by
// others, or writable by a group that is not the user's private group.
int trustedlocalfile(const char *path);

// The account databases as far as trust needs them: the system's, or
// stand-ins for trying every case.
struct Accounts {
    struct passwd *(*userbyid)(uid_t);
    struct group *(*groupbyid)(gid_t);
    void (*rewind)();
    struct passwd *(*next)();   // every account in turn; nullptr at the end
    void (*close)();
};
extern const Accounts systemaccounts;

// trustedlocalfile for the user uid, asking db about accounts and groups.
int trustedlocalfile(const char *path, uid_t uid, const Accounts &db);

// Whether group gid belongs to the user uid alone: it is the user's
// primary group, its member list is empty or names only the user, and no
// other account has it as its primary group. Unknown user or group: no.
bool privategroup(gid_t gid, uid_t uid, const Accounts &db);
void passedover(const char *path);   // notes a file trustedlocalfile refused, beside any noted before
// That note and the settings' note (settings.h) as one status row shows
// them; "" when there is neither.
std::string startupnotice();
// Shows them once on the status row, then forgets them; with await the
// notice waits there for a key, which is used up.
void showrcnotice(bool await = false);

// The line reader and writer of every configuration file: a line of at
// most 511 bytes without its LF and one CR before it; the length + 1, or
// -1 at the end of the file, or when the stream failed or reached its
// bound in the middle of a line. buf needs 512 bytes.
int fgetLN(char *buf, FILE *f);
// Writes text and a line feed straight to the stream's descriptor; 1 when
// both were written whole, else 0.
int fputsline(const char *text, FILE *f);

}  // namespace qx
