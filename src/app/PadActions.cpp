#include "app/PadActions.hpp"

#include "app/ScreenControls.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "platform/Physics.hpp"

namespace swim::app {

namespace {

// The dialogs' buttons, by the operation their click runs.
constexpr const char* kResume = "Btn_Resume";
constexpr const char* kNext = "Btn_Next";
constexpr const char* kAgain = "Btn_Restart";

// The briefing's START and the level's pause button: objects hit by a ray from the HUD camera.
constexpr const char* kStartButton = "MD/LSB";
constexpr const char* kPauseButton = "controllers/pause";
constexpr const char* kHudCamera = "HUD";

// The main menu's Play and, on its "Leave Swimrace?" question, No: seen by the main camera.
constexpr const char* kPlayButton = "play";
constexpr const char* kStayButton = "dialogexit/no";
constexpr const char* kMenuCamera = "Main Camera";

// The level selection's buttons run LevelSelection.button0, button1, ...; locked ones are off.
constexpr int kLevelButtons = 18;

}  // namespace

void ScreenTap::tap(engine::Runtime& rt, Vec2 screen) {
    auto& raw = rt.input().raw;
    raw.pointer = screen;
    raw.buttonsHeld[0] = true;
    raw.touchEvents.push_back({touchId_, screen, input::TouchPhase::Began});
    releaseAt_ = rt.frameCount() + 2;
}

void ScreenTap::beforeFrame(engine::Runtime& rt) {
    long frame = rt.frameCount() + 1;  // the frame about to run
    if (releaseAt_ < 0 || frame < releaseAt_) return;
    auto& raw = rt.input().raw;
    raw.buttonsHeld[0] = false;
    raw.touchEvents.push_back({touchId_, raw.pointer, input::TouchPhase::Ended});
    releaseAt_ = -1;
}

bool PadActions::tapButton(engine::Runtime& rt, const char* operation) {
    UiButton* b = liveButtonBoundTo(rt, "GameDialogs", operation);
    if (!b) return false;
    tap_.tap(rt, b->screenRect().centre());
    lastPressed_ = b->object().path();
    return true;
}

// The newest open level whose button is on screen.
bool PadActions::tapNewestLevel(engine::Runtime& rt) {
    const float w = static_cast<float>(rt.config().screenWidth), h = static_cast<float>(rt.config().screenHeight);
    for (int i = kLevelButtons - 1; i >= 0; --i) {
        UiButton* b = liveButtonBoundTo(rt, "LevelSelection", "button" + std::to_string(i));
        if (!b) continue;
        Vec2 at = b->screenRect().centre();
        if (at.x < 0 || at.y < 0 || at.x > w || at.y > h) continue;
        tap_.tap(rt, at);
        lastPressed_ = b->object().path();
        return true;
    }
    return false;
}

// An object that takes presses through its collider: pressed while it is shown and its collider
// is on (the pause button's is off until the level starts).
bool PadActions::tapObject(engine::Runtime& rt, const char* path, const char* via) {
    engine::Scene* scene = rt.scene();
    if (!scene) return false;
    SceneObject* target = scene->find(path);
    SceneObject* camObj = scene->find(via);
    if (!target || !camObj || !target->activeInTree()) return false;
    auto* col = target->get<Collider>();
    auto* cam = camObj->get<Camera>();
    if (!col || !col->liveAndEnabled() || !cam) return false;
    Vec2 at;
    std::string error;
    if (!objectScreenPoint(*target, *cam, at, error)) return false;
    tap_.tap(rt, at);
    lastPressed_ = target->path();
    return true;
}

bool PadActions::pressConfirm(engine::Runtime& rt) {
    return tapButton(rt, kResume) || tapButton(rt, kNext) || tapButton(rt, kAgain) ||
           tapObject(rt, kStartButton, kHudCamera) || tapObject(rt, kStayButton, kMenuCamera) ||
           tapObject(rt, kPlayButton, kMenuCamera) || tapNewestLevel(rt);
}

bool PadActions::pressPause(engine::Runtime& rt) {
    return tapButton(rt, kResume) || tapObject(rt, kPauseButton, kHudCamera);
}

void PadActions::beforeFrame(engine::Runtime& rt) {
    tap_.beforeFrame(rt);
    const engine::RawPad& pad = rt.input().raw.pad;
    auto wentDown = [&](engine::PadButton b) {
        size_t i = static_cast<size_t>(b);
        return pad.connected > 0 && pad.held[i] && !was_[i];
    };
    bool confirm = wentDown(engine::PadButton::A), pause = wentDown(engine::PadButton::Start);
    was_ = pad.connected > 0 ? pad.held : decltype(was_){};
    if (!confirm && !pause) return;
    lastPressed_.clear();
    if (confirm)
        pressConfirm(rt);
    else
        pressPause(rt);
}

}  // namespace swim::app
