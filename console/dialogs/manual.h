// The manual viewer: the HTML manual read inside the terminal. Its sections
// are listed as numbered topics, eight to a screen, and the chosen one is
// paged with its markup lines left out.
//
// The format as read: lines of at most MANUALPIECE-1 bytes (a longer line
// reads as several); a section begins at an anchor line, one that begins
// "<a" or "<A" and holds name= or NAME= with a quoted title; any other line
// beginning with '<' is markup and not shown; every other line is shown as
// it is.
#pragma once

#include <cstdio>
#include <string>

#include "engine/base/tail.h"

namespace qx {

constexpr int MANUALPIECE = 128;   // a read piece and its NUL
constexpr int MAXTOPICS = 500;     // anchors after this many are not indexed
constexpr int TOPICSPERSCREEN = 8;

// The section title of an anchor line, or false when it is none.
bool isaheader(const char *s, std::string &title);
// Reads one piece of a line into buf (MANUALPIECE bytes), cut at its first
// LF, then at its first CR; false at the end of the file.
bool fgetline(char *buf, std::FILE *f);
// Lines of a section's page below its title: every text row but the title's
// and the one of the question.
int manualpage();

int help();                    // the whole viewer; 0
TailCall textmanualcommand();  // KC_TEXTMANUAL

}  // namespace qx
