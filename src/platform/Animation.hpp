#pragma once
// Animation players: clips by name. This first version keeps which clip plays and for how long;
// keyframe playback of transforms comes with the clip data of the race levels.
#include <string>
#include <vector>

#include "platform/Describe.hpp"

namespace swim {

class Animation : public Component {
public:
    std::string defaultClip;
    std::vector<std::string> clips;
    std::string playing;  // the clip playing now, empty when stopped
    static void describe(ClassBuilder<Animation>& c);
    void play();  // the default clip
    void play(const std::string& clip);
    void stop();
    bool isPlaying() const { return !playing.empty(); }
};

}  // namespace swim
