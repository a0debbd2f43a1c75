// The editor inside the test's own process, its output fed to the
// harness's terminal emulator: what the user would see after each call.
#pragma once

#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "../unit/headless.h"
#include "harness.h"

#include "console/terminal/display.h"
#include "console/terminal/terminal.h"

namespace qxtest {

// The editor's output goes to a pipe and from there to a screen of the
// editor's size: ROWMAX+2 rows of COLMAX+2 columns.
struct OnScreen {
    int pipefd[2] = {-1, -1};
    std::unique_ptr<e2e::Screen> screen;
    std::string raw;   // every byte shown so far

    OnScreen(int rowmax, int colmax)
    {
        Sizes s;
        s.rowmax = rowmax;
        s.colmax = colmax;
        s.maxln = colmax + 40;
        headless(s);
        EXPECT_EQ(pipe(pipefd), 0);
        fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
        fcntl(pipefd[1], F_SETPIPE_SZ, 1 << 20);
        qx::termout = pipefd[1];
        qx::nodisp = qx::redrawowed = 0;
        qx::syscolor = 0;
        screen = std::make_unique<e2e::Screen>(rowmax + 2, colmax + 2);
        qx::setansicolors();
        qx::setcolorsUNIX(1);   // as the editor's start-up leaves it
    }
    ~OnScreen()
    {
        qx::termout = -1;
        qx::nodisp = 1;
        close(pipefd[0]);
        close(pipefd[1]);
        teardown();
    }
    OnScreen(const OnScreen &) = delete;
    OnScreen &operator=(const OnScreen &) = delete;

    // Feeds the screen what was written since the last look.
    void show()
    {
        qx::flushout();
        take();
    }
    // The same without touching the editor: for a look while it waits for a
    // key, when it has written out all it had.
    void take()
    {
        char buf[65536];
        for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) {
            raw.append(buf, (size_t)n);
            screen->feed(std::string_view(buf, (size_t)n));
        }
    }
    std::vector<std::string> textrows()
    {
        std::vector<std::string> rows;
        for (int r = 1; r < screen->rows(); r++) rows.push_back(screen->row(r));
        return rows;
    }
};

}  // namespace qxtest
