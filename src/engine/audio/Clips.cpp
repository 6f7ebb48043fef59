/*
 * Finds a sound by name and hands back mono 16-bit samples. findClip looks in the map under its
 * mutex, then for a WAV file that decodeWav reads, then in the generator table, whose
 * floating-point output toPcm scales to 16 bits. A file therefore wins over a generator of the
 * same name, unless the generated clip is already in the map. Failed lookups are not stored, so a
 * later call tries again.
 */
#include "engine/audio/Clips.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "engine/core/Manifest.hpp"

namespace swim::engine::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise in -1..1, so every run makes the same clips.
class Noise {
public:
    // Zero is replaced because shifts and xors of zero give zero, and the sequence would never
    // leave it.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 4294967295, so the quotient lies between 0 and 2 and the result
        // between -1 and 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

// Scales the samples so the loudest reaches `peak` of full scale.
std::vector<int16_t> toPcm(const std::vector<double>& v, double peak = 0.8) {
    double max = 0;
    for (double x : v) max = std::max(max, std::fabs(x));
    // All-zero or empty input gets gain 0 instead of a division by zero. With a loudest sample of
    // 2.0 and peak 0.8 the gain is 13106.8, and that sample becomes 26214; generators may
    // therefore sum their parts at any level.
    double gain = max > 0 ? peak * 32767.0 / max : 0;
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v[i] * gain, -32767.0, 32767.0)));
    return out;
}

size_t samplesFor(double seconds) {
    // The fraction is cut off: 0.012 s is 529.2 samples and gives 529.
    return static_cast<size_t>(seconds * kGeneratedRate);
}

std::vector<double> click() {
    std::vector<double> v(samplesFor(0.012));
    Noise n(7);
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kGeneratedRate;
        // The tone decays with a 2 ms constant, so at the 12 ms end it is down to e^-6, about 0.25
        // %, and the cut leaves no noticeable step.
        v[i] = std::sin(kTwoPi * 3000 * t) * std::exp(-t / 0.002) + 0.3 * n.next() * std::exp(-t / 0.001);
    }
    return v;
}

std::vector<double> typing() {
    std::vector<double> v(samplesFor(0.045));
    Noise n(11);
    double low = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kGeneratedRate;
        // A one-pole low-pass: low goes 35 % of the way to the new noise value. Two noise values
        // of 1 in a row would take it from 0 to 0.35 and then 0.5775.
        low += 0.35 * (n.next() - low);  // softened noise: the plastic of the key
        v[i] = 0.5 * std::sin(kTwoPi * 180 * t) * std::exp(-t / 0.012) + 0.8 * low * std::exp(-t / 0.006);
    }
    return v;
}

// A low buzz whose every part repeats within the clip, so looping it has no seam.
std::vector<double> engine() {
    constexpr size_t period = 800;  // 55.125 Hz
    constexpr size_t periods = 24;
    std::vector<double> v(period * periods);
    for (size_t i = 0; i < v.size(); ++i) {
        double phase = kTwoPi * static_cast<double>(i % period) / period;
        // Exactly 3 wobbles fit in the 19200 samples, so the level at the end meets the level at
        // the start. A fractional count here would make the loop jump.
        double wobble = 1.0 + 0.15 * std::sin(kTwoPi * static_cast<double>(i) / static_cast<double>(v.size()) * 3);
        double s = 0;
        for (int k = 1; k <= 6; ++k) s += std::sin(phase * k) / k;
        v[i] = s * wobble;
    }
    return v;
}

std::vector<double> horn() {
    std::vector<double> v(samplesFor(0.7));
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kGeneratedRate;
        double s = 0;
        // Two notes, each built from harmonics 1, 3 and 5 at 1/k strength, the start of a square
        // wave's series.
        for (double f : {392.0, 494.0})
            for (int k = 1; k <= 5; k += 2) s += std::sin(kTwoPi * f * k * t) / k;
        double attack = std::min(1.0, t / 0.02);
        // Falls to zero over the last 60 ms: at t = 0.67 it is 0.5. The 0.7 has to match the
        // length passed to samplesFor, or the clip ends early or with a step.
        double release = std::min(1.0, (0.7 - t) / 0.06);
        v[i] = s * attack * std::max(0.0, release);
    }
    return v;
}

// Four thumps a loop; each thump's tail wraps around to the start so the loop has no seam.
std::vector<double> rotor() {
    std::vector<double> v(samplesFor(0.6));
    size_t spacing = v.size() / 4;
    for (size_t blade = 0; blade < 4; ++blade) {
        // A different seed per blade keeps the four thumps from having identical noise.
        Noise n(static_cast<uint32_t>(23 + blade));
        double low = 0;
        for (size_t j = 0; j < v.size(); ++j) {
            double t = static_cast<double>(j) / kGeneratedRate;
            low += 0.08 * (n.next() - low);
            double thump = std::sin(kTwoPi * 70 * t) * std::exp(-t / 0.04) + 1.5 * low * std::exp(-t / 0.03);
            // Adds rather than assigns, because the tails overlap. Blade 3 starts three quarters
            // into the loop, so its samples from the second quarter of j onwards land back at the
            // beginning.
            v[(blade * spacing + j) % v.size()] += thump;
        }
    }
    return v;
}

