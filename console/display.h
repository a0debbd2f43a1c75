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
void ePrint(const char *s);                     // at the cursor, at most COLMAX+1 characters
void xPrint(const char *s, int row, int col);   // at (row, col), clipped at the last column
inline void xPrint(const char *s) { ePrint(s); }
int eePrint(const char *s, std::string &out);   // "\r\n", the row's text and clear-to-end; bytes added
void strinvvideo(const char *s);
void setdrawbuff();
void drawall();
void setcursortype(int shape);

// What restores the text colours after a reverse-video letter.
const char *restorecolours();
// Appends one byte as it shows: a control byte 1..31 as the reverse-video
// letter 64 above it followed by restore.
void showbyte(std::string &out, unsigned char c, const char *restore);
// Appends at most n bytes of s to out, each control byte 1..31 as the
// reverse-video letter 64 above it followed by restore; the bytes added.
int convertcontrols(std::string &out, const char *s, int n, const char *restore);

}  // namespace qx
