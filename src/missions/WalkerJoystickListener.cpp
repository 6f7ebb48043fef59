#include "missions/WalkerJoystickListener.hpp"

#include <cmath>

#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void JoystickEvent5::describe(ClassBuilder<JoystickEvent5>& c) {
    c.field("selectPizzaBoy", &JoystickEvent5::selectPizzaBoy);
}
SWIM_COMPONENT(JoystickEvent5);

bool JoystickEvent5::walksOnly(int sceneIndex) {
    return sceneIndex == 4 || sceneIndex == 7 || sceneIndex == 10 || sceneIndex == 13 || sceneIndex == 16;
}

std::string JoystickEvent5::clipFor(float y, int sceneIndex) {
    if (y == 0 || !std::isfinite(y)) return {};
    if (std::fabs(y) < kRunPush) return "walk";
    return walksOnly(sceneIndex) ? "walk" : "run2";
}

void JoystickEvent5::onEnabled() {
    unsubscribeAll();
    // The handlers reach the component through its handle, so they do nothing once it is gone.
    Ref<JoystickEvent5> self = refAs<JoystickEvent5>();
    moveSub_ = joystick::subscribeMove([self](const joystick::MoveEvent& move) {
        if (JoystickEvent5* me = self.get()) me->On_JoystickMove(move);
    });
    endSub_ = joystick::subscribeMoveEnd([self](const std::string& name) {
        if (JoystickEvent5* me = self.get()) me->On_JoystickMoveEnd(name);
    });
}

void JoystickEvent5::onDisabled() { unsubscribeAll(); }

JoystickEvent5::~JoystickEvent5() { unsubscribeAll(); }

void JoystickEvent5::unsubscribeAll() {
    joystick::unsubscribe(moveSub_);
    joystick::unsubscribe(endSub_);
    moveSub_ = endSub_ = 0;
}

void JoystickEvent5::On_JoystickMove(const joystick::MoveEvent& move) {
    if (move.name != kJoystickName) return;
    log("level failed");
    std::string clip = clipFor(move.axis.y, scenes::currentIndex());
    if (clip.empty()) return;
    auto& anim = selectPizzaBoy->require<Animation>();
    // The joystick reports every frame it is held: a clip already playing keeps its stride
    // instead of starting over each frame.
    if (anim.playing != clip) anim.blendTo(clip, kFadeSeconds);
}

void JoystickEvent5::On_JoystickMoveEnd(const std::string& name) {
    if (name != kJoystickName) return;
    auto& anim = selectPizzaBoy->require<Animation>();
    if (anim.playing == "walk" || anim.playing == "run" || anim.playing == "run2") anim.stop();
    anim.blendTo("idle", kFadeSeconds);
}
