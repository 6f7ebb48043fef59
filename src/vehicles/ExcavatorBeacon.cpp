#include "vehicles/ExcavatorBeacon.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

using namespace swim;

void rotationexcavator::describe(ClassBuilder<rotationexcavator>& c) {
    c.operation("Changemat", &rotationexcavator::Changemat);
}
SWIM_COMPONENT(rotationexcavator);

void rotationexcavator::update() { transform().rotate({0, kDegreesPerSecond * game_time::delta(), 0}); }
