#pragma once
// The main menu: starts the advertising, and turns presses on its 3D buttons into play, more
// games, feedback and exit (through a confirmation panel that the phone's back key and the exit
// button open).
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class MainMenu : public swim::Component {
public:
    swim::Ray ray;
    swim::RayHit hit;
    swim::ObjectRef dialogexit, fb, exit, play, moreapps, yes, no;

    static void describe(swim::ClassBuilder<MainMenu>& c);
    void start() override;
    void update() override;

private:
    void openExitConfirmation();
};

// A button holder of the menu scene with no behaviour of its own.
class InertMenuButtons : public swim::Component {
public:
    static void describe(swim::ClassBuilder<InertMenuButtons>& c);
    void created() override {}
    void update() override {}
    void Btn_Play() {}
};
