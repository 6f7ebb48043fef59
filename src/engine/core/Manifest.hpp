#pragma once
// The build manifest: which scene file each build index loads, and the build settings
// (advertising identifiers, package name, display name, store links, feedback address).
#include <map>
#include <optional>
#include <string>

namespace swim::engine {

struct Manifest {
    std::string path;
    std::map<int, std::string> scenes;  // build index -> scene file, resolved against the manifest's folder
    std::map<std::string, std::string> settings;

    // Reads and checks a manifest; on failure returns nothing and sets `error` to one line.
    static std::optional<Manifest> load(const std::string& path, std::string& error);
    const std::string* sceneFile(int index) const {
        auto it = scenes.find(index);
        return it == scenes.end() ? nullptr : &it->second;
    }
    // The shipped input script `what` of a scene: input scripts are named after the scene file they
    // play, levels/<scene file stem>_<what>.input beside the manifest. Empty when the build lacks
    // the index.
    std::string inputScript(int index, const std::string& what) const;
};

// Where the shipped assets are: $SWIMRACE_ASSETS, else the assets folder next to the program's
// source tree or installed beside it.
std::string assetsDir();

}  // namespace swim::engine
