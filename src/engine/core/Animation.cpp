#include "platform/Animation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

namespace swim {

namespace {
// Number of usable keys: a track built in code may have fewer values than times.
size_t keyCount(const ClipTrack& t) { return std::min(t.times.size(), t.values.size()); }

// The track's value at `time`; the track has at least one key.
Vec3 sample(const ClipTrack& t, float time) {
    size_t n = keyCount(t);
    if (!(time > t.times.front())) return t.values.front();  // also a time that is not a number
    if (time >= t.times[n - 1]) return t.values[n - 1];
    auto it = std::upper_bound(t.times.begin(), t.times.begin() + static_cast<std::ptrdiff_t>(n), time);
    size_t i = static_cast<size_t>(it - t.times.begin());
    float t0 = t.times[i - 1], t1 = t.times[i];
    float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    return lerp(t.values[i - 1], t.values[i], f);
}
}  // namespace

const AnimationClip* ClipPlayer::findClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

float ClipPlayer::clipLength(const std::string& name) const {
    const AnimationClip* c = findClip(name);
    return c ? c->length : 0.0f;
}

bool ClipPlayer::startClip(const std::string& name, float fadeSeconds) {
    const AnimationClip* clip = findClip(name);
    if (!clip) {
        logTagged("animation", "\"" + object().path() + "\" has no clip \"" + name + "\"");
        return false;
    }
    playing = name;
    clipTime = 0;
    fadeTime_ = std::max(0.0f, fadeSeconds);
    fade_ = 0;
    apply(*clip, 0, fadeTime_ > 0 ? 0.0f : 1.0f);
    return true;
}

void ClipPlayer::stopClip() {
    playing.clear();
    clipTime = 0;
}

// Puts the clip's pose at time t on the objects, blended by weight with their current pose.
void ClipPlayer::apply(const AnimationClip& clip, float t, float weight) {
    for (const auto& track : clip.tracks) {
        if (keyCount(track) == 0) continue;  // nothing to pose; it must not snap the object to the origin
        SceneObject* target = track.path.empty() ? &object() : transform().find(track.path);
        if (!target) continue;
        Transform& tr = target->transform();
        Vec3 v = sample(track, t);
        if (track.property == "position") {
            tr.setLocalPosition(weight >= 1 ? v : lerp(tr.localPosition(), v, weight));
        } else {
            Quat q = Quat::euler(v);
            if (weight < 1) {
                // Blend rotations through Euler angles of both poses: adequate for short fades.
                Vec3 a = tr.localAngles();
                Vec3 d = v - a;
                for (float* c : {&d.x, &d.y, &d.z}) *c = std::remainder(*c, 360.0f);
                q = Quat::euler(a + d * weight);
            }
            tr.setLocalRotation(q);
        }
    }
}

void ClipPlayer::update() {
    if (playing.empty()) return;
    const AnimationClip* clip = findClip(playing);
    if (!clip) {
        playing.clear();
        return;
    }
    float dt = game_time::delta() * speed;
    clipTime += dt;
    float weight = 1.0f;
    if (fadeTime_ > 0) {
        fade_ += dt;
        weight = std::min(1.0f, fade_ / fadeTime_);
        if (weight >= 1) fadeTime_ = 0;
    }
    if (clipTime >= clip->length) {
        if (clip->loop && clip->length > 0) {  // a clip of no length (built in code) cannot wrap
            clipTime = std::fmod(clipTime, clip->length);
        } else {
            apply(*clip, clip->length, 1.0f);
            playing.clear();
            clipTime = 0;
            return;
        }
    }
    apply(*clip, clipTime, weight);
}

namespace {
template <class T>
void describePlayer(ClassBuilder<T>& c) {
    c.field("clips", &ClipPlayer::clips);
    c.field("playing", &ClipPlayer::playing);
    c.field("clipTime", &ClipPlayer::clipTime);
    c.field("speed", &ClipPlayer::speed);
}
}  // namespace

void Animation::describe(ClassBuilder<Animation>& c) {
    describePlayer(c);
    c.field("defaultClip", &Animation::defaultClip);
    c.field("playAutomatically", &Animation::playAutomatically);
    c.operation("play", static_cast<void (Animation::*)()>(&Animation::play));
    c.operation("stop", &Animation::stop);
}
SWIM_COMPONENT(Animation);

void Animation::start() {
    if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}
void Animation::play() { play(defaultClip); }
void Animation::play(const std::string& clip) { startClip(clip); }
void Animation::blendTo(const std::string& clip, float seconds) { startClip(clip, seconds); }
void Animation::stop() { stopClip(); }

void Animator::describe(ClassBuilder<Animator>& c) {
    describePlayer(c);
    c.field("defaultState", &Animator::defaultState);
    c.operation("play", &Animator::play);
}
SWIM_COMPONENT(Animator);

void Animator::start() {
    if (!defaultState.empty() && playing.empty()) play(defaultState);
}

void Animator::play(const std::string& state) {
    if (playing == state) return;
    startClip(state, 0.15f);
}

}  // namespace swim
