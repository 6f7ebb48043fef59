/*
 * Holds the steps the level intros have in common: showing the briefing panel, turning a press on
 * the start button into the levelStart sequence, and switching on controls, timer and pause
 * button. Intros call watchStartButton from update() and the enabling helpers from their
 * sequences.
 */
#include "level/LevelIntro.hpp"

#include "level/LevelTables.hpp"
#include "level/TimeController.hpp"
#include "platform/Animation.hpp"
#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Ui.hpp"

using namespace swim;

void LevelIntro::start() { MD->setActive(true); }

void LevelIntro::watchStartButton(bool& go) {
    ray = cam->rayThroughScreenPoint(input::pointerPosition());
    if (!input::pointerWentDown(0)) return;
    if (!physics::raycast(ray, hit)) return;
    if (!level_tables::isLevelScene(scenes::currentIndex())) return;
    // Compares object identity, so a press whose ray hits something other than LSB changes
    // nothing.
    if (hit.object != LSB.get()) return;
    go = true;
    MD->setActive(false);
    startSequence("levelStart");
}

void LevelIntro::enableControlImages(ObjectRef& control) {
    Transform& controls = control->transform();
    for (int i = 0; i < 5; ++i) controls.child(i).require<UiImage>().setEnabled(true);
}

void LevelIntro::enableTimerAndPause() {
    scenes::findByTag("MainCamera")->require<TimeController>().setEnabled(true);
    scenes::findByTag("pause")->require<BoxCollider>().setEnabled(true);
}

void LevelIntro::keepPlaying(ObjectRef& walker, const char* clip) {
    auto& player = walker->require<Animation>();
    if (player.playing != clip) player.play(clip);
}
