#pragma once
// The delivery walker's contacts: reaching the object named "destination" pays the cash reward
// of 100 once and ends the level with success; running into anything tagged "fail" fails it.
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class DeliveryWalkerContacts : public swim::Component {
public:
    static bool val;  // the reward was paid in this level run; reset when the component starts

    swim::ObjectRef controls;
    swim::ObjectRef playerCube;
    swim::Ref<swim::TextLabel> tmCash;

    static void describe(swim::ClassBuilder<DeliveryWalkerContacts>& c);
    void start() override;
    void controllerHit(swim::SceneObject& other, swim::Vec3 point, swim::Vec3 normal) override;

    static constexpr int kReward = 100;

private:
    // The level has ended by one of these rules: later contacts (the walker still pressing into
    // the failure object, or reaching the destination after failing) change nothing.
    bool ended_ = false;
};
