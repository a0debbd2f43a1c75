// End-to-end harness: a pseudo-terminal, the editor in it, a libvterm screen.
#include "harness.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <set>
#include <fstream>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <vterm.h>

namespace e2e {

// ---- Screen ----

void collectReply(const char *s, size_t n, void *user) { static_cast<Screen *>(user)->replies_.append(s, n); }

// The terminal reports the mouse only in the mode the program asked for;
// libvterm leaves that choice to its user.
static int noteProperty(VTermProp prop, VTermValue *value, void *user)
{
    // The user pointer is the Screen registered with vterm_screen_set_callbacks, so the mode lands
    // on the screen whose program asked for it.
    if (prop == VTERM_PROP_MOUSE) static_cast<Screen *>(user)->noteMouseMode(value->number);
    // Non-zero accepts the change. With 0 libvterm would refuse the property, which matters for
    // others than the mouse too, such as the switch to the alternate screen.
    return 1;
}

// libvterm keeps the pointer it is given and not a copy, so the table has static storage.
// Callbacks left null are skipped.
static const VTermScreenCallbacks screenCallbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = noteProperty;
    return c;
}();

Screen::Screen(int rows, int cols, bool utf8) : rows_(rows), cols_(cols)
{
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    // Answers to terminal queries and encoded mouse reports both come out through this callback
    // and gather in replies_ until takeReplies. libvterm holds on to the address of this object,
    // so a Screen has to stay where it was built.
    vterm_output_set_callback(vt_, collectReply, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
    // The screen layer needs a reset before its first use. It comes after the callbacks are set,
    // so that properties announced by the reset reach them.
    vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::feed(std::string_view bytes)
{
    if (bytes.empty()) return;
    // libvterm 0.1 does not know X10 mouse reporting (mode 9): the last
    // switch of it is looked for here, across the ends of writes too.
    std::string seen = tail_ + std::string(bytes);
    // Only the last switch in the data counts. With neither sequence present, both tests below
    // fail and x10_ keeps its value.
    size_t on = seen.rfind("\x1b[?9h"), off = seen.rfind("\x1b[?9l");
    if (on != std::string::npos && (off == std::string::npos || on > off)) x10_ = true;
    if (off != std::string::npos && (on == std::string::npos || off > on)) x10_ = false;
    // The sequence is 5 bytes long. A tail of 4 can complete one cut anywhere, yet is too short to
    // hold a whole one that would be counted again.
    tail_ = seen.substr(seen.size() > 4 ? seen.size() - 4 : 0);
    // libvterm takes a UTF-8 character whose bytes come in two writes for
    // two wrong ones: the first bytes of one at the end wait for the rest.
    std::string data = pending_ + std::string(bytes);
    size_t keep = 0;
    // At most 3 bytes can be waiting, since the longest character has 4. The loop walks back over
    // continuation bytes to the lead byte and compares the length it announces with the bytes
    // present.
    for (size_t k = 1; k <= 3 && k <= data.size(); k++) {
        const unsigned char c = (unsigned char)data[data.size() - k];
        if ((c & 0xC0) == 0x80) continue;
        // Example: data ending in E2 94 reaches E2 at k = 2, which needs 3, so 2 bytes are kept.
        // Once 80 has arrived, E2 is found at k = 3, nothing is missing and keep stays 0.
        const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (need > k) keep = k;
        break;
    }
    pending_ = data.substr(data.size() - keep);
    vterm_input_write(vt_, data.data(), data.size() - keep);
}

// Changes only the emulated screen; Qx::resize also tells the pty.
void Screen::resize(int rows, int cols)
{
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
}

// Encodes one code point. U+2500 takes the three-byte branch: 0xE0 | 2, 0x80 | 0x14 and 0x80 | 0
// give E2 94 80.
static std::string utf8(uint32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += (char)c;
    } else if (c < 0x800) {
        s += (char)(0xC0 | (c >> 6));
        s += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += (char)(0xE0 | (c >> 12));
        s += (char)(0x80 | ((c >> 6) & 0x3F));
        s += (char)(0x80 | (c & 0x3F));
    } else {
        s += (char)(0xF0 | (c >> 18));
        s += (char)(0x80 | ((c >> 12) & 0x3F));
        s += (char)(0x80 | ((c >> 6) & 0x3F));
        s += (char)(0x80 | (c & 0x3F));
    }
    return s;
}

static int colour(const VTermColor &c, bool fg)
{
    // The default test has to come first: a default colour also carries an indexed or RGB value,
    // and would otherwise be taken for a colour the program chose.
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return kDefault;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return kRgb | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

Cell Screen::cell(int r, int c) const
{
    Cell out;
    VTermScreenCell vc;
    // A position off the screen yields a cell with empty text rather than an error, so look can
    // run past the right edge and simply adds nothing.
    if (r < 0 || r >= rows_ || c < 0 || c >= cols_ || !vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc)) {
        out.ch = "";
        return out;
    }
    out.ch.clear();
    // A cell holds a base character and any combining ones, ended by 0. The value -1 marks the
    // right half of a wide character, whose text therefore stays empty.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i] && vc.chars[i] != (uint32_t)-1; i++)
        out.ch += utf8(vc.chars[i]);
    if (vc.chars[0] == 0) out.ch = " ";
    out.fg = colour(vc.fg, true);
    out.bg = colour(vc.bg, false);
    out.reverse = vc.attrs.reverse;
    out.bold = vc.attrs.bold;
    out.underline = vc.attrs.underline != 0;
    return out;
}

// Gives part of a row with reverse video in braces: plain "ab" followed by reversed "cd" becomes
// "ab{cd}". A negative count means up to the right edge.
std::string Screen::look(int r, int from, int count) const
{
    if (count < 0) count = cols_ - from;
    std::string out;
    bool rev = false;
    for (int c = from; c < from + count; c++) {
        Cell one = cell(r, c);
        if (one.ch.empty()) continue;   // the right half of a wide character
        if (one.reverse != rev) out += one.reverse ? "{" : "}";
        rev = one.reverse;
        out += one.ch;
    }
    // The brace is closed before trailing blanks are trimmed, so a reversed bar of blanks at the
    // end survives as "{   }" while plain blanks vanish.
    if (rev) out += "}";
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The result is text, not columns: an offset in it equals the screen column only while the
// characters before it are single-width and one byte long.
std::string Screen::row(int r) const
{
    std::string s;
    for (int c = 0; c < cols_; c++) {
        VTermScreenCell vc;
        if (!vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc)) break;
        if (vc.chars[0] == (uint32_t)-1) continue;   // right half of a wide character
        s += cell(r, c).ch;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::pair<int, int> Screen::cursor() const
{
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return {p.row, p.col};
}

// Searches row by row, so text that wraps onto the next row is not found. Trailing blanks are
// trimmed from rows, so text ending in a blank matches only where something follows it.
bool Screen::contains(std::string_view text) const
{
    for (int r = 0; r < rows_; r++)
        if (row(r).find(text) != std::string::npos) return true;
    return false;
}

std::string Screen::dump() const
{
    auto [cr, cc] = cursor();
    std::string s = "screen " + std::to_string(rows_) + "x" + std::to_string(cols_) + ", cursor at row " +
                    std::to_string(cr) + " column " + std::to_string(cc) + "\n";
    for (int r = 0; r < rows_; r++) {
        char num[16];
        std::snprintf(num, sizeof num, "%2d |", r);
        std::string line = row(r);
        // line.size() counts bytes and may exceed the columns: 80 box-drawing characters take 240
        // bytes. Without the max, the negative count would turn into a huge string length.
        s += num + line + std::string(std::max(0, cols_ - (int)line.size()), ' ') + "|\n";
    }
    return s;
}

// A cell never written and a blank written there look alike.
static bool samecell(const VTermScreenCell &a, const VTermScreenCell &b)
{
    auto blank = [](const VTermScreenCell &x) { return x.chars[0] == 0 || (x.chars[0] == ' ' && x.chars[1] == 0); };
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && !(blank(a) && blank(b)); i++) {
        if (a.chars[i] != b.chars[i]) return false;
        if (!a.chars[i]) break;
    }
    // Attributes and colours are compared for blank cells too, so a reversed blank differs from a
    // plain one.
    const VTermScreenCellAttrs &x = a.attrs, &y = b.attrs;
    return a.width == b.width && x.bold == y.bold && x.underline == y.underline && x.italic == y.italic &&
           x.blink == y.blink && x.reverse == y.reverse && x.strike == y.strike && x.font == y.font &&
           x.dwl == y.dwl && x.dhl == y.dhl && vterm_color_is_equal(&a.fg, &b.fg) &&
           vterm_color_is_equal(&a.bg, &b.bg);
}

// A row's text with a line below it marking each cell's attributes: r
// reverse, b bold, u underline, c colours other than the default, ^ where
// the other screen differs.
static std::string showrow(const Screen &s, int r, const std::vector<bool> &differs)
{
    std::string text, marks;
    for (int c = 0; c < s.cols(); c++) {
        const Cell x = s.cell(r, c);
        text += x.ch.empty() ? " " : x.ch;
        // A capital letter means the cell has the attribute and also differs. Only one mark fits
        // per cell, so reverse wins over bold, bold over underline, and underline over colour.
        char m = differs[(size_t)c] ? '^' : ' ';
        if (x.reverse) m = differs[(size_t)c] ? 'R' : 'r';
        else if (x.bold) m = differs[(size_t)c] ? 'B' : 'b';
        else if (x.underline) m = differs[(size_t)c] ? 'U' : 'u';
        else if (x.fg != kDefault || x.bg != kDefault) m = differs[(size_t)c] ? 'C' : 'c';
        marks += m;
    }
    // The 14 blanks put the marks under the text: both labels written by differences are 13
    // columns wide, and the opening bar is one more.
    return "|" + text + "|\n" + std::string(14, ' ') + marks;
}

// This screen is the one under test and other is the expected picture; an empty result means they
// agree. This screen's size drives both reads, so other must be at least as large. Rows above
// firstrow are left out, but the cursor is compared wherever it is.
std::string Screen::differences(const Screen &other, int firstrow) const
{
    std::string s;
    for (int r = firstrow; r < rows_; r++) {
        std::vector<bool> differs((size_t)cols_, false);
        bool any = false;
        for (int c = 0; c < cols_; c++) {
            VTermScreenCell a, b;
            vterm_screen_get_cell(screen_, VTermPos{r, c}, &a);
            vterm_screen_get_cell(other.screen_, VTermPos{r, c}, &b);
            differs[(size_t)c] = !samecell(a, b);
            any = any || differs[(size_t)c];
        }
        if (!any) continue;
        char num[16];
        std::snprintf(num, sizeof num, "%2d", r);
        s += std::string("\n  row ") + num + " is  " + showrow(*this, r, differs) + "\n  redraw:    " +
             showrow(other, r, differs);
    }
    if (cursor() != other.cursor())
        s += "\n  cursor at row " + std::to_string(cursor().first) + " column " + std::to_string(cursor().second) +
             ", should be at row " + std::to_string(other.cursor().first) + " column " +
             std::to_string(other.cursor().second);
    return s;
}

void Screen::mouse(int button, int row, int col)
{
    if (mouseMode_ == VTERM_PROP_MOUSE_NONE && !x10_) return;
    // A button event carries no position of its own: libvterm reports it at the last place the
    // mouse was moved to.
    vterm_mouse_move(vt_, row, col, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
    // Buttons from 4 up are the wheel, which has no release.
    if (button < 4) vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
}

// Swapping empties the store as it is read, so a reply is handed out once.
std::string Screen::takeReplies()
{
    std::string r;
    r.swap(replies_);
    return r;
}

// Keeps the trailing slash, "/b/qx" giving "/b/". Without a slash rfind returns npos, npos + 1
// wraps to 0, and the result is empty.
std::string supportdir()
{
    const std::string qx = QX_BINARY;
    return qx.substr(0, qx.rfind('/') + 1);
}

std::string visible(std::string_view bytes)
{
    std::string s;
    // The loop variable is unsigned so that byte 0x80 prints as \x80; a negative char would be
    // widened and overrun the four characters meant for it.
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            s += "\\e";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\n') {
            s += "\\n";
        } else if (c < 32 || c >= 127) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            s += b;
        } else {
            s += (char)c;
        }
    }
    return s;
}

