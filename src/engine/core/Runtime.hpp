#pragma once
// The runtime: one frame loop on one thread, the scene table, time, input, stored settings,
// timed sequences, the log and the services behind the platform API.
//
// The frame order (Runtime::frame):
//   1. input snapshot, the services' input phase (the advertising package's events), start hooks
//      of components that became live and enabled since the last frame, then UI button presses
//      and releases
//   2. fixed physics steps for the scaled frame time (none at time scale 0, at most 5 per frame):
//      the services' fixed-step hooks, physics-step hooks, one world step, then trigger events of
//      that step
//   3. press hooks of the collider under the pointer, if the pointer went down this frame
//   4. start hooks of components that became live during steps 1 to 3
//   5. per-frame hooks
//   6. timed sequences that are due resume
//   7. after-frame hooks, then the services' after-frame hooks (sound follows listener and sources)
//   8. drawing and the immediate-mode GUI hooks
//   9. objects destroyed during the frame go; then a pending scene load; then the stored settings'
//      write-behind
#include "platform/StdBridge.hpp"
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/InputState.hpp"
#include "engine/core/Manifest.hpp"
#include "engine/core/RepeatedErrors.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Service.hpp"
#include "engine/core/SettingsStore.hpp"
#include "platform/Device.hpp"
#include "platform/Sequence.hpp"

namespace swim {
struct Ray;
struct RayHit;
}  // namespace swim

namespace swim::engine {

// The physics layer as the frame loop sees it; the Bullet world implements it.
class PhysicsService {
public:
    virtual ~PhysicsService() = default;
    virtual void sceneLoaded(Scene& scene) = 0;
    virtual void sceneUnloading(Scene& scene) = 0;
    virtual void step(float dt) = 0;        // one world step and its events
    virtual void syncTransforms() = 0;      // colliders follow their objects before steps and casts
    virtual void colliderChanged(Component& collider, bool live) = 0;
    virtual bool raycast(const Ray& ray, RayHit& hit, float maxDistance, unsigned mask) = 0;
    virtual void objectMoved(SceneObject& o) = 0;
};

// Something that draws frames (the window); headless runs have none.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    // The scene, from every enabled camera by depth, and the UI canvases.
    virtual void draw(Scene& scene) = 0;
    // After the GUI pass: its textures, the advertising placeholders; then the frame is shown.
    virtual void finish(Scene& scene) = 0;
};

struct RunningSequence {
    std::string name;
    Component* owner = nullptr;
    uint32_t ownerSlot = 0, ownerGen = 0;
    Sequence::Handle handle;
};

class Runtime {
public:
    struct Config {
        double fixedStep = 1.0 / 60.0;
        device::Platform platform = device::Platform::Desktop;
        int screenWidth = 800, screenHeight = 480;
        std::string storePath;  // empty: in memory
    };

    Runtime(Manifest manifest, Config config, std::function<void(const std::string&)> logSink);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool exists();

    // Loads a scene now (start-up and tests). False, with errors logged, when it cannot.
    bool loadSceneNow(int buildIndex);
    // Runs one frame of dt seconds of real time.
    void frame(double dt);
    void requestLoad(int buildIndex) { pendingLoad_ = buildIndex; }
    // True while objects are being built outside the live scene (scene files, copies).
    bool building() const { return building_ > 0; }
    struct BuildGuard {
        Runtime& rt;
        explicit BuildGuard(Runtime& r) : rt(r) { ++rt.building_; }
        ~BuildGuard() { --rt.building_; }
    };
    // Puts a finished subtree into the live scene as a root: registers its components and runs
    // their created and enabled hooks.
    SceneObject& adopt(std::unique_ptr<SceneObject> root);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Scene* scene() { return scene_.get(); }
    int sceneIndex() const { return scene_ ? scene_->buildIndex() : -1; }
    const Manifest& manifest() const { return manifest_; }
    SettingsStore& store() { return *store_; }
    InputState& input() { return input_; }
    const Config& config() const { return config_; }
    void setScreen(int w, int h) {
        config_.screenWidth = w;
        config_.screenHeight = h;
    }

