// Fuzz target: random editing over the whole command set with the checks
// of the command soak (tests/unit/commandsoak.h) after every step. The
// first four bytes seed the file (its long lines cut into pieces by a line
// limit of 80; with the fifth byte's low bit, bytes like the editor's own
// marks too), the rest choose the steps and their answers, until they run
// out.
#include <cstdint>
#include <unistd.h>

#include "commandsoak.h"
#include "fuzz.h"

namespace {

// One folder and HOME for the whole run; in memory when it can be.
struct Place {
    qxtest::TempFolder tmp{access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"};
    qxtest::EnvVar home{"HOME", tmp.path()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qxtest::soak;
    static Place *place = new Place;
    if (size < 5) return 0;
    const unsigned seed = (unsigned)data[0] | (unsigned)data[1] << 8 | (unsigned)data[2] << 16 | (unsigned)data[3] << 24;
    RandomChooser filechoice(seed);
    Start run = FileMaker(filechoice).make(data[4] & 1, 80);
    run.seed = seed;
    ByteChooser ch(data + 5, size - 5);
    Session s(run, place->tmp.path());
    if (!s.loaded) return 0;
    onstuck() = [&s] { std::fprintf(stderr, "\n%s\n", s.report().c_str()); };
    Walker(ch, s).run(1000);
    onstuck() = nullptr;
    FUZZ_REQUIRE(!s.failed(), s.report());
    return 0;
}
