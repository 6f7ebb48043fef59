#pragma once
// A short-lived projectile: flies forward along its own z axis at 0.8 units per second and is
// gone 2 real seconds after it started, also while the game is paused.
#include "platform/Describe.hpp"

class Projectile : public swim::Component {
public:
    float startTime = 0;  // real seconds since the program started

    static void describe(swim::ClassBuilder<Projectile>& c);
    void start() override;
    void update() override;
};
