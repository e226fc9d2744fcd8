/*
 * Length, dot product and in-place normalising of double triples; normalize divides by what length
 * returns, skipping only an exact zero.
 */
#include "korvex/vector.h"

#include <cmath>

namespace korvex {

double Vector::length(const Vec3& v) const {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double Vector::dot(const Vec3& a, const Vec3& b) const {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void Vector::normalize(Vec3& v) const {
    const double l = length(v);
    if (l == 0.0) return;
    v.x /= l;
    v.y /= l;
    v.z /= l;
}

}  // namespace korvex
