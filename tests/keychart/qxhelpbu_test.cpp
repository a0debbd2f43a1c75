// Runs the built qxhelpbu with piped input and checks what it prints, and
// checks the chart table it prints from.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "keychart/chart.h"

namespace {

const std::string clear = "\x1b[H\x1b[2J";
const std::string prompt = "Press [RETURN] to continue, [Q] to quit: ";

// What the pager writes when it has shown the first `shown` screens.
std::string screens_output(int shown)
{
    std::string s;
    for (int screen = 0; screen < shown; ++screen) {
        s += clear;
        for (int i = 0; i < qx::SCREENLINES; ++i) {
            s += qx::hlp[screen * qx::SCREENLINES + i];
            s += '\n';
        }
        s += prompt;
    }
    return s;
}

// A running pager with its standard input and output on pipes.
class Pager {
public:
    explicit Pager(const std::vector<std::string> &args = {})
    {
        // The pager may quit before reading everything we send.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>(QX_HELPBU));
            for (const auto &a : args)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(QX_HELPBU, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }

    ~Pager()
    {
        close_input();
        if (from_ >= 0)
            close(from_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }

    void send(const std::string &s)
    {
        size_t done = 0;
        while (done < s.size()) {
            ssize_t n = write(to_, s.data() + done, s.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the pager has gone; what it printed tells the rest
            done += static_cast<size_t>(n);
        }
    }

    void close_input()
    {
        if (to_ >= 0)
            close(to_);
        to_ = -1;
    }

    // Reads until the output so far ends with `tail`, or the pager closes its
    // output, or nothing comes for a long while (so a fault fails, not hangs).
    std::string read_until(const std::string &tail)
    {
        for (;;) {
            if (!tail.empty() && out_.size() >= tail.size() &&
                out_.compare(out_.size() - tail.size(), tail.size(), tail) == 0)
                break;
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0)
                break;
            char buf[4096];
            ssize_t n = read(from_, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            out_.append(buf, static_cast<size_t>(n));
        }
        return out_;
    }

    std::string read_all() { return read_until(""); }

    // The exit status, or -1 if the pager did not exit normally.
    int wait()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string out_;
};

struct Result {
    std::string out;
    int status;
};

Result run(const std::string &input, const std::vector<std::string> &args = {})
{
    Pager p(args);
    p.send(input);
    p.close_input();
    std::string out = p.read_all();
    return {out, p.wait()};
}

TEST(Pager, AnswersDecideHowManyScreensAreShown)
{
    const std::string long_going_on = std::string(126, 'n') + std::string(200, 'q') + "\n";
    const std::string long_quitting = "q" + std::string(400, 'x') + "\n";
    const struct {
        std::string input;
        int shown;
    } cases[] = {
        {"\n\n\n", 3},
        {"\n\n\n\n\n", 3}, // input past the last screen is left unread
        {"", 1},           // closed input ends it at the first prompt
        {"\n", 2},
        {"\n\n", 3},
        {"s\n", 1},
        {"S\n", 1},
        {"e\n", 1},
        {"E\n", 1},
        {"q\n", 1},
        {"Q\n", 1},
        {"\x03\n", 1},
        {"stop\n", 1},
        {"Exit\n", 1},
        {"n\n\n\n", 3},
        {"n\nq\n", 2},
        {"\nS\n", 2},
        {"\n\ne\n", 3},
        {"nq\nns\nnE\n", 3}, // only the first byte counts
        {" q\n\n\n", 3},
        {"x\ny\nz\n", 3},
        {"\xD9\n\x7f\n\t\n", 3},
        {"q", 1},   // an unfinished last line is still an answer
        {"n", 2},
        {long_going_on + "\n\n", 3}, // a long answer is one answer
        {long_quitting, 1},
        {"\n" + long_going_on, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("input \"" + c.input.substr(0, 40) + "\"");
        Result r = run(c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, screens_output(c.shown));
    }
}

TEST(Pager, ArgumentsAreIgnored)
{
    Result r = run("\n\n\n", {"-h", "q", "/nonexistent/file"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, screens_output(3));
}

// The answer is only typed once the prompt is seen, as a user at a terminal
// would; a prompt left in the output buffer would stall here.
TEST(Pager, EachPromptIsVisibleBeforeTheAnswerIsRead)
{
    Pager p;
    EXPECT_EQ(p.read_until(prompt), screens_output(1));
    p.send("\n");
    EXPECT_EQ(p.read_until(screens_output(2)), screens_output(2));
    p.send("q\n");
    EXPECT_EQ(p.read_all(), screens_output(2));
    EXPECT_EQ(p.wait(), 0);
}

TEST(KeyChart, LinesAndBytes)
{
    for (int i = 0; i < qx::HLPLINES; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        ASSERT_NE(qx::hlp[i], nullptr);
        EXPECT_LE(std::strlen(qx::hlp[i]), 78u);
        // Plain printable ASCII except for one byte: the drawing's last corner.
        const std::string line = qx::hlp[i];
        for (size_t k = 0; k < line.size(); ++k) {
            auto b = static_cast<unsigned char>(line[k]);
            if (i == 84 && k == line.size() - 1)
                EXPECT_EQ(b, 0xD9);
            else
                EXPECT_TRUE(b >= 0x20 && b < 0x7f) << "byte " << k << " is " << int(b);
        }
    }
}

TEST(KeyChart, ScreenLinesAreTheChart)
{
    // FNV-1a over lines 0-71, each followed by a line feed, taken from the
    // chart as designed; a change to any screen byte shows up here.
    std::uint64_t h = 0xcbf29ce484222325u;
    size_t bytes = 0;
    for (int i = 0; i < qx::SCREENS * qx::SCREENLINES; ++i) {
        std::string line = std::string(qx::hlp[i]) + "\n";
        for (unsigned char b : line) {
            h = (h ^ b) * 0x100000001b3u;
            ++bytes;
        }
    }
    EXPECT_EQ(bytes, 4247u);
    EXPECT_EQ(h, 0xa6e96b0d35b795a7u);

    // Landmarks, so a failure above is easy to place.
    EXPECT_EQ(std::string(qx::hlp[0]).substr(0, 22), "  *==[Function Keys]==");
    EXPECT_EQ(std::string(qx::hlp[1]).back(), ' ');
    EXPECT_EQ(std::string(qx::hlp[24]), "    [KEYPAD Definitions]             [ESCAPE KEYPAD MOVES]");
    EXPECT_EQ(std::string(qx::hlp[70]), "            [WORDSTAR LAYOUT FOR STANDARD QWERTY KEYBOARDS]");
    EXPECT_EQ(std::string(qx::hlp[71]), "");
}

TEST(KeyChart, LinesPastTheScreens)
{
    // The letter-key drawing: 13 lines of boxes with every letter key in
    // keyboard order, rows Q-P, A-L and Z-M.
    std::string letters;
    for (int i = 72; i <= 84; ++i) {
        std::string line = qx::hlp[i];
        EXPECT_EQ(line.find_first_not_of(' '), line.find_first_of("*|")) << "line " << i;
        for (size_t k = line.find('^'); k != std::string::npos; k = line.find('^', k + 1))
            letters += line[k + 1];
    }
    EXPECT_EQ(letters, "QWERTYUIOPASDFGHJKLZXCVBNM");

    const char *const tail[] = {
        "",
        "",
        " Wordstar keys are executed by holding down [ctrl], then press the key",
        "                   or keys required for the sequence.",
        "",
        "          For more help, press four ESC keys in the editor.",
        "",
        "",
        "",
    };
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(qx::hlp[85 + i], tail[i]) << "line " << 85 + i;
}

} // namespace
