// The manual viewer.
#include "console/dialogs/manual.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/config/rcfile.h"
#include "console/dialogs/questions.h"
#include "console/dialogs/windows.h"
#include "console/terminal/display.h"
#include "console/terminal/repaint.h"
#include "console/terminal/screen.h"
#include "console/terminal/terminal.h"
#include "engine/base/settings.h"

namespace qx {

namespace {

constexpr int CTRL_C = 3, CTRL_N = 14, CTRL_P = 16, CTRL_Z = 26, BACKSPACE = 8, DEL = 127;

void clrscrn()
{
    clearscreen();
    home();
}

void cr() { queueoutput("\r"); }

bool isHTML(const char *s) { return *s == '<'; }

// What went wrong, alone on the screen, until a key comes.
void failure(const char *what, const char *path)
{
    auto message = [what, path] {
        clrscrn();
        ePrint(what);
        ePrint(path);
        crlf();
    };
    message();
    Waiting shown(message);
    pressany("");
}

// Topic screen keys.
enum class TopicKey { next, previous, leave, other };

TopicKey topickey(int k)
{
    switch (k) {
    case 'N': case ' ': case '\r': case '\n': case 0: case CTRL_N:
        return TopicKey::next;
    case 'P': case 'B': case BACKSPACE: case DEL: case CTRL_P:
        return TopicKey::previous;
    case 'Q': case 'X': case CTRL_C:
        return TopicKey::leave;
    default:
        return TopicKey::other;
    }
}

struct Topic {
    long offset;
    std::string title;
};

// What a section display ends with.
enum class SectionEnd { topics, next, leave };

class Viewer {
public:
    Viewer(std::FILE *f, const char *path) : f_(f), path_(path) {}

    void index()
    {
        char buf[MANUALPIECE];
        std::string title;
        while ((int)topics_.size() < MAXTOPICS) {
            long at = std::ftell(f_);
            if (!fgetline(buf, f_)) break;
            if (isaheader(buf, title)) topics_.push_back({at, title});
        }
    }

    void run()
    {
        int first = 0;
        const int count = (int)topics_.size();
        for (;;) {
            topicscreen(first);
            int k;
            {
                Waiting shown([this, first] { topicscreen(first); });
                k = getupper();
            }
            if (k >= '1' && k <= '8') {
                int t = first + k - '1';
                if (t >= count) continue;
                // Sections follow one another until the user goes back.
                SectionEnd e;
                while ((e = section(t)) == SectionEnd::next) t++;
                if (e == SectionEnd::leave) return;
                continue;
            }
            switch (topickey(k)) {
            case TopicKey::next:
                first += TOPICSPERSCREEN;
                if (first >= count) first = 0;
                break;
            case TopicKey::previous:
                if (first > 0)
                    first -= TOPICSPERSCREEN;
                else
                    first = count > 0 ? (count - 1) / TOPICSPERSCREEN * TOPICSPERSCREEN : 0;
                break;
            case TopicKey::leave:
                return;
            case TopicKey::other:
                bell();
                break;
            }
        }
    }

private:
    std::FILE *f_;
    const char *path_;
    std::vector<Topic> topics_;

    void line(const char *s)
    {
        ePrint(s);
        crlf();
    }

    void topicscreen(int first)
    {
        const int count = (int)topics_.size();
        const int screens = count / TOPICSPERSCREEN + (count % TOPICSPERSCREEN ? 1 : 0);
        char text[64];
        std::vector<std::string> rows;
        std::snprintf(text, sizeof text, "        HELP TOPICS %d of %d", first / TOPICSPERSCREEN + 1, screens);
        rows.push_back(text);
        rows.push_back("");
        for (int i = first; i < count && i < first + TOPICSPERSCREEN; i++) {
            std::snprintf(text, sizeof text, "        %d  -  ", i - first + 1);
            rows.push_back(text + topics_[i].title);
        }
        rows.push_back("");
        rows.push_back("        N  -  Next Screen");
        rows.push_back("        P  -  Previous Screen");
        rows.push_back("        Q  -  Quit");
        // The screen holds sixteen rows; on a shorter one the blank row
        // goes, so the heading does not scroll away, and on one shorter
        // still (made so while the viewer is open) the rows that do not
        // fit above "Select: ".
        if (ROWMAX + 2 > 15) rows.push_back("");
        rows.resize((size_t)std::min((int)rows.size(), ROWMAX + 1));
        clrscrn();
        for (const std::string &r : rows) line(r.c_str());
        ePrint("Select: ");
    }

