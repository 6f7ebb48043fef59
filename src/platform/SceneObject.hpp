#pragma once
// Scene objects: a name, a tag, an active flag (inherited by children), a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Handle.hpp"
#include "platform/Math.hpp"

namespace swim {

class SceneObject;
namespace engine {
struct ObjectAccess;
}

namespace detail {
[[noreturn]] void throwMissingComponent(const std::type_info& type, const SceneObject& on);
}

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat r);
    void setLocalScale(Vec3 s);
    Vec3 localAngles() const { return localRot_.angles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    // World space.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat r);
    Vec3 angles() const { return rotation().angles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 transformPoint(Vec3 local) const { return localToWorld().transformPoint(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().transformPoint(world); }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(Vec3 localEulerDeg) { setLocalRotation(localRot_ * Quat::euler(localEulerDeg)); }
    void lookAt(Vec3 target, Vec3 up = {0, 1, 0});

    SceneObject& object() const { return owner_; }
    SceneObject* parent() const;
    int childCount() const;
    SceneObject& child(int index) const;  // throws MissingReference when out of range
    // Moves the object to the end of its parent's children (drawn over its siblings).
    void makeLastChild();
    // The descendant at a relative path such as "controls/pad"; null when there is none.
    SceneObject* find(std::string_view path) const;

private:
    friend class SceneObject;
    void changed();
    // The world pose of this object and of everything below it is to be worked out again.
    void invalidate();
    const Mat4& toWorld() const;
    SceneObject& owner_;
    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
    // The world pose, kept from the last time it was asked for until this object or a parent
    // moves (or the object changes parent). Each part is worked out, when asked for, exactly as
    // from the local poses up the parents; a part that is out of date here is out of date in
    // every child too.
    enum Kept : uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8 };
    mutable uint8_t kept_ = 0;
    mutable Mat4 toWorld_, toLocal_;
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
};

class SceneObject {
public:
    SceneObject(std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool hasTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInTree() const;
    // Show or hide the object and its children.
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    void setParent(SceneObject* parent);
    // "Parent/Child" names from the scene root.
    std::string path() const;

    // First component of type T (or derived from it), or null.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The same, but a missing component throws MissingReference (ending the hook, logged).
    template <class T>
    T& require() const {
        if (T* t = get<T>()) return *t;
        detail::throwMissingComponent(typeid(T), *this);
    }
    Component* getByTypeName(std::string_view type) const;
    // The same by class name, but a missing one throws MissingReference; for scripts that reach
    // a component of a class their folder cannot include (a mover, another folder's script).
    Component& requireByTypeName(std::string_view type) const;
    template <class T>
    T& add() {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // Adds a component of a registered type by name; null if the type is unknown.
    Component* addByTypeName(std::string_view type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation (no argument) on every component of this object and its parents.
    void sendUpwards(std::string_view operation);

    ObjectRef ref() const { return ObjectRef(slot_, gen_); }
    bool destroyed() const { return destroyed_; }
    uint32_t slot() const { return slot_; }

private:
    friend class Transform;
    friend struct engine::ObjectAccess;  // the engine's tree building (engine/core/ObjectAccess.hpp)
    void attach(std::unique_ptr<Component> c);
    void attachChild(std::unique_ptr<SceneObject> child);
    std::unique_ptr<SceneObject> detachChild(SceneObject* child);
    void markDestroyed();

    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroyed_ = false;
    uint32_t slot_ = 0, gen_ = 0;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<SceneObject>> owned_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace swim
