// Screen output: text with control bytes shown in reverse video, and the full redraw in one write, deferred while keys wait.
#pragma once

#include <string>

namespace qx {

extern int nodisp;            // all output suppressed
extern int halfdone;          // a full redraw is owed
extern std::string drawbuff;  // the composed full screen

// Keeps nodisp for a scope: saves it (and sets it when given a value) and
// puts it back however the scope is left.
class NodispGuard {
public:
    NodispGuard() : saved(nodisp) {}
    explicit NodispGuard(int value) : saved(nodisp) { nodisp = value; }
    ~NodispGuard() { nodisp = saved; }
    NodispGuard(const NodispGuard &) = delete;
    NodispGuard &operator=(const NodispGuard &) = delete;

private:
    int saved;
};

void resetdisplay();          // output on, no redraw owed
const char *toprint(const char *line);          // what the screen shows of line: from the horizontal offset on
// Text that is a row's (a row's buffer, or bytes equal to what a row holds
// where they go) shows as the row shows it (showrowpart).
void ePrint(const char *s);                     // at the cursor, at most COLMAX+1 characters
void xPrint(const char *s, int row, int col);   // at (row, col), clipped at the last column
inline void xPrint(const char *s) { ePrint(s); }
int eePrint(const char *s, std::string &out);   // "\r\n", the row's text and clear-to-end; bytes added
void strinvvideo(const char *s);
void setdrawbuff();
void drawall();
void setcursortype(int shape);

// The terminal reads UTF-8 when the character set of the user's locale,
// as the C library reads it from the environment, is UTF-8. There each
// character of several bytes shows as itself and fillers, so that byte i
// of a row stands in column i on every terminal; elsewhere a byte is a
// column of its own anyway. The editor's own rules for bytes (case,
// letters, blanks) stay those of the C locale whatever the locale says.
extern bool utf8terminal;
bool usecharset(const char *locale);   // the named locale's set ("": the environment's); 1 when UTF-8
void readcharset();                    // usecharset("")
// The well-formed UTF-8 character at p (a NUL ends the bytes): its length,
// 0 when none begins there (an overlong form, a surrogate, a byte
// missing); width: its columns in the locale, -1 when it has none of its
// own or they are not known.
int utf8char(const unsigned char *p, int &width);

// What restores the text colours after a reverse-video letter.
const char *restorecolours();

constexpr char FILLER = '.';     // a column of a character that its glyph leaves over
constexpr char CUTGLYPH = '+';   // a joined piece's 0x02, which is no byte of the file

// Text as it shows, each byte in one column, so that no byte of it acts on
// the terminal:
// - a control byte 1..31 as the letter 64 above it and DEL as "?", a C1
//   byte 80..9F as the letter of its C0 partner (0x9B as "["), these marks
//   in reverse video followed by the restore string;
// - on a UTF-8 terminal a printable character as itself and a filler for
//   each byte it has more than columns, a character cut by the end of
//   what is shown as fillers; a character that takes no column of its own
//   or is none, and every other byte from 0x80, as marks: 80..9F as above,
//   A0..FF their Latin-1 letters;
// - every other byte as it is.
// Bytes from .. to-1 of text (to at most its length) are appended to out;
// the bytes before `from` only tell what a character cut there is.
// reversed: the text stands in reverse video, where marks and fillers on
// a UTF-8 terminal show in the text colours to stay marks; cutlead: byte 0
// is a joined piece's 0x02 and shows as CUTGLYPH. The bytes added.
int showbytes(std::string &out, const char *text, int from, int to, const char *restore, bool reversed = false,
              bool cutlead = false);
// At most n bytes of s from byte `from` on, as showbytes shows them.
int convertfrom(std::string &out, const char *s, int from, int n, const char *restore);
inline int convertcontrols(std::string &out, const char *s, int n, const char *restore)
{
    return convertfrom(out, s, 0, n, restore);
}
// Columns c .. c+n-1 of text row r as a full redraw shows them, the cursor
// put there first: a character begun left of c shows from its first byte,
// one that goes on past the last column whole, as far as the window shows
// it. reversed: in reverse video (a marked block, a match found), blanks
// past the line's end.
void showrowpart(int r, int c, int n, bool reversed);
// Text row r's line ends at column c now: the row is cleared from there,
// a character that the end cut shown again as it is now; the cursor stays
// at (r, c).
void clearrowfrom(int r, int c);

}  // namespace qx
