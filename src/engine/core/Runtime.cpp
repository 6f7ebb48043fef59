/*
 * Drives the program from start to exit: it creates the services, replaces one scene with the next
 * and runs the hooks of scene components frame by frame. Changes of activity pass through
 * componentLivenessChanged, which runs the created, enabled and disabled hooks and queues
 * components for runStarts. Hooks run inside guarded, so an exception ends up as a log line and
 * the frame goes on. Hooks may add components, start sequences or ask for another scene while
 * lists are being walked; index loops, entries emptied first and erased later, and the load put
 * off to the end of the frame allow for that.
 */
#include "engine/core/Runtime.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GuiPass.hpp"
#include "engine/core/LogText.hpp"
#include "engine/core/SceneLoader.hpp"
#include "engine/core/UiSystem.hpp"
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

namespace {
// The runtime constructed last; its destructor clears the pointer again.
Runtime* g_runtime = nullptr;
// Caps the catch-up after a slow frame. At the default step of 1/60 s, a frame of 0.5 s would need
// 30 steps; 5 run.
constexpr int kMaxPhysicsStepsPerFrame = 5;
// Waits compare scaled times that are sums of frame durations; allow for rounding.
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

namespace {
struct ServiceFactory {
    int order;
    ServiceHooks hooks;
    std::function<std::unique_ptr<Service>()> make;
};
// Never destroyed: services register from static initialisers of any library.
std::vector<ServiceFactory>& serviceFactories() {
    // Built on first use, so registration works whichever static initialiser runs first.
    static auto* f = new std::vector<ServiceFactory>;
    return *f;
}
}  // namespace

// Stores the recipe only. A factory added after a Runtime was constructed takes effect in the next
// one constructed.
void addServiceFactory(int order, ServiceHooks hooks, std::function<std::unique_ptr<Service>()> make) {
    serviceFactories().push_back({order, hooks, std::move(make)});
}

Runtime::Runtime(Manifest manifest, Config config, std::function<void(const std::string&)> logSink)
    : manifest_(std::move(manifest)), config_(std::move(config)), logSink_(std::move(logSink)) {
    // Set before any service is made, so current() already works in service constructors and
    // programStart.
    g_runtime = this;
    store_ = std::make_unique<SettingsStore>(config_.storePath, [this](const std::string& l) { writeLog(l); });
    // A fresh program run: class-wide statics back to their start values, then every service.
    resetAllStatics();
    struct Made {
        int order;
        ServiceHooks hooks;
        std::unique_ptr<Service> service;
    };
    // The services have to exist before sorting, because the name that breaks ties comes from the
    // instance. Orders 10 "b", 10 "a" and 5 "z" end up as z, a, b.
    std::vector<Made> made;
    for (const auto& f : serviceFactories()) made.push_back({f.order, f.hooks, f.make()});
    std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        if (a.order != b.order) return a.order < b.order;
        return std::string_view(a.service->name()) < std::string_view(b.service->name());
    });
    for (auto& m : made) {
        listHooks(*m.service, m.hooks);
        services_.push_back(std::move(m.service));
    }
    // A separate loop, so that each programStart can already find every registered service through
    // service<T>().
    for (auto& s : services_) s->programStart(*this);
}

// The lists hold plain pointers into services_. They stay valid when that vector grows, because
// the unique_ptr moves and the service itself does not.
void Runtime::listHooks(Service& s, ServiceHooks hooks) {
    if (hooks.inputPhase) inputPhaseServices_.push_back(&s);
    if (hooks.capturesInput) capturingServices_.push_back(&s);
    if (hooks.fixedStep) fixedStepServices_.push_back(&s);
    if (hooks.afterFrame) afterFrameServices_.push_back(&s);
}

// Tears down in order of dependence: sequences before the components they run on, the scene while
// physics and services still exist, and the store's flush after the services, so settings written
// during their teardown are still saved.
Runtime::~Runtime() {
    summariseRepeatedErrors(true);
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    if (scene_) {
        if (physics_) physics_->sceneUnloading(*scene_);
        for (auto& s : services_) s->sceneUnloading(*this, *scene_);
    }
    scene_.reset();
    physics_.reset();
    inputPhaseServices_.clear();
    capturingServices_.clear();
    fixedStepServices_.clear();
    afterFrameServices_.clear();
    services_.clear();
    store_->flush();
    // A runtime constructed later may have taken over the pointer; then it must stay.
    if (g_runtime == this) g_runtime = nullptr;
}

