#pragma once
// What the four level intros share (BusLevelIntro, DrivingLevelIntro, TwoJoystickIntro, SwimRaceIntro): the
// briefing panel shown before the first frame, and the 3D start button that hides it and starts
// the intro's timed sequence "levelStart". Not a component of its own.
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class LevelIntro : public swim::Component {
public:
    swim::ObjectRef MD;   // the briefing panel
    swim::ObjectRef LSB;  // the start button
    swim::Ref<swim::Camera> cam;

    void start() override;

protected:
    // Builds the pointer ray; on a press of the start button in a level scene sets the intro's
    // class-wide `go`, hides the panel and starts "levelStart".
    void watchStartButton(bool& go);
    // Enables the UI image of children 0 to 4 of the on-screen controls.
    static void enableControlImages(swim::ObjectRef& control);
    // Enables the level timer on the main camera and the pause button's collider.
    static void enableTimerAndPause();
    // Plays an animation clip on an object's animation player, leaving it running when it already
    // plays (asking every frame must not hold the walk on its first pose).
    static void keepPlaying(swim::ObjectRef& walker, const char* clip);

    swim::RayHit hit;
    swim::Ray ray;
};
