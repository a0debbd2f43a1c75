// Signals from outside: an end (SIGTERM, SIGHUP, SIGQUIT, SIGINT), a stop
// (SIGTSTP) and a continue (SIGCONT). The handlers only note the signal and
// wake the wait for a key; the editor acts on it from its own code, where
// every structure is whole. The terminal is raw while the editor holds it,
// so a SIGINT or SIGQUIT comes from outside, not from the keyboard; while a
// program the editor started runs, those two are the program's and the
// editor ignores them (SIGINT ends a command pipe).
#pragma once

#include <csignal>
#include <sys/types.h>

namespace qx {

extern volatile sig_atomic_t endsignal;    // the first end signal received, 0 for none
extern volatile sig_atomic_t stopsignal;   // 1 after a SIGTSTP from outside
extern volatile sig_atomic_t contsignal;   // 1 after a SIGCONT

void catchendsignals();       // handlers for the end signals, kept for the whole run; the wake-up pipe
void catchstopsignals(int on);   // handlers for SIGTSTP and SIGCONT while the terminal is held; 0 the default actions
void resetsignals();          // no signal noted
int wakefd();                 // read end of the wake-up pipe, -1 when there is none
void wakeup();                // from a signal handler: ends the wait under way
void drainwake();             // empties the wake-up pipe
void holdsignals();           // blocks every signal that could cut a rescue or the way out short
void endifasked();            // an end signal noted: keeps the texts and ends; else returns
void actonsignals();          // ends, stops or takes the terminal back as the signals noted ask
// Waits for the child pid to end: true with its wait status; false, the
// child left running, when an end signal came first (or had come).
bool waitchild(pid_t pid, int &status);

}  // namespace qx
