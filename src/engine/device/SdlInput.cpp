/*
 * Turns SDL events into changes on a RawInput that the caller owns and passes in again each frame.
 * beginFrame must run before a frame's events, because it carries out the releases that the last
 * frame held back; then handle sorts each event to the key, button, touch or pad helpers. Those
 * helpers share per-frame flags for what was pressed, begun or ended since beginFrame, and a
 * release looks at them to decide whether to act at once or wait. Pad state is kept per controller
 * and folded into the one raw.pad after each change. setSizes has to follow the window's size,
 * since mouse and finger positions are scaled by it.
 */
#include "engine/device/SdlInput.hpp"

#include <algorithm>

namespace swim::engine::sdl {

namespace {
// In m/s²: dividing a sensor reading by it gives g.
constexpr float kStandardGravity = 9.80665f;
}  // namespace

// Scancodes are the keys' places on the keyboard, whatever its layout: A and D steer on any.
int keyForScancode(SDL_Scancode code) {
    using input::Key;
    // The offset works because SDL numbers the letter scancodes without gaps, and it needs Key to
    // list its letters in the same unbroken order. D is 3 after A, so it gives Key::A + 3.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<int>(Key::A) + (code - SDL_SCANCODE_A);
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return static_cast<int>(Key::Escape);
        case SDL_SCANCODE_LEFT:
            return static_cast<int>(Key::Left);
        case SDL_SCANCODE_RIGHT:
            return static_cast<int>(Key::Right);
        case SDL_SCANCODE_UP:
            return static_cast<int>(Key::Up);
        case SDL_SCANCODE_DOWN:
            return static_cast<int>(Key::Down);
        case SDL_SCANCODE_SPACE:
            return static_cast<int>(Key::Space);
        default:
            return -1;
    }
}

