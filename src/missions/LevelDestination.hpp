#pragma once
// The destination of a driving level: whatever enters its trigger volume ends the level with
// success one second later (the controls go at once, the player camera, the marker and the bus
// with the dialog).
#include "platform/Describe.hpp"

class LevelDestination : public swim::Component {
public:
    swim::ObjectRef Pcam;
    swim::ObjectRef cam;  // the main camera, with the level's dialogs
    swim::ObjectRef control;
    swim::ObjectRef destination;
    swim::ObjectRef bus;

    static void describe(swim::ClassBuilder<LevelDestination>& c);
    void triggerEntered(swim::SceneObject& other) override;
    swim::Sequence levelend();

    static constexpr float kDialogDelay = 1.0f;
};
