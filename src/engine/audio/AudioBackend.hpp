#pragma once
// The sound layer behind the AudioSource and AudioListener components.
//
// The components talk to the functions at the bottom of this file (the front), which keep what
// is common to every way of making sound: voice numbers, delayed plays, the record of what was
// played, the listener's pose. The front hands the actual sound to one AudioBackend: the silent
// one (headless runs, machines without a sound device; it makes no sound but still knows how long
// each clip plays) or the OpenAL Soft one of window builds (engine/audio/openal).
//
// Positions are in the game's world: +x right, +y up, +z forward (left-handed); a backend on a
// right-handed library converts.
//
// Timing: delays and clip lengths are in unscaled seconds of the runtime's clock, so a game paused
// with time scale 0 still hears its sounds and its delayed plays still start.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.hpp"

namespace swim {
class AudioSource;
}

namespace swim::engine::audio {

// Mono 16-bit PCM.
struct Clip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

// What a voice plays and how.
struct Sound {
    std::shared_ptr<const Clip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed, kept within kMinPitch..kMaxPitch
    bool loop = false;
    bool spatial = false;
    float minDistance = 1;   // full volume up to here
    float maxDistance = 50;  // silent from here on
    Vec3 position{};
};

constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 4.0f;

struct ListenerPose {
    Vec3 position{};
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
};

// The linear roll-off every backend follows: 1 up to minDistance, falling linearly to 0 at
// maxDistance and beyond.
float distanceGain(float minDistance, float maxDistance, float distance);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts the voice's sound from its beginning, replacing whatever the voice played.
    virtual void start(int voice, const Sound& sound) = 0;
    // A sound that plays once beside the voice's own; stopping the voice ends it too.
    virtual void startOneShot(int voice, const Sound& sound) = 0;
    // A playing voice follows its source: position, volume, pitch, looping and distances.
    virtual void follow(int voice, const Sound& sound) = 0;
    // Ends the voice's sound and its one-shots.
    virtual void stop(int voice) = 0;
    // The voice's own sound is still heard (its one-shots do not count).
    virtual bool playing(int voice) const = 0;
    // The source is gone: stop and forget the voice.
    virtual void release(int voice) = 0;
    // Once a frame: where the game hears from, and the runtime's unscaled time.
    virtual void update(const ListenerPose& listener, double now) = 0;
    // Whether update() uses the listener's pose; finding the listener walks the scene, so a
    // backend that hears nothing spatially is spared it every frame.
    virtual bool hearsListener() const { return true; }
};

// Makes no sound; times clips by the runtime's unscaled clock.
std::unique_ptr<AudioBackend> makeSilentBackend();

// One play, as it began to sound.
struct PlayRecord {
    std::string clip;
    std::string object;  // the source's object path
    long frame = 0;
    bool oneShot = false;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool spatial = false;
    double delay = 0;  // seconds the play waited (playDelayed)
};

// ---- the front ----

// The backend in use; the silent one until set.
AudioBackend& backend();
// Replaces the backend (null: the silent one). Voices of the old backend are forgotten.
void setBackend(std::unique_ptr<AudioBackend> b);
// A fresh program run: the silent backend, no delayed plays, an empty record.
void reset();

// What was played since the last reset, oldest first (the most recent kMaxRecords).
constexpr size_t kMaxRecords = 1000;
const std::deque<PlayRecord>& playLog();
// The last n records, oldest first.
std::vector<PlayRecord> recentPlays(size_t n);

// Once a frame, after the after-frame hooks: starts delayed plays that are due, moves playing
// voices with their sources and tells the backend where the listener is.
void update();
// The listener of the current scene: the enabled AudioListener on the main camera, else any live
// enabled AudioListener, else the main camera itself, else the origin looking along +z.
ListenerPose listenerPose();

// The runtime's unscaled time (0 without a runtime): the clock of delays and clip lengths.
double now();

// Used by AudioSource.
int newVoice(AudioSource& source);
void play(AudioSource& source, double delaySeconds);
void playOnce(AudioSource& source, const std::string& clip, float volumeScale);
void stop(AudioSource& source);
bool isPlaying(const AudioSource& source);
void release(AudioSource& source);

}  // namespace swim::engine::audio