    // Time.
    double scaledNow() const { return scaledNow_; }
    double unscaledNow() const { return unscaledNow_; }
    float delta() const { return delta_; }
    float unscaledDelta() const { return unscaledDelta_; }
    long frameCount() const { return frame_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    // Scaled time this frame that no physics step has taken yet (less than one step): the drawn
    // poses of interpolated bodies are this far between their last two steps.
    double physicsRemainder() const { return physicsAccumulator_; }

    // Services (see Service.hpp). The registered ones are made by the constructor; addService
    // adds one more to this runtime (after the others) and starts its program run.
    void setPhysics(std::unique_ptr<PhysicsService> p);
    PhysicsService* physics() { return physics_.get(); }
    void setDrawer(FrameDrawer* d) { drawer_ = d; }
    template <class T>
    T& addService(std::unique_ptr<T> s) {
        T& ref = *s;
        addService(std::move(s), hooksOf<T>());
        return ref;
    }
    const std::vector<std::unique_ptr<Service>>& services() const { return services_; }
    // The first service of type T, or null.
    template <class T>
    T* service() const {
        for (const auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // True while a service (a full-screen interstitial) takes the input away from the scene.
    bool inputCaptured() const;

    void writeLog(const std::string& line);

    // Timed sequences.
    void startSequence(Component& c, std::string_view name);
    void stopSequence(Component& c, std::string_view name);
    void endSequencesOf(SceneObject& o);     // deactivation or destruction
    void endSequencesOfComponent(Component& c);
    size_t runningSequences() const {
        size_t n = 0;  // entries that ended wait for the next sweep; count only live ones
        for (const auto& s : sequences_) n += s.handle ? 1 : 0;
        return n;
    }

    // Runs a hook, catching a missing reference and logging which component, field and hook.
    template <class F>
    void guarded(Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (...) {
            reportHookError(c, hook, std::current_exception());
        }
    }
    void reportHookError(Component& c, std::string_view hook, std::exception_ptr e);
    // An error line that may come again in every frame: written the first time, then counted.
    void errorOnce(const std::string& message);
    // Writes how often the hook errors written once came again: those due (every few seconds)
    // or, with `all`, every one not yet told.
    void summariseRepeatedErrors(bool all);

    // Liveness: runs created, enabled and disabled hooks for an object subtree after a change.
    void refreshLiveness(SceneObject& o);
    void componentLivenessChanged(Component& c);

private:
    void runStarts();
    void runSequences();
    void resumeSequence(size_t index);
    void finishLoad(std::unique_ptr<Scene> next);
    void addService(std::unique_ptr<Service> s, ServiceHooks hooks);
    void listHooks(Service& s, ServiceHooks hooks);

    Manifest manifest_;
    Config config_;
    std::function<void(const std::string&)> logSink_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<PhysicsService> physics_;
    FrameDrawer* drawer_ = nullptr;
    InputState input_;
    std::vector<RunningSequence> sequences_;
    std::optional<int> pendingLoad_;
    bool quitRequested_ = false;
    double scaledNow_ = 0, unscaledNow_ = 0, physicsAccumulator_ = 0;
    float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
    long frame_ = 0;
    int building_ = 0;
    Sequence::Handle resuming_{};  // the sequence whose step is running now
    bool stopResuming_ = false;    // it asked to be stopped while running
    // Hook errors already written once, counted when they come again.
    RepeatedErrors repeatedErrors_;
    // Services, destroyed by the destructor after the scene.
    std::vector<std::unique_ptr<Service>> services_;
    // The services that override each per-frame hook, in service order.
    std::vector<Service*> inputPhaseServices_, capturingServices_, fixedStepServices_, afterFrameServices_;
};

// Every class-wide static of every script back to its start value. Building a runtime does this
// (a fresh program run), so tests can begin one in-process.
void resetAllStatics();

}  // namespace swim::engine
