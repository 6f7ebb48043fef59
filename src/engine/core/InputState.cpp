/*
 * Turns the raw state written by an input source into one frame's stable view, deriving presses
 * and releases by comparison with the previous snapshot.
 */
#include "engine/core/InputState.hpp"

#include <algorithm>

namespace swim::engine {

void InputState::snapshot() {
    pointer_ = raw.pointer;
    for (size_t b = 0; b < held_.size(); ++b) {
        bool now = raw.buttonsHeld[b];
        // Both edges need the old held_ value, so it is overwritten last. A press and release
        // between two snapshots leaves no trace.
        down_[b] = now && !held_[b];
        up_[b] = !now && held_[b];
        held_[b] = now;
    }
    for (size_t k = 0; k < kKeys; ++k) {
        bool now = raw.keysHeld[k];
        keyDown_[k] = now && !keyHeld_[k];
        keyUp_[k] = !now && keyHeld_[k];
        keyHeld_[k] = now;
    }
    // Touches that ended last frame are gone; the rest carry on as stationary unless reported.
    std::vector<input::Touch> next;
    for (const auto& t : touches_)
        if (t.phase != input::TouchPhase::Ended && t.phase != input::TouchPhase::Cancelled)
            next.push_back({t.id, t.position, input::TouchPhase::Stationary});
    // Several events for one id collapse into the last: Began then Ended in one frame shows only
    // Ended.
    for (const auto& e : raw.touchEvents) {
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

// Held states stay, so a button kept down gives no second press at the next snapshot.
void InputState::clearFrame() {
    down_ = {};
    up_ = {};
    keyDown_ = {};
    keyUp_ = {};
}

float InputState::horizontal() const {
    if (raw.horizontal != 0) return raw.horizontal;
    float v = 0;
    if (keyHeld(input::Key::Left) || keyHeld(input::Key::A)) v -= 1;
    if (keyHeld(input::Key::Right) || keyHeld(input::Key::D)) v += 1;
    return v;
}

}  // namespace swim::engine
