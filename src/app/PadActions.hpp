#pragma once
// What a game controller's A and Start buttons press on screen. The stick, d-pad, triggers and B
// reach the game as keys and axes (InputState); A and Start press the button a player would
// press with a finger, by tapping it where it is seen:
//
//   A ("confirm", the dialog's default button), the first of these that is on screen:
//     Resume on the pause dialog, Next on the success dialog, Again on the failed, time's-up
//     and game-over dialogs, START on a level's briefing panel; on the main menu Play (No on
//     its "Leave Swimrace?" question), on the level selection the newest open level shown.
//   Start: pauses the level (its pause button), and on the pause dialog resumes it.
//
// Both runners call it before each frame, after the window's events and the input script.
#include <string>

#include "engine/core/InputState.hpp"

namespace swim::engine {
class Runtime;
}

namespace swim::app {

// A tap on the screen: the pointer and one touch go down at a point now and up two frames later,
// so the frame between sees the press.
class ScreenTap {
public:
    explicit ScreenTap(int touchId) : touchId_(touchId) {}
    void tap(engine::Runtime& rt, Vec2 screen);
    // Before a frame: lets go of a tap that is due to end.
    void beforeFrame(engine::Runtime& rt);

private:
    int touchId_;
    long releaseAt_ = -1;
};

class PadActions {
public:
    // The touch a pad's taps use: far above the ones fingers, the mouse and scripts take.
    static constexpr int kTouchId = 42;

    void beforeFrame(engine::Runtime& rt);
    // What the last press of A or Start pressed (an object path), empty when nothing was on
    // screen to press; for tests and the log.
    const std::string& lastPressed() const { return lastPressed_; }

private:
    bool pressConfirm(engine::Runtime& rt);
    bool pressPause(engine::Runtime& rt);
    bool tapObject(engine::Runtime& rt, const char* path, const char* via);
    bool tapButton(engine::Runtime& rt, const char* operation);
    bool tapNewestLevel(engine::Runtime& rt);

    ScreenTap tap_{kTouchId};
    std::array<bool, static_cast<size_t>(engine::PadButton::Count)> was_{};
    std::string lastPressed_;
};

}  // namespace swim::app