// The result is used as an index into PadState::held, so callers must drop -1 before the cast to
// size_t.
int padButtonFor(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(PadButton::A);
        case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(PadButton::B);
        case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(PadButton::Start);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(PadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(PadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(PadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(PadButton::DpadRight);
        case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(PadButton::X);
        default: return -1;
    }
}

// The sign flips because the sensor reports the push against gravity. A reading of 4.903325 on x
// becomes -0.5, half a g the other way.
Vec3 accelerationFromSensor(const float data[3]) {
    return {-data[0] / kStandardGravity, -data[1] / kStandardGravity, -data[2] / kStandardGravity};
}

// Sizes are raised to at least 1, because mousePixels divides by the window's size and a zero
// there would give no usable position.
void InputMapper::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowW_ = static_cast<float>(std::max(1, windowWidth));
    windowH_ = static_cast<float>(std::max(1, windowHeight));
    pixelW_ = static_cast<float>(std::max(1, pixelWidth));
    pixelH_ = static_cast<float>(std::max(1, pixelHeight));
}

// With an 800x480 window and a 1600x960 drawable, the mouse at (200, 120) gives x = 200 * 1600 /
// 800 = 400 and y = 960 - 120 * 960 / 480 = 720. There is no clamp, so a position outside the
// window stays outside the screen.
Vec2 InputMapper::mousePixels(int x, int y) const {
    return {static_cast<float>(x) * pixelW_ / windowW_, pixelH_ - static_cast<float>(y) * pixelH_ / windowH_};
}

// Clamped before scaling, so a finger reported slightly past an edge lands on that edge. On a
// 1600x960 drawable, (0.25, 0.25) gives (400, 720).
Vec2 InputMapper::fingerPixels(float x, float y) const {
    return {std::clamp(x, 0.0f, 1.0f) * pixelW_, (1.0f - std::clamp(y, 0.0f, 1.0f)) * pixelH_};
}

// Tries 0, 1, 2 and so on until no one uses the number: with the mouse on 0 and a finger on 1 it
// returns 2. Ids that ended since beginFrame count as used, so one id does not stand for two
// touches among the events handled in a frame. The loop ends because only finitely many ids can be
// taken.
int InputMapper::freeTouchId() const {
    for (int id = 0;; ++id) {
        bool taken = id == mouseTouch_;
        for (const auto& [finger, t] : fingers_) taken = taken || t == id;
        for (const auto& e : touchEndsLater_) taken = taken || e.id == id;
        taken = taken || touchesEndedNow_.count(id) > 0;
        if (!taken) return id;
    }
}

void InputMapper::beginFrame(RawInput& raw) {
    for (size_t b = 0; b < buttonReleaseLater_.size(); ++b)
        if (buttonReleaseLater_[b]) raw.buttonsHeld[b] = false;
    for (size_t k = 0; k < kKeys; ++k)
        if (keyReleaseLater_[k]) raw.keysHeld[k] = false;
    // This class only appends to raw.touchEvents, so the caller has to empty the last frame's
    // events before calling beginFrame, or these ends would be lost with them.
    for (const auto& e : touchEndsLater_) raw.touchEvents.push_back(e);
    buttonPressedNow_ = {};
    buttonReleaseLater_ = {};
    keyPressedNow_ = {};
    keyReleaseLater_ = {};
    touchEndsLater_.clear();
    touchesBegunNow_.clear();
    touchesEndedNow_.clear();
    // Must be cleared before the merge below: mergePads keeps a button held while its flag is set,
    // and this is where a quick press from the last frame gets let go.
    padPressedNow_ = {};
    mergePads(raw);
}

std::vector<SDL_JoystickID> InputMapper::pads() const {
    std::vector<SDL_JoystickID> ids;
    for (const auto& [id, pad] : pads_) ids.push_back(id);
    return ids;
}

void InputMapper::mergePads(RawInput& raw) {
    // With no pad plugged in, now or since the last merge, the pad's state is left as it is: an
    // input script may be playing a pad in the window.
    if (pads_.empty() && !padsMerged_) return;
    padsMerged_ = !pads_.empty();
    RawPad merged;
    merged.connected = static_cast<int>(pads_.size());
    // Starts below any possible push, so the first pad is taken even with its stick at rest. On a
    // tie the pad with the lower instance id stays, as the map is walked in that order.
    float furthest = -1, furthestRight = -1;
    for (const auto& [id, pad] : pads_) {
        for (size_t b = 0; b < merged.held.size(); ++b) merged.held[b] = merged.held[b] || pad.held[b];
        // The squared length is enough to compare pushes. Both axes come from the same pad, so two
        // players' sticks never mix: (0.6, 0) gives 0.36 and (0.5, 0.5) gives 0.5, so the second
        // stick wins as a whole.
        float push = pad.leftX * pad.leftX + pad.leftY * pad.leftY;
        if (push > furthest) {
            furthest = push;
            merged.leftX = pad.leftX;
            merged.leftY = pad.leftY;
        }
        float pushRight = pad.rightX * pad.rightX + pad.rightY * pad.rightY;
        if (pushRight > furthestRight) {
            furthestRight = pushRight;
            merged.rightX = pad.rightX;
            merged.rightY = pad.rightY;
        }
        merged.gas = std::max(merged.gas, pad.gas);
        merged.brake = std::max(merged.brake, pad.brake);
    }
    for (size_t b = 0; b < merged.held.size(); ++b) {
        // raw.pad still holds the previous merge here, so this finds buttons that have just gone
        // down. It must be read before raw.pad is overwritten below.
        if (merged.held[b] && !raw.pad.held[b]) padPressedNow_[b] = true;
        // Pressed and let go in this frame: held until the next, so the press is seen.
        if (!merged.held[b] && padPressedNow_[b]) merged.held[b] = true;
    }
    raw.pad = merged;
}

// Merges after each event that changes something, not once a frame. A press and release between
// two merges would otherwise cancel out in held before mergePads could notice the press.
void InputMapper::padEvent(const SDL_Event& e, RawInput& raw) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // For this event SDL puts a device index in which; the other controller events carry the
        // instance id, the key of pads_.
        SDL_JoystickID id = openPad_ ? openPad_(e.cdevice.which) : static_cast<SDL_JoystickID>(e.cdevice.which);
        if (id < 0) return;
        // SDL may tell of a pad twice (at the start and when it is plugged in): it stays one pad.
        if (pads_.count(id)) return;
        pads_[id] = {};
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        auto it = pads_.find(e.cdevice.which);
        if (it == pads_.end()) return;
        pads_.erase(it);
        if (closePad_) closePad_(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) {
        auto it = pads_.find(e.cbutton.which);
        int b = padButtonFor(e.cbutton.button);
        if (it == pads_.end() || b < 0) return;
        it->second.held[static_cast<size_t>(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
    } else if (e.type == SDL_CONTROLLERAXISMOTION) {
        auto it = pads_.find(e.caxis.which);
        if (it == pads_.end()) return;
        // SDL's axis runs from -32768 to 32767, so the lowest value divides to slightly under -1
        // and the clamp brings it back.
        float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        PadState& pad = it->second;
        switch (e.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX: pad.leftX = v; break;
            case SDL_CONTROLLER_AXIS_LEFTY: pad.leftY = -v; break;  // SDL's y is down; the game's up
            case SDL_CONTROLLER_AXIS_RIGHTX: pad.rightX = v; break;
            case SDL_CONTROLLER_AXIS_RIGHTY: pad.rightY = -v; break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.gas = std::max(0.0f, v); break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.brake = std::max(0.0f, v); break;
            default: return;
        }
    } else {
        return;
    }
    mergePads(raw);
}

// Clearing the pending release matters for press, release, press within one frame: the button is
// down at the end and must not be let go by the next beginFrame.
void InputMapper::press(RawInput& raw, int button, Vec2 at) {
    size_t b = static_cast<size_t>(button);
    raw.pointer = at;
    raw.buttonsHeld[b] = true;
    buttonPressedNow_[b] = true;
    buttonReleaseLater_[b] = false;
}

// A button pressed and released in frame 5 stays held in raw until beginFrame of frame 6; one
// pressed in frame 5 and released in frame 7 is let go at once.
void InputMapper::release(RawInput& raw, int button) {
    size_t b = static_cast<size_t>(button);
    if (buttonPressedNow_[b])
        buttonReleaseLater_[b] = true;
    else
        raw.buttonsHeld[b] = false;
}

void InputMapper::touchBegan(RawInput& raw, int id, Vec2 at) {
    raw.touchEvents.push_back({id, at, input::TouchPhase::Began});
    touchesBegunNow_.insert(id);
}

// The id is marked as ended even when its end event is sent straight away, so freeTouchId passes
// over it for the rest of the frame. If the touch also began in this frame, the event waits for
// beginFrame.
void InputMapper::touchEnded(RawInput& raw, int id, Vec2 at) {
    RawTouch end{id, at, input::TouchPhase::Ended};
    touchesEndedNow_.insert(id);
    if (touchesBegunNow_.count(id))
        touchEndsLater_.push_back(end);
    else
        raw.touchEvents.push_back(end);
}

void InputMapper::keyChange(RawInput& raw, SDL_Scancode code, bool down) {
    int key = keyForScancode(code);
    if (key < 0) return;
    size_t k = static_cast<size_t>(key);
    if (down) {
        scancodesHeld_.insert(code);
        raw.keysHeld[k] = true;
        keyPressedNow_[k] = true;
        keyReleaseLater_[k] = false;
        return;
    }
    // Erased before the loop, or the released scancode would match itself and the key would never
    // come up.
    scancodesHeld_.erase(code);
    // Escape and the back key are one key: it is up when neither is held.
    for (SDL_Scancode other : scancodesHeld_)
        if (keyForScancode(other) == key) return;
    // Same delay as in release: a stroke that began in this frame stays visible until the next
    // beginFrame.
    if (keyPressedNow_[k])
        keyReleaseLater_[k] = true;
    else
        raw.keysHeld[k] = false;
}

void InputMapper::letGoOfEverything(RawInput& raw) {
    raw.buttonsHeld = {};
    raw.keysHeld = {};
    buttonReleaseLater_ = {};
    keyReleaseLater_ = {};
    scancodesHeld_.clear();
    // Touches held back for their end are cancelled now instead.
    for (const auto& e : touchEndsLater_) raw.touchEvents.push_back({e.id, e.position, input::TouchPhase::Cancelled});
    touchEndsLater_.clear();
    // There is no event position to use here, so the cancelled touches report the last pointer
    // position.
    if (mouseTouch_ >= 0) raw.touchEvents.push_back({mouseTouch_, raw.pointer, input::TouchPhase::Cancelled});
    for (const auto& [finger, id] : fingers_)
        raw.touchEvents.push_back({id, raw.pointer, input::TouchPhase::Cancelled});
    mouseTouch_ = -1;
    // Once forgotten, these fingers' later motion and up events find no entry and are dropped, so
    // no Ended follows a Cancelled.
    fingers_.clear();
    fingerIsPointer_ = false;
    // The pads stay plugged in; what they held is let go until they report again.
    for (auto& [id, pad] : pads_) pad = {};
    // Cleared before merging, because mergePads would otherwise keep a button pressed in this
    // frame held.
    padPressedNow_ = {};
    mergePads(raw);
}

void InputMapper::handle(const SDL_Event& e, RawInput& raw) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            // Stays set until takeResized reads it, so several size changes between two reads
            // count as one.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) letGoOfEverything(raw);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A repeat would mark the key as newly pressed and make a release in the same frame
            // wait needlessly.
            if (e.key.repeat) return;
            keyChange(raw, e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            return;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Vec2 at = mousePixels(e.motion.x, e.motion.y);
            raw.pointer = at;
            if (mouseTouch_ >= 0) raw.touchEvents.push_back({mouseTouch_, at, input::TouchPhase::Moved});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            // Other mouse buttons stop here, as the button flags have room for three and press
            // would turn -1 into a huge index.
            if (button < 0) return;
            Vec2 at = mousePixels(e.button.x, e.button.y);
            raw.pointer = at;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down) {
                press(raw, button, at);
                if (button == 0 && mouseIsTouch_ && mouseTouch_ < 0) {
                    mouseTouch_ = freeTouchId();
                    touchBegan(raw, mouseTouch_, at);
                }
            } else {
                release(raw, button);
                if (button == 0 && mouseTouch_ >= 0) {
                    touchEnded(raw, mouseTouch_, at);
                    mouseTouch_ = -1;
                }
            }
            return;
        }
        case SDL_FINGERDOWN: {
            // A second down for a finger already tracked is ignored; it would replace the stored
            // id, and the first touch would never end.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingers_.count(e.tfinger.fingerId)) return;
            Vec2 at = fingerPixels(e.tfinger.x, e.tfinger.y);
            int id = freeTouchId();
            fingers_[e.tfinger.fingerId] = id;
            touchBegan(raw, id, at);
            // A gesture's first finger is the pointer; fingers that join it are touches only.
            if (fingers_.size() == 1 && mouseTouch_ < 0 && !raw.buttonsHeld[0]) {
                // The finger is already in fingers_, so a size of 1 means it is alone. If it lifts
                // while others stay down, none of them takes over as the pointer.
                fingerIsPointer_ = true;
                pointerFinger_ = e.tfinger.fingerId;
                press(raw, 0, at);
            }
            return;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == fingers_.end()) return;
            Vec2 at = fingerPixels(e.tfinger.x, e.tfinger.y);
            raw.touchEvents.push_back({it->second, at, input::TouchPhase::Moved});
            if (fingerIsPointer_ && pointerFinger_ == e.tfinger.fingerId) raw.pointer = at;
            return;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == fingers_.end()) return;
            Vec2 at = fingerPixels(e.tfinger.x, e.tfinger.y);
            int id = it->second;
            // The id was copied first because erasing invalidates the iterator; touchEnded then
            // keeps the id reserved for this frame.
            fingers_.erase(it);
            touchEnded(raw, id, at);
            if (fingerIsPointer_ && pointerFinger_ == e.tfinger.fingerId) {
                fingerIsPointer_ = false;
                raw.pointer = at;
                release(raw, 0);
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            padEvent(e, raw);
            return;
        case SDL_SENSORUPDATE:
            // Readings from other sensors are ignored. Each accepted one overwrites the last, so
            // the frame sees the newest.
            if (accelerometer_ >= 0 && e.sensor.which == accelerometer_)
                raw.acceleration = accelerationFromSensor(e.sensor.data);
            return;
        default:
            return;
    }
}

}  // namespace swim::engine::sdl
