// The key table: bindings and their prefix rules, adding, killing and
// capturing keys, keys bound to the recorded macro, and the key-conflict
// report.
#include "console/keys/keytable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unistd.h>

#include "console/config/keytutor.h"
#include "console/config/rcrewrite.h"
#include "console/dialogs/questions.h"
#include "console/keys/defaultkeys.h"
#include "console/keys/keydecoder.h"
#include "console/keys/keynames.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

// Holds the editor's key bindings in a fixed array of slots and changes them through one gate. A
// key sequence typed by the user comes from capturekeys through getkeyseq to keyinsert, where
// keyconflict compares it with the used slots and its flag decides whether the change goes ahead.
// An accepted change updates the slot, runs sorttable and is written to the rc file. Heap copies
// of sequences are tracked in keycopy, beside the slots, while compiled-in sequences are constants
// that must not be freed. The conflict report runs the same keyconflict over the table as it
// stands.
KeyBinding ourkeys[NDEFAULTKEYS];
int iSort[MAXKEYS];
char *LeadinSTR;
int lastidentifykey = -1;

// The heap copy each slot owns, NULL for none. Kept apart from the slot, so
// whatever the slot holds now, only what was made here is given back.
static char *keycopy[MAXKEYS];

// Safe to call twice or on a slot with a compiled-in sequence: the entry is then NULL, and free
// ignores NULL. The slot's own pointer is left dangling if it pointed at the copy, so a caller has
// to overwrite the slot next.
static void releasecopy(int slot)
{
    std::free(keycopy[slot]);
    keycopy[slot] = nullptr;
}

// The copies go first, while keycopy still knows them; after that the whole array is overwritten,
// the extra record past the last slot included.
void loaddefaultkeys()
{
    for (int i = 0; i < MAXKEYS; i++) releasecopy(i);
    std::copy(ourkeysLINUX.begin(), ourkeysLINUX.end(), ourkeys);
    lastidentifykey = -1;
}

const char *keysequence(int slot)
{
    const char *s = ourkeys[slot].sequence;
    return s ? s : "";
}

static bool used(int slot) { return ourkeys[slot].keycode != -1; }

// Lengths decide which test applies. With ^D and ^D^X the lengths are 1 and 2, so only the first
// byte is compared and the result is OVERLAP_PREFIX; with ^D and ^X the lengths match and the
// bytes differ, giving OVERLAP_NONE. The order of the arguments does not matter.
int isinside(const char *a, const char *b)
{
    size_t la = std::strlen(a), lb = std::strlen(b);
    if (la == lb) return std::strcmp(a, b) == 0 ? OVERLAP_EQUAL : OVERLAP_NONE;
    // An empty sequence begins every other one, yet overlaps none.
    if (!la || !lb) return OVERLAP_NONE;
    return std::strncmp(a, b, std::min(la, lb)) == 0 ? OVERLAP_PREFIX : OVERLAP_NONE;
}

static int keycount(int keycode)
{
    int n = 0;
    for (int i = 0; i < MAXKEYS; i++)
        if (ourkeys[i].keycode == keycode) n++;
    return n;
}

// The scan stops at the first overlapping slot, so a prefix clash in a low slot hides an equal
// sequence in a higher one. Without an overlap, keycode keeps the value the caller put in, which
// is also what the message prints; callers therefore set it beforehand.
int keyconflict(const char *seq, int &keycode, int &slot, std::string &msg)
{
    char text[256];
    for (int i = 0; i < MAXKEYS; i++) {
        if (!used(i)) continue;
        int o = isinside(keysequence(i), seq);
        if (o == OVERLAP_NONE) continue;
        keycode = ourkeys[i].keycode;
        slot = i;
        std::string keys;
        // This also moves lastidentifykey, so a conflict check that finds an overlap changes that
        // global.
        identifykey(keycode, keys);
        // One key or many is counted by keycode, not by sequence: if ^D and F5 both run the same
        // keycode, checking ^D gives KEY_MANYKEYS.
        int flag = o == OVERLAP_PREFIX ? KEY_OVERLAP : keycount(keycode) == 1 ? KEY_ONEKEY : KEY_MANYKEYS;
        const char *form = flag == KEY_OVERLAP  ? "keycode=%u, two keys overlap. %s"
                           : flag == KEY_ONEKEY ? "keycode=%u has one key. %s"
                                                : "keycode=%u has multiple keys. %s";
        std::snprintf(text, sizeof text, form, (unsigned)keycode, keys.c_str());
        msg = text;
        return flag;
    }
    slot = getkeyslot();
    std::snprintf(text, sizeof text, slot < 0 ? "Keycode=%u, Key table full." : "keycode=%u, no key assigned.",
                  (unsigned)keycode);
    msg = text;
    return slot < 0 ? KEY_FULL : KEY_FREE;
}