void Runtime::addService(std::unique_ptr<Service> s, ServiceHooks hooks) {
    Service& ref = *s;
    listHooks(ref, hooks);
    services_.push_back(std::move(s));
    ref.programStart(*this);
    // This service missed the announcement in finishLoad, so a scene that is already loaded is
    // announced here.
    if (scene_) ref.sceneLoaded(*this, *scene_);
}

bool Runtime::inputCaptured() const {
    for (Service* s : capturingServices_)
        if (s->capturesInput()) return true;
    return false;
}

// Dereferences without a check: ask exists() first where there may be no runtime.
Runtime& Runtime::current() { return *g_runtime; }
bool Runtime::exists() { return g_runtime != nullptr; }

void Runtime::writeLog(const std::string& line) {
    if (logSink_) logSink_(readableLogLine(line));
}

void Runtime::setTimeScale(float s) {
    // NaN passes a plain s < 0 test, hence isfinite. A bad value would spread into scaledNow_ and
    // the physics accumulator for good. Zero is accepted and stops scaled time.
    if (!std::isfinite(s) || s < 0) {
        logError("time scale " + std::to_string(s) + " refused; it stays " + std::to_string(timeScale_));
        return;
    }
    timeScale_ = s;
}

// Either side may be null. The old physics lets go of the scene before it is destroyed, and the
// new one is given the scene already loaded.
void Runtime::setPhysics(std::unique_ptr<PhysicsService> p) {
    if (scene_ && physics_) physics_->sceneUnloading(*scene_);
    physics_ = std::move(p);
    if (scene_ && physics_) physics_->sceneLoaded(*scene_);
}

// ---- scene loading ----

bool Runtime::loadSceneNow(int buildIndex) {
    // Up to finishLoad nothing of the current scene is touched, so a refused load leaves it
    // running as it was.
    const std::string* file = manifest_.sceneFile(buildIndex);
    if (!file) {
        logError("scene " + std::to_string(buildIndex) + " is not in the build" +
                 (scene_ ? "; staying in scene " + std::to_string(scene_->buildIndex()) : std::string()));
        return false;
    }
    std::vector<std::string> errors;
    std::unique_ptr<Scene> next;
    {
        // The guard has to end before finishLoad: while building_ is above zero
        // componentLivenessChanged returns at once, and the new scene's hooks would not run.
        BuildGuard guard(*this);
        next = loadSceneFile(*file, buildIndex, errors);
    }
    if (!next) {
        for (auto& e : errors) logError(e);
        logError("scene " + std::to_string(buildIndex) + " (" + *file + ") refused" +
                 (scene_ ? "; staying in scene " + std::to_string(scene_->buildIndex()) : std::string()));
        return false;
    }
    finishLoad(std::move(next));
    return true;
}

void Runtime::finishLoad(std::unique_ptr<Scene> next) {
    // Summaries come first, because forget() drops the counts they are made from.
    summariseRepeatedErrors(true);
    repeatedErrors_.forget();
    store_->flush();
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    ui::resetPointer();
    if (scene_) {
        if (physics_) physics_->sceneUnloading(*scene_);
        for (auto& s : services_) s->sceneUnloading(*this, *scene_);
        // Reset explicitly, so that scene_ is null while the old scene is destroyed. A plain move
        // assignment would already show the new scene to code running in that teardown.
        scene_.reset();
    }
    scene_ = std::move(next);
    // Time left over from the old scene must not be simulated in the new one.
    physicsAccumulator_ = 0;
    logTagged("scene", "loaded " + std::to_string(scene_->buildIndex()) + " " + scene_->file());
    if (physics_) physics_->sceneLoaded(*scene_);
    // Needed before refreshLiveness below, since componentLivenessChanged ignores a scene that is
    // not live.
    scene_->live = true;
    // All components are registered before the first created hook runs, so hooks meet a complete
    // scene.
    scene_->forEachObject([&](SceneObject& o) {
        for (auto& c : o.components()) scene_->registerComponent(c.get());
    });
    for (auto& s : services_) s->sceneLoaded(*this, *scene_);
    // By index, because hooks may add roots during the walk.
    for (size_t i = 0; i < scene_->roots().size(); ++i) refreshLiveness(*scene_->roots()[i]);
}

