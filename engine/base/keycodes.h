// Keycodes: the integer that names everything a key can do. The numbers are
// stored in rc, key-map and dump files, so they never change.
#pragma once

#include <iterator>

namespace qx {

// Which pass of the key loop takes a keycode: handled before dispatch, one
// of the three dispatch stages, or nothing at all. Only in the ENTER column:
// plain, ENTER leaves the code as it is and stage 1 runs the plain command,
// which reads the ENTER flag itself or ignores it.
enum class Stage { pre, one, two, three, none, plain };

// 0 .. 255 are characters; FIRSTCOMMAND .. LASTCOMMAND built-in commands
// (only the numbers listed below); a command that ends the "ENTER:" prompt
// arrives as command + ENTERFORM; MACROKEY + n runs macro n; -1 ends a
// command pipe.
//
// One row per command: its name, its number, the stage that takes it and
// the stage that takes its ENTER form (none: ENTER before it does nothing).
// The rows stay in number order. A new command is a row here and more:
// docs/design.md, "Adding a command", names every file it touches.
// clang-format off
#define QX_COMMANDS(X) \
    X(KC_TAB,             1001,  two,   two)   \
    X(KC_RETURN,          1002,  two,   none)  \
    X(KC_BACKTAB,         1003,  two,   none)  \
    X(KC_UP,              1004,  two,   none)  \
    X(KC_DOWN,            1005,  two,   none)  \
    X(KC_LEFT,            1006,  two,   none)  \
    X(KC_RIGHT,           1007,  two,   none)  \
    X(KC_SCREENTOP,       1008,  three, none)  \
    X(KC_INSERTLINE,      1009,  two,   none)  \
    X(KC_DELETELINE,      1010,  two,   two)   \
    X(KC_DELCHAR,         1011,  two,   none)  \
    X(KC_INSERTMODE,      1012,  three, none)  \
    X(KC_SEARCHFWD,       1013,  two,   two)   \
    X(KC_SEARCHREV,       1014,  two,   two)   \
    X(KC_ENTERARG,        1015,  pre,   none)  \
    X(KC_PAGEDOWN,        1016,  two,   two)   \
    X(KC_SCROLLFWD,       1017,  two,   two)   \
    X(KC_FILETOP,         1018,  three, three) \
    X(KC_SCROLLBACK,      1019,  two,   two)   \
    X(KC_PAGEUP,          1020,  two,   two)   \
    X(KC_KILLTOEND,       1021,  two,   two)   \
    X(KC_MACRORUN,        1022,  one,   plain) \
    X(KC_COPYLINE,        1023,  two,   three) \
    X(KC_PASTELINE,       1024,  three, three) \
    X(KC_SAVESUSPEND,     1026,  three, none)  \
    X(KC_DIRINJECT,       1027,  three, none)  \
    X(KC_OPEN,            1028,  three, three) \
    X(KC_INJECT,          1029,  three, three) \
    X(KC_SPLITLINE,       1031,  two,   none)  \
    X(KC_SAVE,            1032,  three, three) \
    X(KC_LITERAL,         1033,  three, none)  \
    X(KC_SUSPEND,         1034,  three, none)  \
    X(KC_PROMPTWORD,      1035,  none,  none)  \
    X(KC_KILLTONOTEPAD,   1036,  two,   two)   \
    X(KC_SETTABS,         1037,  three, none)  \
    X(KC_STATUSLINE,      1038,  three, none)  \
    X(KC_AUTOINDENT,      1039,  three, none)  \
    X(KC_JUSTIFY,         1040,  two,   none)  \
    X(KC_MACRORECORD,     1041,  one,   plain) \
    X(KC_SHELL,           1042,  three, three) \
    X(KC_TEXTMANUAL,      1043,  three, none)  \
    X(KC_WORDWRAP,        1044,  three, none)  \
    X(KC_NEXTFILE,        1048,  two,   two)   \
    X(KC_SAVECLOSE,       1049,  three, three) \
    X(KC_HIGHBIT,         1050,  three, none)  \
    X(KC_SETDETAB,        1051,  three, none)  \
    X(KC_HIGHSTRIP,       1052,  three, none)  \
    X(KC_INFO,            1053,  three, none)  \
    X(KC_FOLDCASE,        1054,  three, none)  \
    X(KC_CLOSE,           1055,  three, none)  \
    X(KC_QUIT,            1080,  three, none)  \
    X(KC_LOWERCHAR,       1081,  two,   none)  \
    X(KC_LOWERWORD,       1082,  two,   none)  \
    X(KC_UPPERCHAR,       1083,  two,   none)  \
    X(KC_UPPERWORD,       1084,  two,   none)  \
    X(KC_NOOP,            1085,  none,  none)  \
    X(KC_SAVECOPY,        1086,  three, three) \
    X(KC_GOTOLINE,        1087,  three, three) \
    X(KC_MENU,            1088,  pre,   none)  \
    X(KC_FIND,            1089,  one,   one)   \
    X(KC_CENTER,          1090,  two,   none)  \
    X(KC_DUPTONOTEPAD,    1091,  three, three) \
    X(KC_ERASENOTEPAD,    1092,  three, none)  \
    X(KC_NEWFILE,         1093,  three, none)  \
    X(KC_BRIEFMANUAL,     1094,  three, none)  \
    X(KC_MACROREPEAT,     1095,  one,   plain) \
    X(KC_BOXDRAW,         1096,  three, none)  \
    X(KC_EXPORTIMPORT,    1098,  three, none)  \
    X(KC_RENAME,          1099,  three, none)  \
    X(KC_FILLREGX,        1100,  three, none)  \
    X(KC_PASTEREGX,       1101,  three, none)  \
    X(KC_APPENDREGX,      1102,  three, none)  \
    X(KC_KILLREGX,        1103,  three, none)  \
    X(KC_ERASELINES,      1104,  three, none)  \
    X(KC_END,             1105,  three, none)  \
    X(KC_HOME,            1106,  three, none)  \
    X(KC_WRITEDUMPKEY,    1108,  three, none)  \
    X(KC_WINDOWRESIZE,    1109,  three, none)  \
    X(KC_REPLACE,         1110,  two,   none)  \
    X(KC_READKEYMAP,      1111,  three, none)  \
    X(KC_SCREENBOTTOM,    1112,  three, none)  \
    X(KC_FILEEND,         1113,  three, none)  \
    X(KC_PASTEBLOCK,      1114,  three, none)  \
    X(KC_MOVEBLOCK,       1116,  three, none)  \
    X(KC_COPYBLOCK,       1118,  three, none)  \
    X(KC_CLEARLINE,       1120,  two,   none)  \
    X(KC_PREVFILE,        1121,  two,   two)   \
    X(KC_EXECINFORM,      1122,  three, three) \
    X(KC_ACCENT,          1123,  three, none)  \
    X(KC_MARKBLOCK,       1124,  three, none)  \
    X(KC_REVEALBLOCK,     1125,  three, none)  \
    X(KC_SWAPMARK,        1126,  three, none)  \
    X(KC_WRITEMACROKEY,   1127,  three, none)  \
    X(KC_CAPITALIZE,      1128,  two,   none)  \
    X(KC_NEXTWORD,        1129,  two,   none)  \
    X(KC_PREVWORD,        1130,  two,   none)  \
    X(KC_COLORSETUP,      1131,  three, none)  \
    X(KC_CHARTRANSPOSE,   1132,  three, none)  \
    X(KC_LINETRANSPOSE,   1133,  three, none)  \
    X(KC_WORDERASE,       1134,  two,   none)  \
    X(KC_PRINT,           1135,  three, none)  \
    X(KC_ASCIISTATUS,     1136,  three, none)  \
    X(KC_PRINTER,         1137,  three, none)  \
    X(KC_REPEATCOUNT,     1138,  three, none)  \
    X(KC_RECOVERLINES,    1139,  three, none)  \
    X(KC_MEMORYPURGE,     1140,  three, none)  \
    X(KC_BACKUPMODES,     1141,  one,   plain) \
    X(KC_EMACSKEYS,       1142,  three, none)  \
    X(KC_WORDSTARKEYS,    1143,  three, none)  \
    X(KC_WORDPERFECTKEYS, 1144,  three, none)  \
    X(KC_NEWLINE,         1145,  two,   none)  \
    X(KC_KEYTUTOR,        1147,  pre,   none)  \
    X(KC_MOUSE,           1148,  one,   plain) \
    X(KC_MOUSEREPLY_t,    1149,  one,   plain) \
    X(KC_MOUSEREPLY_T,    1150,  one,   plain) \
    X(KC_MOUSEON,         1151,  one,   plain) \
    X(KC_MOUSEOFF,        1152,  one,   plain) \
    X(KC_TOINT,           1153,  one,   plain) \
    X(KC_FINDWINDOW,      1156,  two,   none)  \
    X(KC_SEARCHFWDLINE,   1157,  two,   two)   \
    X(KC_SEARCHREVLINE,   1158,  two,   two)   \
    X(KC_ZEROCHAR,        1159,  two,   none)  \
    X(KC_TODOUBLE,        1160,  one,   plain) \
    X(KC_MATHFORMAT,      1161,  one,   plain) \
    X(KC_CALCULATE,       1162,  one,   plain) \
    X(KC_SETBOOKMARK,     1164,  three, none)  \
    X(KC_GOTOBOOKMARK,    1165,  three, none)  \
    X(KC_FOCUS,           1166,  two,   none)  \
    X(KC_RESIZE,          1168,  three, none)  \
    X(KC_EXECQUIET,       1169,  three, three) \
    X(KC_RELOAD,          1170,  three, none)  \
    X(KC_MACROTOOLS,      1171,  three, none)  \
    X(KC_HEXTODEC,        1172,  one,   plain) \
    X(KC_OCTTODEC,        1173,  one,   plain) \
    X(KC_HANGINGINDENT,   1174,  three, none)  \
    X(KC_HTMLMANUAL,      1175,  three, none)  \
    X(KC_SETBROWSER,      1176,  three, none)  \
    X(KC_PIPEINJECT,      1177,  three, none)  \
    X(KC_MENUBOXSET,      1178,  three, none)  \
    X(KC_TRAILINGSPACE,   1179,  three, none)  \
    X(KC_SHOWKEY,         1180,  pre,   none)  \
    X(KC_CREATEFOLDER,    1181,  three, none)  \
    X(KC_KEYCONFLICT,     1184,  three, none)  \
    X(KC_BACKSPACE,       1185,  three, none)  \
    X(KC_NEKEYS,          1186,  three, none)  \
    X(KC_QXKEYS,          1187,  three, none)  \
    X(KC_MOUSEHILITE,     1188,  one,   plain) \
    X(KC_KILLTOSTART,     1189,  two,   none)  \
    X(KC_PASTEMODE,       1190,  one,   plain) \
    X(KC_PASTESTART,      1191,  one,   plain) \
    X(KC_PASTEEND,        1192,  one,   plain) \
    X(KC_BOOKMARKS,       1193,  three, none)  \
    X(KC_TABSETUP,        1194,  three, none)  \
    X(KC_BANNERERRORS,    1195,  three, none)  \
    X(KC_MATHHELP,        1196,  pre,   none)  \
    X(KC_MACROSAVE,       15000, three, none)
// clang-format on

#define QX_KEYCODE(name, code, stage, enter) constexpr int name = code;
QX_COMMANDS(QX_KEYCODE)
#undef QX_KEYCODE

constexpr int ENTERFORM = 5000;
constexpr int MACROKEY = KC_MACROSAVE;   // macro key n is MACROKEY + n
constexpr int PIPEEND = -1;
// The span of the built-in commands; KC_MACROSAVE lies apart.
constexpr int FIRSTCOMMAND = KC_TAB, LASTCOMMAND = KC_MATHHELP;

struct KeycodeInfo {
    int code;
    const char *name;
    Stage stage;   // the stage that takes the code
    Stage enter;   // the stage that takes its ENTER form
};

#define QX_KEYCODEROW(name, code, stage, enter) {name, #name, Stage::stage, Stage::enter},
inline constexpr KeycodeInfo keycodes[] = {QX_COMMANDS(QX_KEYCODEROW)};
#undef QX_KEYCODEROW
inline constexpr int nkeycodes = (int)std::size(keycodes);

// The index of a command code's row; -1 when the code names no command.
constexpr int keycodeindex(int code)
{
    int lo = 0, hi = nkeycodes - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (keycodes[mid].code == code) return mid;
        if (keycodes[mid].code < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

// The row of a command code; NULL when the code names no command.
constexpr const KeycodeInfo *keycodeinfo(int code)
{
    int i = keycodeindex(code);
    return i < 0 ? nullptr : &keycodes[i];
}

// Whether code is command + ENTERFORM for a number in the commands' span,
// whether that ENTER form has a stage or not.
constexpr bool isenterform(int code)
{
    return code >= FIRSTCOMMAND + ENTERFORM && code <= LASTCOMMAND + ENTERFORM;
}

// Whether ENTER leaves the command code as it is.
constexpr bool keepsplain(int code)
{
    int i = keycodeindex(code);
    return i >= 0 && keycodes[i].enter == Stage::plain;
}

// The stage that takes a command code or an ENTER form; none for every
// other code (the macro keys are the key loop's to tell).
constexpr Stage stageof(int code)
{
    if (isenterform(code)) {
        int i = keycodeindex(code - ENTERFORM);
        return i >= 0 && keycodes[i].enter != Stage::plain ? keycodes[i].enter : Stage::none;
    }
    int i = keycodeindex(code);
    return i >= 0 ? keycodes[i].stage : Stage::none;
}

// Whether a stage is one of the three that run a handler.
constexpr bool isdispatchstage(Stage s) { return s == Stage::one || s == Stage::two || s == Stage::three; }

}  // namespace qx
