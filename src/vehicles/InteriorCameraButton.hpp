#pragma once
// An on-screen button that shows and hides the interior camera (the object tagged
// "innerCamera"), pressed through the main camera. Its face shows which view is on.
//
// The car's own view pad and its C key show and hide the same camera: the button takes the
// camera's shown state as its flag before each press, keeps the car's own flag (`camS` of the
// car the camera sits in) in step after it, and shows the face of the view that is on every
// frame, so whichever way the player switches, the next press of either switches again.
#include <string>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class InteriorCameraButton : public swim::Component {
public:
    swim::ObjectRef InsideCamera;  // the shown object tagged "innerCamera" at creation, else the scene's
    swim::Ref<swim::Camera> UpperCamera;
    bool FlagForCameraChange = false;
    std::string clip;
    std::string cam1;  // the face while the interior camera is hidden (the face it starts with)
    std::string cam2;  // the face while it is shown

    static void describe(swim::ClassBuilder<InteriorCameraButton>& c);
    void created() override;
    void start() override;
    void update() override;
    // Shows (true) or hides (false) the interior camera.
    void CameraEnableDisable(bool a);

private:
    bool pressedThisFrame();
    void showFace();
    swim::RayHit hit;
};
