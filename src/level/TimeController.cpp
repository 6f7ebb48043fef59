/*
 * Loads the scene's time limit from a table in start(), then does everything else in update(),
 * frame by frame: texts, pointer presses, countdown. A press becomes a ray through the camera, and
 * the object it hits is compared with the registered references or checked for a tag. Outcomes
 * leave through static flags that other components read without holding a reference; the delivery
 * missions test isTimeOver and isGamePaused before they end a level. Presses are handled before
 * the countdown, so a frame that pauses the game takes no more time off the clock.
 */
#include "level/TimeController.hpp"

#include <string>

#include "level/GameDialogs.hpp"
#include "level/LevelTables.hpp"
#include "platform/Animation.hpp"
#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "platform/packages/VehicleCamera.hpp"

using namespace swim;

// Statics belong to no single instance, so start() sets them again for each level instead of
// relying on these first values.
bool TimeController::isTimeOver = false;
bool TimeController::isGamePaused = false;
bool TimeController::controlltilt = false;
bool TimeController::controllbutton = false;
bool TimeController::controllsteer = false;
int TimeController::counter = 1;
bool TimeController::digCount = false;
bool TimeController::digCount2 = false;
bool TimeController::levelCompl = false;

// The last argument of each static field repeats the value in its definition above, so change both
// together. The name "buttons" must stay the same as the one update() passes to startSequence.
void TimeController::describe(ClassBuilder<TimeController>& c) {
    c.field("excavator1", &TimeController::excavator1);
    c.field("dumper", &TimeController::dumper);
    c.field("fixCrane", &TimeController::fixCrane);
    c.field("fixAnim", &TimeController::fixAnim);
    c.field("roof", &TimeController::roof);
    c.field("mycrane", &TimeController::mycrane);
    c.field("carcamera", &TimeController::carcamera);
    c.field("timeTM", &TimeController::timeTM);
    c.field("timeToCompleteLevel", &TimeController::timeToCompleteLevel);
    c.field("buttonPaused", &TimeController::buttonPaused);
    c.field("camera", &TimeController::camera);
    c.field("carbutton", &TimeController::carbutton);
    c.field("cartilt", &TimeController::cartilt);
    c.field("carsteer", &TimeController::carsteer);
    c.field("diggerIcon", &TimeController::diggerIcon);
    c.field("pizzaboy", &TimeController::pizzaboy);
    c.field("controls", &TimeController::controls);
    c.field("settings", &TimeController::settings);
    c.field("cam", &TimeController::cam);
    c.field("gamecontrol", &TimeController::gamecontrol);
    c.field("cash", &TimeController::cash);
    c.field("wallCrane", &TimeController::wallCrane);
    c.field("wallCrane2", &TimeController::wallCrane2);
    c.sequence("buttons", &TimeController::buttons);
    c.staticField("isTimeOver", &isTimeOver, false);
    c.staticField("isGamePaused", &isGamePaused, false);
    c.staticField("controlltilt", &controlltilt, false);
    c.staticField("controllbutton", &controllbutton, false);
    c.staticField("controllsteer", &controllsteer, false);
    c.staticField("counter", &counter, 1);
    c.staticField("digCount", &digCount, false);
    c.staticField("digCount2", &digCount2, false);
    c.staticField("levelCompl", &levelCompl, false);
}
SWIM_COMPONENT(TimeController);

void TimeController::start() {
    controlltilt = controllbutton = controllsteer = false;
    digCount = digCount2 = levelCompl = false;
    checkIt = false;
    // A scene index beyond the table is a build mistake: the error ends the hook with a logged line.
    timeToCompleteLevel = static_cast<float>(level_tables::timeLimit(scenes::currentIndex()));
    counter = 1;
    isTimeOver = false;
    isGamePaused = false;
}

void TimeController::update() {
    // Repeated every frame, so a follow camera switched off elsewhere is on again after the next
    // update.
    carcamera->require<vehicle_camera::FollowCamera>().setEnabled(true);

    int scene = scenes::currentIndex();
    // Scenes that are not levels have no reward label asked for and keep the text they were given.
    if (level_tables::isLevelScene(scene)) cash->text = level_tables::rewardLabel(scene);

    if (input::backKeyWentUp() && device::platform() == device::Platform::Android) scenes::load(0);

    ray = cam->rayThroughScreenPoint(input::pointerPosition());

    // Casts only in the frame the press begins, so holding the pointer down does not repeat an
    // action. hit is read only after the cast reports success.
    if (input::pointerWentDown(0) && physics::raycast(ray, hit)) {
        SceneObject* h = hit.object;
        if (h == buttonPaused.get()) {
            // The pause dialog is taken from this component's own object, while the time-up dialog
            // below is looked up on the object tagged "MainCamera"; both objects need a
            // GameDialogs.
            object().require<GameDialogs>().Dia_Paused(true);
            isGamePaused = true;
            game_time::setScale(0);
        }
        if (h == settings.get()) startSequence("buttons");
        if (h == camera.get()) vehicle_camera::CameraChange::camerachange = false;
        if (h == carbutton.get()) {
            // Picking a control mode hides all three mode buttons together; the settings object
            // brings them back through buttons().
            controllbutton = true;
            log("carbutton");
            cartilt->setActive(false);
            carsteer->setActive(false);
            carbutton->setActive(false);
        }
        if (h == cartilt.get()) {
            controlltilt = true;
            log("tilt");
            cartilt->setActive(false);
            carsteer->setActive(false);
            carbutton->setActive(false);
        }
        if (h == carsteer.get()) {
            controllsteer = true;
            log("steering");
            cartilt->setActive(false);
            carsteer->setActive(false);
            carbutton->setActive(false);
        }
        if (h == fixCrane.get()) {
            fixAnim->require<Animation>().play();
            // The pressed object hides itself, leaving nothing to press a second time while the
            // animation plays.
            h->setActive(false);
        }
        // Matched by tag rather than by reference, so several objects can act as the marker. The
        // touched object stays; only the icon goes.
        if (h->hasTag("digger")) {
            diggerIcon->setActive(false);
            pizzaboy->setActive(true);
            controls->setActive(true);
        }
        if (h->hasTag("SaltSpaghetti")) log("SaltSpaghetti");
    }

    // Still subtracts at exactly 0, so the value ends below zero, as the time-up test needs, and
    // then stops. With 0.01 left and a frame of 0.02 it becomes -0.01 and stays there.
    if (timeToCompleteLevel >= 0 && !isGamePaused) timeToCompleteLevel -= game_time::delta();

    // isTimeOver latches, so the dialog opens once although the time stays negative in later
    // frames.
    if (timeToCompleteLevel < 0 && !isTimeOver) {
        scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_TimesUp();
        isTimeOver = true;
        game_time::setScale(0);
    }

    int limit = level_tables::timeLimit(scene);
    // The cast drops the fraction toward zero: with a limit of 60, 59.4 shows as "59 / 60" and
    // -0.01 as "0 / 60", so no minus sign appears after the time runs out.
    timeTM->text = std::to_string(static_cast<int>(timeToCompleteLevel)) + " / " + std::to_string(limit);
}

// Reveals the mode buttons one by one, about 0.1, 0.2 and 0.3 seconds after the settings press.
Sequence TimeController::buttons() {
    co_await wait(0.1f);
    cartilt->setActive(true);
    co_await wait(0.1f);
    carsteer->setActive(true);
    co_await wait(0.1f);
    carbutton->setActive(true);
}
