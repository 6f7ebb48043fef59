/*
 * Adds a fixed step with no time factor or upper limit: 60 frames lift it 6 units.
 */
#include "vehicles/SteadyRise.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void SteadyRise::describe(ClassBuilder<SteadyRise>&) {}
SWIM_COMPONENT(SteadyRise);

void SteadyRise::update() {
    Transform& tr = transform();
    Vec3 p = tr.localPosition();
    p.y += 0.1f;
    tr.setLocalPosition(p);
}
