#pragma once
// A wooden object's contact component. It finds the main camera at its start and notes what it
// touches against "ground", but nothing fails the level through it yet: its failure sequence
// `anim` (0.5 s, then the failed dialog with time stopped) is started by no rule.
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class WoodenContact : public swim::Component {
public:
    swim::Ref<swim::Camera> cam;
    bool b = false;  // the failure has been shown

    static void describe(swim::ClassBuilder<WoodenContact>& c);
    void start() override;
    void contactBegan(const swim::Contact& contact) override;
    swim::Sequence anim();
};
