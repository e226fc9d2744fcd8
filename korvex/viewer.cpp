/*
 * Keeps the eye, the target and the view angles, and derives the matrix rows and scales that
 * projection reads. The eye is held twice, in doubles for aiming and in whole units for
 * projecting. Aiming turns the offset to the target into elevation and heading; buildMatrix turns
 * those into rows, so it has to come after aim.
 */
#include "korvex/viewer.h"

#include <algorithm>
#include <cmath>

#include "device/draw_records.h"

namespace korvex {

namespace {

// atan2 in tenths of a degree lies within half a turn either way.
Angle toAngle(double tenths) {
    return Angle(truncToInt32(tenths));
}

}  // namespace

// The Vector is a plain member: constructing it cannot fail short of the whole
// Viewer failing to allocate, which throws std::bad_alloc at the caller.
Viewer::Viewer() {
    setMagnification(50);
}

void Viewer::setPosition(double x, double y, double z) {
    precisePosition_ = {x, y, z};
    position_ = {truncToInt32(x), truncToInt32(y), truncToInt32(z)};
}

void Viewer::setTarget(double x, double y, double z) {
    target_ = {x, y, z};
}

void Viewer::raise(int32_t n) {
    position_.y = device::wrapAdd(position_.y, n);
    precisePosition_.y += n;
}

void Viewer::lower(int32_t n) {
    position_.y = device::wrapSub(position_.y, n);
    precisePosition_.y -= n;
}

void Viewer::moveForward(int32_t n) {
    const auto [ce, se] = sinCos(elevation_);
    const auto [ch, sh] = sinCos(heading_);
    const Vec3 step{fixedToDouble(fixedMul(ce, sh)) * n, fixedToDouble(se) * n,
                    fixedToDouble(fixedMul(ce, -ch)) * n};
    setPosition(precisePosition_.x + step.x, precisePosition_.y + step.y,
                precisePosition_.z + step.z);
}

// One correction is enough for n from -3600 to 3600; a larger step can leave heading_ outside
// 0..3599, which sinCos folds back.
void Viewer::turn(Angle n) {
    heading_ = normalizeAngle(device::wrapAdd16(heading_, n));
}

// The new place is computed from the target, not from the old eye: heading 0 and n 900 give
// direction 2700, which puts the eye at distance r on the target's -x side. heading_ and toTarget_
// stay, so a second call without aim starts from the same direction again.
Angle Viewer::orbit(Angle n) {
    const double r = vector_.length({toTarget_.x, 0.0, toTarget_.z});
    lastDistance_ = r;
    const Angle h = normalizeAngle(device::wrapAdd16(heading_, 1800));
    const double theta = device::wrapAdd16(h, n) * kRadiansPerTenth;
    precisePosition_.x = std::sin(theta) * r + target_.x;
    precisePosition_.z = -std::cos(theta) * r + target_.z;
    position_.x = truncToInt32(precisePosition_.x);
    position_.z = truncToInt32(precisePosition_.z);
    return h;
}

void Viewer::aim() {
    const Vec3 d{target_.x - precisePosition_.x, target_.y - precisePosition_.y,
                 target_.z - precisePosition_.z};
    // Only the offset is compared, so a heading changed by turn survives an aim while the offset
    // is the same.
    if (d == toTarget_) return;
    const bool horizontalChanged = d.x != toTarget_.x || d.z != toTarget_.z;
    toTarget_ = d;
    const double r = vector_.length({d.x, 0.0, d.z});
    lastDistance_ = r;
    // Truncated before normalising: -0.15 degrees becomes -1, then 3599.
    elevation_ = normalizeAngle(toAngle(std::atan2(d.y, r) * kTenthsPerRadian));
    if (horizontalChanged) {
        heading_ = normalizeAngle(toAngle(std::atan2(d.x, -d.z) * kTenthsPerRadian));
    }
}

// This replaces the horizontal distance that aim and orbit store: for the offset (3, 4, 0) they
// leave 3, this leaves 5.
double Viewer::distance() {
    lastDistance_ = vector_.length(toTarget_);
    return lastDistance_;
}

// The rows point right, down and ahead: with both angles 0 they are (1, 0, 0), (0, -1, 0) and (0,
// 0, -1), so depth grows toward -z.
void Viewer::buildMatrix() {
    const auto [cA, sA] = sinCos(elevation_);
    const auto [cC, sC] = sinCos(heading_);
    // kept: the operand signs as the program has them; with ties rounding up,
    // -fixedMul(-sC, sA) can differ from fixedMul(sC, sA) in the last unit.
    rotation_ = {{
        {cC, 0, sC},
        {-fixedMul(-sC, sA), -cA, -fixedMul(cC, sA)},
        {fixedMul(-sC, -cA), sA, fixedMul(cC, -cA)},
    }};
    for (int row = 0; row < 3; ++row) {
        // 1.0 becomes 1024, which leaves room in projectPoint's 32-bit products; its shift by 3
        // then gives 128 per world unit.
        for (int col = 0; col < 3; ++col) viewRows_[row][col] = rotation_[row][col] / 64;
    }
}

void Viewer::setMagnification(int16_t m) {
    if (m > 0) magnification_ = m;
    const device::WindowBounds& window = device::drawWindow;
    const double w = window.right + 1 - window.left;
    const double h = window.bottom + 1 - window.top;
    const double a = w / 8;
    const double b = h / 8;
    halfWidth_ = int16_t(truncToInt32(w / 2));
    halfHeight_ = int16_t(truncToInt32(h / 2));

    // The viewport's corners at depth `magnification`, seen through a unit lens.
    const double depth = magnification_;
    const std::array<std::array<double, 2>, 4> corners{{{-a, -b}, {-a, b}, {a, b}, {a, -b}}};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto& [x, y] : corners) {
        minX = std::min(minX, x / depth);
        maxX = std::max(maxX, x / depth);
        minY = std::min(minY, y / depth);
        maxY = std::max(maxY, y / depth);
    }
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;
    const double ratio = a / b;
    // In a window at least as wide as high, s is spanX and scaleY comes to four times the
    // magnification, 200 at 50.
    const double s = ratio * spanX >= spanY ? spanX : spanY * b / a;
    const double aspect = double(device::aspectFactors.yAspect) / device::aspectFactors.xAspect;
    scaleX_ = truncToInt32(w * aspect / s);
    scaleY_ = truncToInt32(ratio * h / s);
}

float Viewer::increaseMagnification(float f) {
    setMagnification(int16_t(truncToInt32(magnification_ + f)));
    return magnification_;
}

// Truncation makes 0.5 a full step, 50 to 49; a result of zero is ignored, so 1 less 0.5 stays 1.
float Viewer::decreaseMagnification(float f) {
    setMagnification(int16_t(truncToInt32(magnification_ - f)));
    return magnification_;
}

}  // namespace korvex
