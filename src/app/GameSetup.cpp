/*
 * Turns the runner's options into a game that is ready for its first frame. The options are mapped
 * to the engine's own types, the runtime is built from the manifest, and the ads, physics and
 * sound are attached before the first scene loads. The joystick helper works on such a runtime
 * later, searching whatever scene is current at the time of the call.
 */
#include "app/GameSetup.hpp"

#include <cstdlib>

#include "engine/audio/AudioBackend.hpp"
#include "engine/packages/AdsStandIn.hpp"
#include "engine/physics/scene/PhysicsScene.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/packages/Joystick.hpp"
#ifdef SWIM_WINDOW
#include "engine/audio/openal/OpenAlBackend.hpp"
#endif

namespace swim::app {

// An environment variable that is set but empty counts as unset. With neither folder known, the
// file lands in the working directory.
std::string storePathFor(const RunnerOptions& options) {
    if (!options.store.empty()) return options.store;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/swimrace/settings.txt";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/swimrace/settings.txt";
    return "swimrace-settings.txt";
}

namespace {
// Desktop leaves the switch for the final return, which also takes a value outside the enum.
device::Platform toDevice(Platform p) {
    switch (p) {
        case Platform::Android: return device::Platform::Android;
        case Platform::IPhone: return device::Platform::IPhone;
        case Platform::Editor: return device::Platform::Editor;
        case Platform::Desktop: break;
    }
    return device::Platform::Desktop;
}
engine::ads_standin::Mode toAds(AdsMode m) {
    switch (m) {
        case AdsMode::Fail: return engine::ads_standin::Mode::Fail;
        case AdsMode::None: return engine::ads_standin::Mode::None;
        case AdsMode::Fill: break;
    }
    return engine::ads_standin::Mode::Fill;
}

}  // namespace

// On release `value` is ignored. Destroyed joysticks may still be listed and are passed over.
bool driveJoystick(engine::Runtime& rt, const std::string& name, Vec2 value, bool release) {
    engine::Scene* scene = rt.scene();
    if (!scene) return false;
    joystick::VirtualJoystick* hidden = nullptr;
    for (Component* c : scene->components()) {
        auto* j = dynamic_cast<joystick::VirtualJoystick*>(c);
        if (!j || j->destroyed() || j->joystickName != name) continue;
        if (!j->liveAndEnabled()) {
            // Only remembered for now, because a live joystick of the same name further down the
            // list takes precedence.
            if (!hidden) hidden = j;
            continue;
        }
        if (release)
            j->release();
        else
            j->force(value);
        return true;
    }
    // A hidden joystick can be let go but not pushed, so a push with no live joystick returns
    // false.
    if (release && hidden) {
        hidden->release();
        return true;
    }
    return false;
}

std::unique_ptr<engine::Runtime> startGame(const RunnerOptions& options, std::function<void(const std::string&)> logSink,
                                           std::string& error, bool soundDevice) {
    std::string manifestPath = options.manifest.empty() ? engine::assetsDir() + "/build.json" : options.manifest;
    auto manifest = engine::Manifest::load(manifestPath, error);
    if (!manifest) return nullptr;

    engine::Runtime::Config config;
    config.platform = toDevice(options.platform);
    config.screenWidth = options.screenWidth;
    config.screenHeight = options.screenHeight;
    config.storePath = storePathFor(options);
    // Building the runtime begins a fresh program run (statics, the ads and the sound layer),
    // also when tests start several in one process.
    auto rt = std::make_unique<engine::Runtime>(std::move(*manifest), config, std::move(logSink));
    // This has to follow the runtime's construction, which resets the ads and would discard a mode
    // chosen earlier.
    engine::ads_standin::configure(toAds(options.ads));
    rt->setPhysics(std::make_unique<engine::PhysicsScene>());
    if (soundDevice) {
#ifdef SWIM_WINDOW
        // The sound device is set after construction for the same reason as the ads mode.
        engine::audio::setBackend(engine::audio::openSoundDevice());
#else
        logTagged("audio", "this build has no sound layer; the game runs silent");
#endif
    }
    // The scene loads last, so that physics, ads and sound are in place when its components start.
    // On failure the half-started runtime is destroyed on return.
    if (!rt->loadSceneNow(options.scene)) {
        error = "scene " + std::to_string(options.scene) + " could not be loaded (see the log)";
        return nullptr;
    }
    return rt;
}

}  // namespace swim::app
