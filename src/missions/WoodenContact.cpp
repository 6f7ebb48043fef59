#include "missions/WoodenContact.hpp"

#include "level/GameDialogs.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

void WoodenContact::describe(ClassBuilder<WoodenContact>& c) {
    c.field("cam", &WoodenContact::cam);
    c.field("b", &WoodenContact::b);
    c.sequence("anim", &WoodenContact::anim);
}
SWIM_COMPONENT(WoodenContact);

void WoodenContact::start() {
    cam = scenes::findByTag("MainCamera")->require<Camera>().refAs<Camera>();
    b = false;
}

void WoodenContact::contactBegan(const Contact& contact) {
    // Whether the wood touching the ground should fail the level is not settled: the comparison
    // is made and nothing follows from it.
    const SceneObject* part = contact.colliderObject ? contact.colliderObject : contact.object;
    [[maybe_unused]] bool onGround = part && part->hasTag("ground");
}

Sequence WoodenContact::anim() {
    co_await wait(0.5f);
    game_time::setScale(0);
    log("level failed");
    cam->object().require<GameDialogs>().Dia_Failed();
    if (!b) b = true;
}
