/*
 * Turns joystick events into the swimmer's pose: a push raises the controller height and plays the
 * stroke clip, a release lowers it and plays the idle clip. Both handlers ignore other joysticks
 * by name. Height and clip belong to selectPizzaBoy, while the release effects take their place
 * from this component's own object.
 */
#include "missions/SwimmerJoystickListener.hpp"

#include "missions/Lifetime.hpp"
#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void SwimmerJoystickListener::describe(ClassBuilder<SwimmerJoystickListener>& c) {
    c.field("selectPizzaBoy", &SwimmerJoystickListener::selectPizzaBoy);
    c.field("water", &SwimmerJoystickListener::water);
    c.field("WP", &SwimmerJoystickListener::WP);
    c.field("WP1", &SwimmerJoystickListener::WP1);
    c.field("WP2", &SwimmerJoystickListener::WP2);
    c.field("WP3", &SwimmerJoystickListener::WP3);
}
SWIM_COMPONENT(SwimmerJoystickListener);

float SwimmerJoystickListener::swimmingHeight(int sceneIndex) {
    return sceneIndex == 6 || sceneIndex == 10 ? 2.27f : 2.0f;
}

void SwimmerJoystickListener::On_JoystickMove(const joystick::MoveEvent& move) {
    if (move.name != kJoystickName) return;
    selectPizzaBoy->require<CharacterController>().height = swimmingHeight(scenes::currentIndex());
    log("level failed");
    // A purely sideways push (y of 0) still sets the height but leaves the clip as it is. Repeated
    // events do not restart the stroke, since Animator leaves a running state running.
    if (move.axis.y != 0) selectPizzaBoy->require<Animator>().play("swimming");
}

void SwimmerJoystickListener::On_JoystickMoveEnd(const std::string& name) {
    if (name != kJoystickName) return;
    const Transform& here = transform();
    for (ObjectRef* effect : {&water, &WP, &WP1, &WP2, &WP3}) {
        // Copying leaves the templates themselves available for the next release.
        ObjectRef copy = scenes::copy(**effect);
        Transform& t = copy->transform();
        t.setPosition(here.position());
        t.setRotation(here.rotation());
        // The template's lifetime starts counting on the copy only.
        if (auto* life = copy->get<Lifetime>()) life->setEnabled(true);
    }
    selectPizzaBoy->require<CharacterController>().height = kIdleHeight;
    selectPizzaBoy->require<Animator>().play("swimidle");
}
