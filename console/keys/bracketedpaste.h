// Bracketed paste: the terminal sends text pasted with the mouse between a
// start and an end marker. While a paste runs its bytes are text, never
// keys, and the settings that would change pasted text are set aside. The
// rest of a paste the user ended with the abort keys, when the terminal
// sends it later, is a paste again (the type-ahead's rule in
// console/terminal/terminal.h tells it from typing).
#pragma once

#include "engine/base/tail.h"

namespace qx {

// The seven settings a paste sets for literal entry and puts back, in this
// order.
struct PasteTweaks {
    int EMACSMODE, TABINSERT, INDENAUTO, HangingIndent, WRDWRP, BITSTRIP, margin;
};

constexpr int PASTEENDED = -1;   // pastedbyte: the paste is over
constexpr int PASTENOTICE = 1000;  // ms a paste is open before the status row says how to end it
constexpr int PASTESTALL = 100;    // ms of silent input after which the paste so far is shown

// 1 from a start marker until its end marker, the abort rule or the end of
// the macro replaying it. However long its bytes take to come, none of them
// is ever taken for a key.
extern int pasting;

// Text entered as it comes (a paste, a program's output): saves the seven
// settings into saved and sets them so that Return and Tab enter text and no
// auto-indent, hanging indent, word wrap or high-bit stripping changes it;
// the margin stays. restoreentry puts the saved settings back.
void literalentry(PasteTweaks &saved);
void restoreentry(const PasteTweaks &saved);

void resetpaste();            // no paste under way, nothing saved
void bracketedpasteStart();   // saves the seven settings and sets them for literal entry; nothing while a paste runs
void bracketedpasteEnd();     // puts the saved settings back; nothing when no paste runs
void bracketedpasteToggle();  // asks the terminal to mark pastes, or no longer

// While a paste runs: its next byte 0..255 (a NUL as 0x80), or PASTEENDED
// once its end marker came, the abort rule threw the type-ahead away or a
// replayed macro ended; the settings are then back. It waits for the bytes
// as long as they take; after PASTENOTICE ms of the paste the status row
// says that a paste is in progress and how to end it (until it ends), and
// only from then on do abort keys typed alone end it (the type-ahead's
// rule: the user's abort keys never land in the text, and abort bytes in
// the paste are text). A start marker inside the paste is dropped.
int pastedbyte();
int pasteahead();             // 1 while the paste needs no more input: bytes read are not handed out yet, or it was cut off

// A prompt that reads KC_PASTESTART calls this: it starts the paste, reads
// it to its end and inserts its bytes into text (NUL-terminated) at pos,
// line ends dropped and the text held to cap characters (the rest is read
// and dropped); the settings are back afterwards. The bytes inserted.
int pasteinto(char *text, int pos, int cap);
// Where nothing takes text (a list, the menu bar) a paste is read to its end
// and dropped, so none of its bytes is taken for a key.
void droppaste();
// b, just read from the keyboard as a question's answer, began a paste's
// start marker: the rest of the paste is read and dropped, so none of it
// runs as keys once the question is over. true when a paste was dropped.
bool droppasteafter(int b);

// b, a pasted byte, is the LF of a CR LF whose CR made the new line
// already, and goes nowhere; a CR is noted for the byte after it.
bool secondofcrlf(int b);

// Commands.
TailCall pastestartcommand();   // KC_PASTESTART
TailCall pasteendcommand();     // KC_PASTEEND
TailCall pastemodecommand();    // KC_PASTEMODE

}  // namespace qx
