/*
 * Keeps a scene's tree of named objects, with their transforms and components. World matrices,
 * inverses, rotations and scales are worked out on first read by asking the parent, then kept
 * until a change clears them down the subtree. Ownership runs from parent to child through owned_,
 * while children_ holds the same objects in their visible order. Changes of activity, parent or
 * enabled state are stored here first and then reported to the Runtime if its scene is live.
 */
#include "platform/SceneObject.hpp"

#include <algorithm>

#include "engine/core/ObjectAccess.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "platform/Describe.hpp"
#include "platform/Log.hpp"

namespace swim {

namespace {
// Null both without a runtime and with a runtime that has no scene, so callers test the result.
engine::Scene* liveScene() { return engine::Runtime::exists() ? engine::Runtime::current().scene() : nullptr; }
}  // namespace

// ---- Transform ----

void Transform::invalidate() {
    // Each world getter fills the parent's value before its own, so a kept value on a child
    // implies one on its parent. That is what lets the walk stop here.
    if (kept_ == 0) return;  // nor is anything below kept
    kept_ = 0;
    for (SceneObject* child : owner_.children()) child->transform_.invalidate();
}

// Every setter ends here, after storing its value: the subtree's caches go first, so that physics
// reads fresh world values if it asks for them.
void Transform::changed() {
    invalidate();
    if (engine::Runtime::exists())
        if (auto* p = engine::Runtime::current().physics()) p->objectMoved(owner_);
}

void Transform::setLocalPosition(Vec3 p) {
    localPos_ = p;
    changed();
}
void Transform::setLocalRotation(Quat r) {
    localRot_ = r.normalized();
    changed();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    changed();
}

// The parent's matrix goes on the left: a point is taken through the local transform first, then
// through the ancestors. The reference is to the cache itself, so its contents change once the
// object moves and is read again.
const Mat4& Transform::toWorld() const {
    if (!(kept_ & kMatrix)) {
        Mat4 m = Mat4::trs(localPos_, localRot_, localScale_);
        toWorld_ = owner_.parent() ? owner_.parent()->transform().toWorld() * m : m;
        kept_ |= kMatrix;
    }
    return toWorld_;
}

Mat4 Transform::localToWorld() const { return toWorld(); }

Mat4 Transform::worldToLocal() const {
    if (!(kept_ & kInverse)) {
        toLocal_ = toWorld().inverse();
        kept_ |= kInverse;
    }
    return toLocal_;
}

// Needs just the parent's matrix. With an unrotated parent at x = 10 and scale 2, a local x of 1
// gives 10 + 2 * 1 = 12.
Vec3 Transform::position() const {
    if (auto* p = owner_.parent()) return p->transform().toWorld().transformPoint(localPos_);
    return localPos_;
}

// Multiplies rotations up the chain instead of taking them out of the matrix, so scale does not
// disturb the result.
Quat Transform::rotation() const {
    if (!(kept_ & kRotation)) {
        worldRotation_ = owner_.parent() ? owner_.parent()->transform().rotation() * localRot_ : localRot_;
        kept_ |= kRotation;
    }
    return worldRotation_;
}

Vec3 Transform::worldScale() const {
    if (!(kept_ & kScale)) {
        worldScale_ = owner_.parent() ? scale(owner_.parent()->transform().worldScale(), localScale_) : localScale_;
        kept_ |= kScale;
    }
    return worldScale_;
}

void Transform::setPosition(Vec3 p) {
    if (auto* parent = owner_.parent())
        localPos_ = parent->transform().worldToLocal().transformPoint(p);
    else
        localPos_ = p;
    changed();
}

// World rotation is parent * local, so the local one is the parent's inverse * r.
void Transform::setRotation(Quat r) {
    if (auto* parent = owner_.parent())
        localRot_ = (parent->transform().rotation().inverse() * r).normalized();
    else
        localRot_ = r.normalized();
    changed();
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // A target practically at the object's own position gives no direction to face; the rotation
    // stays as it was.
    if (dir.length() < 1e-6f) return;
    setRotation(Quat::lookRotation(dir, up));
}

SceneObject* Transform::parent() const { return owner_.parent(); }

// Reorders children_ alone; owned_ keeps its order, so the same index in the two lists may mean
// different objects. Moving a child also changes what child(index) returns and which of two
// children with the same name find() meets first.
void Transform::makeLastChild() {
    SceneObject* p = owner_.parent();
    if (!p) return;
    auto& kids = p->children_;
    auto it = std::find(kids.begin(), kids.end(), &owner_);
    if (it == kids.end() || it + 1 == kids.end()) return;
    kids.erase(it);
    kids.push_back(&owner_);
}
int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

SceneObject& Transform::child(int index) const {
    if (index < 0 || index >= childCount())
        throw MissingReference(nullptr, "\"" + owner_.path() + "\" has no child " + std::to_string(index));
    return *owner_.children()[static_cast<size_t>(index)];
}

// Walks down one name at a time, relative to this object: "a/b" looks for "a" among the children,
// then "b" among those of "a". An empty path gives the object itself. Where siblings share a name
// the first one is taken, with no return to try the second if the rest of the path fails.
SceneObject* Transform::find(std::string_view path) const {
    const SceneObject* at = &owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : at->children())
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name) : name_(std::move(name)) { engine::allocateSlot(this, slot_, gen_); }

