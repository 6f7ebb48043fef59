#pragma once
// Handles to scene objects and components. A handle may be empty or point at something that has
// been destroyed; using it then throws MissingReference, which the runtime catches at the boundary
// of the hook or sequence step, logs, and goes on from.
#include <cstdint>
#include <stdexcept>
#include <string>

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

namespace detail {
// The table of live scene objects and components, by slot; a slot's generation changes when what
// it holds is destroyed, so old handles stop resolving.
void* resolveSlot(uint32_t slot, uint32_t generation);
[[noreturn]] void throwMissing(const void* handle, bool empty, const char* what);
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
    void* raw() const { return slot_ ? detail::resolveSlot(slot_, gen_) : nullptr; }
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// Handle to a scene object.
class ObjectRef : public HandleBase {
public:
    using HandleBase::HandleBase;
    SceneObject* get() const { return static_cast<SceneObject*>(raw()); }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    SceneObject& operator*() const { return deref(); }
    SceneObject* operator->() const { return &deref(); }
    SceneObject& deref() const {
        SceneObject* o = get();
        if (!o) detail::throwMissing(this, empty(), "scene object");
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
    T* get() const { return static_cast<T*>(static_cast<Component*>(raw())); }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }
    T& deref() const {
        T* c = get();
        if (!c) detail::throwMissing(this, empty(), "component");
        return *c;
    }
};

}  // namespace swim
