/*
 * Steps from a point along a heading and elevation: the 16.16 direction is scaled by the length in
 * doubles, truncated toward zero and added with 32-bit wrapping.
 */
#include "korvex/fixed_math.h"

namespace korvex {

WorldPoint pointAlong(const WorldPoint& base, Angle heading, Angle elevation, int32_t length) {
    const auto [ch, sh] = sinCos(heading);
    const auto [ce, se] = sinCos(elevation);
    const Fixed fx = fixedMul(ce, sh);
    const Fixed fz = fixedMul(ce, -ch);
    return {device::wrapAdd(base.x, truncToInt32(fixedToDouble(fx) * length)),
            device::wrapAdd(base.y, truncToInt32(fixedToDouble(se) * length)),
            device::wrapAdd(base.z, truncToInt32(fixedToDouble(fz) * length))};
}

}  // namespace korvex