    void title(const std::string &t)
    {
        strinvvideo(t.c_str());
        crlf();
    }

    // The page on the screen: its title, its lines so far, and the question
    // that waits below them.
    std::string pagetitle_;
    std::vector<std::string> pagelines_;

    // The page painted again, its last lines when fewer rows show now, the
    // question on the last row.
    void repaintpage(const char *question)
    {
        clrscrn();
        title(pagetitle_);
        const size_t fit = (size_t)std::max(0, ROWMAX), n = pagelines_.size();
        for (size_t i = n > fit ? n - fit : 0; i < n; i++) line(pagelines_[i].c_str());
        putcursor(ROWMAX, 0);
        ePrint(question);
    }

    // Puts the question where the text stopped and waits for its answer.
    int ask(const char *question)
    {
        ePrint(question);
        Waiting shown([this, question] { repaintpage(question); });
        return getupper();
    }

    // Shows topic t; the user's choice when it ended.
    SectionEnd section(int t)
    {
        const int page = manualpage();
        char buf[MANUALPIECE];
        std::string name;
        clrscrn();
        pagelines_.clear();
        if (std::fseek(f_, topics_[t].offset, SEEK_SET) != 0 || !fgetline(buf, f_) || !isaheader(buf, name)) {
            failure("Bad seek in ", path_);
            return SectionEnd::leave;
        }
        title(name);
        pagetitle_ = name;
        int counter = 0;
        while (fgetline(buf, f_)) {
            if (isaheader(buf, name)) {
                // The question stands where "--MORE--" would.
                while (counter < page) {
                    crlf();
                    counter++;
                }
                break;
            }
            if (isHTML(buf)) continue;
            line(buf);
            pagelines_.push_back(buf);
            if (++counter < page) continue;
            int k = ask("--MORE--");
            if (k == 'Q' || k == 'X' || k == 'E' || k == 'S' || k == 'N' || k == CTRL_C || k == CTRL_Z) break;
            clrscrn();
            title(topics_[t].title);
            pagetitle_ = topics_[t].title;
            pagelines_.clear();
            counter = 1;
        }
        cr();
        int k = ask("END OF SECTION. Press Q to quit: ");
        if (k == 'Q' || k == 'X' || k == 'S' || k == CTRL_C || k == CTRL_Z) return SectionEnd::topics;
        return t + 1 < (int)topics_.size() ? SectionEnd::next : SectionEnd::topics;
    }
};

}  // namespace

bool isaheader(const char *s, std::string &title)
{
    if (s[0] != '<' || (s[1] != 'a' && s[1] != 'A')) return false;
    if (!std::strstr(s, "name=") && !std::strstr(s, "NAME=")) return false;
    const char *q = std::strchr(s, '"');
    if (!q) return false;
    q++;
    if (*q == '"') q++;
    const char *end = std::strchr(q, '"');
    if (!end) return false;
    title.assign(q, end);
    return true;
}

bool fgetline(char *buf, std::FILE *f)
{
    if (!std::fgets(buf, MANUALPIECE, f)) return false;
    buf[std::strcspn(buf, "\n")] = 0;
    buf[std::strcspn(buf, "\r")] = 0;
    return true;
}

// A page fills the terminal: the title row, the lines, and the row of
// "--MORE--" (22 lines on 24 rows).
int manualpage() { return ROWMAX; }

int help()
{
    if (ROWMAX <= 12 || COLMAX <= 71) {
        pressany("Screen size too small for manual");
        return 0;
    }
    // The path is used where it lies, so any length of support path works.
    const char *path = QXHLPDOC ? QXHLPDOC : "";
    std::FILE *f = *path ? std::fopen(path, "r") : nullptr;
    if (!f) {
        failure("Can't open file ", path);
        forgetcursor();
        return 0;
    }
    {
        Viewer v(f, path);
        v.index();
        v.run();
    }
    std::fclose(f);
    setattribute(0);
    forgetcursor();
    return 0;
}

TailCall textmanualcommand()
{
    clrscrn();
    help();
    return Tail::redraw;
}

}  // namespace qx
