#include "engine/core/SceneLoader.hpp"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/ObjectAccess.hpp"
#include "engine/core/UiSystem.hpp"
#include "platform/Animation.hpp"
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

namespace swim::engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 16;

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
    Loader(Scene& scene, std::vector<std::string>& errors) : scene_(scene), errors_(errors) {}

    void loadRoot(const json& doc, const std::string& file) {
        if (!doc.is_object()) return error(file + ": expected an object with an \"objects\" array");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects") error(file + ": unknown key \"" + it.key() + "\" (a scene file holds \"objects\")");
        if (!doc.contains("objects") || !doc["objects"].is_array()) return error(file + ": expected an \"objects\" array");
        for (const auto& o : doc["objects"]) {
            auto obj = buildObject(o, file, "", nullptr, 0);
            if (obj) scene_.addRoot(std::move(obj));
        }
        resolve();
    }

private:
    void error(std::string msg) { errors_.push_back(std::move(msg)); }

    static std::string objectWhere(const std::string& file, const std::string& path) {
        return file + ": object \"" + path + "\"";
    }

    // Reads a JSON file (prefabs), caching it.
    const json* readJson(const std::string& path, const std::string& where) {
        auto it = cache_.find(path);
        if (it != cache_.end()) return &it->second;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error(where + ": cannot read prefab file " + path);
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            return &(cache_[path] = json::parse(ss.str()));
        } catch (const json::exception& e) {
            error(path + ": not valid JSON: " + e.what());
            return nullptr;
        }
    }

    bool readVec3(const json& v, Vec3& out, const std::string& where, const char* key) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            error(where + ": \"" + key + "\" must be an array of 3 numbers");
            return false;
        }
        Vec3 r{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) {
            error(where + ": \"" + key + "\" must be finite");
            return false;
        }
        out = r;
        return true;
    }

    // Object properties shared by plain objects, prefab instances and overrides.
    void applyObjectProps(const json& j, SceneObject& o, const std::string& where) {
        if (j.contains("name")) {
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

    std::unique_ptr<SceneObject> buildObject(const json& j, const std::string& file, const std::string& parentPath,
                                             SceneObject* refBase, int depth) {
        std::string guessName = j.is_object() && j.contains("name") && j["name"].is_string()
                                    ? j["name"].get<std::string>()
                                    : std::string("?");
        std::string path = parentPath.empty() ? guessName : parentPath + "/" + guessName;
        std::string where = objectWhere(file, path);
        if (!j.is_object()) {
            error(where + ": an object must be a JSON object");
            return nullptr;
        }
        static const std::set<std::string> plainKeys = {"name", "tag", "active", "position", "rotation", "scale",
                                                        "components", "children"};
        static const std::set<std::string> prefabKeys = {"prefab", "name", "tag", "active", "position", "rotation",
                                                         "scale", "components", "children", "overrides"};
        bool isPrefab = j.contains("prefab");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!(isPrefab ? prefabKeys : plainKeys).count(it.key()))
                error(where + ": unknown key \"" + it.key() + "\"");

        std::unique_ptr<SceneObject> obj;
        SceneObject* childBase = refBase;
        if (isPrefab) {
            if (!j["prefab"].is_string()) {
                error(where + ": \"prefab\" must be a file name");
                return nullptr;
            }
            if (depth >= kMaxPrefabDepth) {
                error(where + ": prefabs nested more than " + std::to_string(kMaxPrefabDepth) + " deep (a prefab that contains itself?)");
                return nullptr;
            }
            std::string prefabFile = (fs::path(file).parent_path() / j["prefab"].get<std::string>()).lexically_normal().string();
            const json* pj = readJson(prefabFile, where);
            if (!pj) return nullptr;
            if (!pj->is_object() || !pj->contains("root") || pj->size() != 1) {
                error(prefabFile + ": a prefab file holds one object under \"root\"");
                return nullptr;
            }
            size_t firstRef = refs_.size();
            obj = buildObject((*pj)["root"], prefabFile, "", nullptr, depth + 1);
            if (!obj) return nullptr;
            // References inside the prefab were written from its root; they were queued with a
            // null base, so point them at this instance.
            for (size_t i = firstRef; i < refs_.size(); ++i)
                if (!refs_[i].base) refs_[i].base = obj.get();
            // They can only point inside it: resolve them now, before the instance's overrides
            // rename objects or replace fields.
            resolveRefs(firstRef);
        } else {
            if (!j.contains("name")) error(where + ": every object needs a \"name\"");
            obj = std::make_unique<SceneObject>(guessName);
        }
        applyObjectProps(j, *obj, where);
        path = parentPath.empty() ? obj->name() : parentPath + "/" + obj->name();
        where = objectWhere(file, path);

        if (isPrefab && j.contains("overrides")) applyOverrides(j["overrides"], *obj, file, path, refBase);

        if (j.contains("components")) {
            if (!j["components"].is_array())
                error(where + ": \"components\" must be an array");
            else
                for (const auto& cj : j["components"]) buildComponent(cj, *obj, where, refBase);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                error(where + ": \"children\" must be an array");
            } else {
                for (const auto& cj : j["children"]) {
                    auto child = buildObject(cj, file, path, childBase, depth);
                    if (child) ObjectAccess::attachChild(*obj, std::move(child));
                }
            }
        }
        return obj;
    }

    void applyOverrides(const json& list, SceneObject& root, const std::string& file, const std::string& rootPath,
                        SceneObject* refBase) {
        std::string where = objectWhere(file, rootPath);
        if (!list.is_array()) return error(where + ": \"overrides\" must be an array");
        static const std::set<std::string> keys = {"path", "name", "tag", "active", "position", "rotation", "scale", "components"};
        for (const auto& ov : list) {
            if (!ov.is_object() || !ov.contains("path") || !ov["path"].is_string()) {
                error(where + ": each override needs a \"path\" inside the prefab (\"\" for its root)");
                continue;
            }
            std::string p = ov["path"].get<std::string>();
            SceneObject* target = p.empty() ? &root : root.transform().find(p);
            std::string twhere = objectWhere(file, rootPath + (p.empty() ? "" : "/" + p));
            if (!target) {
                error(twhere + ": the override's path matches nothing in the prefab");
                continue;
            }
            for (auto it = ov.begin(); it != ov.end(); ++it)
                if (!keys.count(it.key())) error(twhere + ": unknown override key \"" + it.key() + "\"");
            applyObjectProps(ov, *target, twhere);
            if (ov.contains("components")) {
                const json& cs = ov["components"];
                if (!cs.is_object()) {
                    error(twhere + ": override \"components\" must map a component type to its fields");
                    continue;
                }
                for (auto it = cs.begin(); it != cs.end(); ++it) {
                    Component* c = target->getByTypeName(it.key());
                    if (!c) {
                        error(twhere + ": override names component " + it.key() + ", which the object does not have");
                        continue;
                    }
                    applyFields(it.value(), *c, twhere + ", component " + it.key(), refBase, true);
                }
            }
        }
    }

    void buildComponent(const json& cj, SceneObject& obj, const std::string& where, SceneObject* refBase) {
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
        Component* c = comp.get();
        ObjectAccess::attach(obj, std::move(comp));
        applyFields(cj, *c, cwhere, refBase, false);
    }

    void applyFields(const json& cj, Component& c, const std::string& cwhere, SceneObject* refBase, bool isOverride) {
        if (!cj.is_object()) return error(cwhere + ": fields must be an object");
        const ClassInfo& info = c.classInfo();
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (!isOverride && key == "type") continue;
            if (key == "enabled") {
                if (it.value().is_boolean())
                    c.setEnabled(it.value().get<bool>());
                else
                    error(cwhere + ", field enabled: expected true or false");
                continue;
            }
            const FieldInfo* f = info.field(key);
            if (!f) {
                error(cwhere + ": unknown field \"" + key + "\"");
                continue;
            }
            setField(c, *f, it.value(), cwhere + ", field " + key, refBase);
        }
    }

    template <class T>
    bool number(const json& v, T& out, const std::string& where) {
        if constexpr (std::is_same_v<T, int>) {
            if (!v.is_number_integer()) return error(where + ": expected a whole number, got " + v.dump()), false;
            // Above the signed 64-bit range, reading it signed would wrap it round.
            auto n = v.is_number_unsigned() && v.get<unsigned long long>() > INT_MAX ? LLONG_MAX : v.get<long long>();
            if (n < INT_MIN || n > INT_MAX) return error(where + ": " + v.dump() + " does not fit a 32-bit integer"), false;
            out = static_cast<int>(n);
        } else {
            if (!v.is_number()) return error(where + ": expected a number, got " + v.dump()), false;
            double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return error(where + ": " + v.dump() + " is not a finite number"), false;
            out = static_cast<float>(d);
        }
        return true;
    }

    void setField(Component& c, const FieldInfo& f, const json& v, const std::string& where, SceneObject* refBase) {
        void* addr = f.address(c);
        // A later value of a reference field (a second override) replaces one still waiting to resolve.
        if (f.kind == FieldKind::Object || f.kind == FieldKind::ComponentRef || f.kind == FieldKind::ObjectList)
            std::erase_if(refs_, [&](const PendingRef& r) { return r.component == &c && r.field == &f; });
        switch (f.kind) {
            case FieldKind::Int: number(v, *static_cast<int*>(addr), where); break;
            case FieldKind::Float: number(v, *static_cast<float*>(addr), where); break;
            case FieldKind::Bool:
                if (v.is_boolean())
                    *static_cast<bool*>(addr) = v.get<bool>();
                else
                    error(where + ": expected true or false, got " + v.dump());
                break;
            case FieldKind::String:
                if (v.is_string())
                    *static_cast<std::string*>(addr) = v.get<std::string>();
                else
                    error(where + ": expected a string, got " + v.dump());
                break;
            case FieldKind::Vec2: {
                float a = 0, b = 0;
                if (!v.is_array() || v.size() != 2) {
                    error(where + ": expected an array of 2 numbers, got " + v.dump());
                } else if (number(v[0], a, where) && number(v[1], b, where)) {
                    *static_cast<Vec2*>(addr) = {a, b};
                }
                break;
            }
            case FieldKind::Vec3: {
                float a = 0, b = 0, d = 0;
                if (!v.is_array() || v.size() != 3) {
                    error(where + ": expected an array of 3 numbers, got " + v.dump());
                } else if (number(v[0], a, where) && number(v[1], b, where) && number(v[2], d, where)) {
                    *static_cast<Vec3*>(addr) = {a, b, d};
                }
                break;
            }
            case FieldKind::Color: {
                float p[4] = {1, 1, 1, 1};
                if (!v.is_array() || v.size() < 3 || v.size() > 4) {
                    error(where + ": expected a colour [r, g, b] or [r, g, b, a], got " + v.dump());
                    break;
                }
                bool ok = true;
                for (size_t i = 0; i < v.size(); ++i) ok = number(v[i], p[i], where) && ok;
                if (ok) *static_cast<Color*>(addr) = {p[0], p[1], p[2], p[3]};
                break;
            }
            case FieldKind::Object:
            case FieldKind::ComponentRef:
                if (v.is_null()) {
                    static_cast<HandleBase*>(addr)->reset();
                } else if (v.is_string()) {
                    refs_.push_back({&c, &f, -1, v.get<std::string>(), refBase, where});
                } else {
                    error(where + ": expected the path of an object or null, got " + v.dump());
                }
                break;
            case FieldKind::IntList:
            case FieldKind::FloatList:
            case FieldKind::StringList:
            case FieldKind::ObjectList: setList(c, f, addr, v, where, refBase); break;
            case FieldKind::Clips: setClips(*static_cast<std::vector<AnimationClip>*>(addr), v, where); break;
        }
        // String lists named on... (onClick, onDrag, ...) are bindings to operations.
        if (f.kind == FieldKind::StringList && f.name.size() > 2 && f.name.compare(0, 2, "on") == 0)
            for (const auto& text : *static_cast<std::vector<std::string>*>(addr)) bindings_.push_back({text, where});
    }

    // Clips: [{"name", "length", "loop", "tracks": [{"path", "property", "keys": [[t, x, y, z], ...]}]}]
    void setClips(std::vector<AnimationClip>& out, const json& v, const std::string& where) {
        if (!v.is_array()) return error(where + ": expected an array of clips, got " + v.dump());
        std::vector<AnimationClip> clips;
        for (size_t i = 0; i < v.size(); ++i) {
            const json& cj = v[i];
            std::string cw = where + "[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("name") || !cj["name"].is_string()) {
                error(cw + ": a clip needs a \"name\"");
                continue;
            }
            AnimationClip clip;
            clip.name = cj["name"].get<std::string>();
            cw += " (" + clip.name + ")";
            for (auto it = cj.begin(); it != cj.end(); ++it)
                if (it.key() != "name" && it.key() != "length" && it.key() != "loop" && it.key() != "tracks")
                    error(cw + ": unknown clip key \"" + it.key() + "\"");
            if (cj.contains("length") && number(cj["length"], clip.length, cw + ".length") && !(clip.length > 0))
                error(cw + ".length: must be greater than 0");
            if (cj.contains("loop")) {
                if (cj["loop"].is_boolean())
                    clip.loop = cj["loop"].get<bool>();
                else
                    error(cw + ".loop: expected true or false");
            }
            const json tracks = cj.value("tracks", json::array());
            if (!tracks.is_array()) error(cw + ".tracks: expected an array");
            for (size_t t = 0; tracks.is_array() && t < tracks.size(); ++t) {
                const json& tj = tracks[t];
                std::string tw = cw + ".tracks[" + std::to_string(t) + "]";
                ClipTrack track;
                if (!tj.is_object() || !tj.value("property", json()).is_string() || !tj.contains("keys")) {
                    error(tw + ": a track needs \"property\" and \"keys\"");
                    continue;
                }
                if (tj.contains("path") && !tj["path"].is_string()) {
                    error(tw + ".path: expected the path of an object below the player, got " + tj["path"].dump());
                    continue;
                }
                track.path = tj.value("path", std::string());
                track.property = tj["property"].get<std::string>();
                if (track.property != "position" && track.property != "rotation") {
                    error(tw + ": property must be \"position\" or \"rotation\", got \"" + track.property + "\"");
                    continue;
                }
                const json& keys = tj["keys"];
                if (!keys.is_array() || keys.empty()) {
                    error(tw + ".keys: expected [[time, x, y, z], ...]");
                    continue;
                }
                bool ok = true;
                for (size_t k = 0; k < keys.size() && ok; ++k) {
                    std::string kw = tw + ".keys[" + std::to_string(k) + "]";
                    float q[4] = {0, 0, 0, 0};
                    if (!keys[k].is_array() || keys[k].size() != 4) {
                        error(kw + ": expected [time, x, y, z]");
                        ok = false;
                        break;
                    }
                    for (size_t n = 0; n < 4; ++n) ok = number(keys[k][n], q[n], kw) && ok;
                    if (ok && !track.times.empty() && q[0] < track.times.back()) {
                        error(kw + ": keys must be in time order");
                        ok = false;
                    }
                    if (ok) {
                        track.times.push_back(q[0]);
                        track.values.push_back({q[1], q[2], q[3]});
                    }
                }
                if (ok) clip.tracks.push_back(std::move(track));
            }
            clips.push_back(std::move(clip));
        }
        out = std::move(clips);
    }

    void setList(Component& c, const FieldInfo& f, void* addr, const json& v, const std::string& where, SceneObject* refBase) {
        if (!v.is_array()) return error(where + ": expected an array, got " + v.dump());
        switch (f.kind) {
            case FieldKind::IntList: {
                std::vector<int> out(v.size());
                for (size_t i = 0; i < v.size(); ++i) number(v[i], out[i], where + "[" + std::to_string(i) + "]");
                *static_cast<std::vector<int>*>(addr) = std::move(out);
                break;
            }
            case FieldKind::FloatList: {
                std::vector<float> out(v.size());
                for (size_t i = 0; i < v.size(); ++i) number(v[i], out[i], where + "[" + std::to_string(i) + "]");
                *static_cast<std::vector<float>*>(addr) = std::move(out);
                break;
            }
            case FieldKind::StringList: {
                std::vector<std::string> out;
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_string())
                        error(where + "[" + std::to_string(i) + "]: expected a string, got " + v[i].dump());
                    else
                        out.push_back(v[i].get<std::string>());
                }
                *static_cast<std::vector<std::string>*>(addr) = std::move(out);
                break;
            }
            case FieldKind::ObjectList: {
                auto& out = *static_cast<std::vector<ObjectRef>*>(addr);
                out.assign(v.size(), ObjectRef{});
                for (size_t i = 0; i < v.size(); ++i) {
                    if (v[i].is_string())
                        refs_.push_back({&c, &f, static_cast<long>(i), v[i].get<std::string>(), refBase, where + "[" + std::to_string(i) + "]"});
                    else if (!v[i].is_null())
                        error(where + "[" + std::to_string(i) + "]: expected the path of an object or null, got " + v[i].dump());
                }
                break;
            }
            default: break;
        }
    }

    SceneObject* findFrom(SceneObject* base, const std::string& path) {
        if (base) return path.empty() || path == "." ? base : base->transform().find(path);
        return scene_.find(path);
    }

    // Resolves the references queued from `first` on and forgets them.
    void resolveRefs(size_t first) {
        for (size_t i = first; i < refs_.size(); ++i) {
            const PendingRef& r = refs_[i];
            SceneObject* target = findFrom(r.base, r.path);
            if (!target) {
                error(r.where + ": no object at \"" + r.path + "\"" + (r.base ? " inside the prefab" : ""));
                continue;
            }
            void* addr = r.field->address(*r.component);
            if (r.field->kind == FieldKind::Object) {
                *static_cast<ObjectRef*>(addr) = target->ref();
            } else if (r.field->kind == FieldKind::ObjectList) {
                (*static_cast<std::vector<ObjectRef>*>(addr))[static_cast<size_t>(r.index)] = target->ref();
            } else {
                Component* match = nullptr;
                for (auto& c : target->components())
                    if (r.field->refAccepts(*c)) {
                        match = c.get();
                        break;
                    }
                if (!match) {
                    error(r.where + ": \"" + r.path + "\" has no component of the field's type");
                    continue;
                }
                *static_cast<HandleBase*>(addr) = HandleBase(match->slot(), match->generation());
            }
        }
        refs_.resize(first);
    }

    void resolve() {
        resolveRefs(0);
        for (auto& b : bindings_) {
            ui::Binding parsed;
            std::string err;
            if (!ui::parseBinding(b.text, parsed, err)) {
                error(b.where + ": " + err);
                continue;
            }
            SceneObject* target = scene_.find(parsed.path);
            if (!target) {
                error(b.where + ": binding \"" + b.text + "\": no object at \"" + parsed.path + "\"");
                continue;
            }
            const ClassInfo* info = findClass(parsed.type);
            if (!info) {
                error(b.where + ": binding \"" + b.text + "\": unknown component type " + parsed.type);
                continue;
            }
            if (!info->operation(parsed.operation)) {
                error(b.where + ": binding \"" + b.text + "\": " + parsed.type + " has no operation " + parsed.operation);
                continue;
            }
            if (!target->getByTypeName(parsed.type))
                error(b.where + ": binding \"" + b.text + "\": \"" + parsed.path + "\" has no " + parsed.type);
        }
    }

    Scene& scene_;
    std::vector<std::string>& errors_;
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
    std::map<std::string, json> cache_;
};

}  // namespace

