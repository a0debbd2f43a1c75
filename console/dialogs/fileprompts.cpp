// File-name and folder prompts, the current folder and canonical paths.
#include "console/dialogs/fileprompts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/dialogs/browser.h"
#include "console/dialogs/helpboxes.h"
#include "console/dialogs/promptinput.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/statusrow.h"
#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/utilities.h"
#include "engine/text/linestore.h"
#include "engine/text/windowsize.h"

namespace qx {

namespace {

// The text window made rows shorter while a prompt stands below it, and
// given back whole. Only setwindowsize changes the window, so the rows go
// back with the bound they were filled with.
class ShrunkWindow {
public:
    explicit ShrunkWindow(int rows) : row_(row), line_(lncount), lent_(rows)
    {
        srow_ = row;
        sline_ = lncount;
    }
    ~ShrunkWindow()
    {
        if (!lent_.giveback()) {
            drawall();   // the prompt stood over text rows
            return;
        }
        // The shrink brought a cursor on the rows given up to the last
        // row left; unmoved since, and the window neither, it goes back to
        // its line.
        if (row == srow_ && lncount == sline_ && lncount - row == line_ - row_ && row_ <= ROWMAX) {
            row = row_;
            lncount = line_;
            curses();
        }
    }
    ShrunkWindow(const ShrunkWindow &) = delete;
    ShrunkWindow &operator=(const ShrunkWindow &) = delete;

private:
    int row_, line_;
    int srow_ = 0, sline_ = 0;
    LentRows lent_;
};

HelpCallback helpof(FileAsk mode)
{
    switch (mode) {
    case FileAsk::createfolder:
        return getfnameCreateFolderMsg;
    case FileAsk::load:
    case FileAsk::name:
        return getfnameMsg;
    case FileAsk::rename:
        return getfnameRenameMsg;
    case FileAsk::filelist:
        return getfnameWildcardFilesMsg;
    default:
        return getfnameFolderMsg;
    }
}

// The folder of an existing file, canonical, with its "/" at the end.
std::string folderoffile(const char *path)
{
    std::string f = folderof(path);
    std::vector<char> real(MAXFN);
    copystrn(real.data(), f.empty() ? "." : f.c_str(), MAXFN - 1);
    if (getRealPath(real.data()) == 1) f = real.data();
    if (f.empty() || f.back() != '/') f += '/';
    return f.size() > (size_t)MAXFN - 1 ? std::string(path) : f;
}

// What an accepted text names: as typed, canonical, or what was picked in
// the browser opened on it. answer holds MAXFN bytes.
void resolve(char *text, char *answer, FileAsk mode)
{
    const bool folder = isadir(text);
    if (mode == FileAsk::rename || (mode == FileAsk::name && !folder) ||
        (mode == FileAsk::createfolder && !folder && !isafile(text))) {
        std::strcpy(answer, text);
        return;
    }
    if (mode == FileAsk::load && !folder) {
        getRealPath(text);
        std::strcpy(answer, text);
        return;
    }
    // A template's ",mode" is for the listing, not a part of any name.
    std::string listmode;
    if (mode == FileAsk::filelist) {
        const std::string typed = text;
        splitlistmode(text);
        listmode = typed.substr(std::strlen(text));
    }
    *answer = 0;
    FindFile(text, answer, mode);
    if (mode == FileAsk::filelist && *answer) copystrn(answer, (answer + listmode).c_str(), MAXFN - 1);
    if ((mode == FileAsk::createfolder || mode == FileAsk::folder) && *answer && isafile(answer)) {
        const std::string f = folderof(answer);
        if (!f.empty()) std::strcpy(answer, f.c_str());
    }
}

}  // namespace

int getfnameAction(const char *prompt, char *buf, FileAsk mode)
{
    if (!buf) {
        banner("Null pointer in getfname");
        typeaheadbyte();
        return 0;
    }
    std::vector<char> text(MAXFN), answer(MAXFN);
    copystrn(text.data(), buf, MAXFN - 1);
    if (!text[0])
        copystrn(text.data(), mode == FileAsk::rename ? sysfile : mode == FileAsk::filelist ? "./*" : "./", MAXFN - 1);
    const int R0 = ROWMAX;
    const bool tworows = mode != FileAsk::createfolder && mode != FileAsk::load && mode != FileAsk::folder;
    const bool named = mode == FileAsk::rename || mode == FileAsk::filelist;
    const int promptrow = named ? R0 - 1 : R0;
    // The name shown stands on the row below the window, counted from the
    // foot of the terminal, which a resize keeps.
    const int foot = rowslent;
    {
        ShrunkWindow window(tworows ? 2 : 1);
        const std::string shown = outsidetext(sysfile);
        const char *oldlabel = mode == FileAsk::rename ? "Old:" : "Wildcard template:";
        auto banners = [&] {
            if (named) bbannerRow(oldlabel, shown.c_str(), ROWMAX + rowslent - foot);
            bannerRed("Help key=Page Down");
        };
        if (named) {
            bbannerRow(oldlabel, shown.c_str(), R0);
            statblank = 1;
            repaintstatus();
        }
        // A name for a new file is most often wanted beside this one.
        if (mode == FileAsk::name && isafile(text.data()))
            copystrn(text.data(), folderoffile(text.data()).c_str(), MAXFN - 1);
        bannerRed("Help key=Page Down");
        Waiting shownwhile(banners);
        const int k = ggetstrKind(prompt, text.data(), MAXFN, 0, helpof(mode), promptrow);
        if (k == KC_RETURN || k == KC_NEWLINE) {
            if (text[0]) resolve(text.data(), answer.data(), mode);
        }
    }
    std::strcpy(buf, answer.data());
    return (signed char)buf[0];
}

int getfname(const char *prompt, char *buf) { return getfnameAction(prompt, buf, FileAsk::name); }
int getfnameSaveas(const char *prompt, char *buf) { return getfnameAction(prompt, buf, FileAsk::name); }
int getfnameRename(const char *prompt, char *buf) { return getfnameAction(prompt, buf, FileAsk::rename); }

int getfnameFolder(const char *prompt, char *buf, FileAsk mode)
{
    if (mode != FileAsk::createfolder && mode != FileAsk::folder && mode != FileAsk::name) {
        bannerRed("Arg 3 error in getfnameFolder. Press return.");
        typeaheadbyte();
        killstatus();
        drawall();
        curses();
        return 0;
    }
    std::vector<char> text(MAXFN);
    copystrn(text.data(), buf, MAXFN - 1);
    if (!text[0]) {
        std::strcpy(text.data(), "./");
        getRealPath(text.data());
    }
    getfnameAction(prompt, text.data(), mode);
    int result = 0;
    if (mode == FileAsk::folder) {
        if (isadir(text.data())) {
            result = 1;
        } else if (isafile(text.data())) {
            copystrn(text.data(), folderoffile(text.data()).c_str(), MAXFN - 1);
            result = 1;
        } else {
            text[0] = 0;
        }
    } else if (mode == FileAsk::createfolder && (isadir(text.data()) || isafile(text.data()))) {
        result = 1;   // the dialog again, on it
    } else if (isadir(text.data())) {
        result = 1;
    } else if (!text[0]) {
        result = 0;
    } else if (isafile(text.data())) {
        copystrn(text.data(), folderoffile(text.data()).c_str(), MAXFN - 1);
        result = 1;
    } else if (getyesno2lines(outsidetext(text.data()).c_str(), redtext("Create Folder").c_str())) {
        const bool made = mkdir(text.data(), 0777) == 0;
        const std::string path = outsidetext(text.data());
        const char *lines[3] = {made ? "Created folder" : "Can't create folder", path.c_str(), "Press RETURN"};
        WarningMessage(lines, 3);
        wholekey();
        closehelpsheet();
    }
    std::strcpy(buf, text.data());
    killstatus();
    drawall();
    curses();
    return result;
}

TailCall createfoldercommand()
{
    *promptanswer = 0;
    while (getfnameFolder("Pathname: ", promptanswer, FileAsk::createfolder) == 1) {}
    statblank = 1;
    repaintstatus();
    return Tail::none;
}

const char *cwd()
{
    if (!*cd) {
        // PWD says how the user reached the folder (through links, say),
        // but only the folder itself may be taken for it.
        const char *pwd = getenv("PWD");
        struct stat a, b;
        if (pwd && *pwd == '/' && std::strlen(pwd) < (size_t)MAXFN - 1 && stat(pwd, &a) == 0 && stat(".", &b) == 0 &&
            a.st_dev == b.st_dev && a.st_ino == b.st_ino)
            std::strcpy(cd, pwd);
        else if (!getcwd(cd, MAXFN - 1))
            std::strcpy(cd, ".");   // gone, or too deep to name: the folder still is "."
        addslash(cd);
    }
    return cd;
}

int getRealPath(char *path)
{
    if (!*path) return 0;
    char real[PATH_MAX];
    if (!realpath(path, real)) return errno == ENOENT ? -1 : 0;
    copystrn(path, real, MAXFN - 1);
    return 1;
}

}  // namespace qx
