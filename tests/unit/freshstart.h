// The key table and the saved macros as they stand, and what a fresh start
// loads: the compiled-in keys, no macro, then the key maps it reads, with
// the keys it refused counted from what it showed.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "headless.h"

#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/display.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"

namespace qxtest {

// The keys of the key table slot by slot, and the saved macros.
struct Keys {
    std::vector<std::pair<int, std::string>> slots;
    std::map<int, std::string> macros;
    bool operator==(const Keys &) const = default;
};

inline std::ostream &operator<<(std::ostream &o, const Keys &k)
{
    for (size_t i = 0; i < k.slots.size(); i++)
        if (k.slots[i].first != -1)
            o << "\n  " << i << ": " << k.slots[i].first << " "
              << qx::printseq("", k.slots[i].second.c_str(), qx::SHOW_NOTATION);
    for (auto &[n, text] : k.macros) o << "\n  macro " << n << "=" << qx::printseq("", text.c_str(), qx::SHOW_NOTATION);
    return o;
}

inline Keys keysnow()
{
    Keys k;
    for (int i = 0; i < qx::MAXKEYS; i++) k.slots.emplace_back(qx::ourkeys[i].keycode, qx::keysequence(i));
    for (int n = 1; n <= qx::MACNUM; n++)
        if (qx::macromax[n] > 0 && qx::macrobuf[n]) k.macros[n] = std::string(qx::macrobuf[n], (size_t)qx::macromax[n]);
    return k;
}

inline int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// The key table as a start finds it before any key map: the compiled-in
// keys and no macro. Then load reads the key maps, with what the editor
// shows going into a pipe; the keys are sorted. The number of key lines
// refused ("Bad key ignored" on the status row and again with the wait,
// "Key table full").
inline int freshstart(const std::function<void()> &load)
{
    qx::loaddefaultkeys();
    for (int n = 1; n <= qx::MACNUM; n++) {
        std::free(qx::macrobuf[n]);
        qx::macrobuf[n] = nullptr;
        qx::macromax[n] = 0;
    }
    int fd[2];
    if (pipe(fd) != 0) return -1;
    fcntl(fd[0], F_SETFL, O_NONBLOCK);
    fcntl(fd[1], F_SETPIPE_SZ, 1 << 20);
    const int savedout = qx::termout, savednodisp = qx::nodisp;
    qx::termout = fd[1];
    qx::nodisp = 0;
    load();
    qx::flushout();
    qx::termout = savedout;
    qx::nodisp = savednodisp;
    close(fd[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) said.append(buf, (size_t)n);
    close(fd[0]);
    qx::sorttable();
    return count(said, "Bad key ignored: ") / 2 + count(said, "Key table full");
}

}   // namespace qxtest
