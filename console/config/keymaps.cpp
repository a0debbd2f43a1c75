// Key maps: key-map files and the key lines of the rc and macro files, the
// start-up order of the key maps, and the key sets.
#include "console/config/keymaps.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "console/config/rcfile.h"
#include "console/dialogs/fileprompts.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/keys/keytable.h"
#include "console/terminal/screen.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/commands/programs.h"
#include "engine/commands/words.h"

namespace qx {

static const char COMPILEDKEYS[] = "Compiled keys";

std::string INIFILE = COMPILEDKEYS;

// The key table the rc file's key lines were read on at start-up; empty:
// the compiled-in one.
static std::vector<std::pair<int, std::string>> beforerc;

void resetkeymaps()
{
    INIFILE = COMPILEDKEYS;
    beforerc.clear();
}

const char *skipto(const char *chars, const char *text)
{
    for (; *text; text++)
        for (const char *c = chars; *c; c++)
            if (*c == *text) return text;
    return text;
}

char *skipto(const char *chars, char *text)
{
    return const_cast<char *>(skipto(chars, static_cast<const char *>(text)));
}

// ---- Lines ----

KeyLine keylinekind(const char *line, const char **value)
{
    static const struct {
        const char *word;
        KeyLine kind;
    } words[] = {{"key=", KeyLine::key},
                 {"kill=", KeyLine::kill},
                 {"macro=", KeyLine::macro},
                 {"foreign=", KeyLine::foreign},
                 {"browser=", KeyLine::browser}};
    // Only at the start: a macro that types "key=", a title holding
    // "Monkey=" or a comment is no key line. Indented lines were always
    // read, with tabs as with blanks.
    while (*line == ' ' || *line == '\t') line++;
    for (const auto &w : words) {
        size_t n = std::strlen(w.word);
        if (std::strncmp(line, w.word, n) == 0) {
            *value = line + n;
            return w.kind;
        }
    }
    *value = "";
    return KeyLine::other;
}

const char *toolvalue(const char *line)
{
    while (*line == ' ' || *line == '\t') line++;
    return std::strncmp(line, "tool=", 5) == 0 ? line + 5 : nullptr;
}

static bool acceptedkeycode(long long k)
{
    return (k >= 1 && k <= 255) || (k >= FIRSTCOMMAND && k <= LASTCOMMAND) ||
           (k >= FIRSTCOMMAND + ENTERFORM && k <= LASTCOMMAND + ENTERFORM) || k == KC_MACROSAVE ||
           (k > MACROKEY && k <= (long long)MACROKEY + MACNUM);
}

bool headerline(const char *line, int &keycode)
{
    const char *p = line;
    while (*p == ' ') p++;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') p++;
    if (!MYisdigit((unsigned char)*p)) return false;
    long long v = 0;
    bool huge = false;
    for (; MYisdigit((unsigned char)*p); p++) {
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) {
            huge = true;
            v = INT_MAX;
        }
    }
    if (!huge && v == 0) return false;
    if (neg) v = -v;
    keycode = !huge && acceptedkeycode(v) ? (int)v : NOBLOCK;
    return true;
}

// ---- Keys ----

// "Bad key ignored: " and the key as it came, on the status row and again
// with a bell, waiting for a key.
static void badkey(const std::string &key)
{
    std::string text = ("Bad key ignored: " + key).substr(0, 127);
    std::string shown = outsidetext(text.c_str());
    banner(shown.c_str());
    bellpressany(shown.c_str());
}

static int freeslot(const KeyMapTarget &t)
{
    for (int i = 0; i < MAXKEYS; i++)
        if (t.keycode(i) == -1) return i;
    return -1;
}

static int insertkey(KeyMapTarget &t, int keycode, const char *value)
{
    std::string key = tcap_to_string(value);
    // An empty key would take a slot that no key reaches.
    if (key.empty()) {
        t.refused(key);
        return KEYLINE_BAD;
    }
    for (int i = 0; i < MAXKEYS; i++) {
        if (t.keycode(i) == -1) continue;
        int o = isinside(t.sequence(i), key.c_str());
        if (o == OVERLAP_NONE) continue;
        if (o == OVERLAP_EQUAL && t.keycode(i) == keycode) return KEYLINE_HELD;
        t.refused(key);
        return KEYLINE_BAD;
    }
    int slot = freeslot(t);
    if (slot < 0) {
        t.full();
        return KEYLINE_FULL;
    }
    return t.bind(slot, keycode, key.c_str()) ? KEYLINE_BOUND : KEYLINE_FULL;
}