std::unique_ptr<Scene> loadSceneJson(const json& doc, const std::string& file, int buildIndex,
                                     std::vector<std::string>& errors) {
    auto scene = std::make_unique<Scene>(buildIndex, file);
    size_t before = errors.size();
    Loader loader(*scene, errors);
    loader.loadRoot(doc, file);
    if (errors.size() != before) return nullptr;
    return scene;
}

std::unique_ptr<Scene> loadSceneFile(const std::string& file, int buildIndex, std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back("cannot read scene file " + file);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json doc;
    try {
        doc = json::parse(ss.str());
    } catch (const json::exception& e) {
        errors.push_back(file + ": not valid JSON: " + e.what());
        return nullptr;
    }
    return loadSceneJson(doc, file, buildIndex, errors);
}

namespace {
void copyTree(const SceneObject& from, SceneObject& to, std::map<const void*, const void*>& map,
              std::vector<std::pair<Component*, const Component*>>& comps) {
    to.setTag(from.tag());
    to.setActive(from.activeSelf());
    to.transform().setLocalPosition(from.transform().localPosition());
    to.transform().setLocalRotation(from.transform().localRotation());
    to.transform().setLocalScale(from.transform().localScale());
    map[&from] = &to;
    for (auto& c : from.components()) {
        if (c->destroyed()) continue;
        auto dup = c->classInfo().make();
        dup->setEnabled(c->enabled());
        Component* raw = dup.get();
        ObjectAccess::attach(to, std::move(dup));
        map[c.get()] = raw;
        comps.push_back({raw, c.get()});
    }
    for (auto* ch : from.children()) {
        if (ch->destroyed()) continue;
        auto dup = std::make_unique<SceneObject>(ch->name());
        SceneObject& ref = *dup;
        ObjectAccess::attachChild(to, std::move(dup));
        copyTree(*ch, ref, map, comps);
    }
}

HandleBase remap(const HandleBase& h, const std::map<const void*, const void*>& map, bool isObject) {
    void* target = h.empty() ? nullptr : detail::resolveSlot(h.slot(), h.generation());
    auto it = map.find(target);
    if (it == map.end()) return h;
    if (isObject) return static_cast<const SceneObject*>(it->second)->ref();
    auto* c = static_cast<const Component*>(it->second);
    return HandleBase(c->slot(), c->generation());
}
}  // namespace

