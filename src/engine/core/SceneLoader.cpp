// Scene files: the entry points, and building objects, prefab instances and their overrides
// with the limits on what one scene may hold.
#include "engine/core/SceneLoader.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/ObjectAccess.hpp"
#include "engine/core/SceneLoaderJson.hpp"
#include "engine/core/SceneLoaderParts.hpp"

namespace swim::engine {

namespace fs = std::filesystem;

namespace sceneload {

// Problems are reported through error() and the walk goes on, so one load can list mistakes from
// many objects. The order is fixed: the look block, then every root object, then the references
// between objects, then the checks on components, which need the references filled in.
void Loader::loadRoot(const json& doc, const std::string& file) {
    if (!doc.is_object()) return error(file + ": expected an object with an \"objects\" array");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "look")
            error(file + ": unknown key \"" + it.key() + "\" (a scene file holds \"objects\" and \"look\")");
    // Read before "objects" is checked, so mistakes in the look are reported even when the objects
    // array is missing.
    if (doc.contains("look")) readLook(doc["look"], file + ": \"look\"", scene_.look);
    if (!doc.contains("objects") || !doc["objects"].is_array()) return error(file + ": expected an \"objects\" array");
    for (const auto& o : doc["objects"]) {
        auto obj = buildObject(o, file, "", nullptr, 0, 1);
        // Stop before resolve(). The branch that hit the limit has been thrown away half built,
        // and built_ can still hold pointers to components in it.
        if (tooMany_) return;
        // A null object here has already been reported; the remaining roots are still built so
        // that their errors show up in the same load.
        if (obj) scene_.addRoot(std::move(obj));
    }
    // Has to wait until all roots are in the scene, so that a reference can name an object that
    // stands later in the file.
    resolve();
    // A component whose fields did not even load has nothing sound to check.
    if (errors_.size() == errorsBefore_) checkComponents();
}

// Reads a prefab file, caching it.
const json* Loader::readPrefab(const std::string& path, const std::string& where) {
    // Failed reads are not kept, so each instance of an unreadable prefab tries again and reports
    // the error under its own place.
    auto it = cache_.find(path);
    if (it != cache_.end()) return &it->second;
    json doc;
    std::string why;
    if (!readLimitedJsonFile(path, kMaxSceneFileBytes, doc, why)) {
        error(where + ": cannot read prefab file " + why);
        return nullptr;
    }
    // buildObject keeps this pointer while nested prefabs add more entries, so cache_ must be a
    // container that does not move its values when it grows.
    return &(cache_[path] = std::move(doc));
}

// `out` is written only when all three numbers are good; on failure the caller's value stays as it
// was and the error is already recorded.
bool Loader::readVec3(const json& v, Vec3& out, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error(where + ": \"" + key + "\" must be an array of 3 numbers");
        return false;
    }
    Vec3 r{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    // Tested after narrowing to float: 1e300 is a finite JSON number but does not fit in a float.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) {
        error(where + ": \"" + key + "\" must be finite");
        return false;
    }
    out = r;
    return true;
}

// Object properties shared by plain objects, prefab instances and overrides.
void Loader::applyObjectProps(const json& j, SceneObject& o, const std::string& where) {
    // A key that is left out changes nothing, so an instance or override keeps what the prefab
    // gave. A bad value is reported and skipped, and the other properties are still applied.
    if (j.contains("name")) {
        // Paths are split at '/', so an object named "a/b" could not be told from a child "b" of
        // "a".
        if (j["name"].is_string() && !j["name"].get<std::string>().empty() &&
            j["name"].get<std::string>().find('/') == std::string::npos)
            o.setName(j["name"].get<std::string>());
        else
            error(where + ": \"name\" must be a non-empty string without '/'");
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            o.setTag(j["tag"].get<std::string>());
        else
            error(where + ": \"tag\" must be a string");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            o.setActive(j["active"].get<bool>());
        else
            error(where + ": \"active\" must be true or false");
    }
    Vec3 v;
    if (j.contains("position") && readVec3(j["position"], v, where, "position")) o.transform().setLocalPosition(v);
    if (j.contains("rotation") && readVec3(j["rotation"], v, where, "rotation")) o.transform().setLocalEulerAngles(v);
    if (j.contains("scale") && readVec3(j["scale"], v, where, "scale")) o.transform().setLocalScale(v);
}

