// The numeric settings: their globals, their three-letter rc keys, their
// compiled-in defaults and the ranges the buffers sized from them can live with.
#pragma once

namespace qx {

struct SetupKey {
    const char *key;   // three characters, compared with the first three bytes of an rc line
    int *value;        // the setting
    int def;           // compiled-in default
    int lo, hi;        // accepted range; a value outside it keeps the current value
    bool pow2;         // the value must also be a power of two
};

constexpr int NSETTINGS = 52;
extern const SetupKey setupkeys[NSETTINGS];

// Sets the setting whose key is the first three bytes of key to value when
// value lies in its range; returns 1 when set, 0 when the key is unknown or
// the value was refused.
int setsetting(const char *key, int value);

// Settings that only make sense together (line length against block size,
// row buffers against line length) are checked once all are read: a pair
// that cannot work gets its defaults back.
void checksettings();

// Puts every setting back to its compiled-in default.
void defaultsettings();

}  // namespace qx