int getkeyslot()
{
    for (int i = 0; i < MAXKEYS; i++)
        if (!used(i)) return i;
    return -1;
}

// The test of *seq in the loop condition makes an empty sequence return -1 at once, even if a used
// slot has an empty sequence.
int firstslot(const char *seq)
{
    for (int i = 0; i < MAXKEYS && *seq; i++)
        if (used(i) && std::strcmp(keysequence(i), seq) == 0) return i;
    return -1;
}

// The lengths are compared first, so memcmp reads no further than either buffer holds. Bytes are
// compared by count because a macro may contain zeros.
static bool samemacro(int n) { return macromax[n] == macmax && std::memcmp(macrobuf[n], macbuf, (size_t)macmax) == 0; }

// All saved macros are searched for an equal one before an empty slot is taken, so a repeated
// recording shares its macro. Numbering starts at 1, matching keycodes that start at MACROKEY + 1.
// On MACRO_NONE n is untouched.
int getmacroslot(int &n)
{
    for (int i = 1; i <= MACNUM; i++)
        if (macromax[i] > 0 && samemacro(i)) {
            n = i;
            return MACRO_SAME;
        }
    for (int i = 1; i <= MACNUM; i++)
        if (macromax[i] <= 0) {
            n = i;
            return MACRO_EMPTY;
        }
    return MACRO_NONE;
}

bool ismacrokeycode(int keycode) { return keycode > MACROKEY && keycode <= MACROKEY + MACNUM; }

void nulloutkey(int slot)
{
    releasecopy(slot);
    ourkeys[slot] = {-1, ""};
}

// The copy is made before the old one is released. A failed allocation thus leaves the slot
// intact, and seq may even point at the slot's present sequence.
bool bindkey(int slot, int keycode, const char *seq)
{
    char *copy;
    if (!safecore(&copy, seq)) return false;
    releasecopy(slot);
    keycopy[slot] = copy;
    ourkeys[slot] = {keycode, copy};
    return true;
}

// The sequences are strung together and printseq splits them into names again. A sequence that
// would reach MAXLN is left out of the text but still counted. Keycode -1 marks free slots, so it
// skips the loop and gives zero.
int identifykey(int keycode, std::string &text)
{
    int count = 0;
    lastidentifykey = -1;
    std::string all;
    for (int i = 0; i < MAXKEYS && keycode != -1; i++) {
        if (ourkeys[i].keycode != keycode) continue;
        count++;
        lastidentifykey = i;
        // Only whole keys, and no more than a line holds.
        const char *s = keysequence(i);
        if (all.size() + std::strlen(s) < (size_t)MAXLN) all += s;
    }
    text = count ? printseq("Keymap=", all.c_str(), SHOW_NAMESONCE) : "Zero keymaps";
    return count;
}

// Only the first name of the comma-joined list is used. A sequence without a table name is shown
// by its bytes: 11 and 19 become ^K^S, since 64 is added to each.
std::string identifytutorkey(int keycode)
{
    for (int i = 0; i < MAXKEYS; i++) {
        if (ourkeys[i].keycode != keycode || keycode == -1) continue;
        std::string name = functionkey(keysequence(i));
        if (name.empty()) return basicDecode(std::string(keysequence(i)));
        return name.substr(0, name.find(','));
    }
    return "";
}

// ---- Changes from the keyboard ----

static const char *errmsg(int flag)
{
    switch (flag) {
    case KEY_FULL:
        return "Can't define key. Key table full";
    case KEY_OVERLAP:
        return "Can't define key. Key conflict";
    case KEY_ONEKEY:
    case KEY_MANYKEYS:
        return "Can't define key. Key sequence already used.";
    default:
        return "Key sequence OK, no conflict.";
    }
}

// Returns KEY_REFUSED so that callers can report and leave in one statement.
static int refuse(const char *text)
{
    bellpressany(text);
    return KEY_REFUSED;
}

// Binds the free slot and records it; only what was bound is recorded.
static int bindandrecord(int slot, int keycode, const char *seq)
{
    if (!bindkey(slot, keycode, seq)) return KEY_REFUSED;
    sorttable();
    macroSaveinQXSET(keycode, seq, RC_BOUND);
    return KEY_DONE;
}

