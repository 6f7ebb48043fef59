#pragma once
// Whether the pointer is on a given 3D button: one pointer ray through the main camera (or a
// given camera), true when it hits a collider of that very object.
#include <memory>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class ButtonHitTest : public swim::Component {
public:
    swim::RayHit hit;
    swim::Ray ray;
    // The shared instance whose hit and ray the static test uses as scratch storage.
    static std::unique_ptr<ButtonHitTest> mybutton;

    static void describe(swim::ClassBuilder<ButtonHitTest>& c);
    void start() override;

    static bool HitChecker(swim::SceneObject& button);
    static bool HitChecker(swim::SceneObject& button, swim::Camera& hcamera);
};