// Needs a loaded scene. The whole subtree is registered and physics is told of it before
// refreshLiveness runs the first hook.
SceneObject& Runtime::adopt(std::unique_ptr<SceneObject> root) {
    SceneObject& ref = *root;
    scene_->addRoot(std::move(root));
    std::vector<SceneObject*> stack{&ref};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components()) scene_->registerComponent(c.get());
        for (auto* ch : o->children()) stack.push_back(ch);
    }
    if (physics_) physics_->objectMoved(ref);
    refreshLiveness(ref);
    return ref;
}

// ---- liveness ----

void Runtime::componentLivenessChanged(Component& c) {
    // Objects still being built from a file join the scene (and get their hooks) all at once.
    if (building_ || c.destroyed_ || !c.object_ || !scene_ || !scene_->live) return;
    bool active = c.object_->activeInTree();
    // Created runs once, the first time the object is active, even if the component is disabled.
    // The flag is set first so that a nested call from the hook does not run it again.
    if (active && !c.createdRun_) {
        c.createdRun_ = true;
        guarded(c, "created", [&] { c.created(); });
    }
    // Reads enabled_ and destroyed_ after the created hook, so a component that disables itself
    // there gets no enabled hook.
    bool live = active && c.enabled_ && !c.destroyed_;
    if (live == c.live_) return;
    // Stored before the hook runs: a nested call that finds the same state returns above.
    c.live_ = live;
    if (live) {
        guarded(c, "enabled", [&] { c.onEnabled(); });
        // A component switched off and on again before its start can be queued twice; runStarts
        // skips the second entry through started_.
        if (!c.started_) scene_->pendingStarts().push_back(&c);
    } else {
        guarded(c, "disabled", [&] { c.onDisabled(); });
    }
}

// An object's own components come before its children, so parents' hooks run first. Components
// whose state did not change are passed over.
void Runtime::refreshLiveness(SceneObject& o) {
    // Components may add components or children while their hooks run: walk by index.
    for (size_t i = 0; i < o.components().size(); ++i) componentLivenessChanged(*o.components()[i]);
    for (size_t i = 0; i < o.children().size(); ++i) refreshLiveness(*o.children()[i]);
}

// ---- errors ----

void Runtime::reportHookError(Component& c, std::string_view hook, std::exception_ptr e) {
    std::string where = c.typeName() + " on \"" + (c.object_ ? c.object_->path() : std::string("?")) + "\", " +
                        std::string(hook);
    try {
        std::rethrow_exception(e);
    } catch (const MissingReference& m) {
        std::string field;
        // The handle's address tells which field was empty: it is compared with the address of
        // each declared field and, for object lists, of each element. An empty third element of a
        // field "targets" is reported as targets[2].
        if (m.handle() && c.info_) {
            for (const auto& f : c.info_->fields) {
                void* addr = f.address(c);
                if (addr == m.handle()) field = f.name;
                if (f.kind == FieldKind::ObjectList) {
                    auto& v = *static_cast<std::vector<ObjectRef>*>(addr);
                    for (size_t i = 0; i < v.size(); ++i)
                        if (&v[i] == m.handle()) field = f.name + "[" + std::to_string(i) + "]";
                }
            }
        }
        errorOnce(where + ": " + (field.empty() ? std::string() : "field " + field + ": ") + m.what());
    } catch (const std::exception& x) {
        errorOnce(where + ": " + x.what());
    } catch (...) {
        errorOnce(where + ": unknown error");
    }
}

void Runtime::errorOnce(const std::string& message) {
    // The full text is the key, so the same failure on two objects with different paths is written
    // once for each.
    if (repeatedErrors_.firstTime(message, unscaledNow_)) logError(message);
}

void Runtime::summariseRepeatedErrors(bool all) {
    // Unscaled time, so summaries still fall due while the time scale is 0.
    repeatedErrors_.summarise(unscaledNow_, all, [](const std::string& line) { logError(line); });
}

// ---- timed sequences ----

