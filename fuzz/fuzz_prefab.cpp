// A prefab file alone, placed twice by a fixed scene: once as it is, once with overrides of its
// root.
#include "FuzzFiles.hpp"
#include "FuzzRuntime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string scene = swim::fuzz::writeScratch(
        "prefab/scene.json",
        R"({"objects": [{"prefab": "prefabs/p.json", "name": "A"},
                        {"prefab": "prefabs/p.json", "name": "B", "position": [1, 2, 3],
                         "overrides": [{"path": "", "active": false}]}]})");
    swim::fuzz::writeScratch("prefab/prefabs/p.json", std::string_view(reinterpret_cast<const char*>(data), size));
    swim::fuzz::loadAndWalk(scene);
    return 0;
}