// `prefabDepth` counts prefabs inside prefabs, `treeDepth` the object's level in the whole
// tree (1 for a root), across prefab files.
std::unique_ptr<SceneObject> Loader::buildObject(const json& j, const std::string& file, const std::string& parentPath,
                                                 SceneObject* refBase, int prefabDepth, int treeDepth) {
    // Once the object limit is hit, every further call returns at once, and the callers unwind
    // without adding more messages.
    if (tooMany_) return nullptr;
    // A name for error messages until the real one is known. An instance without its own name
    // shows as "?" until its prefab has been built.
    std::string guessName = j.is_object() && j.contains("name") && j["name"].is_string()
                                ? j["name"].get<std::string>()
                                : std::string("?");
    std::string path = parentPath.empty() ? guessName : parentPath + "/" + guessName;
    std::string where = objectWhere(file, path);
    if (!j.is_object()) {
        error(where + ": an object must be a JSON object");
        return nullptr;
    }
    // Besides limiting the tree, this bounds the recursion through "children", including a prefab
    // that holds itself as a child.
    if (treeDepth > kMaxObjectDepth) {
        error(where + ": objects nested more than " + std::to_string(kMaxObjectDepth) + " deep");
        return nullptr;
    }
    // Counted before the object is made: with a limit of 20000, number 20001 is refused. The
    // tooMany_ flag separates this from an ordinary null result, after which the siblings are
    // still built.
    if (++objectsBuilt_ > kMaxSceneObjects) {
        tooMany_ = true;
        error(where + ": the scene builds more than " + std::to_string(kMaxSceneObjects) +
              " objects (counting prefab copies); refused");
        return nullptr;
    }
    static const std::set<std::string> plainKeys = {"name", "tag", "active", "position", "rotation", "scale",
                                                    "components", "children"};
    static const std::set<std::string> prefabKeys = {"prefab", "name", "tag", "active", "position", "rotation",
                                                     "scale", "components", "children", "overrides"};
    bool isPrefab = j.contains("prefab");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!(isPrefab ? prefabKeys : plainKeys).count(it.key())) error(where + ": unknown key \"" + it.key() + "\"");

    std::unique_ptr<SceneObject> obj;
    // Children listed here are written in the same file as this object, so their references start
    // from the same base, not from the instance.
    SceneObject* childBase = refBase;
    if (isPrefab) {
        if (!j["prefab"].is_string()) {
            error(where + ": \"prefab\" must be a file name");
            return nullptr;
        }
        // A scene's own objects have depth 0, so a chain of 16 prefabs passes and the 17th is
        // refused. For a prefab whose root is an instance of itself this is the only limit that
        // works: neither treeDepth nor the object count grows on that way down.
        if (prefabDepth >= kMaxPrefabDepth) {
            error(where + ": prefabs nested more than " + std::to_string(kMaxPrefabDepth) +
                  " deep (a prefab that contains itself?)");
            return nullptr;
        }
        // Prefab names are relative to the file that holds the instance: "../prefabs/a.json" in
        // "scenes/one.json" becomes "prefabs/a.json". Normalizing lets different spellings of one
        // path share a cache entry.
        std::string prefabFile =
            (fs::path(file).parent_path() / j["prefab"].get<std::string>()).lexically_normal().string();
        const json* pj = readPrefab(prefabFile, where);
        if (!pj) return nullptr;
        if (!pj->is_object() || !pj->contains("root") || pj->size() != 1) {
            error(prefabFile + ": a prefab file holds one object under \"root\"");
            return nullptr;
        }
        --objectsBuilt_;  // the instance is the prefab's root, counted there
        // Everything queued from this index on comes from this prefab or from prefabs inside it.
        // The inner ones already have their base set, which is why only null bases are filled in
        // below.
        size_t firstRef = refs_.size();
        // The prefab's root takes the instance's place, so treeDepth stays the same. Paths start
        // afresh, so messages about the prefab's content name its own file and objects.
        obj = buildObject((*pj)["root"], prefabFile, "", nullptr, prefabDepth + 1, treeDepth);
        if (!obj) return nullptr;
        // References inside the prefab were written from its root; they were queued with a
        // null base, so point them at this instance.
        for (size_t i = firstRef; i < refs_.size(); ++i)
            if (!refs_[i].base) refs_[i].base = obj.get();
        // They can only point inside it: resolve them now, before the instance's overrides
        // rename objects or replace fields.
        resolveRefs(firstRef);
    } else {
        // A nameless object is reported but still built, so that its components and children are
        // checked too. An instance may leave the name out and keep that of the prefab's root.
        if (!j.contains("name")) error(where + ": every object needs a \"name\"");
        obj = std::make_unique<SceneObject>(guessName);
    }
    // Applied on top of what the prefab set, so the instance's own values win.
    applyObjectProps(j, *obj, where);
    // The name may have changed just now, or come from the prefab, so the path used for messages
    // and children is worked out again.
    path = parentPath.empty() ? obj->name() : parentPath + "/" + obj->name();
    where = objectWhere(file, path);

    // Runs before the instance's own components and children are added, so override paths and
    // component names cannot match those. Children added by an override can hit the object limit,
    // hence the test that follows.
    if (isPrefab && j.contains("overrides"))
        applyOverrides(j["overrides"], *obj, file, path, refBase, prefabDepth, treeDepth);
    if (tooMany_) return nullptr;

    if (j.contains("components")) {
        if (!j["components"].is_array())
            error(where + ": \"components\" must be an array");
        else
            for (const auto& cj : j["components"]) buildComponent(cj, *obj, file, where, refBase);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            error(where + ": \"children\" must be an array");
        } else {
            // A child that failed for its own reasons is left out and its siblings go on; only the
            // object limit abandons the whole parent.
            for (const auto& cj : j["children"]) {
                auto child = buildObject(cj, file, path, childBase, prefabDepth, treeDepth + 1);
                if (tooMany_) return nullptr;
                if (child) ObjectAccess::attachChild(*obj, std::move(child));
            }
        }
    }
    return obj;
}