static void killkeys(KeyMapTarget &t, int keycode, const char *value)
{
    const std::string key = tcap_to_string(value);
    const bool all = key == "*all";
    while (*value == ' ') value++;
    const bool every = *value == '*';
    for (int i = 0; i < MAXKEYS; i++) {
        if (t.keycode(i) == -1) continue;
        if (all) {
            t.empty(i);
            continue;
        }
        if (keycode == NOBLOCK) return;   // no block: only "*all" means anything
        if (t.keycode(i) != keycode) continue;
        if (every) {
            t.empty(i);
        } else if (key == t.sequence(i)) {
            t.empty(i);
            return;
        }
    }
}

// ---- Macros, accent pairs, the browser ----

static void loadmacro(int n, const std::string &text)
{
    char *copy = nullptr;
    if (!safecore(&copy, text.c_str())) copy = nullptr;
    std::free(macrobuf[n]);
    macrobuf[n] = copy;
    macromax[n] = copy ? (int)text.size() : 0;
}

static void loadaccents(const char *value)
{
    std::string pairs = tcap_to_string(value);
    if (pairs.empty()) {
        accentchars.clear();
        NUMACCENT = 0;
        return;
    }
    // Whole pairs only, so the older pairs after them stay pairs; the newest
    // come first, and all of them fit a line.
    pairs.resize(pairs.size() & ~(size_t)1);
    pairs += accentchars;
    size_t most = (size_t)MYmax(MAXLN - 1, 0) & ~(size_t)1;
    if (pairs.size() > most) pairs.resize(most);
    accentchars = pairs;
    NUMACCENT = (int)(pairs.size() / 2);
}

// The editor's own key table and stores.
class EditorKeys : public KeyMapTarget {
public:
    int keycode(int slot) const override { return ourkeys[slot].keycode; }
    const char *sequence(int slot) const override { return keysequence(slot); }
    bool bind(int slot, int keycode, const char *seq) override { return bindkey(slot, keycode, seq); }
    void empty(int slot) override { nulloutkey(slot); }
    void refused(const std::string &key) override { badkey(key); }
    void full() override { bellpressany("Key table full"); }
    void macro(int n, const std::string &text) override { loadmacro(n, text); }
    void accents(const char *value) override { loadaccents(value); }
    void browser(const char *command) override { BROWSER = command; }
};

int ourkeystblinsert(int keycode, const char *value)
{
    EditorKeys t;
    return insertkey(t, keycode, value);
}

void tblkill(int keycode, const char *value)
{
    EditorKeys t;
    killkeys(t, keycode, value);
}

int readkeylines(FILE *f, KeyMapTarget &t)
{
    char buf[512];
    // Before the first header there is no keycode; a header the table
    // cannot hold passes over its whole block.
    int keycode = NOBLOCK;
    bool passover = false;
    while (fgetLN(buf, f) != -1) {
        if (*buf == ';' || *buf == '#') continue;
        int k;
        if (headerline(buf, k)) {
            keycode = k;
            passover = k == NOBLOCK;
            continue;
        }
        if (passover) continue;
        const char *value;
        switch (keylinekind(buf, &value)) {
        case KeyLine::key:
            if (keycode != NOBLOCK) insertkey(t, keycode, value);
            break;
        case KeyLine::kill:
            killkeys(t, keycode, value);
            break;
        case KeyLine::macro:
            if (ismacrokeycode(keycode)) t.macro(keycode - MACROKEY, tcap_to_string(value));
            break;
        case KeyLine::foreign:
            t.accents(value);
            break;
        case KeyLine::browser:
            if (*value) t.browser(value);
            break;
        case KeyLine::other:
            break;
        }
    }
    return keycode;
}

int loadkeymap(const char *path)
{
    FILE *f = fopenregular(path, RCFILEMOST);
    if (!f) return 0;
    EditorKeys t;
    readkeylines(f, t);
    std::fclose(f);
    return 1;
}

// ---- What the next start makes of an rc text ----

