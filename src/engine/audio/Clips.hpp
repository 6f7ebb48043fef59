#pragma once
// Sound clips by name: assets/sounds/NAME.wav when the game ships one, else a clip generated
// here (mono, 16-bit, 44.1 kHz): "click" (a short tick), "typing" (a key clack), "engine" (a low
// buzz that loops seamlessly), "horn", "rotor" (a thumping loop) and "splash" (a noise burst that
// dies away).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace swim::engine::audio {

constexpr int kGeneratedRate = 44100;

// The clip of that name, loaded or generated once and kept; null when there is neither a file
// nor a generator by that name, or the file is broken (`problem` then says why).
std::shared_ptr<const Clip> findClip(const std::string& name, std::string& problem);
// Forgets the loaded clips (tests that change assets/sounds, a fresh program run).
void forgetClips();

// The generated clip, or null when there is no generator by that name.
std::shared_ptr<Clip> generateClip(std::string_view name);
// Names that have a generator.
const std::vector<std::string>& generatedClipNames();

// Decodes a PCM WAV file (8 or 16 bit, any channel count, mixed down to mono).
bool decodeWav(const std::vector<uint8_t>& bytes, Clip& out, std::string& error);

}  // namespace swim::engine::audio
