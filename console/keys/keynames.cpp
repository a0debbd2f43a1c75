// Key notation and key names: key sequences read and written as text with
// escapes, and the names the user sees for keys (F5, ^Left, Alt-x, ^K^S).
#include "console/keys/keynames.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "console/keys/keytable.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"

namespace qx {

namespace {

// The bytes written as an escape, in the order the writer looks for them.
// A NUL never reaches the writer (strings end there, a typed NUL is 0x80).
struct TerminfoChar {
    // An unsigned type, so that comparing it with a byte of 0x80 or more does not depend on the
    // signedness of char.
    unsigned char ch;
    const char *text;
};
// Every escape written here is read back by tcap_to_string as the same byte: the letters through
// its own list, the punctuation because an escaped byte without a special meaning stands for
// itself. A change to a letter must be made in both places. Note that \b is 0x7f here, not 0x08,
// which is written ^H.
constexpr TerminfoChar terminfoTable[] = {
    {0x1b, "\\E"}, {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"}, {0x7f, "\\b"}, {'\f', "\\f"},
    {' ', "\\s"},  {'^', "\\^"},  {'\\', "\\\\"}, {',', "\\,"},  {':', "\\:"},  {0, "\\200"},
};

}   // namespace

// Rows in key notation, as they are easiest to check against a terminal's
// documentation.
// clang-format off
const KeyName translateTable[] = {
    {"Esc", "\\E"}, {"F1", "\\EOP"}, {"F2", "\\EOQ"}, {"F3", "\\EOR"}, {"F4", "\\EOS"},
    {"F5", "\\E[15~"}, {"F6", "\\E[17~"}, {"F7", "\\E[18~"}, {"F8", "\\E[19~"}, {"F9", "\\E[20~"},
    {"F10", "\\E[21~"}, {"F11", "\\E[23~"}, {"F12", "\\E[24~"}, {"^F1", "\\E[1;5P"},
    {"^F2", "\\E[1;5Q"}, {"^F3", "\\E[1;5R"}, {"^F4", "\\E[1;5S"}, {"^F5", "\\E[15;5~"},
    {"^F6", "\\E[17;5~"}, {"^F7", "\\E[18;5~"}, {"^F8", "\\E[19;5~"}, {"^F9", "\\E[20;5~"},
    {"^F10", "\\E[21;5~"}, {"^F11", "\\E[23;5~"}, {"^F12", "\\E[24;5~"}, {"Alt-F1", "\\E[1;3P"},
    {"Alt-F2", "\\E[1;3Q"}, {"Alt-F3", "\\E[1;3R"}, {"Alt-F4", "\\E[1;3S"},
    {"Alt-F5", "\\E[15;3~"}, {"Alt-F6", "\\E[17;3~"}, {"Alt-F7", "\\E[18;3~"},
    {"Alt-F8", "\\E[19;3~"}, {"Alt-F9", "\\E[20;3~"}, {"Alt-F10", "\\E[21;3~"},
    {"Alt-F11", "\\E[23;3~"}, {"Alt-F12", "\\E[24;3~"}, {"Tab", "\\t"}, {"^H", "^H"},
    {"^@", "\\200"}, {"BackSp", "\\b"}, {"Insert", "\\E[2~"}, {"Home", "\\E[H"}, {"Home", "\\EOH"},
    {"PageUp", "\\E[5~"}, {"KP_Div", "\\EOo"}, {"KP_Mult", "\\EOj"}, {"KP_Subt", "\\EOm"},
    {"Delete", "\\E[3~"}, {"End", "\\EOF"}, {"PageDn", "\\E[6~"}, {"KP_Add", "\\EOk"},
    {"KP_Begin", "\\EOE"}, {"Up", "\\EOA"}, {"^Left", "\\E[1;5D"}, {"^Down", "\\E[1;5B"},
    {"^Right", "\\E[1;5C"}, {"^Home", "\\E[1;5H"}, {"^PageUp", "\\E[5;5~"}, {"^KP_Div", "\\E[O5o"},
    {"^KP_Mult", "\\E[O5j"}, {"^Delete", "\\E[3;5~"}, {"^End", "\\E[1;5F"},
    {"^PageDn", "\\E[6;5~"}, {"^KP_Begin", "\\E[1;5E"}, {"^Up", "\\E[1;5A"},
    {"^KP_Enter", "\\E[O5M"}, {"Left", "\\EOD"}, {"Down", "\\EOB"}, {"Right", "\\EOC"},
    {"Alt-x", "\\Ex"}, {"Alt-Tab", "\\E\\t"}, {"Alt-Home", "\\E[1;3H"}, {"Alt-End", "\\E[1;3F"},
};
// One key may have several rows, as terminals send different sequences for it. In a row, \\^ is
// the caret byte itself; a bare ^ would begin a control character, and at the end of a sequence it
// would be dropped. Adding or removing a row means changing NPCTERMINAL as well, or the
// static_assert below stops the build.
const KeyName pcterminal[] = {
    {"F1", "\\EOP"}, {"F1", "\\E[11~"}, {"F2", "\\EOQ"}, {"F2", "\\E[12~"}, {"F3", "\\EOR"},
    {"F3", "\\E[13~"}, {"F4", "\\EOS"}, {"F4", "\\E[14~"}, {"F5", "\\E[15~"}, {"F6", "\\E[17~"},
    {"F7", "\\E[18~"}, {"F8", "\\E[19~"}, {"F9", "\\E[20~"}, {"F10", "\\E[21~"},
    {"F11", "\\E[23~"}, {"F12", "\\E[24~"}, {"F13", "\\E[25~"}, {"F13", "\\E[11;2~"},
    {"F13", "\\EO2P"}, {"F14", "\\E[26~"}, {"F14", "\\E[12;2~"}, {"F14", "\\EO2Q"},
    {"F15", "\\E[28~"}, {"F15", "\\E[13;2~"}, {"F15", "\\EO2R"}, {"F16", "\\E[29~"},
    {"F16", "\\E[14;2~"}, {"F16", "\\EO2S"}, {"F17", "\\E[31~"}, {"F17", "\\E[15;2~"},
    {"F18", "\\E[32~"}, {"F18", "\\E[17;2~"}, {"F19", "\\E[33~"}, {"F19", "\\E[18;2~"},
    {"F20", "\\E[34~"}, {"F20", "\\E[19;2~"}, {"F21", "\\E[20;2~"}, {"F22", "\\E[21;2~"},
    {"F23", "\\E[23;2~"}, {"F23", "\\E[11\\^"}, {"F24", "\\E[24;2~"}, {"F24", "\\E[12\\^"},
    {"F25", "\\E[11;5~"}, {"F25", "\\EO5P"}, {"F25", "\\E[13\\^"}, {"F26", "\\E[12;5~"},
    {"F26", "\\EO5Q"}, {"F26", "\\E[14\\^"}, {"F27", "\\E[13;5~"}, {"F27", "\\EO5R"},
    {"F27", "\\E[15\\^"}, {"F28", "\\E[14;5~"}, {"F28", "\\EO5S"}, {"F28", "\\E[17\\^"},
    {"F29", "\\E[15;5~"}, {"F29", "\\E[18\\^"}, {"F30", "\\E[17;5~"}, {"F30", "\\E[19\\^"},
    {"F31", "\\E[18;5~"}, {"F31", "\\E[20\\^"}, {"F32", "\\E[19;5~"}, {"F32", "\\E[21\\^"},
    {"F33", "\\E[20;5~"}, {"F33", "\\E[23\\^"}, {"F34", "\\E[21;5~"}, {"F34", "\\E[24\\^"},
    {"F35", "\\E[23;5~"}, {"F35", "\\E[25\\^"}, {"F36", "\\E[24;5~"}, {"F36", "\\E[26\\^"},
    {"F37", "\\E[11;6~"}, {"F37", "\\EO6P"}, {"F37", "\\E[28\\^"}, {"F38", "\\E[12;6~"},
    {"F38", "\\EO6Q"}, {"F38", "\\E[29\\^"}, {"F39", "\\E[13;6~"}, {"F39", "\\EO6R"},
    {"F39", "\\E[31\\^"}, {"F40", "\\E[14;6~"}, {"F40", "\\EO6S"}, {"F40", "\\E[32\\^"},
    {"F41", "\\E[15;6~"}, {"F41", "\\E[33\\^"}, {"F42", "\\E[17;6~"}, {"F42", "\\E[34\\^"},
    {"F43", "\\E[18;6~"}, {"F43", "\\E[23@"}, {"F44", "\\E[19;6~"}, {"F44", "\\E[24@"},
    {"F45", "\\E[20;6~"}, {"F46", "\\E[21;6~"}, {"F47", "\\E[23;6~"}, {"F48", "\\E[24;6~"},
    {"HOME", "\\E[H"}, {"END", "\\E[F"}, {"HOME", "\\EOH"}, {"END", "\\EOF"}, {"INS", "\\E[2~"},
    {"DEL", "\\E[3~"}, {"PgUP", "\\E[5~"}, {"PgDn", "\\E[6~"},
};
// Here one sequence may also carry two names, and functionkey then gives both in row order: \E[A
// becomes R8,UP.
const KeyName sunterm[] = {
    {"R8", "\\E[A"}, {"UP", "\\E[A"}, {"R14", "\\E[B"}, {"DOWN", "\\E[B"}, {"R10", "\\E[D"},
    {"LEFT", "\\E[D"}, {"R12", "\\E[C"}, {"RIGHT", "\\E[C"}, {"L1", "\\E[192z"},
    {"L2", "\\E[193z"}, {"F12", "\\E[193z"}, {"L3", "\\E[194z"}, {"F13", "\\E[194z"},
    {"L4", "\\E[195z"}, {"F14", "\\E[195z"}, {"L5", "\\E[196z"}, {"HELP", "\\E[196z"},
    {"L6", "\\E[197z"}, {"DO", "\\E[197z"}, {"L7", "\\E[198z"}, {"F17", "\\E[198z"},
    {"L8", "\\E[199z"}, {"F18", "\\E[199z"}, {"L9", "\\E[200z"}, {"F19", "\\E[200z"},
    {"L10", "\\E[201z"}, {"F20", "\\E[201z"}, {"F1", "\\E[224z"}, {"F2", "\\E[225z"},
    {"F3", "\\E[226z"}, {"F4", "\\E[227z"}, {"F5", "\\E[228z"}, {"F6", "\\E[229z"},
    {"F7", "\\E[230z"}, {"F8", "\\E[231z"}, {"F9", "\\E[232z"}, {"F10", "\\E[233z"},
    {"R1", "\\E[208z"}, {"R2", "\\E[209z"}, {"R3", "\\E[210z"}, {"R4", "\\E[211z"},
    {"R5", "\\E[212z"}, {"R6", "\\E[213z"}, {"R7", "\\E[214z"}, {"R8", "\\E[215z"},
    {"R9", "\\E[216z"}, {"R10", "\\E[217z"}, {"R11", "\\E[218z"}, {"R12", "\\E[219z"},
    {"R13", "\\E[220z"}, {"R14", "\\E[221z"}, {"R15", "\\E[222z"}, {"L1", "\\E[23~"},
    {"L2", "\\E[24~"}, {"L3", "\\E[25~"}, {"L4", "\\E[26~"}, {"L5", "\\E[28~"}, {"L6", "\\E[29~"},
    {"L7", "\\E[31~"}, {"L8", "\\E[32~"}, {"L9", "\\E[33~"}, {"L10", "\\E[34~"}, {"F1", "\\E[OP"},
    {"F1xt", "\\E[11~"}, {"F2", "\\E[OQ"}, {"F2xt", "\\E[12~"}, {"F3", "\\E[OR"},
    {"F3xt", "\\E[13~"}, {"F4", "\\E[OS"}, {"F4xt", "\\E[14~"}, {"F5", "\\E[15~"},
    {"F6", "\\E[17~"}, {"F7", "\\E[18~"}, {"F8", "\\E[19~"}, {"F9", "\\E[20~"}, {"F10", "\\E[21~"},
    {"F11", "\\E[23~"}, {"F12", "\\E[24~"}, {"F13", "\\E[25~"}, {"F13x", "\\E[11;2~"},
    {"F13", "\\E[O2P"}, {"F14", "\\E[26~"}, {"F14", "\\E[12;2~"}, {"F14", "\\E[O2Q"},
    {"F15", "\\E[28~"}, {"F15", "\\E[13;2~"}, {"F15", "\\E[O2R"}, {"F16", "\\E[29~"},
    {"F16", "\\E[14;2~"}, {"F16", "\\E[O2S"}, {"F17", "\\E[31~"}, {"F17", "\\E[15;2~"},
    {"F18", "\\E[32~"}, {"F18", "\\E[17;2~"}, {"F19", "\\E[33~"}, {"F19", "\\E[18;2~"},
    {"F20", "\\E[34~"}, {"F20", "\\E[19;2~"}, {"F21", "\\E[20;2~"}, {"F22", "\\E[21;2~"},
    {"F23", "\\E[23;2~"}, {"F23", "\\E[11\\^"}, {"F24", "\\E[24;2~"}, {"F24", "\\E[12\\^"},
    {"F25", "\\E[11;5~"}, {"F25", "\\E[O5P"}, {"F25", "\\E[13\\^"}, {"F26", "\\E[12;5~"},
    {"F26", "\\E[O5Q"}, {"F26", "\\E[14\\^"}, {"F27", "\\E[13;5~"}, {"F27", "\\E[O5R"},
    {"F27", "\\E[15\\^"}, {"F28", "\\E[14;5~"}, {"F28", "\\E[O5S"}, {"F28", "\\E[17\\^"},
    {"F29", "\\E[15;5~"}, {"F29", "\\E[18\\^"}, {"F30", "\\E[17;5~"}, {"F30", "\\E[19\\^"},
    {"F31", "\\E[18;5~"}, {"F31", "\\E[20\\^"}, {"F32", "\\E[19;5~"}, {"F32", "\\E[21\\^"},
    {"F33", "\\E[20;5~"}, {"F33", "\\E[23\\^"}, {"F34", "\\E[21;5~"}, {"F34", "\\E[24\\^"},
    {"F35", "\\E[23;5~"}, {"F35", "\\E[25\\^"}, {"F36", "\\E[24;5~"}, {"F36", "\\E[26\\^"},
    {"F37", "\\E[11;6~"}, {"F37", "\\E[O6P"}, {"F37", "\\E[28\\^"}, {"F38", "\\E[12;6~"},
    {"F38", "\\E[O6Q"}, {"F38", "\\E[29\\^"}, {"F39", "\\E[13;6~"}, {"F39", "\\E[O6R"},
    {"F39", "\\E[31\\^"}, {"F40", "\\E[14;6~"}, {"F40", "\\E[O6S"}, {"F40", "\\E[32\\^"},
    {"F41", "\\E[15;6~"}, {"F41", "\\E[33\\^"}, {"F42", "\\E[17;6~"}, {"F42", "\\E[34\\^"},
    {"F43", "\\E[18;6~"}, {"F43", "\\E[23@"}, {"F44", "\\E[19;6~"}, {"F44", "\\E[24@"},
    {"F45", "\\E[20;6~"}, {"F46", "\\E[21;6~"}, {"F47", "\\E[23;6~"}, {"F48", "\\E[24;6~"},
    {"HOME", "\\E[H"}, {"END", "\\E[F"}, {"INS", "\\E[2~"}, {"DEL", "\\E[3~"},
};
// The names again come in pairs where two keys send the same bytes, as R8 and UP do with \EOA.
// These rows are searched last, so their names follow those the other tables give.
const KeyName decterm[] = {
    {"FIND", "\\E[1z"}, {"INSERT", "\\E[2z"}, {"REMOVE", "\\E[3z"}, {"SELECT", "\\E[4z"},
    {"PREV", "\\E[5z"}, {"NEXT", "\\E[6z"}, {"R8", "\\EOA"}, {"UP", "\\EOA"}, {"R14", "\\EOB"},
    {"DOWN", "\\EOB"}, {"R10", "\\EOD"}, {"LEFT", "\\EOD"}, {"R12", "\\EOC"}, {"RIGHT", "\\EOC"},
    {"PF1", "\\EOP"}, {"PF2", "\\EOQ"}, {"PF3", "\\EOR"}, {"PF4", "\\EOS"}, {"KP0", "\\EOp"},
    {"PERIOD", "\\EOn"}, {"ENTER", "\\EOM"}, {"COMMA", "\\EOl"}, {"MINUS", "\\EOm"},
    {"KP1", "\\EOq"}, {"KP2", "\\EOr"}, {"KP3", "\\EOs"}, {"KP4", "\\EOt"}, {"KP5", "\\EOu"},
    {"KP6", "\\EOv"}, {"KP7", "\\EOw"}, {"KP8", "\\EOx"}, {"KP9", "\\EOy"}, {"F1", "\\EO11~"},
    {"F2", "\\EO12~"}, {"F3", "\\EO13~"}, {"F4", "\\EO14~"}, {"F5", "\\EO15~"}, {"F6", "\\EO17~"},
    {"F7", "\\EO18~"}, {"F8", "\\EO19~"}, {"F9", "\\EO20~"}, {"F10", "\\EO21~"},
    {"F11", "\\EO23~"}, {"F12", "\\EO24~"},
};
// clang-format on
static_assert(std::size(translateTable) == NTRANSLATE && std::size(pcterminal) == NPCTERMINAL &&
              std::size(sunterm) == NSUNTERM && std::size(decterm) == NDECTERM);

// Rows hold notation, not bytes, so a row must pass through here before it is compared with
// anything a terminal sent or a binding holds.
std::string tablesequence(const KeyName &row) { return tcap_to_string(row.sequence); }

namespace {

// Takes the digits 0 to 7 only: in \28 the escape ends after the 2 and the 8 is a byte of its own.
bool isoctal(unsigned char c) { return c >= '0' && c <= '7'; }

// The tables' rows as bytes, made once, in search order.
struct NamedSequence {
    // Points into the constant tables, which live as long as the program, so nothing is copied or
    // freed.
    const char *name;
    std::string bytes;
    bool pc;   // from pcterminal
};

// Gives the same vector on each call, so references to it stay valid. The tables are constant and
// the decoded rows cannot go stale, unlike the bindings in ourkeys, which the functions below
// search afresh each time.
const std::vector<NamedSequence> &namedsequences()
{
    // A local static is built on the first call, so no other static object has to be ready before
    // it.
    static const std::vector<NamedSequence> all = [] {
        std::vector<NamedSequence> v;
        auto add = [&v](const KeyName *rows, int n, bool pc) {
            for (int i = 0; i < n; i++) v.push_back({rows[i].name, tablesequence(rows[i]), pc});
        };
        // The + 1 relies on Esc being the first row of translateTable: a row put ahead of it would
        // lose its name, and Esc would gain one. The order of these four calls is the order in
        // which functionkey lists names.
        add(translateTable + 1, NTRANSLATE - 1, false);   // Esc alone names nothing
        add(pcterminal, NPCTERMINAL, true);
        add(sunterm, NSUNTERM, false);
        add(decterm, NDECTERM, false);
        return v;
    }();
    return all;
}

}   // namespace

// Turns notation into bytes in one pass. room counts the closing NUL, so it must be at least 1; at
// most room - 1 bytes are stored, and longer text is cut without notice. Leading spaces are
// skipped, so a sequence that starts with a space needs \s. The result is the number of bytes
// stored.
int tcap_to_string(const char *text, char *out, int room)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    int n = 0;
    while (*p == ' ') p++;
    while (*p && n < room - 1) {
        unsigned c = *p++;
        if (c == '\\') {
            // A backslash with nothing after it ends the text and stores nothing.
            if (!*p) break;
            if (isoctal(*p)) {
                unsigned v = 0;
                // At most three digits are taken: \200 gives 2 * 64 = 128, the typed NUL, while
                // \1234 gives the byte 0123 followed by the character 4.
                for (int d = 0; d < 3 && isoctal(*p); d++) v = v * 8 + (*p++ - '0');
                // Three digits can reach 0777 = 511, so the value is cut to one byte.
                c = v & 0xff;
                // A zero byte would end the stored string anyway, so the conversion stops here and
                // drops the rest of the text.
                if (!c) break;
            } else {
                // \E \b \f \n \r \t \s; any other byte stands for itself.
                static const char letters[] = "Ebfnrts", meant[] = "\x1b\x7f\f\n\r\t ";
                c = *p++;
                // The position in letters picks the byte in meant, so the two strings must keep
                // the same order. The search cannot hit the NUL that ends letters, because the end
                // of the text was ruled out above.
                if (const char *l = std::strchr(letters, (int)c)) c = (unsigned char)meant[l - letters];
            }
        } else if (c == '^') {
            if (!*p) break;
            // Control characters lie 64 below their capital letter: ^H is 72 - 64 = 8 and ^[ is 91
            // - 64 = 27, the Esc byte.
            c = ((unsigned)MYtoasciiupper(*p++) - 64) & 0xff;
            if (!c) c = 0x80;   // ^@: the typed NUL
        }
        out[n++] = (char)c;
    }
    out[n] = 0;
    return n;
}

std::string tcap_to_string(const char *text)
{
    // A value is never longer than its text.
    std::vector<char> out(std::strlen(text) + 1);
    // The buffer has a place for each byte of the text and for the NUL, so this call never cuts
    // anything.
    int n = tcap_to_string(text, out.data(), (int)out.size());
    return std::string(out.data(), n);
}

// Returns nullptr for a byte that has no escape of its own; translateSequence then picks another
// form for it.
const char *encodeTerminfoChar(unsigned char c)
{
    for (const TerminfoChar &t : terminfoTable)
        if (t.ch == c) return t.text;
    return nullptr;
}

// The inverse of tcap_to_string, for showing or storing a sequence as text. The table is asked
// first, so that Esc, tab and line ends get their letter escapes rather than the ^ form. A space
// becomes \s and thus survives the skipping of leading spaces when the text is read again.
std::string translateSequence(const char *bytes)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes); *p; p++) {
        if (const char *e = encodeTerminfoChar(*p)) {
            out += e;
        } else if (*p == '=') {
            // Not in terminfoTable, yet read back correctly, since an escaped = stands for itself.
            out += "\\=";
        } else if (*p < 0x20) {
            out += '^';
            // The byte 1 becomes ^A, as 1 + 64 = 65.
            out += (char)(*p + 64);
        } else if (*p < 0x7f) {
            out += (char)*p;
        } else {
            // Room for the backslash, three digits and the NUL. Bytes from 0x80 to 0xff always
            // take exactly three octal digits, 200 to 377, so a digit that follows in the text
            // cannot be read as part of the escape.
            char oct[5];
            std::snprintf(oct, sizeof oct, "\\%o", *p);
            out += oct;
        }
    }
    return out;
}

