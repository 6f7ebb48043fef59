/*
 * Plays a timed scene that starts with the object: the box gives way to the pizza, the clip plays,
 * and the object destroys itself.
 */
#include "missions/PizzaBoyHandover.hpp"

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void PizzaBoyHandover::describe(ClassBuilder<PizzaBoyHandover>& c) {
    c.field("pizzaboyBox", &PizzaBoyHandover::pizzaboyBox);
    c.field("pizza", &PizzaBoyHandover::pizza);
    c.field("animationBaba", &PizzaBoyHandover::animationBaba);
    c.sequence("pizzaboy", &PizzaBoyHandover::pizzaboy);
}
SWIM_COMPONENT(PizzaBoyHandover);

void PizzaBoyHandover::start() {
    startSequence("pizzaboy");
}

Sequence PizzaBoyHandover::pizzaboy() {
    co_await wait(kHandOver);
    pizzaboyBox->setActive(false);
    pizza->setActive(true);
    animationBaba->require<Animation>().play("idlebaba");
    // Counted from the hand-over, so he is gone 21.4 scaled seconds after the start.
    co_await wait(kLeave);
    scenes::destroy(object());
}