// ---- Failure listener: prints the screens of the editors still running ----

static std::set<const Qx *> &live()
{
    // Built on first use, so the set exists whenever a Qx or the listener asks for it.
    static std::set<const Qx *> all;
    return all;
}

namespace {
// gtest calls this as soon as an assertion fails, while the test's Qx objects are still in scope,
// so the dump shows the screen at the moment of failure.
class ScreenOnFailure : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult &result) override
    {
        if (!result.failed()) return;
        for (const Qx *q : live()) std::fprintf(stderr, "%s", q->dump().c_str());
    }
};
}  // namespace

static void listenForFailures()
{
    static bool done = false;
    if (done) return;
    // A second listener would print the screens twice for one failure.
    done = true;
    // gtest takes ownership of an appended listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenOnFailure);
}

// ---- Qx ----

static std::string makeTempRoot()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "qx-e2e-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, hence the writable data().
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return tmpl;
}

Qx::Qx(const Options &o) : screen_(o.rows, o.cols)
{
    listenForFailures();
    root_ = makeTempRoot();
    home_ = root_ + "/home";
    work_ = root_ + "/work";
    std::filesystem::create_directory(home_);
    std::filesystem::create_directory(work_);
    for (auto &[name, bytes] : o.files) std::ofstream(work_ + "/" + name, std::ios::binary) << bytes;

    // Everything the child needs is made before the fork.
    std::vector<std::string> args = {"qx", "-x"};
    args.insert(args.end(), o.args.begin(), o.args.end());
    // A fixed environment keeps the tests independent of the settings of whoever runs them; only
    // the sanitizer options are let through.
    std::vector<std::string> env = {"HOME=" + home_, "PWD=" + work_, "PATH=/usr/local/bin:/usr/bin:/bin",
                                    "TERM=vt100", "SHELL=/bin/sh", "LC_ALL=C"};
    for (const char *keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    for (auto &[k, v] : o.env) {
        // The old entry has to go first, because a lookup would normally find the earlier of two
        // with the same name. The "=" in the prefix keeps TERM from also removing a name such as
        // TERMINFO.
        std::erase_if(env, [&k](const std::string &e) { return e.starts_with(k + "="); });
        env.push_back(k + "=" + v);
    }
    const std::string program = o.program.empty() ? QX_BINARY : o.program;
    std::vector<char *> argv, envp;
    // argv and envp point into the strings of args and env, so neither vector may change from here
    // to execve.
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    struct winsize ws {};
    ws.ws_row = (unsigned short)o.rows;
    ws.ws_col = (unsigned short)o.cols;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        std::perror("openpty");
        std::abort();
    }
    // Without this, the child of another Qx started later would inherit this master, and closing
    // it here would no longer hang up the terminal.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Taken before the fork, so these are the pty's settings from before qx could change them.
    tcgetattr(slave_, &before_);
    lastOutput_ = std::chrono::steady_clock::now();

    pid_ = fork();
    if (pid_ == 0) {
        close(master_);
        // A session of its own with the pty as controlling terminal, so
        // "/dev/tty" is the pty.
        if (login_tty(slave_) != 0) _exit(126);
        // Only descriptor 0 is replaced: output still goes to the pty, which also remains the
        // controlling terminal.
        if (o.nullInput) {
            int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            if (in > 0) close(in);
        }
        if (chdir(work_.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails, and seen by the parent as status 127; 126 means the
        // setup before it failed. _exit avoids flushing the stdio buffers copied from the parent.
        _exit(127);
    }
    // The parent keeps its end of the slave open, so the pty's settings can
    // still be read after qx has gone.
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // pump reads until the pty is empty and send writes until it is full. Both rely on EAGAIN
    // there and would hang on a blocking descriptor.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    live().insert(this);
}

Qx::~Qx()
{
    live().erase(this);
    // A negative status_ means the child has not been collected yet. SIGKILL also ends a stopped
    // process, and the wait keeps it from remaining a zombie.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    // The overload with an error code reports failure without throwing, as a destructor must not.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

// Bytes qx has read so far, from anything (rchar); -1 when that cannot be told.
static long long bytesRead(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long v;
    while (f >> key >> v)
        if (key == "rchar:") return v;
    return -1;
}

// Counts the write system calls qx has made, as the kernel tallies them, or gives -1 when the
// tally cannot be read.
long long Qx::writeCalls() const
{
    std::ifstream f("/proc/" + std::to_string(pid_) + "/io");
    std::string key;
    long long v;
    while (f >> key >> v)
        if (key == "syscw:") return v;
    return -1;
}

void Qx::mouse(int button, int row, int col)
{
    screen_.mouse(button, row, col);
    std::string reports = screen_.takeReplies();
    if (!reports.empty()) send(reports);
}

void Qx::send(std::string_view bytes)
{
    // Bytes written to the pty reach qx's side a moment later; until qx has
    // read them it may still look idle.
    long long now = bytesRead(pid_);
    // Example: with 1000 bytes read, sending 3 sets the mark to 1003. Sending 2 more before qx
    // reads gives max(1003, 1000) + 2 = 1005, so waitIdle waits for both.
    if (now >= 0) mustHaveRead_ = std::max(mustHaveRead_, now) + (long long)bytes.size();
    lastSend_ = std::chrono::steady_clock::now();
    while (!bytes.empty()) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pump(10);   // the pty is full: let qx read while we read what it wrote
            continue;
        }
        // Other errors drop the rest quietly, among them the one for the closed master after
        // hangup.
        if (n <= 0) return;
        bytes.remove_prefix((size_t)n);
    }
}

// Waits up to timeoutMs for output, then takes all that is there without waiting again. True means
// something arrived.
bool Qx::pump(int timeoutMs)
{
    struct pollfd p {master_, POLLIN, 0};
    bool got = false;
    // poll ignores a negative descriptor, so after hangup this merely sleeps for the timeout.
    if (poll(&p, 1, std::max(0, timeoutMs)) <= 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::string_view chunk(buf, (size_t)n);
        raw_.append(chunk);
        screen_.feed(chunk);
        got = true;
    }
    if (got) {
        lastOutput_ = std::chrono::steady_clock::now();
        std::string replies = screen_.takeReplies();
        // A program may ask the terminal a question and wait for the answer, so replies go back at
        // once. send can call pump again; takeReplies has emptied the store by then, so nothing is
        // sent twice.
        if (!replies.empty()) send(replies);
    }
    return got;
}

void Qx::reap(bool block)
{
    // Once the status is known the pid is no longer ours to wait for, so later calls do nothing.
    if (pid_ <= 0 || status_ >= 0) return;
    int st = 0;
    pid_t r;
    do r = waitpid(pid_, &st, (block ? 0 : WNOHANG) | WUNTRACED);
    while (r < 0 && errno == EINTR);
    if (r != pid_) return;
    if (WIFSTOPPED(st)) {
        stopped_ = true;
        return;
    }
    // A death by signal is told as a shell does it: SIGKILL, number 9, gives 137. The value is
    // never negative, which is what marks qx as ended elsewhere.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// A stopped qx still counts as running.
bool Qx::running()
{
    reap(false);
    return status_ < 0;
}

static int remainingMs(std::chrono::steady_clock::time_point end)
{
    auto left = std::chrono::duration_cast<ms>(end - std::chrono::steady_clock::now()).count();
    return (int)std::max<long long>(0, left);
}

testing::AssertionResult Qx::waitFor(std::string_view text, ms timeout)
{
    return waitUntil([&] { return screen_.contains(text); }, "showing '" + std::string(text) + "'", timeout);
}

testing::AssertionResult Qx::waitUntil(const std::function<bool()> &done, std::string_view what, ms timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before any reading, so text already on the screen succeeds at once, even if it
        // was there before the last key.
        if (done()) return testing::AssertionSuccess();
        // When qx has ended, output may still be left in the pty. As long as pump finds some, the
        // loop goes round and tests the condition again.
        if (!running() && !pump(0))
            return testing::AssertionFailure() << "qx ended (status " << status_ << ") before " << what;
        int left = remainingMs(end);
        if (left == 0) return testing::AssertionFailure() << "not " << what << " within " << timeout.count() << " ms";
        // Short slices let the loop notice the end of qx, or a condition that does not depend on
        // output.
        pump(std::min(left, 50));
    }
}

testing::AssertionResult Qx::waitQuiet(ms quiet, ms timeout)
{
    auto start = std::chrono::steady_clock::now();
    auto end = start + timeout;
    for (;;) {
        pump(0);
        auto now = std::chrono::steady_clock::now();
        // Quiet is counted from this call at the earliest, so silence before it does not help.
        auto since = std::max(start, lastOutput_);
        if (now - since >= quiet) return testing::AssertionSuccess();
        if (now >= end)
            return testing::AssertionFailure() << "output not quiet for " << quiet.count() << " ms within "
                                               << timeout.count() << " ms";
        // With quiet at 500 ms and the last output 120 ms ago, this sleeps 380 ms. The lower bound
        // of 1 below avoids a busy loop on a rounded-down 0.
        auto wait = std::chrono::duration_cast<ms>(since + quiet - now).count();
        pump((int)std::min<long long>(std::max<long long>(wait, 1), remainingMs(end)));
    }
}

testing::AssertionResult Qx::waitExit(ms timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Reading goes on while waiting, since qx could otherwise block on a full pty and never
        // end.
        pump(0);
        reap(false);
        if (status_ >= 0) {
            // Collects what qx wrote just before it ended, so the last screen is complete.
            while (pump(0)) {}
            return testing::AssertionSuccess();
        }
        if (stopped_) return testing::AssertionFailure() << "qx stopped instead of ending";
        int left = remainingMs(end);
        if (left == 0) return testing::AssertionFailure() << "qx still running after " << timeout.count() << " ms";
        pump(std::min(left, 20));
    }
}

