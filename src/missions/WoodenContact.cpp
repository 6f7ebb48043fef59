#include "missions/WoodenContact.hpp"

#include "level/GameDialogs.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

void woodcol::describe(ClassBuilder<woodcol>& c) {
    c.field("cam", &woodcol::cam);
    c.field("b", &woodcol::b);
    c.sequence("anim", &woodcol::anim);
}
SWIM_COMPONENT(woodcol);

void woodcol::start() {
    cam = scenes::findByTag("MainCamera")->require<Camera>().refAs<Camera>();
    b = false;
}

void woodcol::contactBegan(const Contact& contact) {
    // Whether the wood touching the ground should fail the level is not settled: the comparison
    // is made and nothing follows from it.
    const SceneObject* part = contact.colliderObject ? contact.colliderObject : contact.object;
    [[maybe_unused]] bool onGround = part && part->hasTag("ground");
}

Sequence woodcol::anim() {
    co_await wait(0.5f);
    game_time::setScale(0);
    log("level failed");
    cam->object().require<GameDialogs>().Dia_Failed();
    if (!b) b = true;
}
