/*
 * Plays game voices and one-shots on OpenAL sources that share buffers kept per clip. Either
 * factory opens a device and has begin() make a context current; the AL calls that follow act on
 * whichever context is current, so this one must stay so while the backend is used. A start finds
 * or uploads the clip's buffer, takes a source, applies the sound's settings and plays it. After
 * that follow() passes on changed settings, while update() moves the listener and takes back
 * finished one-shots. Impl owns the device, context, buffers and sources, and its destructor frees
 * them in the order AL demands.
 */
#include "engine/audio/openal/OpenAlBackend.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // the loopback device; the browser's OpenAL has none
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/Log.hpp"

namespace swim::engine::audio {

namespace {

// At most this many one-shots sound at once; the oldest gives way to a new one.
constexpr size_t kMaxOneShots = 32;

// Copies the pointer's bits, since a cast from an object pointer to a function pointer is not
// portable C++. A function that was not found comes out null, which openLoopback() checks.
template <class Fn>
Fn alcFunction(ALCdevice* device, const char* name) {
    void* p = alcGetProcAddress(device, name);
    Fn fn = nullptr;
    static_assert(sizeof(fn) == sizeof(p));
    std::memcpy(&fn, &p, sizeof(fn));
    return fn;
}

// Looking for a sound device that is not there makes ALSA and OpenAL Soft print several lines of
// their own on standard error; the game says it in one line of its log. Whoever sets
// ALSOFT_LOGLEVEL wants to see them and does.
class QuietStandardError {
public:
    QuietStandardError() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        // Text buffered so far still belongs on the real standard error; the destructor flushes
        // again so that text written meanwhile goes to /dev/null.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the old descriptor was saved, as it could not be restored otherwise.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// The game's left-handed world into OpenAL's right-handed one.
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Sets placement only, never gain or pitch, so follow() can use it on one-shots. Both branches set
// the relative flag and the roll-off, because a voice's source is reused and may change between
// spatial and flat.
void placeSource(ALuint src, const Sound& s) {
    if (s.spatial) {
        ALfloat p[3];
        toAl(s.position, p);
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(src, AL_POSITION, p);
        // With roll-off 1 the gain falls linearly between the two distances: for 2 and 10, a
        // source 6 away plays at 1 - (6 - 2) / (10 - 2) = 0.5.
        alSourcef(src, AL_REFERENCE_DISTANCE, s.minDistance);
        alSourcef(src, AL_MAX_DISTANCE, s.maxDistance);
        alSourcef(src, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // On the listener, heard at full volume everywhere.
        const ALfloat zero[3] = {0, 0, 0};
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(src, AL_POSITION, zero);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

// `loop` is separate from the sound's own flag because a one-shot must not loop: it would never
// finish, and reclaimOneShots() would never get its source back.
void applySound(ALuint src, const Sound& s, bool loop) {
    alSourcef(src, AL_GAIN, s.volume);
    alSourcef(src, AL_PITCH, s.pitch);
    alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    placeSource(src, s);
}

bool sounding(ALuint src) {
    // If the query fails, the source counts as finished.
    ALint state = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
#ifndef __EMSCRIPTEN__
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
#endif

    struct Buffer {
        std::shared_ptr<const Clip> clip;  // held, so its address names it while the buffer lives
        ALuint id = 0;
    };
    // Entries stay until the backend goes, so each clip played here stays in memory that long too.
    std::map<const Clip*, Buffer> buffers;
    struct Voice {
        // 0 while the voice has no source of its own, as when it has played only one-shots.
        ALuint source = 0;
        // Oldest first: new ones go to the back, and makeRoomForOneShot() takes from the front.
        std::vector<ALuint> oneShots;
    };
    std::map<int, Voice> voices;
    // The sum of all the voices' oneShots sizes; whatever adds or deletes a one-shot must adjust
    // it.
    size_t oneShotCount = 0;

    ~Impl() {
        if (context) {
            // A backend that replaced this one may own the current context: give it back.
            ALCcontext* previous = alcGetCurrentContext();
            // The deletions below act on the current context. Sources go before buffers, since AL
            // refuses to delete a buffer that a source still uses, and the context goes before its
            // device.
            alcMakeContextCurrent(context);
            for (auto& [id, v] : voices) dropVoice(v);
            voices.clear();
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
            buffers.clear();
            alcMakeContextCurrent(previous == context ? nullptr : previous);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Needs `device` set. On failure the context may already exist; the destructor cleans it up.
    bool begin(const ALCint* attributes, std::string& why) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            why = "OpenAL cannot make a context (error " + std::to_string(alcGetError(device)) + ")";
            return false;
        }
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        alGetError();
        return true;
    }

    // The clip must not be null. Returns 0 on failure and stores nothing, so the next start tries
    // again.
    ALuint bufferFor(const std::shared_ptr<const Clip>& clip) {
        if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.id;
        // AL keeps the first error until it is read, so an old one is cleared to make the check
        // below speak for this call alone.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        // The size is in bytes: 44100 mono samples are 88200 bytes, one second at 44.1 kHz. AL
        // copies the samples.
        alBufferData(id, AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers[clip.get()] = {clip, id};
        return id;
    }

    // Returns 0 when AL has no source left to give.
    ALuint newSource() {
        alGetError();
        ALuint src = 0;
        alGenSources(1, &src);
        return alGetError() == AL_NO_ERROR ? src : 0;
    }

    void deleteSource(ALuint src) {
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, 0);
        alDeleteSources(1, &src);
    }

    void dropOneShots(Voice& v) {
        for (ALuint s : v.oneShots) deleteSource(s);
        oneShotCount -= v.oneShots.size();
        v.oneShots.clear();
    }

    void dropVoice(Voice& v) {
        dropOneShots(v);
        if (v.source) deleteSource(v.source);
        v.source = 0;
    }

    // One-shots that have finished give their sources back.
    void reclaimOneShots() {
        // remove_if asks once per source, so each finished one is deleted and counted down once,
        // and it keeps the rest in order, oldest first.
        for (auto& [id, v] : voices) {
            auto done = std::remove_if(v.oneShots.begin(), v.oneShots.end(), [&](ALuint s) {
                if (sounding(s)) return false;
                deleteSource(s);
                --oneShotCount;
                return true;
            });
            v.oneShots.erase(done, v.oneShots.end());
        }
    }

    // Makes room for one more one-shot: the oldest of the voice with most of them gives way.
    void makeRoomForOneShot() {
        reclaimOneShots();
        if (oneShotCount < kMaxOneShots) return;
        Voice* most = nullptr;
        // On a tie the lowest voice number gives way. With 10, 12 and 10 one-shots on three
        // voices, the second loses its oldest and the count drops from 32 to 31.
        for (auto& [id, v] : voices)
            if (!most || v.oneShots.size() > most->oneShots.size()) most = &v;
        if (most && !most->oneShots.empty()) {
            deleteSource(most->oneShots.front());
            most->oneShots.erase(most->oneShots.begin());
            --oneShotCount;
        }
    }
};

OpenAlBackend::OpenAlBackend() : impl_(std::make_unique<Impl>()) {}
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::openDevice(std::string& why) {
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    {
        QuietStandardError quiet;
        b->impl_->device = alcOpenDevice(nullptr);
    }
    if (!b->impl_->device) {
        why = "no sound device";
        return nullptr;
    }
    // Returning null destroys `b`, which closes whatever was opened so far.
    if (!b->impl_->begin(nullptr, why)) return nullptr;
    return b;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(int rate, std::string& why) {
#ifdef __EMSCRIPTEN__
    why = "the browser's OpenAL has no loopback device (" + std::to_string(rate) + " Hz asked)";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "OpenAL has no ALC_SOFT_loopback";
        return nullptr;
    }
    auto openLoop = alcFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto supported = alcFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    auto render = alcFunction<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (!openLoop || !supported || !render) {
        why = "OpenAL lacks the loopback functions";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    Impl& im = *b->impl_;
    im.device = openLoop(nullptr);
    if (!im.device) {
        why = "OpenAL cannot open a loopback device";
        return nullptr;
    }
    if (!supported(im.device, rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        why = "the loopback device cannot render stereo 16-bit at " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, rate, 0};
    if (!im.begin(attributes, why)) return nullptr;
    im.loopback = true;
    im.renderSamples = render;
    return b;
#endif
}

void OpenAlBackend::start(int voice, const Sound& sound) {
    if (!sound.clip) return;
    Impl& im = *impl_;
    ALuint buffer = im.bufferFor(sound.clip);
    if (!buffer) return;
    Impl::Voice& v = im.voices[voice];
    if (!v.source) v.source = im.newSource();
    if (!v.source) return;  // out of sources: this sound stays silent
    // AL rejects a new buffer on a playing source. Restarting a voice cuts off its previous sound
    // but leaves its one-shots sounding.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    applySound(v.source, sound, sound.loop);
    alSourcePlay(v.source);
}

void OpenAlBackend::startOneShot(int voice, const Sound& sound) {
    if (!sound.clip) return;
    Impl& im = *impl_;
    ALuint buffer = im.bufferFor(sound.clip);
    if (!buffer) return;
    // Comes before newSource() so that a source freed here can be handed out again.
    im.makeRoomForOneShot();
    ALuint src = im.newSource();
    if (!src) return;
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
    applySound(src, sound, false);
    alSourcePlay(src);
    im.voices[voice].oneShots.push_back(src);
    ++im.oneShotCount;
}

void OpenAlBackend::follow(int voice, const Sound& sound) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    Impl::Voice& v = it->second;
    if (v.source) applySound(v.source, sound, sound.loop);
    // One-shots keep their own volume and pitch; they move with the source.
    for (ALuint s : v.oneShots) placeSource(s, sound);
}

// The voice keeps its stopped source for the next start(), while its one-shots are deleted
// outright.
void OpenAlBackend::stop(int voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    if (it->second.source) alSourceStop(it->second.source);
    impl_->dropOneShots(it->second);
}

// One-shots do not count: a voice with nothing else sounding reports false.
bool OpenAlBackend::playing(int voice) const {
    auto it = impl_->voices.find(voice);
    return it != impl_->voices.end() && it->second.source && sounding(it->second.source);
}

void OpenAlBackend::release(int voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    impl_->dropVoice(it->second);
    impl_->voices.erase(it);
}

void OpenAlBackend::update(const ListenerPose& listener, double) {
    ALfloat position[3];
    toAl(listener.position, position);
    ALfloat orientation[6];
    toAl(listener.forward, orientation);
    // AL takes six floats, forward and then up, so up begins at index 3.
    toAl(listener.up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
    impl_->reclaimOneShots();
}

std::vector<int16_t> OpenAlBackend::render(int frames) {
    // Two samples per frame: 480 frames give 960 values. A negative count gives an empty result,
    // and a device that is not loopback gives silence.
    std::vector<int16_t> out(static_cast<size_t>(std::max(0, frames)) * 2, 0);
#ifndef __EMSCRIPTEN__
    if (impl_->loopback && frames > 0) impl_->renderSamples(impl_->device, out.data(), frames);
#endif
    return out;
}

int OpenAlBackend::sourceCount() const {
    int n = 0;
    // A stopped voice still counts, since it keeps its source until release().
    for (const auto& [id, v] : impl_->voices) n += (v.source ? 1 : 0) + static_cast<int>(v.oneShots.size());
    return n;
}

std::unique_ptr<AudioBackend> openSoundDevice() {
    std::string why;
    if (auto b = OpenAlBackend::openDevice(why)) return b;
    logTagged("audio", "no sound device; the game runs silent");
    return nullptr;
}

}  // namespace swim::engine::audio
