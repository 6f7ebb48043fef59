// The sound components. What they play goes through the sound layer's front
// (engine/audio/AudioBackend.hpp): delays are in unscaled seconds, so sounds and their delays keep
// going while the game is paused with time scale 0.
#include "engine/audio/AudioBackend.hpp"
#include "platform/Audio.hpp"

namespace swim {

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip);
    c.field("volume", &AudioSource::volume);
    c.field("pitch", &AudioSource::pitch);
    c.field("loop", &AudioSource::loop);
    c.field("playOnStart", &AudioSource::playOnStart);
    c.field("spatial", &AudioSource::spatial);
    c.field("minDistance", &AudioSource::minDistance);
    c.field("maxDistance", &AudioSource::maxDistance);
}
SWIM_COMPONENT(AudioSource);

void AudioSource::start() {
    if (playOnStart) play();
}

// A disabled or hidden source falls silent, delayed plays and one-shots included.
void AudioSource::onDisabled() {
    stop();
}

AudioSource::~AudioSource() {
    engine::audio::release(*this);
}

// Starts `clip` from its beginning; a sound already playing on this source stops first.
void AudioSource::play() {
    engine::audio::play(*this, 0);
}

void AudioSource::playOnce(const std::string& oneShotClip, float volumeScale) {
    engine::audio::playOnce(*this, oneShotClip, volumeScale);
}

// Like play(), `seconds` of unscaled time later; isPlaying() is true while it waits.
void AudioSource::playDelayed(float seconds) {
    engine::audio::play(*this, seconds);
}

// Ends the source's sound, its one-shots and a play that waits.
void AudioSource::stop() {
    engine::audio::stop(*this);
}

// The source's own sound (play, playDelayed) is heard or waits to start; one-shots do not count.
bool AudioSource::isPlaying() const {
    return engine::audio::isPlaying(*this);
}

void AudioListener::describe(ClassBuilder<AudioListener>&) {}
SWIM_COMPONENT(AudioListener);

}  // namespace swim