// For display only: Esc [ A becomes ^[[A, and since a caret in the input is copied unchanged, the
// text cannot be turned back into bytes with certainty. The caller must give out two places for
// each byte and one for the NUL, as complain does in the key decoder.
void basicDecode(const char *bytes, char *out)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes); *p; p++) {
        if (*p < 0x20 || *p == 0x7f) {
            *out++ = '^';
            *out++ = (char)(*p + 64);
        } else {
            *out++ = (char)*p;
        }
    }
    *out = 0;
}

// Stops at the first NUL in bytes, as the other form does.
std::string basicDecode(const std::string &bytes)
{
    std::vector<char> out(2 * bytes.size() + 1);
    basicDecode(bytes.c_str(), out.data());
    return out.data();
}

// Collects the names of all table rows whose bytes match exactly, joined by commas, or gives an
// empty string when none does. When the first match comes from pcterminal, the text opens with a
// brace: \E[25~ gives {F13,L3, the second F13 row being skipped because that name is there
// already.
std::string functionkey(const char *bytes)
{
    std::string out;
    for (const NamedSequence &s : namedsequences()) {
        if (s.bytes != bytes || containsnocase(out, s.name)) continue;
        if (out.empty()) {
            if (s.pc) out = "{";
        } else {
            out += ',';
        }
        out += s.name;
    }
    return out;
}

