#include "vehicles/DiggerToDumperHandover.hpp"

#include "platform/Audio.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Store.hpp"
#include "vehicles/CarController.hpp"
#include "vehicles/SteeringWheel.hpp"

using namespace swim;

void DiggerToDumperHandover::describe(ClassBuilder<DiggerToDumperHandover>& c) {
    c.field("excavator1", &DiggerToDumperHandover::excavator1);
    c.field("dumper", &DiggerToDumperHandover::dumper);
    c.field("exc", &DiggerToDumperHandover::exc);
    c.operation("ChangeCar", &DiggerToDumperHandover::ChangeCar);
    c.operation("ApplyBreaks", &DiggerToDumperHandover::ApplyBreaks);
}
SWIM_COMPONENT(DiggerToDumperHandover);

void DiggerToDumperHandover::start() { object().require<AudioListener>().setEnabled(true); }

void DiggerToDumperHandover::ChangeCar() {
    const int choice = store::getInt("choice", 0);
    for (size_t i = 0; i < exc.size(); ++i) {
        if (static_cast<int>(i) == choice) continue;
        // A variant without car controls (or an empty slot) has nothing to switch off; it must
        // not stop the dumper from taking over, or the level could not be finished.
        SceneObject* variant = exc[i].get();
        if (!variant) continue;
        if (auto* car = variant->get<CarController>()) car->setEnabled(false);
        if (auto* wheel = variant->get<SteeringWheel>()) wheel->setEnabled(false);
    }
    SceneObject& truck = *dumper;
    truck.require<RigidBody>().setKinematic(false);
    CarController& car = truck.require<CarController>();
    car.setEnabled(true);
    car.Default();
    truck.require<SteeringWheel>().setEnabled(true);
}

namespace {
// A named message to one object: every component of it that has the operation runs it.
void tell(SceneObject& target, std::string_view operation) {
    for (const auto& c : target.components())
        if (!c->destroyed()) c->call(operation);
}
}  // namespace

void DiggerToDumperHandover::ApplyBreaks(int /*ignored*/) {
    tell(*excavator1, "ApplyBreaks");
    tell(*dumper, "ApplyBreaks");
}
