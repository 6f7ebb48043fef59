#pragma once
// The follow camera of the player's vehicle or swimmer: trails `target` at `distance` behind it
// and `height` above it, turning and climbing with damping, always looking at it. Five
// class-wide one-shot flags retarget it to preset views: a script asks by setting one to false,
// the next camera update applies the preset and sets the flag back to true.
#include "platform/Describe.hpp"

class SmoothFollow : public swim::Component {
public:
    swim::ObjectRef target;
    swim::ObjectRef target2, target3, target4;
    swim::ObjectRef tankview1, tankview2;
    float distance = 10.0f;
    float height = 5.0f;
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    static bool changecam1, changecam2, changecam3, changecam4, changecam5;

    static void describe(swim::ClassBuilder<SmoothFollow>& c);
    void start() override;
    void afterFrame() override;

    void changetar();
    void changetar2();
    void changetar3();

private:
    // Applies the preset views whose flag was cleared, in flag order, and re-arms their flags.
    void applyRetargets();
};
