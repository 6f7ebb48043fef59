// A scene file with the prefab files it uses, as one bundle (see FuzzFiles.hpp).
#include <filesystem>

#include "FuzzFiles.hpp"
#include "FuzzRuntime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Prefabs left by the previous input could otherwise satisfy this one, and the result would
    // not repeat when it is replayed alone.
    fs::remove_all(swim::fuzz::scratchFolder() + "/scene", ec);
    std::string scene;
    bool first = true;
    for (const auto& [name, text] :
         swim::fuzz::splitBundle(std::string_view(reinterpret_cast<const char*>(data), size))) {
        // Normalizing shows where a name really ends up: ../prefabs/x.json becomes
        // a/prefabs/x.json, while ../../../x becomes ../x and is skipped.
        fs::path rel = (fs::path("a/b") / name).lexically_normal();
        bool inside = !name.empty() && name.size() < 200 && name.front() != '/' && name.back() != '/' &&
                      name.find('\0') == std::string::npos && !rel.empty() && *rel.begin() != ".." &&
                      rel != fs::path("a/b/scene.json");
        // The first part is always written, and later parts resolving to this path are skipped, so
        // they cannot replace the scene.
        if (first) rel = "a/b/scene.json";
        if (!first && !inside) continue;
        std::string p = swim::fuzz::writeScratch("scene/" + rel.string(), text);
        if (first) scene = p;
        first = false;
    }
    swim::fuzz::loadAndWalk(scene);
    return 0;
}
