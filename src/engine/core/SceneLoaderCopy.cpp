// Copies of objects with their components (references inside the original point at the
// matching part of the copy) and field values as JSON for state dumps.
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.hpp"
#include "engine/core/ObjectAccess.hpp"
#include "platform/Animation.hpp"

namespace swim::engine {

using nlohmann::json;

namespace {
// First pass of a copy: builds the tree and its components with default fields, and records in map
// which new part stands for which old one. Field values wait for copyObject, because a reference
// may point at a part further on that has no copy yet. The name is not set here, as the caller has
// already given it to the new object. Destroyed components and children are left out, so map has
// no entry for them.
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
        // Stored as a Component pointer, which is the type remap casts the void pointer back to;
        // storing another pointer type here would break that cast.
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

// Translates one handle from the original to the copy. If its target is in map, the result is a
// handle to the matching new part; otherwise the handle comes back unchanged, so a link to
// something outside the copied tree still points there. An empty handle gives a null target, which
// is never a key, and so stays empty. isObject must agree with what the handle refers to, since
// map holds objects and components alike as void pointers.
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
    // Second pass, run when map is complete. Only the fields described by the class are copied, so
    // other members of a component keep the values that make() gave them.
    for (auto& [dst, src] : comps) {
        // The field accessor takes a non-const component; the source is only read through it.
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
                    // This name hides the source component of the loop outside and means its list
                    // here. Each entry is remapped in place order, so indices keep their meaning:
                    // [child, outsider, empty] becomes [copy of child, outsider, empty].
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

// Turns one field into JSON according to its kind; the kind must match the member's real type,
// because the address is an untyped pointer. References become the path of their target, or null
// when the handle leads to nothing.
json fieldToJson(Component& c, const FieldInfo& f) {
    void* a = f.address(c);
    // For handles to objects only, since it casts to ObjectRef. References to components have
    // their own case below.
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
            // Gives the path of the object that carries the component, so the component's type
            // does not appear in the dump.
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
            // Only the names are written; lengths, tracks and keys are left out.
            for (auto& clip : *static_cast<std::vector<AnimationClip>*>(a)) arr.push_back(clip.name);
            return arr;
        }
    }
    return nullptr;
}

}  // namespace swim::engine
