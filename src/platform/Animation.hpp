#pragma once
// Animation: clips of keyframes that move an object and its children, played by name. Two
// players share the clips: Animation plays clips by name (play, stop, cross-fade, clip length,
// the default clip); Animator plays states by name, and asking for the state that is running
// leaves it running.
#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Math.hpp"

namespace swim {

// One animated property of one object of the clip: the object at `path` below the player's
// object ("" for the object itself), its local position or local rotation (Euler degrees), as
// keys of (time, x, y, z), interpolated linearly.
struct ClipTrack {
    std::string path;
    std::string property;  // "position" or "rotation"
    std::vector<float> times;
    std::vector<Vec3> values;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<ClipTrack> tracks;
};

// What both players share: the clips, the clip playing and its time.
class ClipPlayer : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string playing;  // the clip (or state) playing now, empty when stopped
    float clipTime = 0;   // seconds into it
    float speed = 1.0f;

    const AnimationClip* findClip(const std::string& name) const;
    // Length in seconds of a clip; 0 when there is none by that name.
    float clipLength(const std::string& name) const;
    bool isPlaying() const { return !playing.empty(); }
    void update() override;

protected:
    // Starts a clip from its beginning; false (logged) when there is none by that name.
    bool startClip(const std::string& name, float fadeSeconds = 0);
    void stopClip();

private:
    void apply(const AnimationClip& clip, float t, float weight);
    float fade_ = 0, fadeTime_ = 0;
};

class Animation : public ClipPlayer {
public:
    std::string defaultClip;
    bool playAutomatically = false;
    static void describe(ClassBuilder<Animation>& c);
    void start() override;
    void play();  // the default clip
    void play(const std::string& clip);
    void blendTo(const std::string& clip, float seconds = 0.3f);
    void stop();
};

class Animator : public ClipPlayer {
public:
    std::string defaultState;
    static void describe(ClassBuilder<Animator>& c);
    void start() override;
    // Plays the state's clip from its start, unless that state is already playing.
    void play(const std::string& state);
    const std::string& state() const { return playing; }
};

}  // namespace swim