// 1 when qx is blocked waiting for its standard input, 0 when it is doing
// something else (also "running" on a processor), -1 when that cannot be
// told. It waits in poll, beside its signal wake-up, and the only poll it
// makes is that one.
static int readingKeys(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
    std::string nr, fd;
    if (!(f >> nr)) return -1;
    // The file holds the call number and then its arguments in hexadecimal, or the single word
    // "running".
    if (nr == "running" || !(f >> fd)) return 0;
#ifdef SYS_poll
    // Some architectures have no poll call, only ppoll, hence the guard.
    if (nr == std::to_string(SYS_poll)) return 1;
#endif
    if (nr == std::to_string(SYS_ppoll)) return 1;
    return nr == std::to_string(SYS_read) && fd == "0x0" ? 1 : 0;
}

static constexpr ms kSettle{40};

testing::AssertionResult Qx::waitIdle(ms timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    int stillSince = 0;   // polls in a row that found qx idle
    for (;;) {
        pump(0);
        reap(false);
        if (status_ >= 0) return testing::AssertionFailure() << "qx ended with status " << status_;
        if (stopped_) return testing::AssertionFailure() << "qx stopped";
        int pending = 0;
        // Asked on the slave side, this is the input that has reached the terminal but that qx has
        // not read.
        ioctl(slave_, FIONREAD, &pending);
        int reading = readingKeys(pid_);
        if (reading < 0) return waitQuiet(ms(500), timeout);   // no way to look: settle for quiet output
        long long done = bytesRead(pid_);
        bool allread = done < 0 || done >= mustHaveRead_;
        // One busy look starts the count again. Two idle looks in a row are wanted because a
        // single one may fall between two pieces of work.
        stillSince = pending == 0 && reading == 1 && allread ? stillSince + 1 : 0;
        // What qx wrote just before it went back to reading may still be on
        // its way through the pty when the machine is busy: the output must
        // have been quiet for a moment too.
        auto t = std::chrono::steady_clock::now();
        if (stillSince >= 2 && t - lastOutput_ >= kSettle && t - lastSend_ >= kSettle)
            return testing::AssertionSuccess();
        int left = remainingMs(end);
        if (left == 0) return testing::AssertionFailure() << "qx not waiting for a key after " << timeout.count() << " ms";
        pump(std::min(left, 10));
    }
}

