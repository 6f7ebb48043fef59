#pragma once
// Components: the behaviours and parts attached to scene objects. A script class derives from
// Component, overrides the hooks it needs and describes its fields, operations, timed sequences
// and class-wide statics in a static describe() function, registered with SWIM_COMPONENT.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Handle.hpp"
#include "platform/Math.hpp"
#include "platform/Sequence.hpp"

namespace swim {

class SceneObject;
class Transform;
struct ClassInfo;
struct Contact;
namespace engine {
class Runtime;
}

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Hooks the runtime calls; see the frame order in the runtime's documentation.
    virtual void created() {}        // once, when its object is first live in the scene
    virtual void start() {}          // once, before its first frame (when live and enabled)
    virtual void update() {}         // every frame
    virtual void afterFrame() {}     // every frame, after all per-frame hooks and sequences
    virtual void gui() {}            // the immediate-mode drawing pass
    virtual void physicsStep() {}    // before every fixed physics step
    virtual void onEnabled() {}      // became live and enabled
    virtual void onDisabled() {}     // stopped being live and enabled
    virtual void triggerEntered(SceneObject& /*other*/) {}  // a trigger of or around this object
    virtual void triggerExited(SceneObject& /*other*/) {}
    virtual void pressed() {}        // the pointer went down on this object's collider
    // This object's character controller ran into a collider while moving.
    virtual void controllerHit(SceneObject& /*other*/, Vec3 /*point*/, Vec3 /*normal*/) {}
    // A rigid body of or around this object began to touch another collider (after the step).
    virtual void contactBegan(const Contact& /*contact*/) {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool liveAndEnabled() const;
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }
    const ClassInfo& classInfo() const { return *info_; }
    const std::string& typeName() const;
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }
    template <class T>
    Ref<T> refAs() const { return Ref<T>(slot_, gen_); }

    // Timed sequences, by the names the class describes.
    void startSequence(std::string_view name);
    void stopSequence(std::string_view name);
    // Runs an operation the class describes, with no argument; false if there is none by that name.
    bool call(std::string_view operation);

private:
    friend class SceneObject;
    friend class engine::Runtime;
    SceneObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    uint32_t slot_ = 0, gen_ = 0;
    bool enabled_ = true;
    bool createdRun_ = false;
    bool started_ = false;
    bool live_ = false;       // last live-and-enabled state the hooks were told about
    bool destroyed_ = false;
};

}  // namespace swim
