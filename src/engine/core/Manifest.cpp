/*
 * Loads the build manifest from size-limited JSON and finds the files that belong to a build
 * index. Loading stops at the first problem with an error and no partial result, so a manifest
 * that is returned has passed all the checks here. Scene paths are resolved once at load, whereas
 * input script paths are put together on request from the stored manifest path.
 */
#include "engine/core/Manifest.hpp"

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoaderJson.hpp"

namespace swim::engine {

namespace fs = std::filesystem;

namespace {
// A manifest lists scenes and a few settings: a megabyte is far beyond any real one.
constexpr std::size_t kMaxManifestBytes = 1u << 20;
}  // namespace

std::optional<Manifest> Manifest::load(const std::string& path, std::string& error) {
    nlohmann::json doc;
    std::string why;
    if (!readLimitedJsonFile(path, kMaxManifestBytes, doc, why)) {
        error = "cannot read the build manifest " + why;
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = path + ": expected an object with a \"scenes\" array";
        return std::nullopt;
    }
    Manifest m;
    m.path = path;
    fs::path base = fs::path(path).parent_path();
    size_t i = 0;
    for (const auto& s : doc["scenes"]) {
        // This number is the entry's position in the array, for messages only; the build index
        // comes from the entry itself.
        std::string where = path + ": scenes[" + std::to_string(i++) + "]";
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() || !s.contains("file") ||
            !s["file"].is_string()) {
            error = where + ": expected {\"index\": N, \"file\": \"...\"}";
            return std::nullopt;
        }
        long long index = s["index"].get<long long>();
        // The range is checked before narrowing to int; otherwise 4294967296 could turn into 0 and
        // pass as a valid index.
        if (index < 0 || index > 1000) {
            error = where + ": index " + std::to_string(index) + " is out of range 0..1000";
            return std::nullopt;
        }
        if (m.scenes.count(static_cast<int>(index))) {
            error = where + ": index " + std::to_string(index) + " is listed twice";
            return std::nullopt;
        }
        std::string file = s["file"].get<std::string>();
        if (file.empty()) {
            error = where + ": the scene file name is empty";
            return std::nullopt;
        }
        // An absolute file name replaces the base folder when joined. Normalising works on the
        // text alone, so "a/../b.json" loses its detour without a look at the disk.
        m.scenes[static_cast<int>(index)] = (base / file).lexically_normal().string();
    }
    if (doc.contains("settings")) {
        if (!doc["settings"].is_object()) {
            error = path + ": \"settings\" must be an object of strings";
            return std::nullopt;
        }
        for (auto it = doc["settings"].begin(); it != doc["settings"].end(); ++it) {
            if (!it.value().is_string()) {
                // dump() quotes and escapes the key, so a line break in it cannot split the
                // one-line error.
                error = path + ": settings." + nlohmann::json(it.key()).dump() + " must be a string";
                return std::nullopt;
            }
            m.settings[it.key()] = it.value().get<std::string>();
        }
    }
    return m;
}

// An environment variable that is set but empty counts as unset. The last fallback is relative to
// the working directory.
std::string assetsDir() {
    if (const char* env = std::getenv("SWIMRACE_ASSETS"); env && *env) return env;
#ifdef SWIM_ASSETS_DIR
    return SWIM_ASSETS_DIR;
#else
    return "assets";
#endif
}

// For a scene file "x/Lake.json" and `what` "win" this gives "levels/Lake_win.input" beside the
// manifest. Whether that file exists is not checked.
std::string Manifest::inputScript(int index, const std::string& what) const {
    const std::string* scene = sceneFile(index);
    if (!scene) return "";
    fs::path levels = fs::path(path).parent_path() / "levels";
    return (levels / (fs::path(*scene).stem().string() + "_" + what + ".input")).string();
}

}  // namespace swim::engine
