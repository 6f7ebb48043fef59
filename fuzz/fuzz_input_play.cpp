// An input script played against the game's driving, walking and flying levels (scenes 12 to 21
// of the shipped build): the first line "#scene N" picks the level (a comment to the script;
// without it, the car race), and the script plays up to 20 seconds of it.
#include <cstdlib>
#include <string>

#include "FuzzFiles.hpp"
#include "FuzzRuntime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    int scene = 19;
    const std::string_view header = "#scene ";
    if (script.substr(0, header.size()) == header) {
        const std::string number(script.substr(header.size(), 2));
        const int n = std::atoi(number.c_str());
        if (n >= 12 && n <= 21) scene = n;
    }
    swim::fuzz::playFrames(SWIM_ASSETS_DIR "/build.json", scene, script, 1200);
    return 0;
}