std::vector<double> splash() {
    std::vector<double> v(samplesFor(0.9));
    Noise n(31);
    double low = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kGeneratedRate;
        low += 0.25 * (n.next() - low);
        // A 10 ms rise from zero, so the burst does not begin with a jump.
        double attack = std::min(1.0, t / 0.01);
        v[i] = low * attack * std::exp(-t / 0.25);
    }
    return v;
}

struct Generator {
    const char* name;
    std::vector<double> (*make)();
};
// The one place to register a generator: generateClip searches this table and generatedClipNames
// lists it in this order.
constexpr Generator kGenerators[] = {{"click", click}, {"typing", typing}, {"engine", engine},
                                     {"horn", horn},   {"rotor", rotor},   {"splash", splash}};

// Only plain names reach the file system: no folders, no dots.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
              ch == '-'))
            return false;
    return true;
}

uint32_t le32(const uint8_t* p) {
    // The top byte is widened to unsigned before the shift, since it could otherwise reach the
    // sign bit of an int. Bytes 44 AC 00 00 (hex) give 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::mutex g_mutex;
// Keyed by the requested name; touch it only with g_mutex held.
std::map<std::string, std::shared_ptr<const Clip>> g_clips;

}  // namespace

const std::vector<std::string>& generatedClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& g : kGenerators) n.emplace_back(g.name);
        return n;
    }();
    return names;
}

std::shared_ptr<Clip> generateClip(std::string_view name) {
    for (const auto& g : kGenerators)
        if (name == g.name) {
            auto clip = std::make_shared<Clip>();
            clip->name = g.name;
            clip->sampleRate = kGeneratedRate;
            clip->samples = toPcm(g.make());
            return clip;
        }
    return nullptr;
}

// Walks the chunks first and checks what it gathered afterwards, so the format chunk may come
// before or after the data. `out` is written only once the checks have passed; a failure leaves it
// as it was and sets `error`.
bool decodeWav(const std::vector<uint8_t>& bytes, Clip& out, std::string& error) {
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Guarantees a whole 8-byte chunk header, and also that body is at most size, so the
    // subtraction below cannot wrap.
    while (pos + 8 <= size) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t chunkSize = le32(chunk + 4);
        size_t body = pos + 8;
        if (chunkSize > size - body) chunkSize = size - body;  // a cut file: take what is there
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16, where the bit depth stops.
            if (chunkSize < 16) {
                error = "the format chunk is too short";
                return false;
            }
            const uint8_t* f = bytes.data() + body;
            format = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            bits = le16(f + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format.
            if (format == 0xFFFE && chunkSize >= 26) format = le16(f + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even length: a 5-byte body is followed by one pad byte, so the
        // next header is 6 bytes on.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (format != 1) {
        error = "format " + std::to_string(format) + " is not PCM";
        return false;
    }
    if (channels < 1 || channels > 8) {
        error = std::to_string(channels) + " channels";
        return false;
    }
    if (bits != 8 && bits != 16) {
        error = std::to_string(bits) + "-bit samples (8 or 16 are read)";
        return false;
    }
    if (rate < 4000 || rate > 192000) {
        error = "sample rate " + std::to_string(rate);
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo make 2 frames and leave 2
    // bytes unused. Data without a whole frame still succeeds, with an empty clip.
    size_t frames = dataSize / frameBytes;
    out.sampleRate = static_cast<int>(rate);
    out.samples.assign(frames, 0);
    for (size_t i = 0; i < frames; ++i) {
        long sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const uint8_t* s = data + i * frameBytes + c * (bits / 8);
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 and 255
            // becomes 32512.
            sum += bits == 8 ? (static_cast<int>(s[0]) - 128) * 256 : static_cast<int16_t>(le16(s));
        }
        // The average of the channels stays within 16 bits where their sum might not: 1000 and
        // -200 give 400.
        out.samples[i] = static_cast<int16_t>(sum / static_cast<long>(channels));
    }
    return true;
}

std::shared_ptr<const Clip> findClip(const std::string& name, std::string& problem) {
    // Held through the file read and decoding, so two threads asking for the same new name do not
    // load it twice; other lookups wait meanwhile.
    std::lock_guard lock(g_mutex);
    if (auto it = g_clips.find(name); it != g_clips.end()) return it->second;
    std::shared_ptr<const Clip> found;
    // A name that fails this test only skips the file; the generators are still searched.
    if (plainName(name)) {
        std::string path = assetsDir() + "/sounds/" + name + ".wav";
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            auto clip = std::make_shared<Clip>();
            clip->name = name;
            std::string error;
            // A file that opens but does not decode ends the search, so a generator of the same
            // name does not hide the broken file.
            if (!decodeWav(bytes, *clip, error)) {
                problem = path + ": " + error;
                return nullptr;
            }
            found = clip;
        }
    }
    if (!found) found = generateClip(name);
    if (!found) {
        problem = "no sound \"" + name + "\" (no assets/sounds/" + name + ".wav and none generated by that name)";
        return nullptr;
    }
    g_clips[name] = found;
    return found;
}

void forgetClips() {
    std::lock_guard lock(g_mutex);
    // Drops only the map's references; a clip still held elsewhere lives on, and the next findClip
    // makes a new object.
    g_clips.clear();
}

}  // namespace swim::engine::audio