// Searches in slot order, so for a sequence bound twice it finds the first slot, the same one
// whose keycode getkey runs. When it returns 0, keycode is left as it was.
int isInOurkeys(const char *bytes, int &keycode)
{
    for (int i = 0; i < MAXKEYS; i++)
        if (std::strcmp(keysequence(i), bytes) == 0) {
            keycode = ourkeys[i].keycode;
            return 1;
        }
    return 0;
}

// Counts slots, not different sequences: an exact match counts as well, and a sequence bound in
// two slots counts twice. Empty bytes begin everything and give MAXKEYS.
int isLeadseqOurkeys(const char *bytes)
{
    size_t n = std::strlen(bytes);
    int count = 0;
    for (int i = 0; i < MAXKEYS; i++)
        if (std::strncmp(keysequence(i), bytes, n) == 0) count++;
    return count;
}

// A key that is exactly a binding, and the only binding it begins.
static bool wholekey(const std::string &key)
{
    int kc = 0;
    // A count of 1 together with an exact match means that no longer binding starts with this key,
    // so no further byte could belong to it. A keycode of 0 does not count as a binding here.
    return isLeadseqOurkeys(key.c_str()) == 1 && isInOurkeys(key.c_str(), kc) && kc != 0;
}

// Splits a run of bytes into keys, at most max of them, and drops what is left after that. The
// order of the tests matters: cur + c is tried before c is taken as the start of a new key, so
// that a binding such as Esc Tab stays together even when Tab is a binding too.
std::vector<std::string> buildTokenList(const char *bytes, int max)
{
    std::vector<std::string> keys;
    std::string cur;
    for (const char *p = bytes; *p && (int)keys.size() < max; p++) {
        const char c = *p;
        if (cur.empty()) {
            cur = c;
        } else if (wholekey(cur)) {
            // cur was complete before this byte came, so c can only begin the next key.
            keys.push_back(cur);
            cur = c;
        } else if (wholekey(cur + c)) {
            keys.push_back(cur + c);
            // Pushed with its last byte, so the next byte starts afresh.
            cur.clear();
        } else if (isLeadseqOurkeys(std::string(1, c).c_str()) > 0) {
            // Some binding starts with c and cur + c is no whole key, so what was collected ends
            // here, be it plain text or an unbound sequence.
            keys.push_back(cur);
            cur = c;
        } else {
            cur += c;   // plain text stays one key
        }
    }
    // The last key has no following byte to push it, so it is added here, unless the list is full.
    if (!cur.empty() && (int)keys.size() < max) keys.push_back(cur);
    return keys;
}

