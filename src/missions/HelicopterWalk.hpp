#pragma once
// The walk to the helicopter, on the player's walker: walking through the door (a trigger tagged
// "pasdoor") hands over to the second phase, with its own joystick, camera, destination marker
// and arrow; reaching the helicopter pad (tagged "helidesti") wins the level. A walker of the
// scene (`Armyboy`) walks all the while.
#include "platform/Describe.hpp"

class HelicopterWalk : public swim::Component {
public:
    swim::ObjectRef joy1, joy2;  // the joysticks of the two phases
    swim::ObjectRef cam1, cam2;  // the cameras of the two phases
    swim::ObjectRef camera;      // carries the GameDialogs the success goes to
    swim::ObjectRef Armyboy;     // plays "walk" every frame
    swim::ObjectRef desti1, desti2;
    swim::ObjectRef man, dummyman;  // the first phase's look and the second's
    swim::ObjectRef camcube;        // the second phase's camera target
    swim::ObjectRef Arow;           // the second phase's arrow

    static void describe(swim::ClassBuilder<HelicopterWalk>& c);
    void update() override;
    void triggerEntered(swim::SceneObject& other) override;
};
