#pragma once
// The level's dialogs: success, failed, time up, game over and pause panels over a shared
// background, and the buttons that restart, go on, return to the menu or resume.
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class GameDialogs : public swim::Component {
public:
    swim::ObjectRef success, failed, timesup, gameover, paused;
    swim::ObjectRef allBG;
    swim::ObjectRef carcamera;
    swim::ObjectRef gearpad, breakpad, racepad;
    swim::ObjectRef siren;
    swim::ObjectRef joycontrol1, joycontrol2;
    swim::Ref<swim::TextLabel> timesuccess, timefail;
    swim::Ref<swim::TextLabel> tmcash;
    static bool restartcar;
    swim::ObjectRef btn_Paused;
    static bool ads;
    swim::ObjectRef joystickcontrols;
    swim::ObjectRef loading;

    static void describe(swim::ClassBuilder<GameDialogs>& c);
    void start() override;
    void update() override;

    void ShowAdd();
    void Dia_Success();
    void Dia_Failed();
    void Dia_GameOver();
    void Dia_TimesUp();
    void Dia_Paused(bool a);
    void DisableVehControls(bool a);
    void Btn_Main();
    void Btn_Restart();
    void Btn_Next();
    void Btn_Resume();

private:
    // Steps 1 to 5 that every result dialog shares, with its own panel.
    void openResult(swim::ObjectRef& panel);
    [[maybe_unused]] int cash = 0;  // kept by the dialogs, read by nothing
};