SceneObject::~SceneObject() {
    // Children first, then our components, so that handles stop resolving before memory goes.
    owned_.clear();
    for (auto& c : components_) engine::releaseSlot(c->slot_);
    components_.clear();
    engine::releaseSlot(slot_);
}

bool SceneObject::activeInTree() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

// Sets this object's own flag; under an inactive ancestor activeInTree() stays false even after
// switching on.
void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    if (engine::Runtime::exists() && liveScene() && liveScene()->live && !engine::Runtime::current().building()) {
        auto& rt = engine::Runtime::current();
        if (!on) rt.endSequencesOf(*this);
        rt.refreshLiveness(*this);
    }
}

// Local position, rotation and scale are left alone, so the object's place in the world follows
// the new parent.
void SceneObject::setParent(SceneObject* newParent) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        self = parent_->detachChild(this);
    } else if (auto* s = liveScene()) {
        self = s->takeRoot(this);
    }
    // Neither the old parent nor the live scene gave up ownership, so the tree is left unchanged.
    if (!self) return;
    if (newParent)
        newParent->attachChild(std::move(self));
    else if (auto* s = liveScene())
        s->addRoot(std::move(self));
    transform_.changed();
    if (engine::Runtime::exists() && liveScene() && liveScene()->live) engine::Runtime::current().refreshLiveness(*this);
}

// Starts with the root's own name, for example "Car/Wheel", whereas Transform::find() called on
// "Car" expects just "Wheel".
std::string SceneObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Component* SceneObject::getByTypeName(std::string_view type) const {
    const ClassInfo* info = findClass(type);
    if (!info) return nullptr;
    for (auto& c : components_)
        if (!c->destroyed() && info->isA(*c)) return c.get();
    return nullptr;
}

// Throws for an unknown type name as well as for a missing component.
Component& SceneObject::requireByTypeName(std::string_view type) const {
    if (Component* c = getByTypeName(type)) return *c;
    throw MissingReference(nullptr, "no " + std::string(type) + " component on \"" + path() + "\"");
}

Component* SceneObject::addByTypeName(std::string_view type) {
    const ClassInfo* info = findClass(type);
    if (!info) return nullptr;
    auto c = info->make();
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    const Component& added = *c;
    // typeid on a reference gives the component's actual class, not Component; both the class info
    // and the slot depend on it.
    const std::type_info& type = typeid(added);
    if (!c->info_) c->info_ = findClass(type);
    engine::allocateSlot(c.get(), type, c->slot_, c->gen_);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // While a scene file is being built its objects belong to no live scene yet; the scene
    // registers them all when it goes live.
    if (auto* s = liveScene(); s && s->live && !engine::Runtime::current().building()) {
        s->registerComponent(raw);
        engine::Runtime::current().componentLivenessChanged(*raw);
    }
}

void SceneObject::attachChild(std::unique_ptr<SceneObject> child) {
    // World values kept from the old place would be wrong here. They would also survive later
    // moves, since invalidate() stops at a new parent that has nothing kept.
    child->transform_.invalidate();
    child->parent_ = this;
    children_.push_back(child.get());
    owned_.push_back(std::move(child));
}

std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject* child) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == child; });
    if (it == owned_.end()) return nullptr;
    // Ownership is moved out before the erase, which would otherwise delete the child.
    std::unique_ptr<SceneObject> out = std::move(*it);
    owned_.erase(it);
    children_.erase(std::find(children_.begin(), children_.end(), child));
    out->transform_.invalidate();
    out->parent_ = nullptr;
    return out;
}

// Only sets flags down the subtree; nothing is freed here. Lookups by type name and
// liveAndEnabled() go by the components' flags.
void SceneObject::markDestroyed() {
    destroyed_ = true;
    for (auto& c : components_) c->destroyed_ = true;
    for (auto* ch : children_) ch->markDestroyed();
}

void SceneObject::sendUpwards(std::string_view operation) {
    // Goes by index and reads the size again each time, because an operation may add components
    // and make the vector reallocate.
    for (SceneObject* o = this; o; o = o->parent_)
        for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->call(operation);
}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return info_ ? info_->name : unknown;
}

bool Component::liveAndEnabled() const { return enabled_ && !destroyed_ && object_ && object_->activeInTree(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (engine::Runtime::exists() && liveScene() && liveScene()->live) engine::Runtime::current().componentLivenessChanged(*this);
}

void Component::startSequence(std::string_view name) { engine::Runtime::current().startSequence(*this, name); }
void Component::stopSequence(std::string_view name) { engine::Runtime::current().stopSequence(*this, name); }

// True means the operation was found and run, not that it achieved anything; false means the class
// is unknown or has no such operation.
bool Component::call(std::string_view operation) {
    if (!info_) return false;
    const OperationInfo* op = info_->operation(operation);
    if (!op) return false;
    if (engine::Runtime::exists())
        engine::Runtime::current().guarded(*this, op->name.c_str(), [&] { op->run(*this, OpArg{}); });
    else
        op->run(*this, OpArg{});
    return true;
}

}  // namespace swim
