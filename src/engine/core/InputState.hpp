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
    float horizontal() const;
    Vec3 acceleration() const { return raw.acceleration; }

private:
    static bool valid(int b) { return b >= 0 && b < 3; }
    static constexpr size_t kKeys = static_cast<size_t>(input::Key::Count);
    static size_t idx(input::Key k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
    Vec2 pointer_{};
    std::array<bool, 3> held_{}, down_{}, up_{};
    std::array<bool, kKeys> keyHeld_{}, keyDown_{}, keyUp_{};
    std::vector<input::Touch> touches_;
};

}  // namespace swim::engine
