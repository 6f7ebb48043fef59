#include "level/SwimRaceIntro.hpp"

#include "level/SwimRaceCountdown.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

bool LevelStartrace3::go = false;

void LevelStartrace3::describe(ClassBuilder<LevelStartrace3>& c) {
    c.field("MD", &LevelStartrace3::MD);
    c.field("LSB", &LevelStartrace3::LSB);
    c.field("cam", &LevelStartrace3::cam);
    c.field("playercar", &LevelStartrace3::playercar);
    c.sequence("levelStart", &LevelStartrace3::levelStart);
    c.staticField("go", &go, false);
}
SWIM_COMPONENT(LevelStartrace3);

void LevelStartrace3::update() { watchStartButton(go); }

Sequence LevelStartrace3::levelStart() {
    co_await wait(0);
    playercar->require<timedown2>().setEnabled(true);
    log("kill");
}