// Macro n becomes a copy of the recording; a copy that cannot be had leaves
// macro n as it was.
static bool storemacro(int n)
{
    // The extra byte holds the closing zero and keeps the request above zero bytes. The old macro
    // is freed only once the new copy is complete.
    char *copy = static_cast<char *>(std::malloc((size_t)macmax + 1));
    if (!copy) return false;
    std::memcpy(copy, macbuf, (size_t)macmax);
    copy[macmax] = 0;
    std::free(macrobuf[n]);
    macrobuf[n] = copy;
    macromax[n] = macmax;
    return true;
}

static int insertmacrokey(const char *seq, int flag, int kc, int slot)
{
    // Only a macro with a single key is overwritten in place. With more keys on it, the others
    // would change their action too, so KEY_MANYKEYS falls through to the refusal below.
    if (flag == KEY_ONEKEY && ismacrokeycode(kc)) {
        // The key runs a saved macro already: it gets the recording.
        int n = kc - MACROKEY;
        // Keycode 15003 gives n = 3. A recording equal to macro 3 needs no new copy and no new rc
        // entry.
        if (macromax[n] > 0 && samemacro(n)) return KEY_DONE;
        if (!storemacro(n)) return KEY_DONE;
        ourkeys[slot].keycode = kc;
        sorttable();
        macroSaveinQXSET(kc, seq, RC_BOUND);
        return KEY_DONE;
    }
    // Any other key in use, the save-macro key itself included, runs a
    // command and stays as it is.
    if (flag != KEY_FREE) return refuse(errmsg(flag));
    int n = 0;
    int found = getmacroslot(n);
    if (found == MACRO_NONE) return refuse((std::string(errmsg(flag)) + "No macro slots").c_str());
    // The macro is stored before the key is bound, so a failed copy leaves no key pointing at an
    // empty macro. With MACRO_SAME nothing is copied: if macro 2 equals the recording, the new key
    // simply gets 15002.
    if (found == MACRO_EMPTY && !storemacro(n)) return KEY_DONE;
    return bindandrecord(slot, MACROKEY + n, seq);
}

// For KEYS_ADD and KEYS_MACRO a free result also means slot is the free slot to fill. KEYS_MACRO
// ignores keycode, and KEYS_KILL uses it only to notice that the key belongs elsewhere.
int keyinsert(const char *seq, int mode, int keycode)
{
    int kc = 0, slot = -1;
    std::string msg;
    int flag = keyconflict(seq, kc, slot, msg);
    switch (mode) {
    case KEYS_ADD:
        if (flag != KEY_FREE) return refuse(errmsg(flag));
        return bindandrecord(slot, keycode, seq);
    case KEYS_MACRO:
        return insertmacrokey(seq, flag, kc, slot);
    case KEYS_KILL:
        // A mere prefix is not enough to kill: ^K does not remove ^K^S.
        if (flag != KEY_ONEKEY && flag != KEY_MANYKEYS) return refuse("Can't kill key: not found");
        // In killkey the user may press a key of another keycode than the one chosen; that is
        // removed only after a yes.
        if (kc != keycode) {
            bell();
            if (!getyesno("Kill this key")) return KEY_REFUSED;
        }
        // Recorded before the slot is cleared, because nulloutkey frees the slot's copy and seq
        // might point at it.
        macroSaveinQXSET(kc, seq, RC_REMOVED);
        nulloutkey(slot);
        sorttable();
        return KEY_DONE;
    default:
        return KEY_REFUSED;
    }
}

// The key tutor changes only command keys, the macro editor only macro keys.
static bool outofreach(int keycode)
{
    // With any other keysflag nothing is out of reach. MACROKEY itself counts as the macro side.
    return (keysflag == KC_MACROTOOLS && keycode < MACROKEY) || (keysflag == KC_KEYTUTOR && keycode >= MACROKEY);
}

int addkey(int keycode)
{
    if (keycode == 0 || outofreach(keycode)) return KEY_REFUSED;
    std::string key;
    if (!getkeyseq("New key", key)) return KEY_REFUSED;
    if (!getyesno(outsidetext(printseq("New key=", key.c_str(), SHOW_NAMESONCE).c_str()).c_str())) return KEY_REFUSED;
    return keyinsert(key.c_str(), KEYS_ADD, keycode);
}

// seq only identifies the keycode. If that keycode has several keys, the user presses the one to
// remove, which need not be seq.
int killkey(const char *seq)
{
    int kc = 0, slot = -1;
    std::string msg;
    int flag = keyconflict(seq, kc, slot, msg);
    if (outofreach(kc)) return KEY_REFUSED;
    std::string key;
    if (flag == KEY_ONEKEY) {
        // Copied into a string, since the kill frees the slot's own bytes.
        key = keysequence(slot);
    } else if (flag == KEY_MANYKEYS) {
        std::string keys;
        identifykey(kc, keys);
        banner((outsidetext(keys.c_str()) + " " + redtext("Press the key to delete.")).c_str());
        if (!getkeyseq("Key:", key)) return KEY_REFUSED;
    } else {
        return refuse("Some error in killkey");
    }
    return keyinsert(key.c_str(), KEYS_KILL, kc);
}

