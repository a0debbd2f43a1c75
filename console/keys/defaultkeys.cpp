// The compiled-in key bindings every run starts from: which bytes run which
// keycode, slot by slot. Slot order matters: the lowest slot of a keycode is
// its first key, the one whose name the displays show.
#include "console/keys/defaultkeys.h"

#include <cstddef>
#include <iterator>

#include "console/keys/keytable.h"
#include "engine/base/keycodes.h"

namespace qx {

namespace {

// Bytes are written in octal; each comment shows the key in key notation and
// its name (in parentheses the key a terminal sends it for, when the name
// tables give none). 1182 and 1183 have keys but no command: the keys do
// nothing.
constexpr KeyBinding bound[] = {
    {KC_MENU, "\037"},                  //   0  '^_'
    {KC_TAB, "\011"},                   //   1  '\t'  Tab
    {KC_BACKTAB, "\033\011"},           //   2  '\E\t'  Alt-Tab
    {KC_RETURN, "\015"},                //   3  '\r'
    {KC_NEWLINE, "\012"},               //   4  '\n'
    {KC_INSERTLINE, "\016"},            //   5  '^N'
    {KC_DELETELINE, "\004"},            //   6  '^D'
    {KC_GOTOBOOKMARK, "\002"},          //   7  '^B'
    {KC_ACCENT, "\034"},                //   8  '^\'
    {KC_LITERAL, "\030"},               //   9  '^X'
    {KC_FIND, "\006"},                  //  10  '^F'
    {KC_REPLACE, "\010"},               //  11  '^H'  ^H
    {KC_JUSTIFY, "\020"},               //  12  '^P'
    {KC_NEXTFILE, "\014"},              //  13  '\f'
    {KC_ZEROCHAR, "\200"},              //  14  '\200'  ^@
    {KC_SUSPEND, "\025\025"},           //  15  '^U^U'
    {KC_NOOP, "\032"},                  //  16  '^Z'
    {KC_NOOP, "\377"},                  //  17  '\377'
    {KC_MENU, "\033OE"},                //  18  '\EOE'  KP_Begin
    {KC_MENU, "\033[E"},                //  19  '\E[E'
    {KC_ENTERARG, "\033[24~"},          //  20  '\E[24~'  F12,L2
    {KC_ENTERARG, "\033OM"},            //  21  '\EOM'  ENTER
    {KC_ENTERARG, "\033\033"},          //  22  '\E\E'
    {KC_NEXTWORD, "\033[1;5C"},         //  23  '\E[1;5C'  ^Right
    {KC_PREVWORD, "\033[1;5D"},         //  24  '\E[1;5D'  ^Left
    {KC_UP, "\033OA"},                  //  25  '\EOA'  Up,R8
    {KC_DOWN, "\033OB"},                //  26  '\EOB'  Down,R14
    {KC_LEFT, "\033OD"},                //  27  '\EOD'  Left,R10
    {KC_RIGHT, "\033OC"},               //  28  '\EOC'  Right,R12
    {KC_END, "\033OF"},                 //  29  '\EOF'  End
    {KC_END, "\033[1;3C"},              //  30  '\E[1;3C'
    {KC_END, "\033[220z"},              //  31  '\E[220z'  R13
    {KC_HOME, "\033OH"},                //  32  '\EOH'  Home
    {KC_HOME, "\033[1;3D"},             //  33  '\E[1;3D'
    {KC_HOME, "\033[214z"},             //  34  '\E[214z'  R7
    {KC_FILETOP, "\033[1;5H"},          //  35  '\E[1;5H'  ^Home
    {KC_FILEEND, "\033[1;5F"},          //  36  '\E[1;5F'  ^End
    {KC_SCREENTOP, "\033[1;3H"},        //  37  '\E[1;3H'  Alt-Home
    {KC_SCREENBOTTOM, "\033[1;3F"},     //  38  '\E[1;3F'  Alt-End
    {KC_SCROLLFWD, "\033[1;5B"},        //  39  '\E[1;5B'  ^Down
    {KC_SCROLLBACK, "\033[1;5A"},       //  40  '\E[1;5A'  ^Up
    {KC_PAGEDOWN, "\033[6~"},           //  41  '\E[6~'  PageDn,PgDn
    {KC_PAGEDOWN, "\033[222z"},         //  42  '\E[222z'  R15
    {KC_PAGEUP, "\033[5~"},             //  43  '\E[5~'  PageUp,PgUP
    {KC_PAGEUP, "\033[216z"},           //  44  '\E[216z'  R9
    {KC_DELCHAR, "\033[3~"},            //  45  '\E[3~'  Delete
    {KC_DELCHAR, "\033[3z"},            //  46  '\E[3z'  REMOVE
    {KC_INSERTMODE, "\033[2~"},         //  47  '\E[2~'  Insert
    {KC_INSERTMODE, "\033[2z"},         //  48  '\E[2z'  INSERT
    {KC_BACKSPACE, "\177"},             //  49  '\b'  BackSp
    {KC_COPYLINE, "\033[20~"},          //  50  '\E[20~'  F9
    {KC_COPYLINE, "\033[232z"},         //  51  '\E[232z'  F9
    {KC_PASTELINE, "\033[21~"},         //  52  '\E[21~'  F10
    {KC_PASTELINE, "\033[233z"},        //  53  '\E[233z'  F10
    {KC_WORDERASE, "\033[3;5~"},        //  54  '\E[3;5~'  ^Delete
    {KC_WORDERASE, "\033[3z"},          //  55  '\E[3z'  REMOVE
    {KC_SEARCHFWD, "\033[15~"},         //  56  '\E[15~'  F5
    {KC_SEARCHFWD, "\007"},             //  57  '^G'
    {KC_SEARCHFWD, "\033[228z"},        //  58  '\E[228z'  F5
    {KC_SEARCHREV, "\033[17~"},         //  59  '\E[17~'  F6
    {KC_SEARCHREV, "\033g"},            //  60  '\Eg'
    {KC_SEARCHREV, "\033[229z"},        //  61  '\E[229z'  F6
    {KC_REPLACE, "\033[15;5~"},         //  62  '\E[15;5~'  ^F5,F29
    {KC_MACRORECORD, "\033[19~"},       //  63  '\E[19~'  F8
    {KC_MACRORECORD, "\033[231z"},      //  64  '\E[231z'  F8
    {KC_MACRORUN, "\033[18~"},          //  65  '\E[18~'  F7
    {KC_MACRORUN, "\033[230z"},         //  66  '\E[230z'  F7
    {KC_FILLREGX, "\033[23~"},          //  67  '\E[23~'  F11,L1
    {KC_MOUSEREPLY_t, "\033[t"},        //  68  '\E[t'
    {KC_MOUSEREPLY_T, "\033[T"},        //  69  '\E[T'
    {KC_MOUSE, "\033[M"},               //  70  '\E[M'
    {KC_QUIT, "\033x"},                 //  71  '\Ex'  Alt-x
    {KC_PASTESTART, "\033[200~"},       //  72  '\E[200~'
    {KC_PASTEEND, "\033[201~"},         //  73  '\E[201~'
    {KC_KEYTUTOR, "\017h"},             //  74  '^Oh'
    {KC_HEXTODEC, "\017H"},             //  75  '^OH'
    {KC_OCTTODEC, "\017O"},             //  76  '^OO'
    {KC_GOTOLINE, "\017\007"},          //  77  '^O^G'
    {KC_FOCUS, "\017p"},                //  78  '^Op'
    {KC_ERASELINES, "\017\031"},        //  79  '^O^Y'
    {KC_SPLITLINE, "\017\016"},         //  80  '^O^N'
    {KC_RECOVERLINES, "\017&"},         //  81  '^O&'
    {KC_MEMORYPURGE, "\017X"},          //  82  '^OX'
    {KC_CENTER, "\017c"},               //  83  '^Oc'
    {KC_CHARTRANSPOSE, "\017t"},        //  84  '^Ot'
    {KC_LINETRANSPOSE, "\017T"},        //  85  '^OT'
    {KC_SEARCHFWD, "\017f"},            //  86  '^Of'
    {KC_SEARCHREV, "\017b"},            //  87  '^Ob'
    {KC_MACRORECORD, "\017r"},          //  88  '^Or'
    {KC_MACRORUN, "\017m"},             //  89  '^Om'
    {KC_MACROREPEAT, "\017\012"},       //  90  '^O\n'
    {KC_WRITEMACROKEY, "\0170"},        //  91  '^O0'
    {KC_WRITEDUMPKEY, "\017+"},         //  92  '^O+'
    {KC_READKEYMAP, "\017@"},           //  93  '^O@'
    {KC_ERASENOTEPAD, "\017\030"},      //  94  '^O^X'
    {KC_DUPTONOTEPAD, "\017\001"},      //  95  '^O^A'
    {KC_KILLTONOTEPAD, "\017\015"},     //  96  '^O\r'
    {KC_FILLREGX, "\017\003"},          //  97  '^O^C'
    {KC_PASTEREGX, "\017\026"},         //  98  '^O^V'
    {KC_KILLREGX, "\017\032"},          //  99  '^O^Z'
    {KC_APPENDREGX, "\017\020"},        // 100  '^O^P'
    {KC_PROMPTWORD, "\033[21;5~"},      // 101  '\E[21;5~'  ^F10,F34
    {KC_TOINT, "\017i"},                // 102  '^Oi'
    {KC_TABSETUP, "\017\024"},          // 103  '^O^T'
    {KC_TEXTMANUAL, "\017\010"},        // 104  '^O^H'
    {KC_AUTOINDENT, "\017\011"},        // 105  '^O\t'
    {KC_HANGINGINDENT, "\017\025"},     // 106  '^O^U'
    {KC_WORDWRAP, "\017\027"},          // 107  '^O^W'
    {KC_FOLDCASE, "\017\006"},          // 108  '^O^F'
    {KC_ASCIISTATUS, "\017a"},          // 109  '^Oa'
    {KC_SEARCHFWDLINE, "\017F"},        // 110  '^OF'
    {KC_SEARCHREVLINE, "\017B"},        // 111  '^OB'
    {KC_TODOUBLE, "\017j"},             // 112  '^Oj'
    {KC_MATHFORMAT, "\017M"},           // 113  '^OM'
    {KC_ZEROCHAR, "\017z"},             // 114  '^Oz'
    {KC_CALCULATE, "\017k"},            // 115  '^Ok'
    {KC_PRINTER, "\017P"},              // 116  '^OP'
    {KC_LOWERCHAR, "\017l"},            // 117  '^Ol'
    {KC_LOWERWORD, "\017L"},            // 118  '^OL'
    {KC_UPPERCHAR, "\017u"},            // 119  '^Ou'
    {KC_UPPERWORD, "\017U"},            // 120  '^OU'
    {KC_CAPITALIZE, "\017C"},           // 121  '^OC'
    {KC_SHELL, "\017\022"},             // 122  '^O^R'
    {KC_EXECINFORM, "\017R"},           // 123  '^OR'
    {KC_EXECQUIET, "\017\021"},         // 124  '^O^Q'
    {KC_KILLTOSTART, "\017\005"},       // 125  '^O^E'
    {KC_KILLTOEND, "\017\013"},         // 126  '^O^K'
    {KC_CLEARLINE, "\021\031"},         // 127  '^Q^Y'
    {KC_SETBOOKMARK, "\021\002"},       // 128  '^Q^B'
    {KC_REPEATCOUNT, "\021\021"},       // 129  '^Q^Q'
    {KC_SHOWKEY, "\021k"},              // 130  '^Qk'
    {KC_MARKBLOCK, "\021\015"},         // 131  '^Q\r'
    {KC_SWAPMARK, "\021\023"},          // 132  '^Q^S'
    {KC_HIGHBIT, "\021\005"},           // 133  '^Q^E'
    {KC_PIPEINJECT, "\021\020"},        // 134  '^Q^P'
    {KC_MATHHELP, "\021\001"},          // 135  '^Q^A'
    {KC_COPYLINE, "\013\003"},          // 136  '^K^C'
    {KC_PASTELINE, "\013\026"},         // 137  '^K^V'
    {KC_EMACSKEYS, "\013em"},           // 138  '^Kem'
    {KC_WORDSTARKEYS, "\013ws"},        // 139  '^Kws'
    {KC_WORDPERFECTKEYS, "\013wp"},     // 140  '^Kwp'
    {KC_NEKEYS, "\013ne"},              // 141  '^Kne'
    {KC_QXKEYS, "\013d"},               // 142  '^Kd'
    {KC_REVEALBLOCK, "\013s"},          // 143  '^Ks'
    {KC_COPYBLOCK, "\013c"},            // 144  '^Kc'
    {KC_MOVEBLOCK, "\013m"},            // 145  '^Km'
    {KC_PASTEBLOCK, "\013p"},           // 146  '^Kp'
    {KC_EXPORTIMPORT, "\013\024"},      // 147  '^K^T'
    {KC_OPEN, "\013\014"},              // 148  '^K\f'
    {KC_QUIT, "\013\032"},              // 149  '^K^Z'
    {KC_SAVESUSPEND, "\013\030"},       // 150  '^K^X'
    {KC_SAVECLOSE, "\013\004"},         // 151  '^K^D'
    {KC_SAVE, "\013\023"},              // 152  '^K^S'
    {KC_SAVECOPY, "\013\027"},          // 153  '^K^W'
    {KC_RENAME, "\013\016"},            // 154  '^K^N'
    {KC_NEWFILE, "\013\025"},           // 155  '^K^U'
    {KC_RELOAD, "\013\005"},            // 156  '^K^E'
    {KC_INJECT, "\013\022"},            // 157  '^K^R'
    {KC_DIRINJECT, "\013\006"},         // 158  '^K^F'
    {1182, "\013C"},                    // 159  '^KC'
    {1183, "\013R"},                    // 160  '^KR'
    {KC_CREATEFOLDER, "\013\007"},      // 161  '^K^G'
    {KC_CLOSE, "\013\021"},             // 162  '^K^Q'
    {KC_FINDWINDOW, "\013\001"},        // 163  '^K^A'
    {KC_PRINT, "\013\020"},             // 164  '^K^P'
    // The same keys as other terminals send them: xterm in its normal
    // cursor mode, tmux, screen and the Linux console, rxvt; and the
    // Linux console's F5.
    {KC_HOME, "\033[H"},                // 165  '\E[H'  Home
    {KC_END, "\033[F"},                 // 166  '\E[F'  END
    {KC_HOME, "\033[1~"},               // 167  '\E[1~'
    {KC_END, "\033[4~"},                // 168  '\E[4~'
    {KC_HOME, "\033[7~"},               // 169  '\E[7~'
    {KC_END, "\033[8~"},                // 170  '\E[8~'
    {KC_UP, "\033[A"},                  // 171  '\E[A'  R8,UP
    {KC_DOWN, "\033[B"},                // 172  '\E[B'  R14,DOWN
    {KC_LEFT, "\033[D"},                // 173  '\E[D'  R10,LEFT
    {KC_RIGHT, "\033[C"},               // 174  '\E[C'  R12,RIGHT
    {KC_BACKTAB, "\033[Z"},             // 175  '\E[Z'  (Shift-Tab)
    {KC_SEARCHFWD, "\033[[E"},          // 176  '\E[[E'  (F5)
    {KC_MENU, "\033[G"},                // 177  '\E[G'  (KP_Begin)
    {KC_MENU, "\033Ou"},                // 178  '\EOu'  KP5
    {KC_SCROLLBACK, "\033Oa"},          // 179  '\EOa'  (^Up)
    {KC_SCROLLFWD, "\033Ob"},           // 180  '\EOb'  (^Down)
    {KC_NEXTWORD, "\033Oc"},            // 181  '\EOc'  (^Right)
    {KC_PREVWORD, "\033Od"},            // 182  '\EOd'  (^Left)
    {KC_FILETOP, "\033[7^"},            // 183  '\E[7\^'  (^Home)
    {KC_FILEEND, "\033[8^"},            // 184  '\E[8\^'  (^End)
    {KC_WORDERASE, "\033[3^"},          // 185  '\E[3\^'  (^Delete)
    {KC_REPLACE, "\033[15^"},           // 186  '\E[15\^'  (^F5)
    {KC_PROMPTWORD, "\033[21^"},        // 187  '\E[21\^'  (^F10)
};

static_assert(std::size(bound) == NBOUNDKEYS);

// The slots after the bindings are free, and so is the record after the
// last slot.
constexpr std::array<KeyBinding, NDEFAULTKEYS> withfreeslots()
{
    std::array<KeyBinding, NDEFAULTKEYS> all{};
    for (KeyBinding &k : all) k = {-1, ""};
    for (std::size_t i = 0; i < std::size(bound); i++) all[i] = bound[i];
    return all;
}

}  // namespace

constinit const std::array<KeyBinding, NDEFAULTKEYS> ourkeysLINUX = withfreeslots();

}  // namespace qx
