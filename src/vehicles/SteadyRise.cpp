#include "vehicles/SteadyRise.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void DelItSelf::describe(ClassBuilder<DelItSelf>&) {}
SWIM_COMPONENT(DelItSelf);

void DelItSelf::update() {
    Transform& tr = transform();
    Vec3 p = tr.localPosition();
    p.y += 0.1f;
    tr.setLocalPosition(p);
}
