// Every command code of the keycode table run once through the real key
// loop, on a small file, with a search pattern defined, a block mark set and
// a NotePad record made: whatever question a command asks is answered
// (Esc Esc, "n" and the like) until the key loop takes the ENTER key again;
// the editor must still be running and answering, and the file on disk must
// be as it was unless the command saves. The ENTER forms run through the
// ENTER prompt with a text that fits them.
//
// Each command is reached by the first key the default table gives it; a
// command without one gets a key of its own from a "-key:" file.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/keys/defaultkeys.h"
#include "console/keys/keynames.h"
#include "engine/base/keycodes.h"
#include "harness.h"
#include "keys.h"

namespace {

using e2e::ms;
using e2e::Qx;
using namespace keys;

// Codes that no key can run by design.
const std::map<int, const char *> notrun = {
    {qx::KC_NOOP, "does nothing by design (unbound keys, cancelled prompts)"},
    {qx::KC_PROMPTWORD, "read only by the prompt editor, no handler in the key loop"},
};

// Commands that leave the file, the editor or the key table: each runs in
// an editor of its own.
const std::set<int> alone = {
    qx::KC_QUIT,          qx::KC_SUSPEND,     qx::KC_SAVESUSPEND, qx::KC_SAVECLOSE,  qx::KC_CLOSE,
    qx::KC_NEWFILE,       qx::KC_NEXTFILE,    qx::KC_PREVFILE,    qx::KC_RELOAD,     qx::KC_WRITEDUMPKEY,
    qx::KC_WRITEMACROKEY, qx::KC_KEYCONFLICT, qx::KC_EMACSKEYS,   qx::KC_WORDSTARKEYS, qx::KC_WORDPERFECTKEYS,
    qx::KC_NEKEYS,        qx::KC_QXKEYS,      qx::KC_FINDWINDOW,
};

// The commands allowed to write the edited file.
const std::set<int> saving = {qx::KC_SAVE, qx::KC_SAVESUSPEND, qx::KC_SAVECLOSE, qx::KC_PRINT};

// Commands whose keys the input editor of the ENTER prompt uses itself
// (completion, help, cutting the text, copying from the file): their ENTER
// forms are reached by a key bound to the form.
const std::set<int> boundform = {qx::KC_TAB, qx::KC_PAGEDOWN, qx::KC_PAGEUP, qx::KC_KILLTOEND, qx::KC_PASTELINE};

const std::string TEXT =
    "one two three\n"
    "\tfour five\n"
    "six seven eight nine\n"
    "\n"
    "ten eleven\n"
    "twelve two\n"
    "thirteen\n"
    "fourteen fifteen\n"
    "sixteen\n"
    "seventeen eighteen\n"
    "nineteen\n"
    "twenty\n";
const std::string OTHER = "other file\nsecond line\n";

const char *nameof(int code)
{
    const qx::KeycodeInfo *k = qx::keycodeinfo(code);
    return k ? k->name : "?";
}

// A key of its own for a code without a default key; no default key begins
// with ESC [ 9.
std::string ownkey(int code) { return "\x1b[9" + std::to_string(code) + "~"; }

// The first default key of a code; "" when the default table has none.
std::string defaultkey(int code)
{
    for (const qx::KeyBinding &b : qx::ourkeysLINUX)
        if (b.keycode == code && *b.sequence) return b.sequence;
    return "";
}

std::string keyof(int code)
{
    std::string k = defaultkey(code);
    return k.empty() ? ownkey(code) : k;
}

// The "-key:" file: own keys for the codes without a default key and for
// the ENTER forms reached by a key, and a harmless browser.
std::string keyfile()
{
    std::string f = "; every command's key\nbrowser=true\n";
    for (const qx::KeycodeInfo &k : qx::keycodes) {
        if (notrun.count(k.code) || !defaultkey(k.code).empty()) continue;
        f += std::to_string(k.code) + " " + k.name + "\nkey=" + qx::translateSequence(ownkey(k.code).c_str()) + "\n";
    }
    for (int code : boundform) {
        int form = code + qx::ENTERFORM;
        f += std::to_string(form) + " ENTER form\nkey=" + qx::translateSequence(ownkey(form).c_str()) + "\n";
    }
    return f;
}

// Bytes that must follow a command's key: the byte the literal key types,
// the rest of a mouse report, a whole paste, a recording to end.
std::string extra(int code)
{
    switch (code) {
    case qx::KC_LITERAL: return "x";
    case qx::KC_MOUSE: return "#++";
    case qx::KC_MOUSEREPLY_t: return "!!";
    case qx::KC_MOUSEREPLY_T: return "!!!!!!";
    case qx::KC_PASTESTART: return "x\x1b[201~";
    case qx::KC_MACRORECORD: return "x" + keyof(qx::KC_MACRORUN);
    case qx::KC_SHOWKEY:
    case qx::KC_MACROSAVE: return "\x03";
    default: return "";
    }
}

// The ENTER text a form is run with.
std::string entertext(int code)
{
    switch (code) {
    case qx::KC_SEARCHFWD:
    case qx::KC_SEARCHREV:
    case qx::KC_SEARCHFWDLINE:
    case qx::KC_SEARCHREVLINE:
    case qx::KC_FIND: return "two";
    case qx::KC_OPEN:
    case qx::KC_INJECT: return "b.txt";
    case qx::KC_SAVE:
    case qx::KC_SAVECLOSE:
    case qx::KC_SAVECOPY: return "out.txt";
    case qx::KC_SHELL:
    case qx::KC_EXECINFORM:
    case qx::KC_EXECQUIET: return "true";
    case qx::KC_PASTELINE: return "1";
    default: return "2";
    }
}

// Whether some process has pid as its parent (qx runs a program).
bool haschild(pid_t pid)
{
    DIR *d = opendir("/proc");
    if (!d) return false;
    bool found = false;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
        std::string stat;
        std::getline(f, stat);
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == pid && state != 'Z') {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

enum class Settled { idle, child, stopped, ended, busy };

// Waits until qx reads keys again, or a program it runs waits for input,
// or it stopped or ended.
Settled settle(Qx &q)
{
    auto end = std::chrono::steady_clock::now() + ms(15000);
    for (;;) {
        if (q.waitIdle(ms(400))) return Settled::idle;
        if (!q.running()) return Settled::ended;
        if (q.wasStopped()) return Settled::stopped;
        if (haschild(q.pid()) && q.waitQuiet(ms(300), ms(1000)) && haschild(q.pid())) return Settled::child;
        if (std::chrono::steady_clock::now() > end) return Settled::busy;
    }
}

// Answers whatever a command left showing until the key loop takes the
// ENTER key again (its prompt opens on the status row), then closes that
// prompt with Return. "" when it did; else what went wrong.
std::string backtoloop(Qx &q)
{
    // Tried in turn, over and over, when two ENTER keys in a row did not
    // reach the loop: Space leaves a list, q the manual viewer, ^C ends a
    // key capture, n says no, Return closes a notice that waits for it.
    static const char *const answers[] = {" ", "q", "\x03", "n", "\r"};
    static const char *const toprograms[] = {"q\r", "exit\r", "\x04"};
    size_t next = 0, nextprogram = 0;
    int missed = 0;
    for (int round = 0; round < 60; round++) {
        switch (settle(q)) {
        case Settled::ended: return "qx ended with status " + std::to_string(q.status());
        case Settled::busy: return "qx neither reads keys nor runs a program";
        case Settled::stopped:
            q.signal(SIGCONT);
            continue;
        case Settled::child:
            q.send(toprograms[nextprogram++ % std::size(toprograms)]);
            continue;
        case Settled::idle: break;
        }
        if (missed >= 2) {
            q.send(answers[next++ % std::size(answers)]);
            missed = 0;
            continue;
        }
        q.send(ENTER);
        if (settle(q) == Settled::idle && q.row(0).find("ENTER:") != std::string::npos) {
            q.send(RET);
            if (settle(q) != Settled::idle) return "the ENTER prompt's Return was not taken";
            if (q.row(0).find("ENTER:") != std::string::npos) return "the ENTER prompt stays open after Return";
            return "";
        }
        missed++;
    }
    return "nothing answers what the command shows";
}

std::string ondisk(Qx &q, const std::string &name) { return readfile(q.workdir() + "/" + name); }

// An editor on a.txt (b.txt beside it) with every command reachable, a
// search pattern defined, a block mark set and a NotePad record made; NULL
// (the failure reported) when it cannot be made so.
std::unique_ptr<Qx> start()
{
    e2e::Options o;
    o.files = {{"a.txt", TEXT}, {"b.txt", OTHER}, {"all.keys", keyfile()}};
    o.args = {"-dir:" + supportdir(), "-key:all.keys", "a.txt"};
    auto q = std::make_unique<Qx>(o);
    const struct {
        const char *what;
        std::string keys;
    } steps[] = {
        {"start", ""},
        {"the search pattern", ENTER + "two" + keyof(qx::KC_SEARCHFWD)},
        {"the block mark", keyof(qx::KC_MARKBLOCK) + DOWN + DOWN + RIGHT + RIGHT},
        {"the NotePad record", ENTER + "1" + keyof(qx::KC_DUPTONOTEPAD)},
    };
    for (const auto &s : steps) {
        q->send(s.keys);
        if (settle(*q) == Settled::idle && q->row(0).rfind("ENTER:", 0) == 0) {
            ADD_FAILURE() << "setting up " << s.what << ": the key did not end the ENTER prompt\n" << q->dump();
            return nullptr;
        }
        if (std::string failure = backtoloop(*q); !failure.empty()) {
            ADD_FAILURE() << "setting up " << s.what << ": " << failure << "\n" << q->dump();
            return nullptr;
        }
        if (q->screen().contains("Bad key")) {
            ADD_FAILURE() << "a key of the key file was refused\n" << q->dump();
            return nullptr;
        }
    }
    return q;
}

// One command (or its ENTER form) run and answered: "" when the editor came
// back to its key loop with the files on disk as they should be.
std::string runone(std::unique_ptr<Qx> &q, int code, bool enterform)
{
    const std::string a = ondisk(*q, "a.txt"), b = ondisk(*q, "b.txt");
    if (enterform && boundform.count(code)) {
        // The text goes to the ENTER prompt, which Return leaves.
        q->send(ENTER);
        if (!q->waitFor("ENTER:")) return "no ENTER prompt";
        q->send(entertext(code) + RET);
        if (settle(*q) != Settled::idle) return "the ENTER prompt's Return was not taken";
        q->send(ownkey(code + qx::ENTERFORM));
    } else if (enterform) {
        q->send(ENTER);
        if (!q->waitFor("ENTER:")) return "no ENTER prompt";
        q->send(entertext(code) + keyof(code));
        if (settle(*q) == Settled::idle && q->row(0).rfind("ENTER:", 0) == 0)
            return "its key did not end the ENTER prompt";
    } else {
        q->send(keyof(code) + extra(code));
    }
    std::string failure = backtoloop(*q);
    if (!failure.empty()) return failure;
    if (!saving.count(code) && ondisk(*q, "a.txt") != a) return "a.txt changed on disk";
    if (ondisk(*q, "b.txt") != b) return "b.txt changed on disk";
    return "";
}

std::string label(int code, bool enterform)
{
    return std::string(enterform ? "ENTER form of " : "") + nameof(code) + " (" +
           std::to_string(code + (enterform ? qx::ENTERFORM : 0)) + ")";
}

// Runs the codes in one editor, in order; one that loses the editor is
// reported and a new editor takes the rest.
void runall(const std::vector<int> &codes, bool enterform)
{
    auto q = start();
    for (int code : codes) {
        if (!q) return;
        std::string failure = runone(q, code, enterform);
        if (failure.empty()) continue;
        ADD_FAILURE() << label(code, enterform) << ": " << failure << "\n" << q->dump();
        q = start();
    }
}

// Each code alone in a fresh editor, which may end (quit) or stop.
void runeach(const std::vector<int> &codes)
{
    for (int code : codes) {
        auto q = start();
        if (!q) return;
        const std::string a = ondisk(*q, "a.txt");
        q->send(keyof(code) + extra(code));
        std::string failure = backtoloop(*q);
        // Quitting an unchanged text ends the editor at once, as it should.
        if (code == qx::KC_QUIT && q->waitExit(ms(100)) && q->status() == 0) failure = "";
        if (failure.empty() && !saving.count(code) && ondisk(*q, "a.txt") != a) failure = "a.txt changed on disk";
        if (!failure.empty()) ADD_FAILURE() << label(code, false) << ": " << failure << "\n" << q->dump();
    }
}

// The codes of the table that run in a shared editor, split in parts so
// the parts run side by side.
std::vector<int> shared(int part, int parts)
{
    std::vector<int> all;
    for (const qx::KeycodeInfo &k : qx::keycodes)
        if (!notrun.count(k.code) && !alone.count(k.code)) all.push_back(k.code);
    std::vector<int> mine;
    size_t from = all.size() * part / parts, to = all.size() * (part + 1) / parts;
    for (size_t i = from; i < to; i++) mine.push_back(all[i]);
    return mine;
}

constexpr int PARTS = 4;

TEST(EveryCommand, FirstQuarter) { runall(shared(0, PARTS), false); }
TEST(EveryCommand, SecondQuarter) { runall(shared(1, PARTS), false); }
TEST(EveryCommand, ThirdQuarter) { runall(shared(2, PARTS), false); }
TEST(EveryCommand, FourthQuarter) { runall(shared(3, PARTS), false); }

// Every ENTER form the table lists; those that switch files come last.
TEST(EveryCommand, EnterForms)
{
    const std::vector<int> last = {qx::KC_NEXTFILE, qx::KC_PREVFILE, qx::KC_SAVECLOSE, qx::KC_OPEN};
    std::vector<int> forms;
    for (const qx::KeycodeInfo &k : qx::keycodes)
        if (qx::isdispatchstage(k.enter) && std::find(last.begin(), last.end(), k.code) == last.end())
            forms.push_back(k.code);
    forms.insert(forms.end(), last.begin(), last.end());
    runall(forms, true);
}

// The commands that leave the file, the editor or the key table.
TEST(EveryCommand, LeavingCommands)
{
    std::vector<int> codes(alone.begin(), alone.end());
    runeach(std::vector<int>(codes.begin(), codes.begin() + codes.size() / 2));
}

TEST(EveryCommand, MoreLeavingCommands)
{
    std::vector<int> codes(alone.begin(), alone.end());
    runeach(std::vector<int>(codes.begin() + codes.size() / 2, codes.end()));
}

// Every code is run by one of the tests above or named as never run.
TEST(EveryCommand, EveryCodeIsCovered)
{
    std::set<int> run;
    for (int p = 0; p < PARTS; p++)
        for (int c : shared(p, PARTS)) run.insert(c);
    run.insert(alone.begin(), alone.end());
    for (const qx::KeycodeInfo &k : qx::keycodes)
        EXPECT_TRUE(run.count(k.code) + notrun.count(k.code) == 1) << k.name;
    for (int c : alone) EXPECT_NE(qx::keycodeinfo(c), nullptr) << c;
}

}  // namespace
