// The camera of the scene: where the eye stands, what it looks at, and the
// integer projection of world points onto the current viewport.
//
// Nothing is recomputed behind the caller's back:
//  - after setPosition, setTarget, raise, lower or moveForward call aim and then
//    buildMatrix before the next projection;
//  - after turn or orbit call buildMatrix;
//  - after selecting another viewport call setMagnification (it reads the
//    viewport's size);
//  - distance and orbit work from the offset to the target as the last aim left it.
#pragma once

#include <array>
#include <cstdint>

#include "device/wrapping.h"
#include "korvex/fixed_math.h"
#include "korvex/screen_point.h"
#include "korvex/vector.h"

namespace korvex {

using FixedMatrix = std::array<std::array<Fixed, 3>, 3>;
using ViewMatrix = std::array<std::array<int32_t, 3>, 3>;

class Viewer {
  public:
    static constexpr double kTenthsPerRadian = 572.9577951308232;
    static constexpr double kRadiansPerTenth = 6.283185307179586 / 3600;

    // Everything at 0, magnification 50 with scales for the viewport current now.
    // The matrix is not built: place the viewer and call buildMatrix first.
    Viewer();

    void setPosition(double x, double y, double z);
    void setTarget(double x, double y, double z);
    void raise(int32_t n);
    void lower(int32_t n);
    // n world units along the line of sight; negative n moves back.
    void moveForward(int32_t n);
    void turn(Angle n);
    // Moves the eye n tenths of a degree further along its horizontal circle
    // around the target (radius of the last aim); returns the heading turned by
    // half a turn, the direction from the target to the eye.
    Angle orbit(Angle n);
    // Points the line of sight at the target. Nothing changes when neither the
    // eye nor the target moved since the last aim; a change of height alone keeps
    // the heading.
    void aim();
    // Straight-line distance to the target as of the last aim; also stored.
    double distance();
    double lastDistance() const { return lastDistance_; }
    int32_t height() const { return position_.y; }
    float magnification() const { return magnification_; }

    void buildMatrix();
    // m > 0 becomes the magnification; the scales are recomputed in every case.
    void setMagnification(int16_t m);
    float increaseMagnification(float f);
    float decreaseMagnification(float f);

    // Projects p into out and returns the visible flag. A point at or behind the
    // eye, or landing 1000 or more pixels off either axis, leaves out.x and out.y
    // unchanged and clears out.visible.
    uint8_t projectPoint(const WorldPoint& p, ScreenPoint& out) const;

    static WorldPoint pointAlong(const WorldPoint& base, Angle heading, Angle elevation,
                                 int32_t length) {
        return korvex::pointAlong(base, heading, elevation, length);
    }

    const WorldPoint& position() const { return position_; }
    const Vec3& precisePosition() const { return precisePosition_; }
    const Vec3& target() const { return target_; }
    const Vec3& toTarget() const { return toTarget_; }
    int32_t scaleX() const { return scaleX_; }
    int32_t scaleY() const { return scaleY_; }
    const FixedMatrix& rotation() const { return rotation_; }
    const ViewMatrix& viewRows() const { return viewRows_; }
    Angle elevation() const { return elevation_; }
    Angle heading() const { return heading_; }
    int16_t halfWidth() const { return halfWidth_; }
    int16_t halfHeight() const { return halfHeight_; }

  private:
    WorldPoint position_;
    Vec3 precisePosition_;
    Vec3 target_;
    Vec3 toTarget_;
    double lastDistance_ = 0.0;
    int32_t scaleX_ = 0;
    int32_t scaleY_ = 0;
    FixedMatrix rotation_{};
    ViewMatrix viewRows_{};
    Angle elevation_ = 0;
    Angle heading_ = 0;
    float magnification_ = 50.0f;
    int16_t halfWidth_ = 0;
    int16_t halfHeight_ = 0;
    Vector vector_;
};

// Integer only: depth and screen offsets are in units of 1/128 of a world unit.
// kept: differences and products wrap in 32 bits unchecked; a wrapped value gives
// a wrong point, which the +-1000 bounds usually reject.
inline uint8_t Viewer::projectPoint(const WorldPoint& p, ScreenPoint& out) const {
    using device::wrapAdd, device::wrapMul, device::wrapSub;
    out.visible = 0;
    const int32_t dx = wrapSub(p.x, position_.x);
    const int32_t dy = wrapSub(p.y, position_.y);
    const int32_t dz = wrapSub(p.z, position_.z);
    const auto along = [&](const std::array<int32_t, 3>& row) {
        return wrapAdd(wrapAdd(wrapMul(dx, row[0]), wrapMul(dy, row[1])), wrapMul(dz, row[2])) >> 3;
    };
    const int32_t depth = along(viewRows_[2]);
    if (depth <= 0) return 0;
    const int32_t sx = wrapAdd(wrapMul(scaleX_, along(viewRows_[0])) / depth, halfWidth_);
    if (sx <= -1000 || sx >= 1000) return 0;
    const int32_t sy = wrapAdd(wrapMul(scaleY_, along(viewRows_[1])) / depth, halfHeight_);
    if (sy <= -1000 || sy >= 1000) return 0;
    out.x = int16_t(sx);
    out.y = int16_t(sy);
    out.visible = 1;
    return 1;
}

}  // namespace korvex
