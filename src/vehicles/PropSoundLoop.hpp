#pragma once
// A prop's sound: the first audio source of its object plays its clip as a loop. It is started
// once and left playing; restarting it every frame would leave nothing but a click.
#include "platform/Describe.hpp"

class PropSoundLoop : public swim::Component {
public:
    static void describe(swim::ClassBuilder<PropSoundLoop>& c);
    void update() override;
};
