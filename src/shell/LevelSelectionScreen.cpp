#include "shell/LevelSelectionScreen.hpp"

#include <algorithm>
#include <string>

#include "platform/Audio.hpp"
#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Store.hpp"
#include "platform/Ui.hpp"

using namespace swim;

SWIM_COMPONENT(LevelSelection);
SWIM_COMPONENT(LevelSelectionTwin);

// The unlock counter: a fresh install opens level 1, and finishing the last level (which stores
// 16) still shows the fifteen levels there are. A counter below 1 (a damaged or hand-edited
// store) would lock level 1 too, with no way back from inside the game, and one above 16 (the
// driving levels store up to 19) shows the same fifteen: the counter kept is always 1..15.
void LevelSelectionScreen::created() {
    int stored = store::getInt("LevelOpen", 0);
    log(std::to_string(stored));
    if (stored < 1) store::setInt("LevelOpen", 1);
    if (store::getInt("LevelOpen", 0) > kLevelCount) store::setInt("LevelOpen", kLevelCount);
    levelOpen = store::getInt("LevelOpen", 0);
}

void LevelSelectionScreen::start() {
    if (device::platform() != device::Platform::Android) return;
    exitClass.emplace(kExitDialogPlugin);
    exitClassObject = exitClass->callStatic("instance");
    exitClassObject.call("CreateExitDialog");
}

void LevelSelectionScreen::update() {
    if (input::backKeyWentUp() && device::platform() == device::Platform::Android)
        scenes::load(scenes::currentIndex() - 2);

    // A counter beyond the buttons there are (a hand-edited store) unlocks them all, no more.
    int unlocked = std::min(levelOpen, static_cast<int>(levels.size()));
    for (int i = 0; i < unlocked; ++i) {
        SceneObject& button = *levels[static_cast<size_t>(i)];
        button.require<UiButton>().setEnabled(true);
        lockicon = button.transform().child(0).ref();
        lockicon->setActive(false);
    }

    Camera* main = Camera::main();
    if (!main) throw MissingReference(nullptr, "the scene has no main camera");
    ray = main->rayThroughScreenPoint(input::pointerPosition());
    check = physics::raycast(ray, hit);
    if (!check || !input::pointerWentDown(0)) return;

    object().require<AudioSource>().playOnce(bsound);
    // The hit is also compared with the back and arrow buttons, which changes nothing.
}

void LevelSelectionScreen::chooseLevel(int i) {
    loading->setActive(true);
    scenes::load(i + 3);
}

void LevelSelectionScreen::backbuttton() { scenes::load(0); }
