// A prefab file placed in a small level (a camera, the ground, the prefab at the origin and once
// more beside it, turned) and played for two seconds with the gas held, steering, taps and a
// drag: a fuzzed car, bus, dumper or walker drives and walks.
#include "FuzzFiles.hpp"
#include "FuzzRuntime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string manifest = [] {
        swim::fuzz::writeScratch("prefab_play/scene.json", R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -14], "rotation": [15, 0, 0],
   "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Wall", "position": [0, 1, 12], "components": [{"type": "BoxCollider", "size": [20, 3, 1]}]},
  {"prefab": "prefabs/p.json", "name": "First"},
  {"prefab": "prefabs/p.json", "name": "Second", "position": [6, 0, 0], "rotation": [0, 90, 0]}]})");
        return swim::fuzz::writeScratch("prefab_play/build.json", R"({"scenes": [{"index": 0, "file": "scene.json"}]})");
    }();
    swim::fuzz::writeScratch("prefab_play/prefabs/p.json", std::string_view(reinterpret_cast<const char*>(data), size));
    swim::fuzz::playFrames(manifest, 0, swim::fuzz::kDrivingInput, 120);
    return 0;
}
