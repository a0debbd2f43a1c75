// Temporary folders, file bytes and HOME for the tests of loading, saving
// and file slots; every folder made here is removed again.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "headless.h"

#include "console/terminal/terminal.h"
#include "engine/base/buffers.h"
#include "engine/base/keycodes.h"
#include "engine/base/settings.h"
#include "engine/base/tail.h"
#include "engine/base/utilities.h"
#include "engine/loop/keyloop.h"
#include "engine/text/fileslots.h"

namespace qxtest {

class TempFolder {
public:
    explicit TempFolder(const std::string &under = "/tmp")
    {
        std::string tmpl = under + "/qxtestXXXXXX";
        char *p = mkdtemp(tmpl.data());
        path_ = p ? p : "";
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writebytes(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), (std::streamsize)bytes.size());
}

inline std::string readbytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline bool present(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The names in a folder, without "." and ".."; none when it cannot be read.
inline std::set<std::string> entries(const std::string &dir)
{
    std::set<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) out.insert(e->d_name);
        closedir(d);
    }
    return out;
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char *name, const std::string &value) : name_(name)
    {
        const char *old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar()
    {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    std::string old_;
};

// Bytes waiting on the terminal: the answers to the next questions.
class Answers {
public:
    Answers()
    {
        if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
        qx::termin = fds_[0];
        qx::unattendedkey = returnkey;   // a wait nobody answered reads Return
    }
    ~Answers()
    {
        qx::termin = 0;
        qx::unattendedkey = nullptr;
        close(fds_[0]);
        close(fds_[1]);
    }
    void operator()(const std::string &bytes)
    {
        qx::termin = fds_[0];   // the editor set-up may have pointed it elsewhere
        ssize_t n = write(fds_[1], bytes.data(), bytes.size());
        (void)n;
    }

private:
    int fds_[2];
};

// Opens a file through the load tail, as the open command does; the slot
// it lands in becomes current.
inline int openfile(const std::string &path)
{
    qx::copystrn(qx::promptanswer, path.c_str(), qx::MAXFN - 1);
    qx::runtail(qx::Tail::load, qx::KC_NOOP);
    return qx::curfile;
}

// Makes another slot current, as the next-file command does.
inline void switchslot(int slot) { qx::runtail(qx::switchto(slot), qx::KC_NEXTFILE); }

// A headless editor with a temporary folder as HOME, answers for its
// questions, and no backups.
class FileTest : public testing::Test {
protected:
    TempFolder tmp;
    Answers answer;
    std::unique_ptr<EnvVar> home;

    void SetUp() override
    {
        headless();
        home = std::make_unique<EnvVar>("HOME", tmp.path());
        qx::BACKUPS = 0;
    }
    void TearDown() override { teardown(); }
};

}  // namespace qxtest
