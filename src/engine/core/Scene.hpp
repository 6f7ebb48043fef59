#pragma once
// One loaded scene: its root objects, the components in creation order, and the lists the frame
// loop walks. Changes to the tree that would disturb a walk (destruction) wait for the end of
// the frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneLook.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

class Scene {
public:
    Scene(int buildIndex, std::string file) : buildIndex_(buildIndex), file_(std::move(file)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& file() const { return file_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    void addRoot(std::unique_ptr<SceneObject> o);
    std::unique_ptr<SceneObject> takeRoot(SceneObject* o);

    // Every object, depth first in scene order.
    template <class F>
    void forEachObject(F&& f) const {
        for (auto& r : roots_) walk(*r, f);
    }
    SceneObject* find(std::string_view path) const;
    SceneObject* findByTag(std::string_view tag) const;

    // Component bookkeeping, called by SceneObject::attach.
    void registerComponent(Component* c);
    const std::vector<Component*>& components() const { return components_; }
    const std::vector<Component*>& updaters() const { return updaters_; }
    const std::vector<Component*>& afterFrameHooks() const { return afterFrame_; }
    const std::vector<Component*>& guiHooks() const { return gui_; }
    const std::vector<Component*>& physicsHooks() const { return physics_; }
    std::vector<Component*>& pendingStarts() { return pendingStarts_; }

    // Destruction at the end of the frame.
    void queueDestroy(SceneObject* o);
    void flushDestroyed();
    bool live = false;  // created hooks have run; liveness changes now run hooks
    SceneLook look;     // the scene file's "look" block, for drawing only

private:
    template <class F>
    static void walk(SceneObject& o, F& f) {
        f(o);
        for (auto* c : o.children()) walk(*c, f);
    }
    void forget(Component* c);
    int buildIndex_;
    std::string file_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_, updaters_, afterFrame_, gui_, physics_, pendingStarts_;
    std::vector<SceneObject*> destroyQueue_;
};

}  // namespace swim::engine
