#include "engine/core/Registry.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

namespace {
struct Slot {
    void* thing = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the empty handle
    std::vector<uint32_t> free;
    size_t live = 0;
};
// Never destroyed, so handles in class-wide statics stay safe to use until the very end.
SlotTable& table() {
    static SlotTable* t = new SlotTable;
    return *t;
}
}  // namespace

void allocateSlot(void* thing, uint32_t& slot, uint32_t& generation) {
    auto& t = table();
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].thing = thing;
    generation = t.slots[slot].generation;
    ++t.live;
}

void releaseSlot(uint32_t slot) {
    auto& t = table();
    if (slot == 0 || slot >= t.slots.size() || !t.slots[slot].thing) return;
    t.slots[slot].thing = nullptr;
    ++t.slots[slot].generation;
    t.free.push_back(slot);
    --t.live;
}

size_t liveSlots() { return table().live; }

}  // namespace swim::engine

namespace swim {

namespace detail {
void* resolveSlot(uint32_t slot, uint32_t generation) {
    auto& t = engine::table();
    if (slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[slot];
    return s.generation == generation ? s.thing : nullptr;
}

void throwMissing(const void* handle, bool empty, const char* what) {
    throw MissingReference(handle, std::string(empty ? "empty reference to a " : "reference to a destroyed ") + what);
}

void throwMissingComponent(const std::type_info& type, const SceneObject& on) {
    const ClassInfo* info = findClass(type);
    throw MissingReference(nullptr, "no " + (info ? info->name : std::string(type.name())) + " component on \"" +
                                        on.path() + "\"");
}

namespace {
struct Classes {
    std::vector<std::unique_ptr<ClassInfo>> list;
    std::map<std::string, ClassInfo*, std::less<>> byName;
    std::map<std::type_index, ClassInfo*> byType;
};
Classes& classes() {
    static Classes* c = new Classes;
    return *c;
}
}  // namespace

void addClass(std::unique_ptr<ClassInfo> info) {
    auto& c = classes();
    c.byName[info->name] = info.get();
    c.byType[std::type_index(*info->type)] = info.get();
    c.list.push_back(std::move(info));
}
}  // namespace detail

const ClassInfo* findClass(std::string_view name) {
    auto& c = detail::classes();
    auto it = c.byName.find(name);
    return it == c.byName.end() ? nullptr : it->second;
}

const ClassInfo* findClass(const std::type_info& type) {
    auto& c = detail::classes();
    auto it = c.byType.find(std::type_index(type));
    return it == c.byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> allClasses() {
    std::vector<const ClassInfo*> out;
    for (auto& i : detail::classes().list) out.push_back(i.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace swim