void Runtime::startSequence(Component& c, std::string_view name) {
    const SequenceInfo* info = c.info_ ? c.info_->sequence(name) : nullptr;
    if (!info) {
        logError(c.typeName() + " has no timed sequence \"" + std::string(name) + "\"");
        return;
    }
    if (c.object_ && !c.object_->activeInTree()) {
        logError(c.typeName() + " on \"" + c.object_->path() + "\": timed sequence " + std::string(name) +
                 " cannot start while the object is hidden");
        return;
    }
    Sequence::Handle h;
    try {
        // After release() the handle is owned by hand: each path from here on must destroy it or
        // store it in sequences_.
        h = info->make(c).release();
    } catch (...) {
        reportHookError(c, "sequence " + std::string(name), std::current_exception());
        return;
    }
    // A sequence that is finished when make returns is reported and freed here, and never enters
    // the list.
    if (h.done()) {
        if (h.promise().error) reportHookError(c, "sequence " + std::string(name), h.promise().error);
        h.destroy();
        return;
    }
    // Slot and generation are kept beside the pointer, so that later code can check the owner
    // still exists before following it.
    sequences_.push_back({std::string(name), &c, c.slot_, c.gen_, h});
}

void Runtime::stopSequence(Component& c, std::string_view name) {
    for (auto& s : sequences_)
        if (s.owner == &c && s.name == name && s.handle) {
            // A coroutine must not be destroyed while it is running. When a sequence stops itself,
            // only the flag is set, and runSequences destroys it once the step has returned.
            if (s.handle == resuming_) {
                stopResuming_ = true;
            } else {
                s.handle.destroy();
                // Emptied rather than erased, because runSequences may be walking the vector by
                // index.
                s.handle = nullptr;
            }
        }
}

void Runtime::endSequencesOfComponent(Component& c) {
    for (auto& s : sequences_)
        if (s.owner == &c && s.handle) {
            if (s.handle == resuming_) {
                stopResuming_ = true;
            } else {
                s.handle.destroy();
                s.handle = nullptr;
            }
        }
}

void Runtime::endSequencesOf(SceneObject& o) {
    for (auto& s : sequences_) {
        if (!s.handle) continue;
        // The owner pointer may be followed only after this check.
        if (!Ref<Component>(s.ownerSlot, s.ownerGen).get()) continue;
        // Climbs from the owner's object to the root, so sequences on o itself and anywhere below
        // it end.
        for (SceneObject* p = &s.owner->object(); p; p = p->parent())
            if (p == &o) {
                if (s.handle == resuming_) {
                    stopResuming_ = true;
                } else {
                    s.handle.destroy();
                    s.handle = nullptr;
                }
                break;
            }
    }
}

void Runtime::runSequences() {
    // The count is fixed here: sequences started during this pass are first looked at in the next
    // one.
    size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        RunningSequence& s = sequences_[i];
        if (!s.handle) continue;
        if (!Ref<Component>(s.ownerSlot, s.ownerGen).get() || s.owner->destroyed()) {
            s.handle.destroy();
            s.handle = nullptr;
            continue;
        }
        auto& p = s.handle.promise();
        // With resumeFrame 10 a sequence is due from frame 11 on. With resumeAt 2.0, a scaled time
        // of 1.9999995 already counts.
        bool due = p.byFrame ? frame_ > p.resumeFrame : scaledNow_ + kWaitEpsilon >= p.resumeAt;
        if (!due) continue;
        resuming_ = s.handle;
        stopResuming_ = false;
        s.handle.resume();
        resuming_ = nullptr;
        // The step may have started sequences and moved the vector.
        RunningSequence& after = sequences_[i];
        // Both endings meet here: the sequence ran out, or it was stopped during its own step.
        if (after.handle.done() || stopResuming_) {
            if (after.handle.done() && after.handle.promise().error)
                reportHookError(*after.owner, "sequence " + after.name, after.handle.promise().error);
            after.handle.destroy();
            after.handle = nullptr;
        }
    }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s.handle; }),
                     sequences_.end());
}

// ---- the frame ----

void Runtime::runStarts() {
    // Start hooks can make more components live, and these start in the next pass. The limit keeps
    // an endless chain from hanging the frame; what is left stays queued for the next call.
    for (int pass = 0; pass < 8 && !scene_->pendingStarts().empty(); ++pass) {
        // The batch is taken out first, so components queued by a start hook do not disturb the
        // loop over it.
        auto pending = std::move(scene_->pendingStarts());
        scene_->pendingStarts().clear();
        for (Component* c : pending) {
            if (c->started_ || !c->live_ || c->destroyed_) continue;
            // Set before the call, so a start hook that throws is not tried again.
            c->started_ = true;
            guarded(*c, "start", [&] { c->start(); });
        }
    }
}