std::unique_ptr<SceneObject> copyObject(const SceneObject& original) {
    auto root = std::make_unique<SceneObject>(original.name());
    std::map<const void*, const void*> map;
    std::vector<std::pair<Component*, const Component*>> comps;
    copyTree(original, *root, map, comps);
    for (auto& [dst, src] : comps) {
        Component& s = const_cast<Component&>(*src);
        for (const auto& f : src->classInfo().fields) {
            void* to = f.address(*dst);
            void* from = f.address(s);
            switch (f.kind) {
                case FieldKind::Int: *static_cast<int*>(to) = *static_cast<int*>(from); break;
                case FieldKind::Float: *static_cast<float*>(to) = *static_cast<float*>(from); break;
                case FieldKind::Bool: *static_cast<bool*>(to) = *static_cast<bool*>(from); break;
                case FieldKind::String: *static_cast<std::string*>(to) = *static_cast<std::string*>(from); break;
                case FieldKind::Vec2: *static_cast<Vec2*>(to) = *static_cast<Vec2*>(from); break;
                case FieldKind::Vec3: *static_cast<Vec3*>(to) = *static_cast<Vec3*>(from); break;
                case FieldKind::Color: *static_cast<Color*>(to) = *static_cast<Color*>(from); break;
                case FieldKind::IntList: *static_cast<std::vector<int>*>(to) = *static_cast<std::vector<int>*>(from); break;
                case FieldKind::FloatList: *static_cast<std::vector<float>*>(to) = *static_cast<std::vector<float>*>(from); break;
                case FieldKind::StringList:
                    *static_cast<std::vector<std::string>*>(to) = *static_cast<std::vector<std::string>*>(from);
                    break;
                case FieldKind::Object:
                    *static_cast<HandleBase*>(to) = remap(*static_cast<HandleBase*>(from), map, true);
                    break;
                case FieldKind::ComponentRef:
                    *static_cast<HandleBase*>(to) = remap(*static_cast<HandleBase*>(from), map, false);
                    break;
                case FieldKind::Clips:
                    *static_cast<std::vector<AnimationClip>*>(to) = *static_cast<std::vector<AnimationClip>*>(from);
                    break;
                case FieldKind::ObjectList: {
                    auto& src = *static_cast<std::vector<ObjectRef>*>(from);
                    auto& dstv = *static_cast<std::vector<ObjectRef>*>(to);
                    dstv.clear();
                    for (auto& h : src) {
                        HandleBase m = remap(h, map, true);
                        dstv.emplace_back(m.slot(), m.generation());
                    }
                    break;
                }
            }
        }
    }
    return root;
}

