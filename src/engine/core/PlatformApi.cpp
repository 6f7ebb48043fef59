// The platform API the scripts see, answered by the current runtime.
#include <cmath>
#include <cstdio>

#include "engine/core/ObjectAccess.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneLoader.hpp"
#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Scenes.hpp"
#include "platform/Sequence.hpp"
#include "platform/Store.hpp"
#include "platform/Time.hpp"

namespace swim {

using engine::Runtime;

// Also works while no runtime exists, by writing to stderr. A string_view need not end in a null
// character, so the print is bounded by its length.
void log(std::string_view line) {
    if (Runtime::exists())
        Runtime::current().writeLog(std::string(line));
    else
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void logTagged(std::string_view tag, std::string_view message) {
    std::string line;
    // The 3 is for the two brackets and the space.
    line.reserve(tag.size() + message.size() + 3);
    line += '[';
    line += tag;
    line += "] ";
    line += message;
    log(line);
}

namespace detail {
// These two answer 0 while no runtime exists; the game_time functions for the same values ask for
// the current runtime without that check.
double scaledTimeNow() { return Runtime::exists() ? Runtime::current().scaledNow() : 0.0; }
long frameNow() { return Runtime::exists() ? Runtime::current().frameCount() : 0; }
}  // namespace detail

namespace game_time {
float delta() { return Runtime::current().delta(); }
float unscaledDelta() { return Runtime::current().unscaledDelta(); }
double now() { return Runtime::current().scaledNow(); }
double unscaledNow() { return Runtime::current().unscaledNow(); }
long frame() { return Runtime::current().frameCount(); }
float scale() { return Runtime::current().timeScale(); }
void setScale(float s) { Runtime::current().setTimeScale(s); }
float fixedStep() { return static_cast<float>(Runtime::current().config().fixedStep); }
}  // namespace game_time

namespace store {
int getInt(std::string_view key, int defaultValue) { return Runtime::current().store().getInt(key, defaultValue); }
void setInt(std::string_view key, int value) { Runtime::current().store().setInt(key, value); }
}  // namespace store

namespace device {
Platform platform() { return Runtime::current().config().platform; }
int screenWidth() { return Runtime::current().config().screenWidth; }
int screenHeight() { return Runtime::current().config().screenHeight; }
void quit() {
    logTagged("device", "quit");
    Runtime::current().quit();
}
void openUrl(std::string_view url) {
    // The service is optional. A run without one logs the request instead, so scripts can call
    // this without asking first.
    if (auto* links = Runtime::current().service<engine::DeviceLinks>())
        links->openUrl(std::string(url));
    else
        logTagged("device", "open URL " + std::string(url));
}
void vibrate() {
    if (auto* links = Runtime::current().service<engine::DeviceLinks>())
        links->vibrate();
    else
        logTagged("device", "vibrate");
}
}  // namespace device

namespace input {
namespace {
// This is a reference to the runtime's own state, not a copy, so the same query can answer
// differently after the next snapshot.
engine::InputState& in() { return Runtime::current().input(); }
}  // namespace
Vec2 pointerPosition() { return in().pointer(); }
bool pointerWentDown(int button) { return in().buttonDown(button); }
bool pointerHeld(int button) { return in().buttonHeld(button); }
bool pointerWentUp(int button) { return in().buttonUp(button); }
int touchCount() { return static_cast<int>(in().touches().size()); }
// The index is a place in this frame's list, not the touch's id, and can shift when an earlier
// touch ends; follow a finger across frames by its id. An index out of range gives a default
// touch, so a stale count does not read past the end.
Touch touch(int index) {
    const auto& t = in().touches();
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}
bool keyWentDown(Key k) { return in().keyDown(k); }
bool keyHeld(Key k) { return in().keyHeld(k); }
bool keyWentUp(Key k) { return in().keyUp(k); }
// The two direction axes are accepted in two spellings, gas and brake only in lower case. An
// unknown name gives 0 without a message, so a misspelt axis looks like one at rest.
float axis(std::string_view name) {
    if (name == "horizontal" || name == "Horizontal") return in().horizontal();
    if (name == "vertical" || name == "Vertical") return in().vertical();
    if (name == "gas") return in().gas();
    if (name == "brake") return in().brake();
    return 0;
}
Vec2 padStick(PadStick stick) { return in().padStick(stick); }
Vec3 acceleration() { return in().acceleration(); }
}  // namespace input

namespace scenes {
int currentIndex() { return Runtime::current().sceneIndex(); }
void load(int buildIndex) { Runtime::current().requestLoad(buildIndex); }
// Tells whether the manifest lists the index, not whether the scene file is there on disk.
bool inBuild(int buildIndex) { return Runtime::current().manifest().sceneFile(buildIndex) != nullptr; }
// No scene and no match both give an empty reference, so callers have one case to test.
ObjectRef findByTag(std::string_view tag) {
    auto* s = Runtime::current().scene();
    SceneObject* o = s ? s->findByTag(tag) : nullptr;
    return o ? o->ref() : ObjectRef{};
}
ObjectRef find(std::string_view path) {
    auto* s = Runtime::current().scene();
    SceneObject* o = s ? s->find(path) : nullptr;
    return o ? o->ref() : ObjectRef{};
}
ObjectRef copy(const SceneObject& original) {
    auto& rt = Runtime::current();
    std::unique_ptr<SceneObject> dup;
    {
        // The inner block ends the guard before adopt() runs: the copy is built under the guard
        // but handed to the runtime without it. Keep adopt() outside this block.
        Runtime::BuildGuard guard(rt);
        dup = engine::copyObject(original);
    }
    if (!dup) return {};
    return rt.adopt(std::move(dup)).ref();
}
void destroy(SceneObject& object) {
    auto& rt = Runtime::current();
    // An object already destroyed is left alone, so destroying it twice does not queue it twice.
    if (object.destroyed() || !rt.scene()) return;
    // Sequences are ended and the object switched off while it is not yet marked destroyed;
    // marking comes after that, and queueing last. The memory is not freed here, so the caller's
    // reference outlives this call.
    rt.endSequencesOf(object);
    object.setActive(false);
    engine::ObjectAccess::markDestroyed(object);
    rt.scene()->queueDestroy(&object);
}
}  // namespace scenes

namespace build {
// A missing key gives an empty string, which callers cannot tell from a setting stored as empty.
// The key is copied into a std::string because this map's default ordering has no lookup by
// string_view.
std::string setting(std::string_view key) {
    const auto& s = Runtime::current().manifest().settings;
    auto it = s.find(std::string(key));
    return it == s.end() ? std::string() : it->second;
}
}  // namespace build

}  // namespace swim
