// Questions and prompt wrappers: yes/no, numeric and text prompts.
#pragma once

namespace qx {

int getyesno(const char *question);           // question " [y/n]? [N]: "; 1 for y or Y
int getyesno2lines(const char *l1, const char *l2);
int getupper();                               // the next key byte, a-z as A-Z
int getnumquery(const char *prompt, int &value, int lo, int hi);
int getqueryEnterkey(const char *prompt);
int getqueryNumeric(const char *prompt);
int getReturn2lines(const char *l1, const char *l2);   // l1 and l2 " Press Return:" on the last rows; the byte read
int getyesnoReturn(const char *msg);                   // msg " Press Return: "; 1 for CR or LF
void getqueryFiles(const char *msg);                   // a wildcard template into sysv, "" when cancelled

}  // namespace qx
