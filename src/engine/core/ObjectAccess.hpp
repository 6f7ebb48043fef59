#pragma once
// The engine's side of scene objects and handles: building trees, marking destroyed subtrees and
// resolving a handle without knowing its kind. Scripts see none of this.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/SceneObject.hpp"

namespace swim::detail {
// What a live slot holds (a scene object or a component), or null; for the engine's walks over
// fields of either kind. Handles resolve through their own typed lookups.
void* resolveSlot(uint32_t slot, uint32_t generation);
}  // namespace swim::detail

namespace swim::engine {

struct ObjectAccess {
    // Adds a component built elsewhere (scene files, copies); it gets its slot and, in a live
    // scene, its hooks.
    static void attach(SceneObject& o, std::unique_ptr<Component> c) { o.attach(std::move(c)); }
    static void attachChild(SceneObject& o, std::unique_ptr<SceneObject> child) { o.attachChild(std::move(child)); }
    static std::unique_ptr<SceneObject> detachChild(SceneObject& o, SceneObject* child) {
        return o.detachChild(child);
    }
    static const std::vector<std::unique_ptr<SceneObject>>& ownedChildren(const SceneObject& o) { return o.owned_; }
    // The object, its children and all their components are destroyed as far as hooks and
    // handles go; the memory goes at the end of the frame.
    static void markDestroyed(SceneObject& o) { o.markDestroyed(); }
};

}  // namespace swim::engine
