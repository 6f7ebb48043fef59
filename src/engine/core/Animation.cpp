#include "platform/Animation.hpp"

#include <algorithm>

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace swim {

void Animation::describe(ClassBuilder<Animation>& c) {
    c.field("defaultClip", &Animation::defaultClip);
    c.field("clips", &Animation::clips);
    c.field("playing", &Animation::playing);
    c.operation("play", static_cast<void (Animation::*)()>(&Animation::play));
    c.operation("stop", &Animation::stop);
}
SWIM_COMPONENT(Animation);

void Animation::play() { play(defaultClip); }

void Animation::play(const std::string& clip) {
    if (clip.empty() || (clip != defaultClip && std::find(clips.begin(), clips.end(), clip) == clips.end())) {
        logTagged("animation", "\"" + object().path() + "\" has no clip \"" + clip + "\"");
        return;
    }
    playing = clip;
    logTagged("animation", "\"" + object().path() + "\" plays " + clip);
}

void Animation::stop() { playing.clear(); }

}  // namespace swim
