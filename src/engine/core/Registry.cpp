/*
 * Holds two process-wide tables. The first is the slot table: handles carry a slot number and a
 * generation, allocation hands out that pair, release raises the generation, and the resolve
 * functions give the thing back only while both still match. The second lists the registered
 * component classes and finds them by name or by type, which the class-wide operations and statics
 * build on. When a handle does not resolve, the throw functions use both tables to word the error.
 * No function here takes a lock.
 */
#include "engine/core/Registry.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ObjectAccess.hpp"
#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

namespace {
struct Slot {
    void* thing = nullptr;
    const std::type_info* type = nullptr;  // a component's exact class; null for a scene object
    // Goes up by one at each release. Slot 0 never gets a thing, so it resolves to null whatever
    // generation is asked for.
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

namespace {
// Takes the most recently freed slot first and grows the table only when none is free. If slot 3
// is released at generation 1, the next call returns (3, 2), and an old handle holding (3, 1) no
// longer matches.
void allocate(void* thing, const std::type_info* type, uint32_t& slot, uint32_t& generation) {
    auto& t = table();
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].thing = thing;
    t.slots[slot].type = type;
    generation = t.slots[slot].generation;
    ++t.live;
}
}  // namespace

void allocateSlot(SceneObject* object, uint32_t& slot, uint32_t& generation) {
    allocate(object, nullptr, slot, generation);
}

// The pointer is stored as void* made from a Component*, and resolveComponent casts it back to
// exactly that type; storing a derived class's pointer instead could give a wrong address.
void allocateSlot(Component* component, const std::type_info& type, uint32_t& slot, uint32_t& generation) {
    allocate(component, &type, slot, generation);
}

// Takes no generation, so the caller must be the slot's current holder.
void releaseSlot(uint32_t slot) {
    auto& t = table();
    // Releasing a free slot again does nothing; otherwise its number would enter the free list
    // twice and two things would later share it.
    if (slot == 0 || slot >= t.slots.size() || !t.slots[slot].thing) return;
    t.slots[slot].thing = nullptr;
    t.slots[slot].type = nullptr;
    ++t.slots[slot].generation;
    t.free.push_back(slot);
    --t.live;
}

size_t liveSlots() { return table().live; }

}  // namespace swim::engine

namespace swim {

namespace detail {
// Ignores the kind of thing held, which lets throwMissing tell a destroyed target from a live one
// of the wrong kind.
void* resolveSlot(uint32_t slot, uint32_t generation) {
    auto& t = engine::table();
    if (slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[slot];
    return s.generation == generation ? s.thing : nullptr;
}

SceneObject* resolveObject(uint32_t slot, uint32_t generation) {
    auto& t = engine::table();
    if (slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[slot];
    return s.generation == generation && !s.type ? static_cast<SceneObject*>(s.thing) : nullptr;
}

Component* resolveComponent(uint32_t slot, uint32_t generation, const std::type_info*& type) {
    auto& t = engine::table();
    if (slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[slot];
    // A free slot has a null type too, so it stops here. The caller's type is written only on
    // success.
    if (s.generation != generation || !s.type) return nullptr;
    type = s.type;
    return static_cast<Component*>(s.thing);
}

// Sorts the failure into three cases: empty handle, target gone, or target alive but of another
// kind or class.
void throwMissing(const HandleBase& handle, const char* what) {
    std::string text;
    if (handle.empty()) {
        text = std::string("empty reference to a ") + what;
    } else if (!resolveSlot(handle.slot(), handle.generation())) {
        text = std::string("reference to a destroyed ") + what;
    } else {
        // Live, but of another kind or class than the handle's.
        const std::type_info* type = nullptr;
        Component* c = resolveComponent(handle.slot(), handle.generation(), type);
        SceneObject* o = resolveObject(handle.slot(), handle.generation());
        std::string held = c ? "the " + c->typeName() + " component on \"" + c->object().path() + "\""
                             : "the scene object \"" + (o ? o->path() : std::string()) + "\"";
        // The text decides the wording, so callers asking for an object must pass exactly "scene
        // object".
        bool objectHandle = std::string_view(what) == "scene object";
        text = "reference to " + held + (objectHandle ? ", not a scene object" : ", not a component of the handle's type");
    }
    // The handle's own address goes along, so Runtime::reportHookError can find which field of the
    // component holds it.
    throw MissingReference(&handle, text);
}

void throwMissingComponent(const std::type_info& type, const SceneObject& on) {
    const ClassInfo* info = findClass(type);
    // There is no handle to point at, so the report will carry no field name. A class that was not
    // registered is shown by its type_info name.
    throw MissingReference(nullptr, "no " + (info ? info->name : std::string(type.name())) + " component on \"" +
                                        on.path() + "\"");
}

namespace {
struct Classes {
    // Owns the infos; both maps hold plain pointers into them, which stay valid when the vector
    // grows because each info is allocated separately.
    std::vector<std::unique_ptr<ClassInfo>> list;
    // The transparent comparison lets findClass look up a string_view without building a string.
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
    // Both maps are filled before the move, which leaves info null. If a name or type is added
    // twice, the maps point to the later info while the list keeps both.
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

// Runs the first operation with that name. An unknown class and an unknown operation end the same
// way, with a log line and false.
bool runClassOperation(std::string_view className, std::string_view operation) {
    const ClassInfo* info = findClass(className);
    if (info)
        for (const auto& op : info->classOperations)
            if (op.name == operation) {
                op.run();
                return true;
            }
    logError("no class-wide operation " + std::string(className) + "." + std::string(operation));
    return false;
}

bool setClassStatic(std::string_view name, const StaticValue& value) {
    // Searches the classes in the order they were added, and the first static with that name
    // settles the result, even when it refuses the value.
    for (const auto& c : detail::classes().list)
        for (const auto& s : c->statics)
            if (s.name == name) {
                // A static without a write function counts as refusing the value.
                if (s.write && s.write(value)) return true;
                logError("class-wide static " + std::string(name) + " cannot take that value");
                return false;
            }
    logError("no class-wide static " + std::string(name));
    return false;
}

std::vector<const ClassInfo*> allClasses() {
    std::vector<const ClassInfo*> out;
    for (auto& i : detail::classes().list) out.push_back(i.get());
    // Sorting by name keeps the result, and so the order in which resetAllStatics works, from
    // depending on the order of registration.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

}  // namespace swim