// The name candidates of one key, in the order they are tried: the name of
// the first key of the keycode it runs, the tables' names, its bytes made
// readable.
static std::vector<std::string> candidates(const std::string &key)
{
    std::vector<std::string> c;
    int kc = 0;
    // An unbound key puts an empty string here, which identifykeys passes over.
    c.push_back(isInOurkeys(key.c_str(), kc) ? identifytutorkey(kc) : "");
    c.push_back(functionkey(key.c_str()));
    // Never empty for a key from buildTokenList, so there is always something to fall back on.
    c.push_back(basicDecode(key));
    return c;
}

// The names of the keys of bytes; once, each name is given only when the
// text does not hold it yet. commaalways puts a comma before every name but
// the first, else only where the text does not end in one already.
static std::string identifykeys(const char *bytes, bool once, bool commaalways)
{
    std::string text;
    bool first = true;
    for (const std::string &key : buildTokenList(bytes, MAXLN)) {
        // Without commaalways, a comma already at the end serves as the separator, whether it is
        // the name of the comma key or was left by a key whose names were all skipped.
        if (!first && (commaalways || (!text.empty() && text.back() != ','))) text += ',';
        first = false;
        for (const std::string &name : candidates(key)) {
            // The search is for a part of the text, so once F12 is there, F1 counts as held too
            // and the key's next candidate is tried.
            if (name.empty() || (once && text.find(name) != std::string::npos)) continue;
            text += name;
            break;
        }
    }
    return text;
}

// The names are built only for the last two methods. With empty bytes these give an empty string
// without the prefix, while raw and notation still give the prefix alone; an unknown method gives
// an empty string.
std::string printseq(const char *prefix, const char *bytes, int method)
{
    switch (method) {
    case SHOW_RAW:
        return std::string(prefix) + bytes;
    case SHOW_NOTATION:
        return prefix + translateSequence(bytes);
    case SHOW_NAMESONCE:
    case SHOW_NAMES:
        if (!*bytes) return "";
        return prefix + identifykeys(bytes, method == SHOW_NAMESONCE, false);
    default:
        return "";
    }
}

// Names each key, repeated ones too, with a comma before each but the first, even after the comma
// key itself.
std::string decodeStrToKeys(const char *bytes) { return identifykeys(bytes, false, true); }

}   // namespace qx
