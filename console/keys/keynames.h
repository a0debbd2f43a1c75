// Key notation and key names: key sequences read and written as text with
// escapes, and the names the user sees for keys (F5, ^Left, Alt-x, ^K^S).
#pragma once

#include <string>
#include <vector>

namespace qx {

// A key name and the bytes the key sends, written in key notation.
struct KeyName {
    const char *name;
    const char *sequence;
};

// The four key-name tables, searched in this order; a name or a sequence
// may occur more than once. Row 0 of translateTable (Esc) names nothing.
constexpr int NTRANSLATE = 74, NPCTERMINAL = 102, NSUNTERM = 160, NDECTERM = 44;
extern const KeyName translateTable[NTRANSLATE];
extern const KeyName pcterminal[NPCTERMINAL];
extern const KeyName sunterm[NSUNTERM];
extern const KeyName decterm[NDECTERM];
std::string tablesequence(const KeyName &row);   // the row's bytes

// Reads one value in key notation (the text after "key=" and the like):
// leading blanks dropped, \E \b \f \n \r \t \s, a backslash and one to three
// octal digits, \ before any other byte for that byte, ^ and a character
// for a control byte (^@ is 0x80, ^? 0xFF). At most room-1 bytes go to out,
// NUL-terminated; the length.
int tcap_to_string(const char *text, char *out, int room);
std::string tcap_to_string(const char *text);

// Writes bytes in key notation; every byte string without NUL reads back
// unchanged. "=" is written escaped, so a written value never holds a
// keyword such as "key=".
std::string translateSequence(const char *bytes);
const char *encodeTerminfoChar(unsigned char c);   // the escape of the byte, NULL when it has none

// The display forms of a byte string.
enum PrintMethod : int {
    SHOW_RAW = 1,         // the bytes as they are (the screen shows control bytes in reverse video)
    SHOW_NOTATION = 2,    // key notation
    SHOW_NAMESONCE = 4,   // the names of its keys, each name once
    SHOW_NAMES = 5,       // the names of its keys, every key named
};
// The prefix and the form; the two name forms give "" for an empty string.
std::string printseq(const char *prefix, const char *bytes, int method);

// The names the tables give a whole sequence, joined by commas ("{" before
// a first name from pcterminal); "" when none names it.
std::string functionkey(const char *bytes);
// Bytes made readable: each control byte (and DEL) as ^ and the byte + 64.
// out needs room for twice the bytes and a NUL.
void basicDecode(const char *bytes, char *out);
std::string basicDecode(const std::string &bytes);
// The names of the keys a byte string is made of, a comma before each but
// the first; "" for an empty string.
std::string decodeStrToKeys(const char *bytes);

// Splits bytes into the keys they are made of, at most max keys: runs of
// plain text stay together. Empty for an empty string.
std::vector<std::string> buildTokenList(const char *bytes, int max);

// 1 and the keycode when some slot of the key table holds exactly these
// bytes, else 0 with keycode untouched.
int isInOurkeys(const char *bytes, int &keycode);
int isLeadseqOurkeys(const char *bytes);   // how many slots' sequences begin with these bytes

}   // namespace qx
