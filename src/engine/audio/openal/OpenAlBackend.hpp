#pragma once
// Sound through OpenAL Soft: one AL source per voice and one per one-shot, one AL buffer per
// clip, the listener on the game's listener pose, and the linear distance model
// (AL_LINEAR_DISTANCE_CLAMPED) with the reference distance at minDistance and the maximum at
// maxDistance, which is the game's roll-off exactly. OpenAL is right-handed, the game left-handed:
// z is negated on the way in.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace swim::engine::audio {

class OpenAlBackend : public AudioBackend {
public:
    // The default output device; null, with `why` set, when none opens.
    static std::unique_ptr<OpenAlBackend> openDevice(std::string& why);
    // A loopback device (ALC_SOFT_loopback) that mixes only when render() asks, stereo 16-bit
    // at `rate`; null, with `why` set, when the extension or the format is missing.
    static std::unique_ptr<OpenAlBackend> openLoopback(int rate, std::string& why);
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    void start(int voice, const Sound& sound) override;
    void startOneShot(int voice, const Sound& sound) override;
    void follow(int voice, const Sound& sound) override;
    void stop(int voice) override;
    bool playing(int voice) const override;
    void release(int voice) override;
    void update(const ListenerPose& listener, double now) override;

    // Loopback devices only: mixes the next `frames` frames, left and right interleaved.
    std::vector<int16_t> render(int frames);
    // AL sources alive now (voices that played and one-shots still sounding).
    int sourceCount() const;

private:
    OpenAlBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Window mode's sound: OpenAL on the default device, or, when there is none, null after one
// notice line in the log ("[audio] no sound device; the game runs silent").
std::unique_ptr<AudioBackend> openSoundDevice();

}  // namespace swim::engine::audio
