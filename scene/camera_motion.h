// The camera's own moves while the keyboard rests: a turn about the tree, or a
// rise or fall that keeps the tree in view, each eased in and out by a sine so
// that it starts and ends at rest.
//
// How the main loop drives it: step(...) once every frame after the snow has
// moved and before drawing; while active() is 0 it counts its rest down and
// then calls startMove(...).
#pragma once

#include <cstdint>

namespace korvex {
class Viewer;
}

namespace scene {

class CameraMotion {
  public:
    static constexpr int32_t kHighestHeight = 10000;
    static constexpr int32_t kLowestHeight = 200;

    explicit CameraMotion(korvex::Viewer& viewer) : viewer_(viewer) {}
    CameraMotion(const CameraMotion&) = delete;
    CameraMotion& operator=(const CameraMotion&) = delete;

    // Chooses the kind and size of the next move and starts it. With
    // updownEnabled off a height move changes nothing but the frame count, so it
    // repeats the last move's steps.
    void startMove(bool updownEnabled);
    // One frame of the running move; nothing when idle.
    void step(bool updownEnabled, double orbitScale);
    void stop() { active_ = 0; }

    int16_t active() const { return active_; }
    int16_t framesLeft() const { return framesLeft_; }
    int32_t verticalDistance() const { return verticalDistance_; }
    int16_t turnAngle() const { return turnAngle_; }
    int16_t turnsInRow() const { return turnsInRow_; }
    int16_t heightMovesInRow() const { return heightMovesInRow_; }
    double phase() const { return phase_; }
    double phaseStep() const { return phaseStep_; }
    double verticalStep() const { return verticalStep_; }
    double turnStep() const { return turnStep_; }

  private:
    korvex::Viewer& viewer_;
    double phase_ = 0.0;      // easing angle in tenths of a degree
    double phaseStep_ = 0.0;  // 1800 / frames
    double verticalStep_ = 0.0;
    double turnStep_ = 0.0;
    int16_t turnsInRow_ = 0;
    int16_t heightMovesInRow_ = 0;
    int16_t active_ = 0;
    // These three keep their values from one move to the next.
    int16_t framesLeft_ = 0;
    int32_t verticalDistance_ = 0;
    int16_t turnAngle_ = 0;
};

}  // namespace scene
