// The front of the sound layer: voices, delayed plays, the record of plays and the listener.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/Clips.hpp"
#include "engine/core/Runtime.hpp"
#include "platform/Audio.hpp"
#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine::audio {

namespace {

// Delayed plays that fall due within this much of a frame's time start in that frame.
constexpr double kDueEpsilon = 1e-9;

struct Pending {
    int voice = 0;
    double due = 0;
    double delay = 0;
};

struct State {
    std::unique_ptr<AudioBackend> backend = makeSilentBackend();
    std::deque<PlayRecord> log;
    int nextVoice = 1;
    std::map<int, AudioSource*> sources;  // voice -> its source, while the source lives
    std::vector<Pending> pending;         // in the order playDelayed was called
    std::set<std::string> reported;       // clip problems already in the log
};

State& state() {
    static State s;
    return s;
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// The source's settings as a backend takes them; the clip is left for the caller.
Sound settingsOf(const AudioSource& src, float volumeScale = 1.0f) {
    Sound s;
    s.volume = std::clamp(finiteOr(src.volume, 1.0f) * finiteOr(volumeScale, 1.0f), 0.0f, 1.0f);
    s.pitch = std::clamp(finiteOr(src.pitch, 1.0f), kMinPitch, kMaxPitch);
    s.loop = src.loop;
    s.spatial = src.spatial;
    s.minDistance = std::max(0.0f, finiteOr(src.minDistance, 1.0f));
    s.maxDistance = std::max(s.minDistance + 0.001f, finiteOr(src.maxDistance, 50.0f));
    s.position = src.transform().position();
    return s;
}

std::shared_ptr<const Clip> clipFor(const AudioSource& src, const std::string& name) {
    if (name.empty()) return nullptr;
    std::string problem;
    auto clip = findClip(name, problem);
    if (!clip && state().reported.insert(name).second)
        logTagged("audio", "AudioSource on \"" + src.object().path() + "\": " + problem);
    return clip;
}

void record(const AudioSource& src, const Sound& s, bool oneShot, double delay) {
    PlayRecord r;
    r.clip = s.clip->name;
    r.object = src.object().path();
    r.frame = Runtime::exists() ? Runtime::current().frameCount() : 0;
    r.oneShot = oneShot;
    r.volume = s.volume;
    r.pitch = s.pitch;
    r.loop = oneShot ? false : s.loop;
    r.spatial = s.spatial;
    r.delay = delay;
    auto& log = state().log;
    log.push_back(std::move(r));
    while (log.size() > kMaxRecords) log.pop_front();
}

void startNow(AudioSource& src, double delay) {
    Sound s = settingsOf(src);
    s.clip = clipFor(src, src.clip);
    if (!s.clip) return;
    state().backend->start(src.voice, s);
    record(src, s, false, delay);
}

void dropPending(int voice) {
    auto& p = state().pending;
    p.erase(std::remove_if(p.begin(), p.end(), [voice](const Pending& x) { return x.voice == voice; }), p.end());
}

// The sound layer as the runtime sees it: a fresh program run starts silent with an empty record,
// each frame ends with sound following the frame's poses, and the dump lists the last plays.
class AudioService : public Service {
public:
    const char* name() const override { return "audio"; }
    void programStart(Runtime&) override { reset(); }
    void afterFrame(Runtime&) override { update(); }
    void dump(const Runtime&, nlohmann::json& state) const override {
        nlohmann::json plays = nlohmann::json::array();  // oldest first
        for (const auto& p : recentPlays(100))
            plays.push_back({{"clip", p.clip}, {"object", p.object}, {"frame", p.frame}, {"one_shot", p.oneShot}});
        state["audio"] = plays;
    }
};
SWIM_SERVICE(AudioService, 200);

bool canPlay(const AudioSource& src) {
    if (src.liveAndEnabled()) return true;
    logTagged("audio", "AudioSource on \"" + src.object().path() + "\" is disabled or hidden; it cannot play");
    return false;
}

}  // namespace

float distanceGain(float minDistance, float maxDistance, float distance) {
    if (!(distance > minDistance)) return 1.0f;
    if (!(distance < maxDistance)) return 0.0f;
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

double now() {
    return Runtime::exists() ? Runtime::current().unscaledNow() : 0.0;
}

AudioBackend& backend() {
    return *state().backend;
}

void setBackend(std::unique_ptr<AudioBackend> b) {
    state().backend = b ? std::move(b) : makeSilentBackend();
}

void reset() {
    State& s = state();
    s.backend = makeSilentBackend();
    s.log.clear();
    s.pending.clear();
    s.reported.clear();
}

const std::deque<PlayRecord>& playLog() {
    return state().log;
}

std::vector<PlayRecord> recentPlays(size_t n) {
    const auto& log = state().log;
    size_t from = log.size() > n ? log.size() - n : 0;
    return {log.begin() + static_cast<std::ptrdiff_t>(from), log.end()};
}

ListenerPose listenerPose() {
    Camera* cam = Camera::main();
    const Transform* t = nullptr;
    if (cam)
        if (auto* l = cam->object().get<AudioListener>(); l && l->liveAndEnabled()) t = &l->transform();
    if (!t && Runtime::exists())
        if (Scene* scene = Runtime::current().scene())
            for (Component* c : scene->components())
                if (auto* l = dynamic_cast<AudioListener*>(c); l && !l->destroyed() && l->liveAndEnabled()) {
                    t = &l->transform();
                    break;
                }
    if (!t && cam) t = &cam->transform();
    ListenerPose pose;
    if (t) {
        pose.position = t->position();
        pose.forward = t->forward();
        pose.up = t->up();
    }
    return pose;
}

void update() {
    State& s = state();
    // Nothing to start or follow, and a backend that does nothing with the listener: no work.
    if (s.pending.empty() && s.sources.empty() && !s.backend->hearsListener()) return;
    double t = now();
    // Due plays start in the order they were asked for; a start may not add to the list.
    std::vector<Pending> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->due <= t + kDueEpsilon) {
            due.push_back(*it);
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& p : due)
        if (auto it = s.sources.find(p.voice); it != s.sources.end()) startNow(*it->second, p.delay);
    for (auto& [voice, src] : s.sources) s.backend->follow(voice, settingsOf(*src));
    s.backend->update(s.backend->hearsListener() ? listenerPose() : ListenerPose{}, t);
}

int newVoice(AudioSource& source) {
    State& s = state();
    int v = s.nextVoice++;
    s.sources[v] = &source;
    return v;
}

void play(AudioSource& source, double delaySeconds) {
    if (!canPlay(source)) return;
    if (!source.voice) source.voice = newVoice(source);
    dropPending(source.voice);
    if (std::isfinite(delaySeconds) && delaySeconds > 0) {
        // The sound playing now ends; the new one starts when the delay is over.
        state().backend->stop(source.voice);
        state().pending.push_back({source.voice, now() + delaySeconds, delaySeconds});
        return;
    }
    startNow(source, 0);  // replaces the voice's own sound; its one-shots play on
}

void playOnce(AudioSource& source, const std::string& clip, float volumeScale) {
    if (!canPlay(source)) return;
    if (!source.voice) source.voice = newVoice(source);
    Sound s = settingsOf(source, volumeScale);
    s.loop = false;
    s.clip = clipFor(source, clip.empty() ? source.clip : clip);
    if (!s.clip) return;
    state().backend->startOneShot(source.voice, s);
    record(source, s, true, 0);
}

void stop(AudioSource& source) {
    if (!source.voice) return;
    dropPending(source.voice);
    state().backend->stop(source.voice);
}

bool isPlaying(const AudioSource& source) {
    if (!source.voice) return false;
    const State& s = state();
    for (const Pending& p : s.pending)
        if (p.voice == source.voice) return true;
    return s.backend->playing(source.voice);
}

void release(AudioSource& source) {
    if (!source.voice) return;
    State& s = state();
    dropPending(source.voice);
    s.backend->release(source.voice);
    s.sources.erase(source.voice);
    source.voice = 0;
}

}  // namespace swim::engine::audio
