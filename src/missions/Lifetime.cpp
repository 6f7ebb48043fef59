/*
 * Counts frame time while enabled and destroys its own object when the limit is reached; without a
 * positive limit it does not even count.
 */
#include "missions/Lifetime.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

void Lifetime::describe(ClassBuilder<Lifetime>& c) {
    c.field("seconds", &Lifetime::seconds);
    c.field("elapsed", &Lifetime::elapsed);
}
SWIM_COMPONENT(Lifetime);

void Lifetime::update() {
    if (seconds <= 0) return;
    elapsed += game_time::delta();
    if (elapsed >= seconds) scenes::destroy(object());
}
