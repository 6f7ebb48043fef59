#pragma once
// The slot table behind handles, and the table of registered component classes.
#include <cstddef>
#include <cstdint>

namespace swim::engine {

// Gives a live thing a slot; returns (slot, generation).
void allocateSlot(void* thing, uint32_t& slot, uint32_t& generation);
// The thing is gone: old handles stop resolving.
void releaseSlot(uint32_t slot);
size_t liveSlots();

}  // namespace swim::engine
