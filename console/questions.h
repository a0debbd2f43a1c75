// Questions and prompt wrappers: yes/no, numeric and text prompts.
#pragma once

namespace qx {

int getyesno(const char *question);
int getyesnoReturn(const char *message);
int getnumquery(const char *prompt, int &value, int lo, int hi);
int getqueryEnterkey(const char *prompt);
int getqueryNumeric(const char *prompt);

}  // namespace qx
