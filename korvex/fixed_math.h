// Number forms of the 3D library: 16.16 fixed point, angles in tenths of a
// degree with their cosine table, and whole-unit world points.
#pragma once

#include <array>
#include <cstdint>
#include <numbers>

#include "device/wrapping.h"

namespace korvex {

// Signed 16.16 fixed point: 65536 is 1.0.
using Fixed = int32_t;
inline constexpr Fixed kFixedOne = 65536;

// Tenths of a degree; a full turn is 3600 and a normalised angle lies in 0..3599.
using Angle = int16_t;
inline constexpr Angle kFullTurn = 3600;

// A point in world units, y up.
struct WorldPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    friend constexpr bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

// The 64-bit product plus one half, shifted arithmetically: nearest value, ties
// toward plus infinity; the low 32 bits are kept.
constexpr Fixed fixedMul(Fixed a, Fixed b) {
    const int64_t product = int64_t(a) * b + 32768;
    return Fixed(product >> 16);
}

// Exact: the fraction bits taken unsigned plus the integer bits taken signed.
constexpr double fixedToDouble(Fixed f) {
    const auto bits = uint32_t(f);
    return double(bits & 0xFFFFu) / 65536.0 + int16_t(bits >> 16);
}

// kept: one correction each way, no loop; 7200 gives 3600 and -3601 gives -1.
constexpr Angle normalizeAngle(Angle a) {
    if (a < 0) a = Angle(a + kFullTurn);
    if (a >= kFullTurn) a = Angle(a - kFullTurn);
    return a;
}

// Truncation toward zero into 32 bits; NaN gives 0 and values beyond the range
// saturate, so that no conversion is ever undefined.
constexpr int32_t truncToInt32(double v) {
    if (!(v == v)) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return int32_t(v);
}

namespace detail {

// Taylor series in long double, far more precise than the table needs; each
// entry is the first quadrant's cosine, taken from the sine past 45 degrees so
// that the series argument stays small.
constexpr long double seriesSin(long double x) {
    long double term = x;
    long double sum = x;
    for (int k = 1; k < 30; ++k) {
        term *= -x * x / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

constexpr long double seriesCos(long double x) {
    long double term = 1.0L;
    long double sum = 1.0L;
    for (int k = 1; k < 30; ++k) {
        term *= -x * x / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}

constexpr std::array<Fixed, 901> makeCosTable() {
    std::array<Fixed, 901> table{};
    constexpr long double kRadiansPerTenth = std::numbers::pi_v<long double> / 1800.0L;
    for (int i = 0; i <= 900; ++i) {
        const long double c =
            i <= 450 ? seriesCos(i * kRadiansPerTenth) : seriesSin((900 - i) * kRadiansPerTenth);
        table[i] = Fixed(c * 65536.0L + 0.5L);
    }
    return table;
}

}  // namespace detail

// Entry i is 65536 x cos(i tenths of a degree) to the nearest integer, i = 0..900.
inline constexpr std::array<Fixed, 901> cosTable = detail::makeCosTable();

struct CosSin {
    Fixed cos = 0;
    Fixed sin = 0;
};

// Cosine and sine of an angle in 0..3600 by folding into the first quadrant.
// Any other angle is first brought into one turn, so the table is never read
// outside its entries.
constexpr CosSin sinCos(Angle a) {
    if (a < 0 || a > kFullTurn) {
        a = Angle(a % kFullTurn);
        if (a < 0) a = Angle(a + kFullTurn);
    }
    const auto& t = cosTable;
    if (a <= 1800) {
        if (a <= 900) return {t[a], t[900 - a]};
        const int d = 1800 - a;
        return {-t[d], t[900 - d]};
    }
    const int d = kFullTurn - a;
    if (d <= 900) return {t[d], -t[900 - d]};
    const int d2 = 1800 - d;
    return {-t[d2], -t[900 - d2]};
}

// The point `length` world units from `base` towards heading and elevation:
// direction (cos e sin h, sin e, -cos e cos h).
WorldPoint pointAlong(const WorldPoint& base, Angle heading, Angle elevation, int32_t length);

}  // namespace korvex
