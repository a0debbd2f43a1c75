// The key decoder: bytes from the type-ahead buffer or a macro become keycodes; keyboard macros are recorded, replayed and nested.
#pragma once

namespace qx {

extern int repeats, repkey, macrun;
extern char **macrobuf;      // macro texts, slot 0 records
extern int *macromax;        // their lengths
extern char *macbuf;         // the recording buffer, MAXMB bytes
extern int macmax;
extern int getkeynchars;     // bytes of the key sequence being collected
int getkey();
void macabort();
void sorttable();
void testdraw();
void macrokey(int n);

}  // namespace qx
