#include "missions/PizzaBoyHandover.hpp"

#include "platform/Animation.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void pizzaboy1::describe(ClassBuilder<pizzaboy1>& c) {
    c.field("pizzaboyBox", &pizzaboy1::pizzaboyBox);
    c.field("pizza", &pizzaboy1::pizza);
    c.field("animationBaba", &pizzaboy1::animationBaba);
    c.sequence("pizzaboy", &pizzaboy1::pizzaboy);
}
SWIM_COMPONENT(pizzaboy1);

void pizzaboy1::start() {
    startSequence("pizzaboy");
}

Sequence pizzaboy1::pizzaboy() {
    co_await wait(kHandOver);
    pizzaboyBox->setActive(false);
    pizza->setActive(true);
    animationBaba->require<Animation>().play("idlebaba");
    co_await wait(kLeave);
    scenes::destroy(object());
}
