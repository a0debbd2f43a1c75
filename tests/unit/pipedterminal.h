// A headless editor whose keyboard is a pipe the test types into and whose
// terminal is a pipe the test reads: for the dialogues, which read keys
// and draw.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "headless.h"

#include "console/keys/keydecoder.h"
#include "console/terminal/display.h"
#include "console/terminal/terminal.h"

namespace qxtest {

class PipedTerminal : public testing::Test {
protected:
    virtual Sizes sizes() const { return {}; }
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    int savedin = 0;

    void SetUp() override
    {
        headless(sizes());
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        fcntl(out[1], F_SETPIPE_SZ, 1 << 20);
        savedin = qx::termin;
        qx::termin = in[0];
        qx::termout = out[1];
        qx::nodisp = 0;
        qx::sorttable();
        qx::macabort();
        qx::droptypeahead();
        alarm(20);   // a read that finds nothing would wait for ever
    }
    void TearDown() override
    {
        alarm(0);
        qx::macabort();
        qx::macbuf = qx::macrobuf[0];
        qx::termout = -1;
        qx::nodisp = 1;
        qx::termin = savedin;
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        teardown();
    }
    void type(const std::string &bytes)
    {
        ASSERT_EQ(write(in[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    // Everything written to the terminal since the last look.
    std::string shown()
    {
        qx::flushout();
        std::string s;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) s.append(buf, (size_t)n);
        return s;
    }
    // Nothing is left to read: neither in the type-ahead buffer nor waiting.
    bool nothingtypedahead() { return qx::savcount == 0 && qx::waitingbytes() == 0; }
};

}  // namespace qxtest
