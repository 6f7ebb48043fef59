#include "vehicles/PropSoundLoop.hpp"

#include "platform/Audio.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void PropSoundLoop::describe(ClassBuilder<PropSoundLoop>&) {}
SWIM_COMPONENT(PropSoundLoop);

// Every frame: make sure the loop is sounding (it may have been stopped while the object was
// hidden), without cutting off a loop that is already playing.
void PropSoundLoop::update() {
    auto& source = object().require<AudioSource>();
    if (source.isPlaying()) return;
    source.loop = true;
    source.play();
}