void copymacro()
{
    // A key bound to nothing would only take a slot.
    if (macmax <= 0) {
        refuse("Nothing recorded: record the keys first");
        return;
    }
    // Its line in the rc file would be read back cut, as another macro.
    if (!macrofits(std::string(macbuf, (size_t)macmax).c_str())) {
        refuse("Macro too long to save in the rc file");
        return;
    }
    std::string key;
    if (!getkeyseq("Macro key", key)) return;
    // SHOW_NAMES is used so that a key pressed twice in the sequence is named twice.
    if (getyesno(outsidetext(printseq("Use Key=", key.c_str(), SHOW_NAMES).c_str()).c_str()))
        keyinsert(key.c_str(), KEYS_MACRO, 0);
}

// ---- Capturing a key ----

static int quotebyte()
{
    // Only the first byte of the literal key's sequence acts as the quote. The cast keeps bytes
    // above 127 positive, so they can equal what getbyte returns.
    for (int i = 0; i < MAXKEYS; i++)
        if (ourkeys[i].keycode == KC_LITERAL && *keysequence(i)) return (unsigned char)*keysequence(i);
    return 24;   // ^X
}

// Each pass reads one byte and either edits the capture or ends it. Typing ^K, ^S, Return, Return
// gives the two bytes 11 and 19: the first Return only shows the decoded keys, the second ends.
// Neither is stored, so a Return inside a key has to be quoted.
std::string capturekeys(const char *prompt)
{
    static const char inputlabel[] = "Input Keys:";
    const int quote = quotebyte();
    macabort();
    std::string capture;
    bool afterreturn = false;
    // The two rows as last written, to be painted again.
    const char *label = prompt;
    std::string decoded, input;
    // Captured by reference, so a later repaint shows the current texts.
    auto rows = [&] {
        bbannerRow("Decoded Keys:", decoded.c_str(), 1);
        bbannerRow(label, input.c_str(), 0);
    };
    auto restart = [&] {
        capture.clear();
        afterreturn = false;
        label = prompt;
        decoded.clear();
        input.clear();
        rows();
        clrcon();
    };
    restart();
    // Declared after the strings that rows reads, so it is destroyed before them.
    Waiting shown(rows);
    for (;;) {
        int b = getbyte();
        // Ending with ^C or on lost input does not discard anything: the bytes so far are
        // returned.
        if (b < 0 || b == 3) break;
        bool isreturn = false;
        if (b == quote) {
            // The quoted byte, whatever it is; a Return before it still counts.
            int q = getbyte();
            if (q < 0) break;
            capture += (char)q;
        } else if (b == 8) {
            restart();
            continue;
        } else if (b == 13) {
            if (afterreturn) break;
            isreturn = true;
        } else if (b == 127) {
            if (!capture.empty()) capture.pop_back();
        } else {
            capture += (char)b;
        }
        // Any other byte between two Returns, DEL included, clears the mark, and two Returns in a
        // row are needed again.
        if (b != quote) afterreturn = isreturn;
        // The 11 characters of the label and the capture must stay below MAXLN together; otherwise
        // the capture starts over.
        if (sizeof inputlabel - 1 + capture.size() >= (size_t)MAXLN) {
            restart();
            continue;
        }
        if (isreturn) {
            decoded = outsidetext(decodeStrToKeys(capture.c_str()).c_str());
            bbannerRow("Decoded Keys:", decoded.c_str(), 1);
        }
        label = inputlabel;
        input = outsidetext(capture.c_str());
        bbannerRow(label, input.c_str(), 0);
    }
    drawall();
    curses();
    return capture;
}

int getkeyseq(const char *prompt, std::string &seq)
{
    std::string capture = capturekeys(prompt);
    // The decoder matches nothing empty and nothing longer.
    if (capture.empty() || capture.size() > (size_t)LONGESTKEY) {
        refuse(capture.empty() ? "No key captured" : "Key too long: at most 19 bytes");
        return 0;
    }
    seq = capture;
    return 1;
}

// ---- The key-conflict report ----