// An override changes an object inside the prefab instance, found by its path from the
// instance's root: its properties, fields of the components it has, and with "addComponents" and
// "addChildren" components and child objects that the prefab does not give it. References in an
// override are written in the scene file, like those of the instance's own components.
void Loader::applyOverrides(const json& list, SceneObject& root, const std::string& file, const std::string& rootPath,
                            SceneObject* refBase, int prefabDepth, int treeDepth) {
    std::string where = objectWhere(file, rootPath);
    if (!list.is_array()) return error(where + ": \"overrides\" must be an array");
    static const std::set<std::string> keys = {"path",     "name",       "tag",           "active",     "position",
                                               "rotation", "scale",      "components",    "addComponents", "addChildren"};
    // Overrides are applied in list order and each path is looked up in the tree as it then
    // stands. After one renames "Arm" to "Wing", later ones must say "Wing".
    for (const auto& ov : list) {
        if (!ov.is_object() || !ov.contains("path") || !ov["path"].is_string()) {
            error(where + ": each override needs a \"path\" inside the prefab (\"\" for its root)");
            continue;
        }
        std::string p = ov["path"].get<std::string>();
        SceneObject* target = p.empty() ? &root : root.transform().find(p);
        std::string twhere = objectWhere(file, rootPath + (p.empty() ? "" : "/" + p));
        if (!target) {
            error(twhere + ": the override's path matches nothing in the prefab: " + unmatchedPath(root, p));
            continue;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it)
            if (!keys.count(it.key())) error(twhere + ": unknown override key \"" + it.key() + "\"");
        applyObjectProps(ov, *target, twhere);
        if (ov.contains("components")) {
            const json& cs = ov["components"];
            if (!cs.is_object()) {
                error(twhere + ": override \"components\" must map a component type to its fields");
            } else {
                for (auto it = cs.begin(); it != cs.end(); ++it) {
                    Component* c = target->getByTypeName(it.key());
                    if (!c) {
                        error(twhere + ": override names component " + it.key() + ", which the object does not have");
                        continue;
                    }
                    applyFields(it.value(), *c, twhere + ", component " + it.key(), refBase, true);
                    // Only components whose class has a loadCheck are in builtIndex_. If several
                    // overrides touch one component, the file of the last is kept.
                    if (auto b = builtIndex_.find(c); b != builtIndex_.end()) built_[b->second].overriddenIn = file;
                }
            }
        }
        if (ov.contains("addComponents")) {
            if (!ov["addComponents"].is_array())
                error(twhere + ": override \"addComponents\" must be an array of components");
            else
                for (const auto& cj : ov["addComponents"]) buildComponent(cj, *target, file, twhere, refBase);
        }
        if (ov.contains("addChildren")) {
            if (!ov["addChildren"].is_array()) {
                error(twhere + ": override \"addChildren\" must be an array of objects");
                continue;
            }
            // The target's path as the scene will know it, after this override's own renaming.
            std::string targetPath = rootPath;
            // treeDepth is the level of the instance's root. With treeDepth 2 and path "Arm/Hand",
            // the target is at 2 + 1 + 1 slash = 4 and its new children at 5. If the override
            // renames Hand to "Claw" under root path "Ship", targetPath is "Ship/Arm/Claw".
            int depth = treeDepth;
            if (!p.empty()) {
                size_t slash = p.rfind('/');
                targetPath += "/" + (slash == std::string::npos ? "" : p.substr(0, slash + 1)) + target->name();
                depth += 1 + static_cast<int>(std::count(p.begin(), p.end(), '/'));
            }
            for (const auto& cj : ov["addChildren"]) {
                // The added object is written in the file that holds the override, so that file
                // anchors its prefab names, and prefabDepth is the instance's, not one more.
                auto child = buildObject(cj, file, targetPath, refBase, prefabDepth, depth + 1);
                if (tooMany_) return;
                if (child) ObjectAccess::attachChild(*target, std::move(child));
            }
        }
    }
}