json fieldToJson(Component& c, const FieldInfo& f) {
    void* a = f.address(c);
    auto refPath = [](const HandleBase& h) -> json {
        SceneObject* t = static_cast<const ObjectRef&>(h).get();
        return t ? json(t->path()) : json(nullptr);
    };
    switch (f.kind) {
        case FieldKind::Int: return *static_cast<int*>(a);
        case FieldKind::Float: return *static_cast<float*>(a);
        case FieldKind::Bool: return *static_cast<bool*>(a);
        case FieldKind::String: return *static_cast<std::string*>(a);
        case FieldKind::Vec2: {
            auto v = *static_cast<Vec2*>(a);
            return json::array({v.x, v.y});
        }
        case FieldKind::Vec3: {
            auto v = *static_cast<Vec3*>(a);
            return json::array({v.x, v.y, v.z});
        }
        case FieldKind::Color: {
            auto v = *static_cast<Color*>(a);
            return json::array({v.r, v.g, v.b, v.a});
        }
        case FieldKind::Object: return refPath(*static_cast<HandleBase*>(a));
        case FieldKind::ComponentRef: {
            Component* t = static_cast<Ref<Component>*>(a)->get();
            return t ? json(t->object().path()) : json(nullptr);
        }
        case FieldKind::IntList: return *static_cast<std::vector<int>*>(a);
        case FieldKind::FloatList: return *static_cast<std::vector<float>*>(a);
        case FieldKind::StringList: return *static_cast<std::vector<std::string>*>(a);
        case FieldKind::ObjectList: {
            json arr = json::array();
            for (auto& h : *static_cast<std::vector<ObjectRef>*>(a)) arr.push_back(refPath(h));
            return arr;
        }
        case FieldKind::Clips: {
            json arr = json::array();
            for (auto& clip : *static_cast<std::vector<AnimationClip>*>(a)) arr.push_back(clip.name);
            return arr;
        }
    }
    return nullptr;
}

}  // namespace swim::engine
