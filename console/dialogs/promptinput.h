// The one-row input editor of every text prompt: line editing, the shared
// history, copies from the text under the file cursor, name completion,
// the numeric conversions and a help box per kind of prompt.
#pragma once

#include <string>

#include "console/dialogs/helpboxes.h"

namespace qx {

// What a prompt's answer is read as (ggetstrKind's flags; 0 for text).
constexpr int PROMPT_COUNTKEYS = 1;   // F7/F8 end an answer that is a non-zero number
constexpr int PROMPT_NUMBER = 2;      // a number, always
// The ENTER argument: a number when it is one (blanks, a sign and digits)
// and no search key ends it, and always when F7/F8 ended it as a count;
// otherwise text, which the search keys search for.
constexpr int PROMPT_ENTERARG = 4;

// Edits text, a buffer of capacity bytes holding its initial text, on
// screen row promptRow (-1 the status row) behind promptText, and returns
// the keycode that ended the input; the text stays in the buffer whatever
// the key. A non-empty answer becomes the newest history entry, and the
// current search string unless it is read as a number (a count is not a
// pattern). flags are PROMPT_ values. help names the kind of prompt (its
// help box). The row is counted from the terminal's foot, so a resize
// meanwhile shows the prompt in the same place.
int ggetstrKind(const char *promptText, char *text, int capacity, int flags, HelpCallback help, int promptRow);
int ggetstrSearch(const char *promptText, char *text, int capacity, int promptRow);   // the search kind, no macro keys
int ggetstrEnter(const char *promptText, char *text, int capacity, int promptRow);    // the "ENTER:" kind, macro keys

// The characters a prompt's text may hold in a buffer of capacity bytes.
int promptlimit(int capacity);

enum class Insertion { done, refused };
// Inserts at position pos of text, which may hold limit characters; a pos
// beyond the end is first reached with blanks (which stay when the
// insertion is refused). Refused when the text holds limit characters, or
// limit-1 with pos at or after its end, or would hold more than limit.
Insertion insertStrGgetstr(const char *s, int pos, char *text, int limit);
Insertion insertCharGgetstr(int ch, int pos, char *text, int limit);   // the low byte; 0 is stored as 0x80

// After every prompt and question: the character under the file cursor
// shown again in the text colours, the terminal's cursor colour back, the
// cursor on the file cursor.
void unshowFileCursor();

// A prompt's label as prompts show it: bright cyan on black in bold, then
// the attributes off and the terminal's cursor pink.
std::string promptlabel(const char *label);

}  // namespace qx
