/*
 * Checks a list of objects for one that has dropped too low and fails the level after a delay. The
 * frame check sets `fallen` and starts the sequence, which waits, makes sure the level is still
 * running and then opens the failure dialog.
 */
#include "missions/FallOutGuard.hpp"

#include "level/GameDialogs.hpp"
#include "level/TimeController.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

void FallOutGuard::describe(ClassBuilder<FallOutGuard>& c) {
    c.field("watched", &FallOutGuard::watched);
    c.field("floorHeight", &FallOutGuard::floorHeight);
    c.field("delay", &FallOutGuard::delay);
    c.field("fallen", &FallOutGuard::fallen);
    c.sequence("fallenOut", &FallOutGuard::fallenOut);
}
SWIM_COMPONENT(FallOutGuard);

void FallOutGuard::update() {
    if (fallen) return;
    for (ObjectRef& o : watched) {
        // The comparison is strict: with a floor of -5, an object at exactly -5 is still in and
        // one at -5.1 is out.
        if (!o || !o->activeInTree() || o->transform().position().y >= floorHeight) continue;
        // Set before the sequence starts, so one fall fails the level once.
        fallen = true;
        log("fell out of the world: " + o->name());
        if (auto* body = o->get<RigidBody>()) body->setKinematic(true);
        startSequence("fallenOut");
        return;
    }
}

Sequence FallOutGuard::fallenOut() {
    co_await wait(delay);
    // A level already closed by a dialog (time up, a crash, the pause) keeps it.
    if (TimeController::isGamePaused || TimeController::isTimeOver) co_return;
    scenes::findByTag("MainCamera")->require<GameDialogs>().Dia_Failed();
    game_time::setScale(0);
}
