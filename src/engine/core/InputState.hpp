#pragma once
// The input the runtime hands to the scripts each frame, and the raw state an input source
// (the window, or the headless runner's input script) writes into between frames.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/Input.hpp"

namespace swim::engine {

struct RawTouch {
    int id = 0;
    Vec2 position{};
    input::TouchPhase phase = input::TouchPhase::Began;
};

// A game controller's buttons the game uses, by SDL's generic names.
enum class PadButton { A, B, Start, DpadUp, DpadDown, DpadLeft, DpadRight, X, Count };

// The game controllers as one: what any connected pad holds. The sticks are -1..1 with y up
// (SDL reports y down; the source turns it), the triggers 0..1 (gas right, brake left).
struct RawPad {
    int connected = 0;  // how many pads are plugged in
    std::array<bool, static_cast<size_t>(PadButton::Count)> held{};
    float leftX = 0, leftY = 0;
    float rightX = 0, rightY = 0;
    float gas = 0, brake = 0;
};

// How far a stick or trigger must be pushed to count as the key it stands for, and the dead zone
// of the stick's analogue axes (a resting stick is seldom exactly at 0).
constexpr float kPadKeyThreshold = 0.5f;
constexpr float kPadTriggerThreshold = 0.3f;
constexpr float kPadDeadZone = 0.15f;

// What the source reports; positions in pixels, bottom-left origin.
struct RawInput {
    Vec2 pointer{};
    std::array<bool, 3> buttonsHeld{};
    std::array<bool, static_cast<size_t>(input::Key::Count)> keysHeld{};
    // Touches reported for the coming frame with explicit phases; touches that were reported
    // before and not ended carry on as stationary.
    std::vector<RawTouch> touchEvents;
    float horizontal = 0;  // scripted axis value
    Vec3 acceleration{0, -1, 0};
    RawPad pad;
};

class InputState {
public:
    RawInput raw;

    // Takes the snapshot of one frame from the raw state.
    void snapshot();
    // Forget everything (scene tests, overlays that swallow input).
    void clearFrame();

    Vec2 pointer() const { return pointer_; }
    bool buttonDown(int b) const { return valid(b) && down_[b]; }
    bool buttonHeld(int b) const { return valid(b) && held_[b]; }
    bool buttonUp(int b) const { return valid(b) && up_[b]; }
    const std::vector<input::Touch>& touches() const { return touches_; }
    bool keyDown(input::Key k) const { return keyDown_[idx(k)]; }
    bool keyHeld(input::Key k) const { return keyHeld_[idx(k)]; }
    bool keyUp(input::Key k) const { return keyUp_[idx(k)]; }
    // The keys count what the keyboard holds and what a pad stands in for: the left stick or the
    // d-pad pushed past kPadKeyThreshold holds the arrow key of that side, the right stick W, A,
    // S or D (the helicopter's climb and turn), the right trigger Up (gas), the left trigger Down
    // (brake), B the back key (Escape), X Space (DIG, the horn). A and Start press buttons on
    // screen; the app does that (PadActions).
    // -1..1 sideways: the script's axis, else the held keys, else the pad's stick (analogue).
    float horizontal() const;
    // -1..1 forward: the held keys (Up/W, Down/S), else the pad's stick (analogue).
    float vertical() const;
    // 0..1 gas: 1 for a held Up or W key or the stick pushed forward, else the right trigger's
    // amount; brake the same with Down or S and the left trigger.
    float gas() const;
    float brake() const;
    Vec3 acceleration() const { return raw.acceleration; }
    const RawPad& pad() const { return pad_; }
    // The pad's left stick or d-pad (or its right stick), -1..1 each with y forward, dead zone
    // applied.
    Vec2 padStick(input::PadStick stick = input::PadStick::Left) const;
    bool padHeld(PadButton b) const { return pad_.held[static_cast<size_t>(b)]; }

private:
    static bool valid(int b) { return b >= 0 && b < 3; }
    static constexpr size_t kKeys = static_cast<size_t>(input::Key::Count);
    static size_t idx(input::Key k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
    Vec2 pointer_{};
    std::array<bool, 3> held_{}, down_{}, up_{};
    std::array<bool, kKeys> keyHeld_{}, keyDown_{}, keyUp_{};
    std::vector<input::Touch> touches_;
    RawPad pad_;  // as it was at the snapshot
    std::array<bool, kKeys> keyboardHeld_{};  // the keyboard's part of keyHeld_
};

// The keys a pad holds, as the snapshot adds them to the keyboard's.
std::array<bool, static_cast<size_t>(input::Key::Count)> padKeys(const RawPad& pad);

}  // namespace swim::engine
