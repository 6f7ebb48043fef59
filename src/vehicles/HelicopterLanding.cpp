#include "vehicles/HelicopterLanding.hpp"

#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void HelicopterLanding::describe(ClassBuilder<HelicopterLanding>& c) {
    c.field("a", &HelicopterLanding::a);
    c.field("downoffSets", &HelicopterLanding::downoffSets);
    c.field("joy1", &HelicopterLanding::joy1);
    c.field("joy2", &HelicopterLanding::joy2);
    c.field("heliSound", &HelicopterLanding::heliSound);
}
SWIM_COMPONENT(HelicopterLanding);

void HelicopterLanding::start() { a = true; }

void HelicopterLanding::update() {
    // The rotor: the first sound source on the craft, started when it is not already heard.
    // Starting it again every frame would cut the sound back to its first instant each frame and
    // leave nothing but a click.
    AudioSource* rotor = object().get<AudioSource>();
    heliSound = rotor ? rotor->refAs<AudioSource>() : Ref<AudioSource>{};
    if (!heliSound->isPlaying()) heliSound->play();

    Transform& tr = transform();
    Ray down{tr.position() + downoffSets, tr.up() * -1.0f};
    hit = RayHit{};
    if (!physics::raycast(down, hit, kRayLength)) return;
    if (!hit.collider || hit.collider->object().tag() != "helidesti" || !a) return;
    a = false;
    joy1->setActive(false);
    joy2->setActive(false);
    scenes::findByTag("MainCamera")->requireByTypeName("GameDialogs").call("Dia_Success");
}
