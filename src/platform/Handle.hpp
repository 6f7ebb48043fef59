#pragma once
// Handles to scene objects and components. A handle may be empty or point at something that has
// been destroyed; using it then throws MissingReference, which the runtime catches at the boundary
// of the hook or sequence step, logs, and goes on from.
//
// Handles are typed by kind: the slot table knows whether a slot holds a scene object or a
// component, and of which class, so an ObjectRef made from a component's slot, or a Ref<T> to a
// component that is no T, resolves as missing.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace swim {

class SceneObject;
class Component;

class MissingReference : public std::runtime_error {
public:
    // `handle` is the address of the handle that was used (the runtime maps it back to the field
    // name); `what` describes what was missing.
    MissingReference(const void* handle, const std::string& what)
        : std::runtime_error(what), handle_(handle) {}
    const void* handle() const { return handle_; }

private:
    const void* handle_;
};

class HandleBase;

namespace detail {
// The table of live scene objects and components, by slot; a slot's generation changes when what
// it holds is destroyed, so old handles stop resolving. Each lookup answers only for its kind.
SceneObject* resolveObject(uint32_t slot, uint32_t generation);
// A component and its exact class.
Component* resolveComponent(uint32_t slot, uint32_t generation, const std::type_info*& type);
// Throws MissingReference for a handle that did not resolve to `what`: empty, destroyed, or
// holding something of another kind.
[[noreturn]] void throwMissing(const HandleBase& handle, const char* what);
}  // namespace detail

class HandleBase {
public:
    HandleBase() = default;
    HandleBase(uint32_t slot, uint32_t generation) : slot_(slot), gen_(generation) {}
    bool empty() const { return slot_ == 0; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }
    void reset() { slot_ = gen_ = 0; }
    friend bool operator==(const HandleBase& a, const HandleBase& b) {
        return a.slot_ == b.slot_ && a.gen_ == b.gen_;
    }

protected:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// Handle to a scene object.
class ObjectRef : public HandleBase {
public:
    using HandleBase::HandleBase;
    SceneObject* get() const { return slot_ ? detail::resolveObject(slot_, gen_) : nullptr; }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    SceneObject& operator*() const { return deref(); }
    SceneObject* operator->() const { return &deref(); }
    SceneObject& deref() const {
        SceneObject* o = get();
        if (!o) detail::throwMissing(*this, "scene object");
        return *o;
    }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return static_cast<const HandleBase&>(a) == static_cast<const HandleBase&>(b);
    }
};

// Handle to a component of type T (or a type derived from it).
template <class T>
class Ref : public HandleBase {
public:
    using HandleBase::HandleBase;
    T* get() const {
        if (!slot_) return nullptr;
        const std::type_info* type = nullptr;
        Component* c = detail::resolveComponent(slot_, gen_, type);
        if constexpr (std::is_same_v<T, Component>) {
            return c;
        } else {
            if (!c) return nullptr;
            if (type == knownType_) return static_cast<T*>(c);
            if (*type != typeid(T) && !dynamic_cast<T*>(c)) return nullptr;
            knownType_ = type;
            return static_cast<T*>(c);
        }
    }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }
    T& deref() const {
        T* c = get();
        if (!c) detail::throwMissing(*this, "component");
        return *c;
    }

private:
    // A class already seen to be a T (or derived from one): after its first use a handle checks
    // its component's class with one comparison, also when it is a base class (a collider).
    mutable const std::type_info* knownType_ = nullptr;
};

}  // namespace swim
