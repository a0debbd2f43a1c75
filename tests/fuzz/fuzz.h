// What the fuzz targets share: a property that does not hold prints what
// was seen and aborts, so libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qxfuzz {

[[noreturn]] inline void fail(const std::string &what)
{
    std::fprintf(stderr, "\nproperty failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace qxfuzz

// The message is only built when the condition fails.
#define FUZZ_REQUIRE(cond, what)                                         \
    do {                                                                 \
        if (!(cond)) qxfuzz::fail(std::string(#cond) + ": " + (what)); \
    } while (0)
