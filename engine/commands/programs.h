// External programs and the command pipe: commands run through the shell
// with the terminal handed back, and a command's output typed into the
// text as keys.
#pragma once

#include <string>

#include "engine/base/tail.h"

namespace qx {

extern std::string SHELL;     // the user's shell: SHELL of the environment, else "sh"
extern std::string BROWSER;   // the browser command; a trailing "&" runs it in the background
extern int PIPEopen;          // 1 while a command's output feeds the key loop
void resetprograms();         // the compiled-in commands, no pipe open

int isXwindows();             // 1 when DISPLAY is set, whatever its value
void getSHELL();              // SHELL from the environment, when set and not empty

// How a command run through the shell ended.
constexpr int RUN_EMPTY = -2;     // nothing to run
constexpr int RUN_NOSTART = -1;   // the shell could not be started
// Runs command through the shell with the terminal given back to its saved
// settings and takes it again; with inform, says below the command's output
// how it ended and waits for a key. The screen is made ready again in every
// case (the caller redraws it). An end signal while the command runs keeps
// the texts and ends the editor at once. The command's wait status, or a
// RUN_ value.
int runprogram(const char *command, int inform);
// What went wrong with a run, for a message after the command's name
// ("failed, exit status 2"); "" when it succeeded or ran nothing.
std::string runfailure(int status);

// The command pipe. readpipe starts command with its output in a pipe that
// the key loop then reads instead of the keyboard; 0 when it runs, 1 when
// it could not be started (said, with a wait for a key).
int readpipe(const char *command);
// The next keycode of the command's output: a CR before a LF is dropped,
// another CR is KC_HOME, a LF KC_NEWLINE, a NUL 0x80 (as a typed NUL),
// every other byte itself. While the output goes in, the typing settings
// are set for literal entry as for a paste, and put back at its end. The end
// of the output, or ^C, ends the pipe (the command is stopped, the screen
// repainted, keys typed meanwhile dropped) and gives PIPEEND.
int getpipe();
void pipehandler(int sig);    // SIGINT while the pipe is read: notes it and wakes the read
int pipewaiting();            // bytes of the command's output ready to be read now

// The command lines the editor makes; outside text in them is quoted.
std::string pagercommand();              // the key-chart pager, in an xterm of its own under X
std::string manualcommand();             // the browser on the HTML manual
std::string printcommand(const char *file);   // the print script on file

// Commands
TailCall shellcommand();        // KC_SHELL
TailCall shellenter();          // its ENTER form: the ENTER text, quietly
TailCall execinformcommand();   // KC_EXECINFORM
TailCall execinformenter();
TailCall execquietcommand();    // KC_EXECQUIET
TailCall execquietenter();
TailCall pipeinjectcommand();   // KC_PIPEINJECT
TailCall briefmanualcommand();  // KC_BRIEFMANUAL
TailCall htmlmanualcommand();   // KC_HTMLMANUAL
TailCall setbrowsercommand();   // KC_SETBROWSER
TailCall printfilecommand();    // KC_PRINT

}  // namespace qx