static const char *const reporthead[] = {
    "Check key conflicts, verbose.",
    "Key array 1: ourkeys[].",
    "Key array 2: translateTable[].",
    "A summary is printed after each array is checked for conflicts.",
    "",
    "flag:  0  No key assigned, new key table slot available.",
    "      -1  No key assigned and key table is full, no slot available.",
    "      -2  Key conflict, substring error. See the example below.",
    "      -3  Key assigned to a Keycode (integer), just one key table entry.",
    "      -4  Key assigned to a Keycode with two or more key table entries.",
    "",
    "Key Conflict Example: Key has no action.",
    "  Suppose '^D' is assigned to [DELCHAR], delete character right,",
    "  and '^D^X' is assigned to [WORDERASE], delete the word right.",
    "  When the keyboard sends '^D', then QX waits for '^X', not acting on '^D'.",
    "  So '^D' has no action, but '^D^X' works as expected. The issue can happen",
    "  by hand editing of ~/.qxrc or a keymap file like qxkeys.keys.",
    "",
};

int testKeymapsONLY(std::string &name)
{
    // A writable array, because mkstemp replaces the six X characters with the name it chose.
    char path[] = "/tmp/qxXXXXXX";
    int fd = mkstemp(path);
    FILE *out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    // fdopen did not take over the descriptor, so it is closed here and the empty file removed.
    if (fd >= 0 && !out) {
        close(fd);
        unlink(path);
    }
    const bool tofile = out != nullptr;
    if (!tofile) {
        flushout();   // what the editor wrote comes first
        out = stdout;
    }

    for (const char *l : reporthead) std::fprintf(out, "%s\r\n", l);

    std::fprintf(out, "Checking key array 1: ourkeys[]\r\n");
    int lines = 0, conflicts = 0;
    std::set<int> codes;
    for (int i = 0; i < MAXKEYS; i++) {
        if (ourkeys[i].keycode <= 999) continue;
        int kc = 0, slot = -1;
        std::string msg;
        // The slot takes part in its own check, so it finds at least itself and the flag is -2, -3
        // or -4. A clashing pair is counted at the later slot: with ^D in slot 5 and ^D^X in slot
        // 9 and no other overlaps, slot 5 meets itself first and gets -3, while slot 9 meets slot
        // 5 and gets -2.
        int flag = keyconflict(keysequence(i), kc, slot, msg);
        std::fprintf(out, "1: flag=%d, key=%s, %s\r\n", flag, printseq("", keysequence(i), SHOW_NOTATION).c_str(),
                     msg.c_str());
        lines++;
        codes.insert(ourkeys[i].keycode);
        if (flag == KEY_OVERLAP) conflicts++;
    }
    std::fprintf(out, "Key array 1: ourkeys[] key seq count = %d\r\n", lines);
    std::fprintf(out, "Key array 1: ourkeys[] key code count = %d\r\n", (int)codes.size());
    std::fprintf(out, "Key array 1: key conflict count (flag=-2) = %d\r\n", conflicts);
    std::fprintf(out, "\r\n");

    std::fprintf(out, "Checking key array 2: translateTable[]\r\n");
    int duplicates = 0;
    for (int i = 0; i < NTRANSLATE; i++) {
        std::string si = printseq(" ", tablesequence(translateTable[i]).c_str(), SHOW_RAW);
        std::fprintf(out, "2: index=%d, key=%s, translation=%s\r\n", i, si.c_str(), translateTable[i].name);
        // Starting at i + 1 reports each pair once. Three equal rows therefore count as 3
        // duplicates.
        for (int j = i + 1; j < NTRANSLATE; j++) {
            if (printseq(" ", tablesequence(translateTable[j]).c_str(), SHOW_RAW) != si) continue;
            std::fprintf(out, "duplicate entries in translateTable\r\n");
            std::fprintf(out, "i=%d=%s\r\nj=%d=%s\r\n", i, translateTable[i].name, j, translateTable[j].name);
            duplicates++;
        }
    }
    std::fprintf(out, "Key array 2: translateTable[] size =%d\r\n", NTRANSLATE);
    std::fprintf(out, "Key array 2: translateTable[], duplicates found: %d\r\n", duplicates);

    if (!tofile) {
        std::fflush(out);
        forgetcursor();   // the report moved it
        return 0;
    }
    // Closed before the path is handed out, so buffered text is written by the time the file is
    // opened.
    std::fclose(out);
    name = path;
    return 1;
}

TailCall keyconflictcommand()
{
    std::string name;
    // A report sent to standard output leaves no file to load, so only the status step follows.
    if (!testKeymapsONLY(name)) return Tail::status;
    strncpy(sysv, name.c_str(), MAXFN - 1);
    return Tail::load;
}

}   // namespace qx
