// Runs a piece of the editor in a child process that an alarm ends, so a
// reader that blocks (on a FIFO nobody writes, a device that never ends)
// fails its test instead of hanging the suite.
#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qxtest {

// What the child reported, or nothing when it did not end by itself (it
// blocked until the alarm, or crashed).
inline std::optional<std::string> inchild(const std::function<std::string()> &work)
{
    int fd[2];
    if (pipe(fd) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(fd[0]);
        signal(SIGALRM, SIG_DFL);
        alarm(20);   // a safety net for a blocked reader, not a measure of speed
        const std::string out = work();
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = write(fd[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(2);
            done += (size_t)n;
        }
        _exit(0);
    }
    close(fd[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) out.append(buf, (size_t)n);
    close(fd[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return std::nullopt;
    return out;
}

}  // namespace qxtest