// A copy of the key table an rc text is tried on: nothing is shown, what
// the reader would say is kept.
class TrialKeys : public KeyMapTarget {
public:
    explicit TrialKeys(RcOutcome &o) : out(o) {}
    int keycode(int slot) const override { return out.slots[slot].first; }
    const char *sequence(int slot) const override { return out.slots[slot].second.c_str(); }
    bool bind(int slot, int keycode, const char *seq) override
    {
        out.slots[slot] = {keycode, seq};
        return true;
    }
    void empty(int slot) override { out.slots[slot] = {-1, ""}; }
    void refused(const std::string &key) override { out.refused.push_back(key); }
    void full() override { out.full++; }
    void macro(int n, const std::string &text) override { out.macros[n] = text; }
    void accents(const char *) override {}
    void browser(const char *) override {}

private:
    RcOutcome &out;
};

RcOutcome rcoutcome(const std::string &text)
{
    RcOutcome o;
    o.slots = beforerc;
    if (o.slots.empty())
        for (int i = 0; i < MAXKEYS; i++)
            o.slots.emplace_back(ourkeysLINUX[i].keycode, ourkeysLINUX[i].sequence ? ourkeysLINUX[i].sequence : "");
    o.read = true;
    if (text.empty()) return o;
    FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    o.read = f != nullptr;
    if (!f) return o;
    TrialKeys t(o);
    o.endkeycode = readkeylines(f, t);
    std::fclose(f);
    return o;
}

// ---- Start-up ----

void loadkeys(int argc, char **argv)
{
    std::string name;
    bool opened = false;
    for (int i = 1; i < argc; i++) {
        const char *v = fpick("-k", argv[i]);
        if (!*v) continue;
        if (loadkeymap(v)) opened = true;
        name = v;
    }
    if (!opened) {
        const char *e = std::getenv("QXEINIT");
        char tok[128];
        for (const char *p = e ? e : ""; nextswitchword("-k", &p, tok);)
            if (loadkeymap(tok)) {
                opened = true;
                name = tok;
            }
    }
    if (!opened) {
        const char *set = setkeydefault();
        if (*set && loadkeymap(set)) name = set;
    }
    INIFILE = name.empty() ? COMPILEDKEYS : name;
    beforerc.clear();
    for (int i = 0; i < MAXKEYS; i++) beforerc.emplace_back(ourkeys[i].keycode, keysequence(i));
    if (USERFILE && *USERFILE) loadkeymap(USERFILE);
    // Its macros can run shell commands: only the user's own file is read.
    if (QXMACROS && *QXMACROS) {
        std::string macros = std::string("./") + basenameof(QXMACROS);
        int trust = trustedlocalfile(macros.c_str());
        if (trust == 1) loadkeymap(macros.c_str());
        else if (trust == -1) passedover(macros.c_str());
    }
}

// ---- Key sets ----

const char *setkeydefault()
{
    // By KEYMODE; 0 is the compiled-in table.
    char *const *const sets[] = {nullptr, &SETEMACS, &SETWDSTAR, &SETEDITNICE, &SETWDPERF, &SETQXKEYS};
    if (KEYMODE < 1 || KEYMODE >= (int)std::size(sets) || !*sets[KEYMODE]) return "";
    return *sets[KEYMODE];
}

void setMode()
{
    const char *set = setkeydefault();
    if (*set) loadkeymap(set);
    INIFILE = *set ? set : COMPILEDKEYS;
    sorttable();
}

static TailCall keyset(int mode, int tabinsert, int emacsmode)
{
    KEYMODE = mode;
    setMode();
    TABINSERT = tabinsert;
    EMACSMODE = emacsmode;
    return Tail::status;
}

TailCall emacskeyscommand() { return keyset(1, 1, 1); }
TailCall wordstarkeyscommand() { return keyset(2, 0, 0); }
TailCall nekeyscommand() { return keyset(3, 1, 1); }
TailCall wordperfectkeyscommand() { return keyset(4, 1, 1); }
TailCall qxkeyscommand() { return keyset(5, 0, 0); }

int readkeymap()
{
    bell();
    *promptanswer = 0;
    if (!getfname("Key map file: ", promptanswer)) return 0;
    loadkeymap(promptanswer);
    sorttable();
    return 1;
}

TailCall readkeymapcommand()
{
    readkeymap();
    return Tail::status;
}

}   // namespace qx
