#pragma once
// Converting a real number to an integer the program's way: to the nearest integer
// with halves to the even neighbour (2.5 -> 2, 3.5 -> 4), failing with an overflow
// when the result leaves the target's range.

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace velmaro {

struct VbOverflow : std::overflow_error {
    VbOverflow() : std::overflow_error("Overflow") {}
};

// Half-to-even rounding of a double to a double holding a whole number.
inline double roundHalfEven(double x)
{
    if (!std::isfinite(x)) return x;
    return std::nearbyint(x);  // the default rounding mode is to nearest, ties to even
}

template <typename T>
T roundTo(double x)
{
    const double r = roundHalfEven(x);
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw VbOverflow();
    return static_cast<T>(r);
}

inline std::int16_t CInt(double x) { return roundTo<std::int16_t>(x); }
inline std::int32_t CLng(double x) { return roundTo<std::int32_t>(x); }
inline std::uint8_t CByte(double x) { return roundTo<std::uint8_t>(x); }

}  // namespace velmaro