void Runtime::frame(double dt) {
    if (!scene_) return;
    ++frame_;
    unscaledDelta_ = static_cast<float>(dt);
    delta_ = static_cast<float>(dt * timeScale_);
    unscaledNow_ += dt;
    scaledNow_ += dt * timeScale_;

    // 1. Input.
    input_.snapshot();
    for (Service* s : inputPhaseServices_) s->inputPhase(*this);
    // After the services' input phase, which may change whether one of them captures input.
    if (inputCaptured()) input_.clearFrame();
    // Components that became live since the last frame start before anything else can reach
    // them (button clicks, physics steps, trigger events, presses).
    runStarts();
    ui::dispatchPointer(*this);

    // 2. Fixed physics steps.
    physicsAccumulator_ += dt * timeScale_;
    int steps = 0;
    double fixed = config_.fixedStep;
    // The small allowance keeps rounding from delaying a step: an accumulator 2e-10 short of the
    // fixed step still runs it.
    while (physicsAccumulator_ + 1e-9 >= fixed && steps < kMaxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= fixed;
        ++steps;
        for (Service* s : fixedStepServices_) s->fixedStep(*this, static_cast<float>(fixed));
        const auto& hooks = scene_->physicsHooks();
        for (size_t i = 0; i < hooks.size(); ++i) {
            Component* c = hooks[i];
            if (c->live_ && c->started_ && !c->destroyed_) guarded(*c, "physics step", [&] { c->physicsStep(); });
        }
        if (physics_) {
            // Positions changed by the hooks above must reach the colliders before the world
            // moves.
            physics_->syncTransforms();
            physics_->step(static_cast<float>(fixed));
        }
    }
    // Drops the backlog beyond one step. After a frame of 0.5 s and 5 steps of 1/60 s, about 0.417
    // s is left and is cut to 1/60 s, so the game slows down instead of falling further behind.
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, fixed);

    // 3. Press hooks of the collider under the pointer.
    if (input_.buttonDown(0) && physics_) {
        if (Camera* cam = Camera::main()) {
            RayHit hit;
            if (physics::raycast(cam->rayThroughScreenPoint(input_.pointer()), hit) && hit.object) {
                SceneObject* target = hit.object;
                for (size_t i = 0; i < target->components().size(); ++i) {
                    Component* c = target->components()[i].get();
                    if (c->live_ && !c->destroyed_) guarded(*c, "pressed", [&] { c->pressed(); });
                }
            }
        }
    }

    // 4. Start hooks of components that became live during this frame's events.
    runStarts();

    // 5. Per-frame hooks.
    {
        const auto& list = scene_->updaters();
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            // A component that becomes live during this loop has not started, so its first update
            // waits for the next frame.
            if (c->live_ && c->started_ && !c->destroyed_) guarded(*c, "update", [&] { c->update(); });
        }
    }

    // 6. Timed sequences.
    runSequences();

    // 7. After-frame hooks.
    {
        const auto& list = scene_->afterFrameHooks();
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c->live_ && c->started_ && !c->destroyed_) guarded(*c, "after frame", [&] { c->afterFrame(); });
        }
    }

    for (Service* s : afterFrameServices_) s->afterFrame(*this);

    // 8. Drawing and the GUI pass; the drawer puts the pass's textures over the scene.
    if (drawer_) drawer_->draw(*scene_);
    // The pass does not depend on a drawer, so gui hooks run in headless runs too.
    beginGuiPass();
    {
        const auto& list = scene_->guiHooks();
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c->live_ && c->started_ && !c->destroyed_) {
                setGuiOwner(c->object_->path());
                guarded(*c, "gui", [&] { c->gui(); });
            }
        }
    }
    if (drawer_) drawer_->finish(*scene_);

    // 9. End of frame.
    scene_->flushDestroyed();
    if (pendingLoad_) {
        int index = *pendingLoad_;
        // Cleared before loading, because the new scene's hooks may request another load. That
        // request then waits for the end of the next frame.
        pendingLoad_.reset();
        loadSceneNow(index);
    }
    summariseRepeatedErrors(false);
    store_->tick(unscaledNow_);
}

void resetAllStatics() {
    for (const ClassInfo* c : allClasses())
        for (const auto& s : c->statics) s.reset();
}

}  // namespace swim::engine
