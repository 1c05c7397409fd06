#pragma once

#include <cstdint>
#include <cstring>

namespace talveron {

// A double as a key of exact equality: equal keys for equal bits, except that -0.0 joins 0.0
// (they compare equal and print alike in a grid). A NaN keeps its own bits; callers that want
// every NaN in one group map them to one NaN first.
inline std::uint64_t exactBits(double value)
{
    if (value == 0.0)
        value = 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace talveron
