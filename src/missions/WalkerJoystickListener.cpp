/*
 * Chooses the character's clip from the joystick's forward value: clipFor() names the clip, the
 * move handler fades to it, and the release handler fades back to idle. Events from other
 * joysticks are dropped by name.
 */
#include "missions/WalkerJoystickListener.hpp"

#include <cmath>

#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void WalkerJoystickListener::describe(ClassBuilder<WalkerJoystickListener>& c) {
    c.field("selectPizzaBoy", &WalkerJoystickListener::selectPizzaBoy);
}
SWIM_COMPONENT(WalkerJoystickListener);

bool WalkerJoystickListener::walksOnly(int sceneIndex) {
    return sceneIndex == 4 || sceneIndex == 7 || sceneIndex == 10 || sceneIndex == 13 || sceneIndex == 16;
}

// The sign is ignored, so backward pushes use the same clips. A y of 0.3 gives walk; -0.7 gives
// run2, or walk in scene 7; exactly 0.5 already counts as strong. NaN and infinity give an empty
// name, as 0 does, and the caller then changes nothing.
std::string WalkerJoystickListener::clipFor(float y, int sceneIndex) {
    if (y == 0 || !std::isfinite(y)) return {};
    if (std::fabs(y) < kRunPush) return "walk";
    return walksOnly(sceneIndex) ? "walk" : "run2";
}

void WalkerJoystickListener::On_JoystickMove(const joystick::MoveEvent& move) {
    if (move.name != kJoystickName) return;
    log("level failed");
    std::string clip = clipFor(move.axis.y, scenes::currentIndex());
    if (clip.empty()) return;
    auto& anim = selectPizzaBoy->require<Animation>();
    // The joystick reports every frame it is held: a clip already playing keeps its stride
    // instead of starting over each frame.
    if (anim.playing != clip) anim.blendTo(clip, kFadeSeconds);
}

void WalkerJoystickListener::On_JoystickMoveEnd(const std::string& name) {
    if (name != kJoystickName) return;
    auto& anim = selectPizzaBoy->require<Animation>();
    if (anim.playing == "walk" || anim.playing == "run" || anim.playing == "run2") anim.stop();
    anim.blendTo("idle", kFadeSeconds);
}
