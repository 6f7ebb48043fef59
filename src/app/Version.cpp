/*
 * Builds the --version text, each line ending in a newline so it can be printed as it stands.
 * Bullet and nlohmann-json report in every build; in window builds the SDL2 and OpenAL lines ask
 * the libraries themselves. A failed OpenAL query becomes words in its own line, so the text is
 * complete without it.
 */
#include "app/Version.hpp"

#include <LinearMath/btScalar.h>

#include <nlohmann/json.hpp>

#if SWIM_WINDOW
#include <AL/al.h>
#include <SDL.h>

#include "engine/audio/openal/OpenAlBackend.hpp"
#endif

namespace swim::app {
namespace {

std::string dotted(int major, int minor, int patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

#if SWIM_WINDOW
// OpenAL tells its version only to a context; a loopback device gives one without touching
// the machine's sound card. "1.1 ALSOFT 1.19.1" becomes "1.19.1".
std::string openAlVersion() {
    std::string why;
    auto device = engine::audio::OpenAlBackend::openLoopback(44100, why);
    if (!device) return "linked, version unknown (" + why + ")";
    const char* text = alGetString(AL_VERSION);
    if (!text) return "linked, version unknown (no AL_VERSION)";
    // Copied while the device is still open: `device` is destroyed on return, and the text belongs
    // to the library.
    std::string version = text;
    const std::string soft = "ALSOFT ";
    if (auto at = version.find(soft); at != std::string::npos) return version.substr(at + soft.size());
    return version;
}
#endif

}  // namespace

std::string versionText() {
    std::string out = std::string("swimrace ") + kGameVersion + "\n";
    // Bullet writes its version as major * 100 + minor.
    out += "  Bullet         " + std::to_string(btGetVersion() / 100) + "." + std::to_string(btGetVersion() % 100) + "\n";
    out += "  nlohmann-json  " +
           dotted(NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH) + "\n";
#if SWIM_WINDOW
    // SDL_GetVersion asks the library loaded at run time, while the SDL_* macros are fixed at
    // compile time; a shared library replaced later makes the two differ.
    SDL_version linked{};
    SDL_GetVersion(&linked);
    out += "  SDL2           " + dotted(linked.major, linked.minor, linked.patch) + " (built against " +
           dotted(SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL) + ")\n";
    out += "  OpenAL Soft    " + openAlVersion() + "\n";
#else
    out += "  SDL2           not in this build (-DSWIM_WINDOW=OFF)\n";
    out += "  OpenAL Soft    not in this build (-DSWIM_WINDOW=OFF)\n";
#endif
    return out;
}

}  // namespace swim::app