// Where a path inside a prefab stops matching: the deepest object it reaches and what that
// object's children are called.
std::string Loader::unmatchedPath(SceneObject& root, const std::string& path) {
    // Goes down one name at a time. For "Arm/Hand/Tip" where Hand has no Tip, the message says
    // that "Arm/Hand" has no child "Tip" and lists Hand's children.
    SceneObject* at = &root;
    std::string reached;
    size_t from = 0;
    while (true) {
        size_t slash = path.find('/', from);
        // A trailing slash leaves an empty last part, which matches no child, since names are not
        // empty, and is reported as a missing child "".
        std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        SceneObject* next = nullptr;
        // Among children with the same name the first is followed; the others are not tried if the
        // path fails further down.
        for (SceneObject* c : at->children())
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) {
            std::string names;
            for (SceneObject* c : at->children()) names += (names.empty() ? "\"" : ", \"") + c->name() + "\"";
            return (reached.empty() ? "the prefab's root" : "\"" + reached + "\"") + " has no child \"" + part +
                   "\" (" + (names.empty() ? "it has no children" : "its children: " + names) + ")";
        }
        at = next;
        reached += (reached.empty() ? "" : "/") + part;
        if (slash == std::string::npos) return "\"" + path + "\" is there";  // not reached: the path matched
        from = slash + 1;
    }
}

void Loader::buildComponent(const json& cj, SceneObject& obj, const std::string& file, const std::string& where,
                            SceneObject* refBase) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        error(where + ": each component needs a \"type\"");
        return;
    }
    std::string type = cj["type"].get<std::string>();
    const ClassInfo* info = findClass(type);
    std::string cwhere = where + ", component " + type;
    if (!info) {
        error(cwhere + ": unknown component type");
        return;
    }
    auto comp = info->make();
    // Taken before the move below, which hands ownership to the object and leaves `comp` empty.
    Component* c = comp.get();
    ObjectAccess::attach(obj, std::move(comp));
    if (info->loadCheck) {
        // The index is read before push_back, so it is that of the new entry. An index stays right
        // when built_ grows and moves its entries; a pointer would not.
        builtIndex_[c] = built_.size();
        built_.push_back({c, file, {}});
    }
    applyFields(cj, *c, cwhere, refBase, false);
}

}  // namespace sceneload

std::unique_ptr<Scene> loadSceneJson(const nlohmann::json& doc, const std::string& file, int buildIndex,
                                     std::vector<std::string>& errors) {
    // JSON handed over in memory has not been through the limited parser, so its depth is checked
    // here, before anything walks it recursively.
    if (jsonDepth(doc) > kMaxJsonDepth) {
        errors.push_back(file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(buildIndex, file);
    // The caller's list may already hold errors from elsewhere, so only growth during this load
    // counts as failure. On failure the partly built scene is destroyed on return.
    size_t before = errors.size();
    sceneload::Loader loader(*scene, errors);
    loader.loadRoot(doc, file);
    if (errors.size() != before) return nullptr;
    return scene;
}

std::unique_ptr<Scene> loadSceneFile(const std::string& file, int buildIndex, std::vector<std::string>& errors) {
    nlohmann::json doc;
    std::string why;
    // `why` already starts with the file name, so the message does not add it again.
    if (!readLimitedJsonFile(file, kMaxSceneFileBytes, doc, why)) {
        errors.push_back("cannot read scene file " + why);
        return nullptr;
    }
    return loadSceneJson(doc, file, buildIndex, errors);
}

}  // namespace swim::engine
