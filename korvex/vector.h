// Double-precision triples and the library's stateless vector operations.
#pragma once

namespace korvex {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

// Operations on triples of doubles; holds no data.
class Vector {
  public:
    double length(const Vec3& v) const;
    double dot(const Vec3& a, const Vec3& b) const;
    // Divides each component by the length; a zero vector is left as it is.
    void normalize(Vec3& v) const;
};

}  // namespace korvex
