#pragma once
// The delivery character: walking into the car's entry box ("Cubecollidecar") boards the car
// once (the on-foot controls go, the car's controls, camera and displays come); parking at the
// customer's place ("Parkingpizadelivery") ends the level with success 3 s later; walking the
// pizza to the customer ("Parkingpizadelivery2") hands it over and succeeds 10.2 s later.
#include "platform/Describe.hpp"

class DeliveryCharacter : public swim::Component {
public:
    // 0 on foot, 1 once in the car; the mission arrow reads it. Reset when the component starts.
    static int count;

    swim::ObjectRef arrowmen;
    swim::ObjectRef pizzalady;
    swim::ObjectRef menupizaaheading;
    swim::ObjectRef canvas;
    swim::ObjectRef carcamera;
    swim::ObjectRef joystick;
    swim::ObjectRef arrowcar;
    swim::ObjectRef character;
    swim::ObjectRef charactersit;
    swim::ObjectRef gas, brake, handbrake, right, left;
    swim::ObjectRef kkmh, rpm;
    swim::ObjectRef carcontrol;

    static void describe(swim::ClassBuilder<DeliveryCharacter>& c);
    void start() override;
    void triggerEntered(swim::SceneObject& other) override;
    swim::Sequence lvlcomplete();
    swim::Sequence lvlcomplete2();

    static constexpr float kParkedDelay = 3.0f;
    static constexpr float kHandOverDelay = 10.2f;

private:
    void board(swim::SceneObject& entryBox);
    void succeed();
    // One delivery ends the level: entering a delivery place again, or the other one, while the
    // success is on its way starts no second success dialog.
    bool delivering_ = false;
};
