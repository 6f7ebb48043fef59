#pragma once
// Inside the scene loader (not for other code): the loader that builds one scene, shared by
//   SceneLoader.cpp        the entry points, objects and prefabs, and the limits on them;
//   SceneLoaderFields.cpp  component fields: numbers, vectors, lists and animation clips;
//   SceneLoaderRefs.cpp    references between objects and button bindings, resolved at the end;
//   SceneLoaderJson.cpp    reading JSON files with limits;
//   SceneLoaderCopy.cpp    copies of objects and field values for dumps.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.hpp"
#include "platform/Animation.hpp"
#include "platform/Describe.hpp"

namespace swim::engine::sceneload {

using nlohmann::json;

// A reference written in a file, resolved once the whole tree exists.
struct PendingRef {
    Component* component;
    const FieldInfo* field;
    long index;          // -1 for a single reference, else the list element
    std::string path;
    SceneObject* base;   // the root of the prefab the reference was written in, or null (scene root)
    std::string where;
};

struct PendingBinding {
    std::string text;
    std::string where;
};

class Loader {
public:
    Loader(Scene& scene, std::vector<std::string>& errors)
        : scene_(scene), errors_(errors), errorsBefore_(errors.size()) {}
    void loadRoot(const json& doc, const std::string& file);

private:
    void error(std::string msg) { errors_.push_back(std::move(msg)); }
    static std::string objectWhere(const std::string& file, const std::string& path) {
        return file + ": object \"" + path + "\"";
    }

    // Objects and prefabs (SceneLoader.cpp).
    const json* readPrefab(const std::string& path, const std::string& where);
    bool readVec3(const json& v, Vec3& out, const std::string& where, const char* key);
    void applyObjectProps(const json& j, SceneObject& o, const std::string& where);
    std::unique_ptr<SceneObject> buildObject(const json& j, const std::string& file, const std::string& parentPath,
                                             SceneObject* refBase, int prefabDepth, int treeDepth);
    void applyOverrides(const json& list, SceneObject& root, const std::string& file, const std::string& rootPath,
                        SceneObject* refBase, int prefabDepth, int treeDepth);
    std::string unmatchedPath(SceneObject& root, const std::string& path);
    void buildComponent(const json& cj, SceneObject& obj, const std::string& file, const std::string& where,
                        SceneObject* refBase);

    // The scene's look (SceneLoaderLook.cpp).
    void readLook(const json& j, const std::string& where, SceneLook& out);

    // Component fields (SceneLoaderFields.cpp).
    void applyFields(const json& cj, Component& c, const std::string& cwhere, SceneObject* refBase, bool isOverride);
    template <class T>
    bool number(const json& v, T& out, const std::string& where);
    void setField(Component& c, const FieldInfo& f, const json& v, const std::string& where, SceneObject* refBase);
    void setClips(std::vector<AnimationClip>& out, const json& v, const std::string& where);
    void setList(Component& c, const FieldInfo& f, void* addr, const json& v, const std::string& where,
                 SceneObject* refBase);

    // References and bindings (SceneLoaderRefs.cpp).
    SceneObject* findFrom(SceneObject* base, const std::string& path);
    void resolveRefs(size_t first);
    void resolve();
    // The components' own checks of their fields, once everything is resolved (SceneLoaderRefs.cpp).
    void checkComponents();

    Scene& scene_;
    std::vector<std::string>& errors_;
    size_t errorsBefore_;
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
    // Every component with a check of its own, with the file it was written in and the last file
    // whose overrides changed it, for checkComponents().
    struct Built {
        Component* component;
        std::string file;
        std::string overriddenIn;
    };
    std::vector<Built> built_;
    std::map<const Component*, size_t> builtIndex_;
    std::map<std::string, json> cache_;
    long objectsBuilt_ = 0;
    bool tooMany_ = false;  // the object limit was hit: building stops, the scene is refused
};

}  // namespace swim::engine::sceneload
