#pragma once
// Services: the parts of the runtime that are not components and that the frame loop does not
// know by name (the sound layer, the advertising stand-in, the window's device links; later the
// vehicle physics or the flight controls). The runtime owns one instance of each and calls its
// hooks at fixed points of the frame and of the program run:
//
//   class Horn : public swim::engine::Service {
//   public:
//       const char* name() const override { return "horn"; }
//       void afterFrame(swim::engine::Runtime& rt) override { ... }
//   };
//   SWIM_SERVICE(Horn, 300);   // every runtime gets one; services run in this order, then by name
//
// A service that needs arguments (the window's device) is added to one runtime instead:
// runtime.addService(std::make_unique<WindowDevice>(...)).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

namespace swim::engine {

class Runtime;
class Scene;

class Service {
public:
    virtual ~Service() = default;
    // Short and unique: the order of equal-ordered services and error messages use it.
    virtual const char* name() const = 0;

    // A fresh program run begins: the runtime was just built (tests begin several in one
    // process). Forget everything the last run left behind.
    virtual void programStart(Runtime&) {}
    // Frame phase 1, right after the input snapshot and before any hook sees the input.
    virtual void inputPhase(Runtime&) {}
    // True while the service takes this frame's input away from the scene (a full-screen ad).
    virtual bool capturesInput() const { return false; }
    // Frame phase 2, before the physics-step hooks of each fixed step of dt seconds.
    virtual void fixedStep(Runtime&, float /*dt*/) {}
    // Frame phase 7, after the after-frame hooks.
    virtual void afterFrame(Runtime&) {}
    // A scene went live (its objects are registered, before their created hooks) / is about to go.
    virtual void sceneLoaded(Runtime&, Scene&) {}
    virtual void sceneUnloading(Runtime&, Scene&) {}
    // Adds the service's own top-level sections to the state dump.
    virtual void dump(const Runtime&, nlohmann::json& /*state*/) const {}
};

// The device's links and vibration (the window's SDL device). Without one the runtime logs
// "[device] open URL ..." and "[device] vibrate".
class DeviceLinks : public Service {
public:
    virtual void openUrl(const std::string& url) = 0;
    virtual void vibrate() = 0;
};

// Which per-frame hooks a service class overrides: the frame loop calls only those.
struct ServiceHooks {
    bool inputPhase = true, capturesInput = true, fixedStep = true, afterFrame = true;
};
template <class T>
constexpr ServiceHooks hooksOf() {
    ServiceHooks h;
    h.inputPhase = !std::is_same_v<decltype(&T::inputPhase), decltype(&Service::inputPhase)>;
    h.capturesInput = !std::is_same_v<decltype(&T::capturesInput), decltype(&Service::capturesInput)>;
    h.fixedStep = !std::is_same_v<decltype(&T::fixedStep), decltype(&Service::fixedStep)>;
    h.afterFrame = !std::is_same_v<decltype(&T::afterFrame), decltype(&Service::afterFrame)>;
    return h;
}

// Services every runtime makes for itself, in order (then by name).
void addServiceFactory(int order, ServiceHooks hooks, std::function<std::unique_ptr<Service>()> make);

template <class T>
bool registerService(int order) {
    addServiceFactory(order, hooksOf<T>(), [] { return std::make_unique<T>(); });
    return true;
}

}  // namespace swim::engine

#define SWIM_SERVICE(T, order) \
    [[maybe_unused]] static const bool swimServiceRegistered_##T = ::swim::engine::registerService<T>(order)
