#include "vehicles/Projectile.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"

using namespace swim;

void Bullet::describe(ClassBuilder<Bullet>& c) { c.field("startTime", &Bullet::startTime); }
SWIM_COMPONENT(Bullet);

void Bullet::start() { startTime = static_cast<float>(game_time::unscaledNow()); }

void Bullet::update() {
    if (game_time::unscaledNow() - startTime >= 2.0) {
        scenes::destroy(object());
        return;
    }
    Transform& tr = transform();
    tr.translate(tr.forward() * (0.8f * game_time::delta()));
}
