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
void ePrint(const char *s);                     // at the cursor, at most COLMAX+1 characters
void xPrint(const char *s, int row, int col);   // at (row, col), clipped at the last column
inline void xPrint(const char *s) { ePrint(s); }
int eePrint(const char *s, std::string &out);   // "\r\n", the row's text and clear-to-end; bytes added
void strinvvideo(const char *s);
void setdrawbuff();
void drawall();
void setcursortype(int shape);

// The terminal reads UTF-8, as the locale says (LC_ALL, else LC_CTYPE,
// else LANG names UTF-8): a C1 control reaches it as the two bytes C2 and
// 80..9F; any other terminal takes the single byte 80..9F as one.
extern bool utf8terminal;
bool utf8locale(const char *lcall, const char *lcctype, const char *lang);
void readcharset();   // utf8terminal from the environment

// What restores the text colours after a reverse-video letter.
const char *restorecolours();

// Text as it shows, so that no byte of it acts on the terminal, each byte
// in one column: a control byte 1..31 as the reverse-video letter 64 above
// it followed by the restore string, a C1 control 80..9F as the letter of
// its C0 partner (0x9B as "["), and on a UTF-8 terminal the C2 before one
// as a reverse-video "~". Every other byte, so UTF-8 text on a UTF-8
// terminal, goes as it is.
class TextShow {
public:
    explicit TextShow(const char *restore) : restore_(restore) {}
    // Appends the byte at p; the bytes after it, up to a NUL, tell what it
    // begins.
    void add(std::string &out, const unsigned char *p);

private:
    void letter(std::string &out, unsigned char c);
    const char *restore_;
    int owed_ = 0;   // bytes still to come of a UTF-8 character begun
};
// Appends at most n bytes of s to out as TextShow shows them; the bytes
// added.
int convertcontrols(std::string &out, const char *s, int n, const char *restore);

}  // namespace qx
