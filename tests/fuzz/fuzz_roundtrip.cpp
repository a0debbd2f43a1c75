// Fuzz target: any file content, loaded and saved unedited, comes back
// byte for byte, each line with the line end it was read with, a last line
// without one ended by the line end of the type the load decided. The
// first two bytes choose the line limit, the block size and how many times
// the rest is repeated to make the file.
#include <cstdint>
#include <unistd.h>

#include "fuzz.h"
#include "roundtrip.h"

#include "engine/base/buffers.h"
#include "engine/base/settings.h"

namespace {

// One folder, HOME and answer pipe for the whole run. Every save waits
// for the disk, so the folder is in memory when it can be.
struct Place {
    qxtest::TempFolder tmp{access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"};
    qxtest::Answers answer;
    qxtest::EnvVar home{"HOME", tmp.path()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Place *place = new Place;
    if (size < 2) return 0;
    qxtest::Sizes s;
    // The line limit is at least 80; longer limits now and then.
    s.maxln = data[0] < 0xF0 ? 80 + data[0] % 49 : 100 + (data[0] & 0x0F) * 25;
    s.kblock = 1 + (data[1] & 1);
    // Repeated, a short input makes a file of many blocks.
    std::string in, once(reinterpret_cast<const char *>(data + 2), size - 2);
    for (int n = 1 + (data[1] >> 1 & 7); n > 0; n--) in += once;

    qxtest::headless(s);
    qx::BACKUPS = 0;
    std::string f = qxtest::tripfaults(in, qxtest::loadsave(place->tmp / "f", in, place->answer), 0);
    FUZZ_REQUIRE(f.empty(), "MAXLN " + std::to_string(qx::MAXLN) + ", block " + std::to_string(qx::SIZEBLOCK) +
                                "\n  file: " + qxtest::shown(in, 0, 400) + f);
    qxtest::teardown();
    return 0;
}
