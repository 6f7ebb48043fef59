#pragma once
// The slot table behind handles, and the table of registered component classes.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace swim {
class SceneObject;
class Component;
}  // namespace swim

namespace swim::engine {

// Gives a live scene object or component a slot; returns (slot, generation). The slot records
// which kind it holds, and a component's exact class, so handles of another kind do not resolve.
void allocateSlot(SceneObject* object, uint32_t& slot, uint32_t& generation);
void allocateSlot(Component* component, const std::type_info& type, uint32_t& slot, uint32_t& generation);
// The thing is gone: old handles stop resolving.
void releaseSlot(uint32_t slot);
size_t liveSlots();

}  // namespace swim::engine
