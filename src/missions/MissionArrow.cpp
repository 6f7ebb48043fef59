#include "missions/MissionArrow.hpp"

#include "missions/DeliveryCharacter.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void TargetPod::describe(ClassBuilder<TargetPod>& c) {
    c.field("car", &TargetPod::car);
    c.field("menu", &TargetPod::menu);
    c.field("counter", &TargetPod::counter);
}
SWIM_COMPONENT(TargetPod);

void TargetPod::update() {
    int scene = scenes::currentIndex();
    if (scene < 3 || scene > 17) return;
    if (maincharacter::count == 0) transform().lookAt(car->transform().position());
    if (maincharacter::count == 1) transform().lookAt(menu->transform().position());
}
