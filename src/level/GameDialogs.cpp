/*
 * Shows a level's result and pause panels and carries out their buttons. The four result dialogs
 * share openResult, which raises TimeController::isGamePaused; pausing goes through Dia_Paused,
 * which opens or closes its panel by its argument. Panels, pads and joysticks are switched by
 * activating scene objects, while the time scale is set globally. The static restartcar carries a
 * restart request to the follow camera.
 */
#include "level/GameDialogs.hpp"

#include <string>

#include "level/TimeController.hpp"
#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Store.hpp"
#include "platform/Time.hpp"
#include "platform/packages/VehicleCamera.hpp"

using namespace swim;

bool GameDialogs::restartcar = false;
bool GameDialogs::ads = false;

// The vehicle follow camera of a restarted level reads and clears the restart flag.
[[maybe_unused]] static const bool restartFlagWired = (vehicle_camera::FollowCamera::restartFlag = &GameDialogs::restartcar, true);

void GameDialogs::describe(ClassBuilder<GameDialogs>& c) {
    c.field("success", &GameDialogs::success);
    c.field("failed", &GameDialogs::failed);
    c.field("timesup", &GameDialogs::timesup);
    c.field("gameover", &GameDialogs::gameover);
    c.field("paused", &GameDialogs::paused);
    c.field("allBG", &GameDialogs::allBG);
    c.field("carcamera", &GameDialogs::carcamera);
    c.field("gearpad", &GameDialogs::gearpad);
    c.field("breakpad", &GameDialogs::breakpad);
    c.field("racepad", &GameDialogs::racepad);
    c.field("siren", &GameDialogs::siren);
    c.field("joycontrol1", &GameDialogs::joycontrol1);
    c.field("joycontrol2", &GameDialogs::joycontrol2);
    c.field("timesuccess", &GameDialogs::timesuccess);
    c.field("timefail", &GameDialogs::timefail);
    c.field("tmcash", &GameDialogs::tmcash);
    c.field("btn_Paused", &GameDialogs::btn_Paused);
    c.field("joystickcontrols", &GameDialogs::joystickcontrols);
    c.field("loading", &GameDialogs::loading);
    c.operation("ShowAdd", &GameDialogs::ShowAdd);
    c.operation("Dia_Success", &GameDialogs::Dia_Success);
    c.operation("Dia_Failed", &GameDialogs::Dia_Failed);
    c.operation("Dia_GameOver", &GameDialogs::Dia_GameOver);
    c.operation("Dia_TimesUp", &GameDialogs::Dia_TimesUp);
    c.operation("Dia_Paused", &GameDialogs::Dia_Paused);
    c.operation("DisableVehControls", &GameDialogs::DisableVehControls);
    c.operation("Btn_Main", &GameDialogs::Btn_Main);
    c.operation("Btn_Restart", &GameDialogs::Btn_Restart);
    c.operation("Btn_Next", &GameDialogs::Btn_Next);
    c.operation("Btn_Resume", &GameDialogs::Btn_Resume);
    c.staticField("restartcar", &restartcar, false);
    c.staticField("ads", &ads, false);
}
SWIM_COMPONENT(GameDialogs);

// The pause button of a level: an object named "pause" directly under one named "controllers".
static ObjectRef findPauseButton() { return scenes::find("controllers/pause"); }

void GameDialogs::start() {
    // Dia_Success sets the scale to 0, so a level entered after a win has to begin by setting
    // normal speed again.
    game_time::setScale(1);
    runClassOperation("AdService", "RequestInterstitial");  // the shell keeps the ads
    // Replaces whatever the registered field held before; the result may be empty, which is why
    // ShowAdd tests it.
    btn_Paused = findPauseButton();
    // Read once, with 0 for a missing entry; this class does not refresh the label when myCash
    // changes later.
    tmcash->text = std::to_string(store::getInt("myCash", 0));
}

// Drops the restart request on every frame, so a flag set by Btn_Restart reaches a reader only if
// it looks before the next update of this component.
void GameDialogs::update() { restartcar = false; }

void GameDialogs::ShowAdd() {
    runClassOperation("AdService", "ShowInterstitial");
    if (btn_Paused) btn_Paused->setActive(false);
}

// Passes its argument straight to setActive: true shows the three pads and false hides them.
void GameDialogs::DisableVehControls(bool a) {
    gearpad->setActive(a);
    breakpad->setActive(a);
    racepad->setActive(a);
}

// Leaves the joysticks and the time scale to its callers; of the four, only Dia_Success stops
// time.
void GameDialogs::openResult(ObjectRef& panel) {
    ShowAdd();
    TimeController::isGamePaused = true;
    panel->setActive(true);
    allBG->setActive(true);
    DisableVehControls(false);
}

void GameDialogs::Dia_Success() {
    openResult(success);
    // One above this scene's own button number (scene - 2): winning scene 7, button 5, gives 6.
    // The comparison only ever raises the stored value, so with 9 stored, winning scene 7 again
    // leaves it at 9.
    int unlocked = scenes::currentIndex() - 1;
    if (store::getInt("LevelOpen", 0) < unlocked) store::setInt("LevelOpen", unlocked);
    joycontrol1->setActive(false);
    joycontrol2->setActive(false);
    game_time::setScale(0);
}

void GameDialogs::Dia_Failed() {
    openResult(failed);
    joycontrol1->setActive(false);
    joycontrol2->setActive(false);
}

void GameDialogs::Dia_GameOver() {
    openResult(gameover);
    joycontrol1->setActive(false);
    joycontrol2->setActive(false);
}

void GameDialogs::Dia_TimesUp() {
    openResult(timesup);
    joycontrol1->setActive(false);
    joycontrol2->setActive(false);
}

// Pads get the opposite of the panel's state, but the joysticks go off for either value. The time
// scale and isGamePaused are not touched here; Btn_Resume sets both itself.
void GameDialogs::Dia_Paused(bool a) {
    ShowAdd();
    paused->setActive(a);
    allBG->setActive(a);
    DisableVehControls(!a);
    joycontrol1->setActive(false);
    joycontrol2->setActive(false);
}

void GameDialogs::Btn_Main() { scenes::load(0); }

void GameDialogs::Btn_Restart() {
    // The lines below still use objects of the current scene, so they rely on those staying alive
    // after load returns.
    scenes::load(scenes::currentIndex());
    loading->setActive(true);
    joystickcontrols->setActive(false);
    restartcar = true;
    joycontrol1->setActive(false);
    joycontrol2->setActive(false);
}

// After the last level in the build there is no next scene to go on to: the main menu instead,
// so that the button never leaves the player on the dialog.
void GameDialogs::Btn_Next() {
    int next = scenes::currentIndex() + 1;
    scenes::load(scenes::inBuild(next) ? next : 0);
}

void GameDialogs::Btn_Resume() {
    Dia_Paused(false);
    TimeController::isGamePaused = false;
    game_time::setScale(1);
    // Has to come after Dia_Paused(false), which switches both joysticks off even when it closes
    // the panel.
    joycontrol1->setActive(true);
    joycontrol2->setActive(true);
}
