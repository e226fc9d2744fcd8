#include "scene/camera_motion.h"

#include "korvex/fixed_math.h"
#include "korvex/viewer.h"
#include "scene/random.h"

namespace scene {

namespace {
constexpr int16_t kTurnKind = 2;
}

void CameraMotion::startMove(bool updownEnabled) {
    // At most two turns, and at most two height moves, follow one another.
    int16_t kind;
    do {
        kind = randomBelow(3);
    } while (kind == kTurnKind ? turnsInRow_ >= 2 : heightMovesInRow_ >= 2);

    framesLeft_ = int16_t(50 + randomBelow(50));
    if (kind == kTurnKind) {
        heightMovesInRow_ = 0;
        verticalDistance_ = 0;
        framesLeft_ = int16_t(2 * framesLeft_);
        turnAngle_ = int16_t(1000 + randomBelow(1600));  // always the same way
        turnStep_ = turnAngle_ / framesLeft_;
        ++turnsInRow_;
    } else if (updownEnabled) {
        turnsInRow_ = 0;
        turnAngle_ = 0;
        const int32_t height = viewer_.height();
        const int32_t distance = 4000 + randomBelow(3000);
        const bool down = kind == 0 ? height >= 7000 : height > 500;
        verticalDistance_ = down ? -distance : distance;
        verticalStep_ = verticalDistance_ / framesLeft_;
        ++heightMovesInRow_;
    }
    // kept: a height move with updown_enabled off repeats the last move's steps.
    phase_ = 0.0;
    phaseStep_ = 1800 / framesLeft_;
    active_ = 1;
}

void CameraMotion::step(bool updownEnabled, double orbitScale) {
    if (active_ == 0 || framesLeft_ == 0) return;

    // The sine through the table, scaled up by the frame count for precision.
    const korvex::Fixed sine = korvex::sinCos(korvex::Angle(korvex::truncToInt32(phase_))).sin;
    const double s =
        korvex::fixedToDouble(korvex::fixedMul(framesLeft_ * korvex::kFixedOne, sine)) /
        framesLeft_;
    phase_ += phaseStep_;

    if (turnAngle_ != 0) {
        const auto amount = korvex::Angle(korvex::truncToInt32(s * turnStep_ * orbitScale));
        viewer_.orbit(amount);
        viewer_.turn(amount);  // keeps facing the tree
    }
    if (verticalDistance_ != 0 && updownEnabled) {
        const double v = s * verticalStep_ * orbitScale;
        const double height = viewer_.height();
        if (verticalDistance_ > 0 && height + v > kHighestHeight) {
            stop();
        } else if (verticalDistance_ < 0 && height + v < kLowestHeight) {
            stop();
        } else {
            viewer_.raise(int16_t(korvex::truncToInt32(v)));
            viewer_.aim();
        }
    }
    viewer_.buildMatrix();
    if (--framesLeft_ == 0) stop();
}

}  // namespace scene
