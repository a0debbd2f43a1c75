// The support files qx reads or runs besides the key sets: keymap.dat, the
// list of every command, and printfilter, the print script.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tempfolder.h"

namespace {

using namespace qx;

// As built: beside qx.
std::string built(const char *name)
{
    std::string qx = QX_BINARY;
    return qx.substr(0, qx.rfind('/') + 1) + name;
}

// keymap.dat names every command of the keycode table once, by its own
// name in brackets, in lines the configuration reader takes whole; every
// other line is a comment.
TEST(SupportFiles, KeymapDatListsEveryCommandOnce)
{
    FILE *f = std::fopen(built("keymap.dat").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::map<int, int> seen;
    char buf[512];
    int n = 0;
    while (fgetLN(buf, f) != -1) {
        n++;
        const std::string line = buf;
        EXPECT_LT(line.size(), 511u) << line;
        if (isacommentline(buf)) continue;
        int k = 0;
        ASSERT_TRUE(isaheaderline(buf, &k)) << "neither comment nor command: " << line;
        const KeycodeInfo *info = keycodeinfo(k);
        ASSERT_NE(info, nullptr) << line;
        EXPECT_EQ(line.substr(line.rfind(" [")), std::string(" [") + info->name + "]") << line;
        seen[k]++;
    }
    std::fclose(f);
    EXPECT_GT(n, nkeycodes);
    for (int i = 0; i < nkeycodes; i++) EXPECT_EQ(seen[keycodes[i].code], 1) << keycodes[i].name;
}

// printfilter prints with lp, else lpr, else says that neither is there.
TEST(SupportFiles, PrintfilterUsesThePrintCommandThereIs)
{
    const std::string script = built("printfilter");
    struct stat st;
    ASSERT_EQ(stat(script.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "it runs as a program";

    qxtest::TempFolder tmp;
    const std::string bin = tmp / "bin", got = tmp / "got";
    mkdir(bin.c_str(), 0755);
    auto fake = [&](const char *name) {
        qxtest::writebytes(bin + "/" + name, "#!/bin/sh\necho " + std::string(name) + " \"$@\" > '" + got + "'\n");
        chmod((bin + "/" + name).c_str(), 0755);
    };
    qxtest::writebytes(tmp / "a b", "text\n");
    qxtest::writebytes(tmp / "-x", "text\n");
    auto run = [&](const std::string &file) {
        unlink(got.c_str());
        std::string command = "cd '" + tmp.path() + "' && PATH='" + bin + "' '" + script + "' '" + file + "' 2>'" +
                              (tmp / "err") + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(run(tmp / "a b"), 1);
    EXPECT_FALSE(qxtest::present(got));
    EXPECT_EQ(qxtest::readbytes(tmp / "err"), "printfilter: no printing command is installed (neither lp nor lpr)\n");

    fake("lpr");
    EXPECT_EQ(run(tmp / "a b"), 0);
    EXPECT_EQ(qxtest::readbytes(got), "lpr " + (tmp / "a b") + "\n");
    fake("lp");
    EXPECT_EQ(run(tmp / "a b"), 0);
    EXPECT_EQ(qxtest::readbytes(got), "lp " + (tmp / "a b") + "\n");
    EXPECT_EQ(run("-x"), 0);
    EXPECT_EQ(qxtest::readbytes(got), "lp ./-x\n") << "never an option";
    EXPECT_EQ(run(tmp / "missing"), 1);
    EXPECT_FALSE(qxtest::present(got));
}

}   // namespace
