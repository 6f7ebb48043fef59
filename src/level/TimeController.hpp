#pragma once
// The level timer: counts the level's time limit down, shows it with the level's reward, handles
// the in-level 3D buttons (pause, settings, camera, control modes, fix crane, digger marker) and
// opens the time-up dialog when the time runs out. It owns the level's shared flags.

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/Ui.hpp"

class TimeController : public swim::Component {
public:
    swim::ObjectRef excavator1, dumper, fixCrane, fixAnim, roof, mycrane;
    swim::ObjectRef carcamera;
    swim::Ref<swim::TextLabel> timeTM;
    float timeToCompleteLevel = 0;
    static bool isTimeOver, isGamePaused, controlltilt, controllbutton, controllsteer;
    swim::ObjectRef buttonPaused, camera, carbutton, cartilt, carsteer;
    swim::ObjectRef diggerIcon, pizzaboy, controls;
    swim::ObjectRef settings;
    swim::Ref<swim::Camera> cam;
    static int counter;
    static bool digCount2, levelCompl;
    swim::ObjectRef gamecontrol;
    swim::Ref<swim::TextLabel> cash;
    swim::ObjectRef wallCrane, wallCrane2;

    static void describe(swim::ClassBuilder<TimeController>& c);
    void start() override;
    void update() override;
    swim::Sequence buttons();


private:
    static bool digCount;
    swim::RayHit hit;
    swim::Ray ray;
    bool checkIt = false;
};
