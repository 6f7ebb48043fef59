/*
 * Owns the tree of one scene through its root objects and keeps raw component pointers sorted into
 * lists by the hooks a class has. registerComponent fills those lists and forget takes a component
 * out again, so they must be cleaned before an object is freed. Destruction takes two steps:
 * queueDestroy notes an object, and flushDestroyed later unlists the components of its subtree and
 * then frees it. The lookups walk the same tree and pass over roots or tagged objects already
 * marked destroyed.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/ObjectAccess.hpp"

#include <algorithm>

#include "platform/Describe.hpp"

namespace swim::engine {

Scene::~Scene() {
    // Destroy from the last root backwards so that later objects (which may point at earlier
    // ones through handles) go first; handles make either order safe.
    while (!roots_.empty()) roots_.pop_back();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *o;
    if (parent)
        ObjectAccess::attachChild(*parent, std::move(o));
    else
        roots_.push_back(std::move(o));
    return ref;
}

void Scene::addRoot(std::unique_ptr<SceneObject> o) { roots_.push_back(std::move(o)); }

std::unique_ptr<SceneObject> Scene::takeRoot(SceneObject* o) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == o; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    return out;
}

// Matches the first segment against the roots and hands the rest to that root's transform: "A/B/C"
// looks for root A, then for "B/C" below it. When roots share a name, a miss under one moves on to
// the next.
SceneObject* Scene::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->destroyed() || r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* f = r->transform().find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

SceneObject* Scene::findByTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        // The walk cannot be stopped early, so the test on found keeps the first match in scene
        // order.
        if (!found && !o.destroyed() && o.tag() == tag && o.activeInTree()) found = &o;
    });
    return found;
}

void Scene::registerComponent(Component* c) {
    components_.push_back(c);
    const ClassInfo& info = c->classInfo();
    if (info.hasUpdate) updaters_.push_back(c);
    if (info.hasAfterFrame) afterFrame_.push_back(c);
    if (info.hasGui) gui_.push_back(c);
    if (info.hasPhysicsStep) physics_.push_back(c);
}

void Scene::queueDestroy(SceneObject* o) {
    if (std::find(destroyQueue_.begin(), destroyQueue_.end(), o) == destroyQueue_.end()) destroyQueue_.push_back(o);
}

void Scene::forget(Component* c) {
    for (auto* list : {&components_, &updaters_, &afterFrame_, &gui_, &physics_, &pendingStarts_})
        list->erase(std::remove(list->begin(), list->end(), c), list->end());
}

void Scene::flushDestroyed() {
    if (destroyQueue_.empty()) return;
    // Taking the queue over leaves the member empty, so an object queued while others are being
    // freed waits for the next flush.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // An object queued together with one of its ancestors goes with the ancestor.
    std::vector<SceneObject*> tops;
    for (auto* o : queue) {
        bool underQueued = false;
        for (SceneObject* p = o->parent(); p; p = p->parent())
            if (std::find(queue.begin(), queue.end(), p) != queue.end()) underQueued = true;
        if (!underQueued) tops.push_back(o);
    }
    for (auto* o : tops) {
        std::vector<Component*> gone;
        std::vector<SceneObject*> stack{o};
        while (!stack.empty()) {
            SceneObject* cur = stack.back();
            stack.pop_back();
            for (auto& c : cur->components()) gone.push_back(c.get());
            for (auto* ch : cur->children()) stack.push_back(ch);
        }
        // The lists hold raw pointers, so they must lose the whole subtree's components before the
        // object is freed.
        for (auto* c : gone) forget(c);
        if (o->parent())
            ObjectAccess::detachChild(*o->parent(), o).reset();
        else
            takeRoot(o).reset();
    }
}

}  // namespace swim::engine
