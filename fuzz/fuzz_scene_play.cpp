// A scene bundle (as fuzz_scene takes it) loaded into a game and played for two seconds with the
// gas held, steering, taps and a drag: what the scene's cars, walkers and flight make of hostile
// data in the frames, not only at load.
#include "FuzzFiles.hpp"
#include "FuzzRuntime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string scene =
        swim::fuzz::writeBundle("scene_play", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string manifest = swim::fuzz::writeScratch(
        "scene_play/build.json", R"({"scenes": [{"index": 0, "file": "a/b/scene.json"}]})");
    swim::fuzz::playFrames(manifest, 0, swim::fuzz::kDrivingInput, 120);
    (void)scene;
    return 0;
}
