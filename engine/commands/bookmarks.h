// Bookmarks: a line of the editor's own in the text, "\x11\x11 Bookmarked
// at 03:07 PM at line 10", set at the cursor and listed in a small window
// from which the user goes to one, deletes one or creates one. The line
// carries the bookmark mark beside its text, so it is never saved, while a
// line of the file that merely looks like one is the file's own text.
#pragma once

#include <string>
#include <vector>

#include "engine/base/tail.h"

namespace qx {

constexpr int MAXBOOKMARKENTRIES = 50;   // list entries, the create entry included

void getTime(char *out);                  // the local time as "%I:%M %p" (at most 256 bytes)
std::string bookmarkline(int lineno);     // the text of a bookmark made on line lineno now
// Inserts a bookmark line for the cursor's line number above the cursor
// line, marked as the editor's own; the cursor is on it. false when the
// line store had no room (nothing changed).
bool setbookmark();

// A bookmark of the current file: its line number now and its text.
struct Bookmark {
    int lineno;
    std::string text;
};
// The editor's bookmarks from the top of the file down, at most most.
std::vector<Bookmark> findbookmarks(int most);

// What the bookmark list did to the text.
enum class BookmarkOutcome { nothing, visited, created, deleted };
BookmarkOutcome bookmarksMenu();          // the whole list dialog

// Commands.
TailCall setbookmarkcommand();            // KC_SETBOOKMARK
TailCall bookmarkscommand();              // KC_GOTOBOOKMARK and KC_BOOKMARKS

}  // namespace qx
