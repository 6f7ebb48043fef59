/*
 * Turns the arrow each frame by the shared boarding count, in level scenes only: 0 faces `car`, 1
 * faces `menu`, and another count leaves the arrow as it last stood.
 */
#include "missions/MissionArrow.hpp"

#include "level/LevelTables.hpp"
#include "missions/DeliveryCharacter.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void MissionArrow::describe(ClassBuilder<MissionArrow>& c) {
    c.field("car", &MissionArrow::car);
    c.field("menu", &MissionArrow::menu);
    c.field("counter", &MissionArrow::counter);
}
SWIM_COMPONENT(MissionArrow);

void MissionArrow::update() {
    int scene = scenes::currentIndex();
    if (!level_tables::isLevelScene(scene)) return;
    // The target's height counts too, so the arrow can tilt.
    if (DeliveryCharacter::count == 0) transform().lookAt(car->transform().position());
    if (DeliveryCharacter::count == 1) transform().lookAt(menu->transform().position());
}
