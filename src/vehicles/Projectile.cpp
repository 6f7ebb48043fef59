/*
 * Age runs on the unscaled clock but flight on the frame's game time, so a paused projectile hangs
 * still until it expires.
 */
#include "vehicles/Projectile.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

void Projectile::describe(ClassBuilder<Projectile>& c) { c.field("startTime", &Projectile::startTime); }
SWIM_COMPONENT(Projectile);

void Projectile::start() { startTime = static_cast<float>(game_time::unscaledNow()); }

void Projectile::update() {
    if (game_time::unscaledNow() - startTime >= 2.0) {
        // Returns at once, so an expired projectile is not moved again.
        scenes::destroy(object());
        return;
    }
    Transform& tr = transform();
    tr.translate(tr.forward() * (0.8f * game_time::delta()));
}
