// The sound layer of headless runs and of machines without a sound device: no sound, but each
// voice knows how long its clip plays, by the runtime's unscaled clock.
#include <map>

#include "engine/audio/AudioBackend.hpp"

namespace swim::engine::audio {

namespace {

class SilentBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }

    void start(int voice, const Sound& sound) override {
        Voice v;
        v.length = sound.clip ? sound.clip->seconds() : 0;
        v.pitch = sound.pitch;
        v.loop = sound.loop;
        v.since = now();
        voices_[voice] = v;
    }
    void startOneShot(int, const Sound&) override {}
    void follow(int voice, const Sound& sound) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        // Progress so far at the old pitch, the rest at the new one.
        Voice& v = it->second;
        double t = now();
        v.played += (t - v.since) * v.pitch;
        v.since = t;
        v.pitch = sound.pitch;
        v.loop = sound.loop;
    }
    void stop(int voice) override { voices_.erase(voice); }
    bool playing(int voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return false;
        const Voice& v = it->second;
        return v.loop || v.played + (now() - v.since) * v.pitch < v.length;
    }
    void release(int voice) override { voices_.erase(voice); }
    void update(const ListenerPose&, double) override {}
    bool hearsListener() const override { return false; }

private:
    struct Voice {
        double length = 0;  // seconds of clip
        double played = 0;  // seconds of clip played up to `since`
        double since = 0;
        double pitch = 1;
        bool loop = false;
    };
    std::map<int, Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

}  // namespace swim::engine::audio
