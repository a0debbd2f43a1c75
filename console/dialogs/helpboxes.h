// The help box of each kind of prompt: a kind is named by its help callback,
// which shows its box in the message box when the kind's toggle is on. The
// first prompt of a kind shows the hint "Help Toggle: Page Down" instead.
#pragma once

namespace qx {

using HelpCallback = void (*)();

// Whether each kind's full box is shown; all off as a run begins.
extern int ggetstrNumericToggle, ggetstrQueryToggle, ggetstrEnterKeyToggle, ggetstrSearchToggle,
    keyTutorFindToggle, getfnameToggle, getfnameFolderToggle, getfnameCreateFolderToggle, getfnameRenameToggle,
    getfnameWildcardFilesToggle, searchReplaceToggle;

void resethelpboxes();   // every toggle off, every kind's hint still to come

// The callbacks, one per kind; each calls its box routine with its toggle.
void ggetstrNumericMsg();          // number prompts
void ggetstrQueryMsg();            // text questions
void ggetstrEnterKeyMsg();         // "ENTER:", "Fill work register X: ", "Program name:"
void ggetstrSearchMsg();           // "Replace by: " and the title prompts
void searchReplaceMsg();           // "Search for: " of the search dialogs
void keyTutorFindMsg();            // the key tutor's find prompt (no hint)
void getfnameMsg();                // file names
void getfnameFolderMsg();          // folders, and any file prompt without a kind of its own
void getfnameCreateFolderMsg();
void getfnameRenameMsg();
void getfnameWildcardFilesMsg();

// The box routines: the hint the first time (where a kind has one), else
// the box when toggle is 1 and none when 0; any open message box goes first.
void ggetstrNumericMessage(int toggle);
void ggetstrQueryMessage(int toggle);
void ggetstrEnterKeyMessage(int toggle);
void ggetstrSearchMessage(int toggle);
void searchReplaceMessage(int toggle);
void ggetstrKeyTutorFindMessage(int toggle);
void ggetstrGetfnameMessage(int toggle);
void ggetstrGetfnameFolderMessage(int toggle);
void ggetstrGetfnameCreateFolderMessage(int toggle);
void ggetstrGetfnameRenameMessage(int toggle);
void ggetstrGetfnameWildcardFilesMessage(int toggle);

void shortHelp();                  // the one-line box "Help Toggle: Page Down"
void toggleMsg(HelpCallback help); // flips the toggle of that kind; other callbacks change nothing
void toggleOffAllMsg();            // every toggle off

}  // namespace qx
