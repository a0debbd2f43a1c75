// A keyboard for the dialogs of the unit tests: each piece of typing is
// written to the editor's input only once the editor waits for a key, so
// the type-ahead the dialogs throw away (droptypeahead) never holds it.
#pragma once

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "headless.h"

#include "console/terminal/terminal.h"

namespace qxtest {

class Keyboard {
  public:
    // Takes the editor's input over; every test of it must end within the
    // alarm it sets.
    Keyboard() : main_(gettid())
    {
        if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
        savedin_ = qx::termin;
        savedunattended_ = qx::unattendedkey;
        qx::termin = fds_[0];
        qx::unattendedkey = nullptr;
        qx::droptypeahead();
        alarm(20);
    }
    ~Keyboard()
    {
        finish();
        alarm(0);
        qx::droptypeahead();
        qx::termin = savedin_;
        qx::unattendedkey = savedunattended_;
        close(fds_[0]);
        close(fds_[1]);
    }
    Keyboard(const Keyboard &) = delete;
    Keyboard &operator=(const Keyboard &) = delete;

    // The pieces, each typed at the next wait for a key, in order. look, when
    // given, is called with the piece's number just before it is typed, while
    // the editor waits (and so has written out all it had).
    void type(std::vector<std::string> pieces, std::function<void(int)> look = nullptr)
    {
        finish();
        stop_ = false;
        typed_ = 0;
        writer_ = std::thread([this, pieces = std::move(pieces), look = std::move(look)] {
            for (const std::string &p : pieces) {
                if (!waitforwait()) return;
                if (look) look(typed_);
                ssize_t n = write(fds_[1], p.data(), p.size());
                (void)n;
                typed_++;
            }
        });
    }
    // Stops typing; the number of pieces typed.
    int finish()
    {
        stop_ = true;
        if (writer_.joinable()) writer_.join();
        return typed_;
    }

  private:
    // The editor has read everything typed so far and waits in poll.
    bool waitforwait()
    {
        while (!stop_) {
            int n = 0;
            ioctl(fds_[0], FIONREAD, &n);
            if (n == 0 && polling()) return true;
            usleep(200);
        }
        return false;
    }
    bool polling() const
    {
        std::ifstream f("/proc/self/task/" + std::to_string(main_) + "/syscall");
        long nr = -1;
        f >> nr;
#ifdef SYS_poll
        if (nr == SYS_poll) return true;
#endif
        return nr == SYS_ppoll;
    }

    pid_t main_;
    int fds_[2] = {-1, -1};
    int savedin_ = 0;
    int (*savedunattended_)() = nullptr;
    std::thread writer_;
    std::atomic<bool> stop_{false};
    std::atomic<int> typed_{0};
};

}   // namespace qxtest
