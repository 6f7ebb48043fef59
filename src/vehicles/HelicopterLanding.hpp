#pragma once
// The helicopter's landing: keeps the rotor sound going and, when a ray along the craft's own
// down axis (5 units from its position plus `downoffSets`) meets the landing pad tagged
// "helidesti", hides the flight sticks and opens the success dialog, once.
#include "platform/Audio.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class HelicopterLanding : public swim::Component {
public:
    bool a = true;  // the landing is still open
    swim::Vec3 downoffSets{};
    swim::ObjectRef joy1, joy2;
    swim::Ref<swim::AudioSource> heliSound;

    static constexpr float kRayLength = 5.0f;

    static void describe(swim::ClassBuilder<HelicopterLanding>& c);
    void start() override;
    void update() override;

private:
    swim::RayHit hit;
};
