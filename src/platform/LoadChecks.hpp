#pragma once
// Checks the vehicle scripts make of their lists and objects once a scene is loaded (see
// LoadCheck in Describe.hpp): what their hooks index or dereference every frame must be there,
// and the models they move every frame must not carry what the physics moves.
#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/SceneObject.hpp"

namespace swim::load_checks {

inline std::string element(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }

// The list has at least `least` elements (`why` says what needs them), none of them empty.
inline void objects(LoadCheck& check, const std::string& field, const std::vector<ObjectRef>& list, size_t least,
                    const std::string& why = "") {
    if (list.size() < least)
        check.fail(field, "has " + std::to_string(list.size()) + " element(s), needs at least " +
                              std::to_string(least) + (why.empty() ? std::string() : " (" + why + ")"));
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].get()) check.fail(element(field, i), "is empty; every element must name an object");
}

// Every object of the list carries a component of type T (`type` is its name for the message).
template <class T>
void eachHas(LoadCheck& check, const std::string& field, const std::vector<ObjectRef>& list, const char* type) {
    for (size_t i = 0; i < list.size(); ++i)
        if (SceneObject* o = list[i].get(); o && !o->get<T>())
            check.fail(element(field, i), "\"" + o->path() + "\" has no " + type);
}

// A single reference the script uses every frame.
inline void object(LoadCheck& check, const std::string& field, const ObjectRef& ref) {
    if (!ref.get()) check.fail(field, "is empty; the script needs it in every frame");
}

// Whether moving `mover` moves `o` with it: `o` itself or an object below it.
inline bool carries(const SceneObject& mover, const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &mover) return true;
    return false;
}

// Wheel models are put on their wheels' hubs every frame. The hub is worked out from the body's
// pose and the wheel object's place in it, so a model that is the body, an object above it, a
// wheel or an object above a wheel moves what its own place comes from: the car chases its own
// wheels, flies off and ends as NaN.
inline void wheelModels(LoadCheck& check, const std::vector<ObjectRef>& models, const SceneObject& body,
                        const std::vector<ObjectRef>& wheels, const std::string& field = "wheelModels") {
    for (size_t i = 0; i < models.size(); ++i) {
        const SceneObject* m = models[i].get();
        if (!m) continue;
        if (carries(*m, body)) {
            check.fail(element(field, i), "\"" + m->path() + "\" is the car's body \"" + body.path() +
                                              "\" or above it; a wheel model must be a separate object");
            continue;
        }
        for (const auto& w : wheels)
            if (const SceneObject* wo = w.get(); wo && carries(*m, *wo)) {
                check.fail(element(field, i), "\"" + m->path() + "\" carries the wheel \"" + wo->path() +
                                                  "\"; a wheel model must be a separate object");
                break;
            }
    }
}

}  // namespace swim::load_checks
