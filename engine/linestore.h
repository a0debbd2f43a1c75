// The screen rows and the line store: the lines just above the screen (low
// stack) and just below it (high stack), in one buffer with a free gap
// between them, and the moves of the window over the text.
//
// Rows whose line number lies beyond `lastline` are not text: they show as
// empty lines and are never pushed onto a stack, so moving, packing or
// saving never turns them into lines. An edit on such a row makes the
// lines up to it real (the editing commands raise `lastline`).
#pragma once

namespace qx {

void emptylinestore();            // both stacks empty
int stillroom();                  // 1 when a push may proceed, 0 after "Out of room"
bool stripping();                 // pushed lines lose their trailing blanks
char *loPush(char *s);            // s, or NULL when there is no room
char *hiPush(char *s);
int loPull(char *dst);            // 1 when the line above was moved into dst, 0 at the top
int hiPull(char *dst);            // 1; dst = "" past the end of the text
int lotake(char *dst);            // as loPull and hiPull, for lines that move between the
int hitake(char *dst);            // stacks: no tab expansion, no bit stripping
void loPushRaw(const char *s);    // push back a line just taken: no room check
void hiPushRaw(const char *s);
int loempty();                    // 1 when no line lies above the low stack's end in memory or blocks
int hiempty();                    // 1 when no line lies below the screen
int rowline(int r);               // line number shown on screen row r
int rowreal(int r);               // 1 when screen row r holds a line of the text
void decrROW();
void incrROW();
int lineup();                     // 1 when the window moved up one line
int linedn();                     // new lncount, 0 when nothing moved
int refreshh(int k);
int Crefreshh(int n);
void Prefreshh(int dir);
int middle(int n);                // centring row for a move of n lines
void printrow(int r);             // shows screen row r from column 0
int PackScreenBuffer(int n);      // rows above n onto the low stack, the rest onto the high; -1 no room
int UnPackScreenBuffer(int n);    // the reverse, for the window at lncount and row; 0

}  // namespace qx
