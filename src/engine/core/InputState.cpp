/*
 * Turns the raw state that an input source writes between frames into one frame's fixed view of
 * pointer, buttons, keys, touches and pad. The snapshot compares the new raw state with what the
 * previous snapshot held to find what went down or up, so it belongs once in a frame: a second run
 * would wipe those edges. Pad input is folded into the keys there, while the axis queries keep
 * keyboard and pad apart so that a stick stays analogue.
 */
#include "engine/core/InputState.hpp"

#include <algorithm>
#include <cmath>

namespace swim::engine {

namespace {

// Values inside the dead zone become 0 and the rest pass unscaled, so the result jumps from 0 to
// 0.15 at its edge.
float deadZoned(float v) { return std::fabs(v) < kPadDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

// One analogue axis of the pad: the d-pad is pushed all the way, else the stick.
float padAxis(const RawPad& pad, PadButton less, PadButton more, float stick) {
    // Opposite d-pad buttons held together cancel to 0, and the stick then decides.
    float d = (pad.held[static_cast<size_t>(more)] ? 1.0f : 0.0f) - (pad.held[static_cast<size_t>(less)] ? 1.0f : 0.0f);
    return d != 0 ? d : deadZoned(stick);
}

float padX(const RawPad& pad) { return padAxis(pad, PadButton::DpadLeft, PadButton::DpadRight, pad.leftX); }
float padY(const RawPad& pad) { return padAxis(pad, PadButton::DpadDown, PadButton::DpadUp, pad.leftY); }

size_t keyAt(input::Key k) { return static_cast<size_t>(k); }

}  // namespace

std::array<bool, static_cast<size_t>(input::Key::Count)> padKeys(const RawPad& pad) {
    using input::Key;
    std::array<bool, static_cast<size_t>(Key::Count)> keys{};
    if (pad.connected <= 0) return keys;
    float x = padX(pad), y = padY(pad);
    keys[keyAt(Key::Left)] = x <= -kPadKeyThreshold;
    keys[keyAt(Key::Right)] = x >= kPadKeyThreshold;
    keys[keyAt(Key::Up)] = y >= kPadKeyThreshold || pad.gas >= kPadTriggerThreshold;
    keys[keyAt(Key::Down)] = y <= -kPadKeyThreshold || pad.brake >= kPadTriggerThreshold;
    keys[keyAt(Key::A)] = pad.rightX <= -kPadKeyThreshold;
    keys[keyAt(Key::D)] = pad.rightX >= kPadKeyThreshold;
    keys[keyAt(Key::W)] = pad.rightY >= kPadKeyThreshold;
    keys[keyAt(Key::S)] = pad.rightY <= -kPadKeyThreshold;
    keys[keyAt(Key::Escape)] = pad.held[static_cast<size_t>(PadButton::B)];
    keys[keyAt(Key::Space)] = pad.held[static_cast<size_t>(PadButton::X)];
    return keys;
}

void InputState::snapshot() {
    pointer_ = raw.pointer;
    for (size_t b = 0; b < held_.size(); ++b) {
        bool now = raw.buttonsHeld[b];
        down_[b] = now && !held_[b];
        up_[b] = !now && held_[b];
        held_[b] = now;
    }
    // An unplugged pad is replaced by an empty one, so its last stick and button values cannot
    // stay held.
    pad_ = raw.pad.connected > 0 ? raw.pad : RawPad{};
    const auto fromPad = padKeys(pad_);
    keyboardHeld_ = raw.keysHeld;
    for (size_t k = 0; k < kKeys; ++k) {
        // Keyboard and pad share one held state: pressing the pad's equivalent while the key is
        // already held gives no second down edge.
        bool now = raw.keysHeld[k] || fromPad[k];
        keyDown_[k] = now && !keyHeld_[k];
        keyUp_[k] = !now && keyHeld_[k];
        keyHeld_[k] = now;
    }
    // Touches that ended last frame are gone; the rest carry on as stationary unless reported.
    std::vector<input::Touch> next;
    for (const auto& t : touches_)
        if (t.phase != input::TouchPhase::Ended && t.phase != input::TouchPhase::Cancelled)
            next.push_back({t.id, t.position, input::TouchPhase::Stationary});
    for (const auto& e : raw.touchEvents) {
        // Several events for one id merge and the last wins, so a touch that began and ended
        // between two snapshots shows only as Ended.
        auto it = std::find_if(next.begin(), next.end(), [&](const input::Touch& t) { return t.id == e.id; });
        if (it == next.end()) {
            next.push_back({e.id, e.position, e.phase});
        } else {
            it->position = e.position;
            it->phase = e.phase;
        }
    }
    raw.touchEvents.clear();
    touches_ = std::move(next);
}

// Only the edges go. Held state stays, so a key that is still pressed does not count as newly
// pressed at the next snapshot.
void InputState::clearFrame() {
    down_ = {};
    up_ = {};
    keyDown_ = {};
    keyUp_ = {};
}

float InputState::horizontal() const {
    if (raw.horizontal != 0) return raw.horizontal;
    float v = 0;
    // Reads the keyboard's own part, not keyHeld_: there a stick at 0.6 already holds an arrow key
    // and would give 1 instead of 0.6.
    if (keyboardHeld_[keyAt(input::Key::Left)] || keyboardHeld_[keyAt(input::Key::A)]) v -= 1;
    if (keyboardHeld_[keyAt(input::Key::Right)] || keyboardHeld_[keyAt(input::Key::D)]) v += 1;
    return v != 0 ? v : padX(pad_);
}

float InputState::vertical() const {
    float v = 0;
    if (keyboardHeld_[keyAt(input::Key::Down)] || keyboardHeld_[keyAt(input::Key::S)]) v -= 1;
    if (keyboardHeld_[keyAt(input::Key::Up)] || keyboardHeld_[keyAt(input::Key::W)]) v += 1;
    return v != 0 ? v : padY(pad_);
}

Vec2 InputState::padStick(input::PadStick stick) const {
    if (stick == input::PadStick::Right) return {deadZoned(pad_.rightX), deadZoned(pad_.rightY)};
    return {padX(pad_), padY(pad_)};
}

float InputState::gas() const {
    if (keyboardHeld_[keyAt(input::Key::Up)] || keyboardHeld_[keyAt(input::Key::W)]) return 1;
    if (padY(pad_) >= kPadKeyThreshold) return 1;
    return std::clamp(pad_.gas, 0.0f, 1.0f);
}

float InputState::brake() const {
    if (keyboardHeld_[keyAt(input::Key::Down)] || keyboardHeld_[keyAt(input::Key::S)]) return 1;
    if (padY(pad_) <= -kPadKeyThreshold) return 1;
    return std::clamp(pad_.brake, 0.0f, 1.0f);
}

}  // namespace swim::engine
