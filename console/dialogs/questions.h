// Questions and prompt wrappers: text and number prompts through the input
// editor, and single-byte answers read straight from the key byte source.
#pragma once

namespace qx {

// Text wrappers: the answer goes into promptanswer, emptied first.
int getquery(const char *prompt);             // on the last text row; the ending keycode
int getqueryEnterkey(const char *prompt);     // on the status row, macro keys end a count; the ending keycode
int getqueryEnterarg();                       // "ENTER:" as getqueryEnterkey; a number typed stays no search string unless a search key ends it
int getqueryNumeric(const char *prompt);      // on the status row; the number typed (0 for none), never a search string
// "prompt [value]: " on the status row; a number typed within lo..hi (no
// upper bound when hi < lo) becomes value, anything else leaves it. The
// keycode that ended the input.
int getnumquery(const char *prompt, int &value, int lo, int hi);
void getqueryFiles(const char *msg);          // a wildcard template into promptanswer, "" when cancelled

// Single-byte questions; each discards what was typed ahead after its answer.
int getyesno(const char *question);           // question " [y/n]? [N]: "; 1 for y or Y
int getyesno2lines(const char *l1, const char *l2);    // l1 above l2 " [y/n]? [N]: " on the last rows; 1 for y or Y
int getReturn2lines(const char *l1, const char *l2);   // l1 and l2 " Press Return:" on the last rows; the byte read, never from a macro
int getyesnoReturn(const char *msg);                   // msg " Press Return: "; 1 for CR or LF
int getupper();                               // the next key byte, a-z as A-Z; nothing shown; only the rest of its key goes

}  // namespace qx
