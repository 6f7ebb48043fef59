/*
 * Loads a scene file inside a runtime shared by the whole process, then copies and reads whatever
 * was accepted.
 */
#include "FuzzRuntime.hpp"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.hpp"
#include "platform/SceneObject.hpp"

namespace swim::fuzz {

engine::Runtime& quietRuntime() {
    static std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(
        engine::Manifest{}, engine::Runtime::Config{}, [](const std::string&) {});
    return *rt;
}

void loadAndWalk(const std::string& sceneFile) {
    engine::Runtime& rt = quietRuntime();
    std::vector<std::string> errors;
    std::unique_ptr<engine::Scene> scene;
    // Held to the end of the function, since copyObject below builds components as well. The
    // copies are destroyed before it is released, the scene after.
    engine::Runtime::BuildGuard guard(rt);
    scene = engine::loadSceneFile(sceneFile, 0, errors);
    if (!scene) return;
    std::vector<std::unique_ptr<SceneObject>> copies;
    for (const auto& root : scene->roots()) copies.push_back(engine::copyObject(*root));
    scene->forEachObject([](SceneObject& o) {
        for (auto& c : o.components())
            for (const auto& f : c->classInfo().fields) (void)engine::fieldToJson(*c, f);
    });
}

}  // namespace swim::fuzz