testing::AssertionResult Qx::staysRunning(ms time)
{
    auto end = std::chrono::steady_clock::now() + time;
    for (;;) {
        reap(false);
        if (status_ >= 0) return testing::AssertionFailure() << "qx ended with status " << status_;
        if (stopped_) return testing::AssertionFailure() << "qx stopped";
        int left = remainingMs(end);
        // Here the deadline is the success: qx lasted the whole time.
        if (left == 0) return testing::AssertionSuccess();
        pump(std::min(left, 20));
    }
}

void Qx::resize(int rows, int cols)
{
    // Output already written was drawn for the old size and has to be fed before the screen
    // changes.
    pump(0);
    struct winsize ws {};
    ws.ws_row = (unsigned short)rows;
    ws.ws_col = (unsigned short)cols;
    // Setting a new size makes the kernel send SIGWINCH to the terminal's foreground process
    // group.
    ioctl(master_, TIOCSWINSZ, &ws);
    screen_.resize(rows, cols);
}

void Qx::signal(int sig)
{
    pump(0);
    // reap notices stops but not continuations, so the flag is cleared here; otherwise the waits
    // would go on reporting a stopped qx.
    if (sig == SIGCONT) stopped_ = false;
    kill(pid_, sig);
}

testing::AssertionResult Qx::waitStopped(ms timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pump(0);
        reap(false);
        if (stopped_) return testing::AssertionSuccess();
        if (status_ >= 0) return testing::AssertionFailure() << "qx ended with status " << status_;
        int left = remainingMs(end);
        if (left == 0) return testing::AssertionFailure() << "qx not stopped after " << timeout.count() << " ms";
        pump(std::min(left, 20));
    }
}

void Qx::setSettings(const struct termios &t) { tcsetattr(slave_, TCSANOW, &t); }

// Closing the master is what the other side sees as a lost terminal. The -1 keeps the destructor
// from closing the descriptor again.
void Qx::hangup()
{
    pump(0);
    if (master_ >= 0) close(master_);
    master_ = -1;
}

struct termios Qx::settingsNow() const
{
    struct termios t {};
    tcgetattr(slave_, &t);
    return t;
}

std::string Qx::dump() const
{
    // The exit status is looked at first, because stopped_ stays set when a stopped qx is killed.
    std::string state = status_ >= 0 ? "ended with status " + std::to_string(status_)
                        : stopped_   ? std::string("stopped")
                                     : std::string("running");
    return "---- qx (" + state + ") " + screen_.dump();
}

}  // namespace e2e
