// End-to-end harness: runs the built qx in a pseudo-terminal and keeps what
// it shows on a terminal emulator's screen.
//
//   e2e::Qx q;                       // 24 x 80, fresh HOME and working folder, "-x"
//   ASSERT_TRUE(q.waitQuiet());      // painted and waiting for a key
//   q.send("\x1bx");                 // exact bytes, as typed
//   ASSERT_TRUE(q.waitExit());
//   EXPECT_EQ(q.status(), 0);
//
// Every wait polls with a timeout; none sleeps blindly. When a check of a
// test fails, the screens of the editors still alive are printed.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct VTerm;
struct VTermScreen;

namespace e2e {

using ms = std::chrono::milliseconds;
constexpr ms kWait{3000};    // default limit of every wait
constexpr ms kQuiet{150};    // output this long silent counts as settled

// A colour as the screen holds it.
constexpr int kDefault = -1;           // the terminal's default colour
constexpr int kRgb = 1 << 24;          // kRgb | 0xRRGGBB for a direct colour; else a palette index

struct Cell {
    std::string ch;   // the character, UTF-8; " " for an empty cell
    int fg = kDefault, bg = kDefault;
    bool reverse = false, bold = false, underline = false;
};

// A terminal emulator's screen (libvterm), fed with bytes.
class Screen {
public:
    // A terminal that reads UTF-8, or one byte per character.
    explicit Screen(int rows, int cols, bool utf8 = true);
    ~Screen();
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::string row(int r) const;   // the row's text, trailing blanks dropped
    // Row r from column `from`, `count` cells (-1: to the row's end), each as
    // its character, a run of reverse-video cells in braces; the right half
    // of a wide character adds nothing, trailing blanks dropped.
    std::string look(int r, int from = 0, int count = -1) const;
    Cell cell(int r, int c) const;
    std::pair<int, int> cursor() const;   // row, column, from 0
    bool contains(std::string_view text) const;
    std::string dump() const;       // every row framed and numbered, and the cursor
    // Where this screen and another of the same size differ: every row from
    // firstrow on with a cell of other characters, width, attributes or
    // colours (both shown), and the cursor; "" when they are alike.
    std::string differences(const Screen &other, int firstrow = 0) const;
    std::string takeReplies();      // what the terminal answered to queries
    // A mouse button pressed (and, but for the wheel's 4 and 5, released)
    // at a cell, from 0; the terminal reports it among the replies only
    // when the program asked for mouse reports.
    void mouse(int button, int row, int col);
    void noteMouseMode(int mode) { mouseMode_ = mode; }   // from the emulator

private:
    VTerm *vt_;
    VTermScreen *screen_;
    int rows_, cols_;
    std::string replies_;
    int mouseMode_ = 0;   // the mouse reporting the program asked for, 0 none
    bool x10_ = false;    // X10 reporting (mode 9) is on
    std::string tail_;    // the last bytes fed, where a switch of mode 9 may begin
    std::string pending_; // the first bytes of a UTF-8 character whose rest is still to come
    friend void collectReply(const char *, size_t, void *);

};

struct Options {
    int rows = 24, cols = 80;
    std::vector<std::string> args;   // after "qx -x"
    std::vector<std::pair<std::string, std::string>> env;   // added to the fixed environment, replacing a name it has
    std::vector<std::pair<std::string, std::string>> files;   // name, bytes: written into the working folder first
    bool nullInput = false;   // standard input from /dev/null; the pty stays the controlling terminal
    std::string program;      // the file run, always as "qx"; the built qx when empty
};

// The editor running in a pseudo-terminal.
class Qx {
public:
    explicit Qx(const Options &options = {});
    ~Qx();
    Qx(const Qx &) = delete;
    Qx &operator=(const Qx &) = delete;

    void send(std::string_view bytes);
    testing::AssertionResult waitFor(std::string_view text, ms timeout = kWait);
    // Until done() holds, looked at whenever output came; what names it
    // for a failure.
    testing::AssertionResult waitUntil(const std::function<bool()> &done, std::string_view what, ms timeout = kWait);
    testing::AssertionResult waitQuiet(ms quiet = kQuiet, ms timeout = kWait);
    testing::AssertionResult waitExit(ms timeout = kWait);
    // Until qx has read every byte sent and waits for the next key.
    testing::AssertionResult waitIdle(ms timeout = kWait);
    // Keeps reading for the whole time; fails when qx ends or stops meanwhile.
    testing::AssertionResult staysRunning(ms time);

    // Sets the pty's window size (the kernel sends SIGWINCH) and the screen's.
    void resize(int rows, int cols);

    // A mouse button at a screen cell (row, column from 0; button 1 the
    // first, 4 and 5 the wheel): qx gets what the terminal reports of it,
    // nothing while reporting is off.
    void mouse(int button, int row, int col);

    // Sends qx a signal from outside; SIGCONT also clears the stopped state.
    void signal(int sig);
    testing::AssertionResult waitStopped(ms timeout = kWait);
    // Sets the pty's settings, as a shell does when a job stops.
    void setSettings(const struct termios &t);
    // Closes the terminal's side of the pty, as a closed terminal window does.
    void hangup();

    bool running();
    int status() const { return status_; }   // exit status; 128+signal when killed; -1 while running
    bool wasStopped() const { return stopped_; }
    pid_t pid() const { return pid_; }

    const Screen &screen() const { return screen_; }
    std::string row(int r) const { return screen_.row(r); }
    Cell cell(int r, int c) const { return screen_.cell(r, c); }
    std::pair<int, int> cursor() const { return screen_.cursor(); }
    const std::string &raw() const { return raw_; }   // every byte qx wrote
    long long writeCalls() const;   // write system calls qx has made so far; -1 when that cannot be told
    std::string dump() const;

    struct termios settingsBefore() const { return before_; }   // the pty's settings before qx started
    struct termios settingsNow() const;

    const std::string &home() const { return home_; }
    const std::string &workdir() const { return work_; }

private:
    bool pump(int timeoutMs);   // reads what is there, waiting up to timeoutMs; true when bytes came
    void reap(bool block);

    Screen screen_;
    std::string raw_;
    std::string root_, home_, work_;
    struct termios before_ {};
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    bool stopped_ = false;
    std::chrono::steady_clock::time_point lastOutput_;
    std::chrono::steady_clock::time_point lastSend_;
    long long mustHaveRead_ = 0;   // qx's read byte count once it has read all we sent
};

// Shows bytes with control bytes escaped, for failure messages.
std::string visible(std::string_view bytes);

// The folder of the built qx, where its support files lie, ending in "/".
std::string supportdir();

}  // namespace e2e
