#include "missions/SwimmerJoystickListener.hpp"

#include "missions/Lifetime.hpp"
#include "platform/Animation.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void JoystickEvent::describe(ClassBuilder<JoystickEvent>& c) {
    c.field("selectPizzaBoy", &JoystickEvent::selectPizzaBoy);
    c.field("water", &JoystickEvent::water);
    c.field("WP", &JoystickEvent::WP);
    c.field("WP1", &JoystickEvent::WP1);
    c.field("WP2", &JoystickEvent::WP2);
    c.field("WP3", &JoystickEvent::WP3);
}
SWIM_COMPONENT(JoystickEvent);

float JoystickEvent::swimmingHeight(int sceneIndex) { return sceneIndex == 6 || sceneIndex == 10 ? 2.27f : 2.0f; }

void JoystickEvent::onEnabled() {
    unsubscribeAll();
    // The handlers reach the component through its handle, so they do nothing once it is gone,
    // also when its scene is unloaded without disabling it first.
    Ref<JoystickEvent> self = refAs<JoystickEvent>();
    moveSub_ = joystick::subscribeMove([self](const joystick::MoveEvent& move) {
        if (JoystickEvent* me = self.get()) me->On_JoystickMove(move);
    });
    endSub_ = joystick::subscribeMoveEnd([self](const std::string& name) {
        if (JoystickEvent* me = self.get()) me->On_JoystickMoveEnd(name);
    });
}

void JoystickEvent::onDisabled() { unsubscribeAll(); }

JoystickEvent::~JoystickEvent() { unsubscribeAll(); }

void JoystickEvent::unsubscribeAll() {
    joystick::unsubscribe(moveSub_);
    joystick::unsubscribe(endSub_);
    moveSub_ = endSub_ = 0;
}

void JoystickEvent::On_JoystickMove(const joystick::MoveEvent& move) {
    if (move.name != kJoystickName) return;
    selectPizzaBoy->require<CharacterController>().height = swimmingHeight(scenes::currentIndex());
    log("level failed");
    if (move.axis.y != 0) selectPizzaBoy->require<Animator>().play("swimming");
}

void JoystickEvent::On_JoystickMoveEnd(const std::string& name) {
    if (name != kJoystickName) return;
    const Transform& here = transform();
    for (ObjectRef* effect : {&water, &WP, &WP1, &WP2, &WP3}) {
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
