#pragma once
// SDL events into the runtime's raw input, as a plain mapping that tests can feed by hand.
//
// - The mouse is the pointer (left, right, middle button = 0, 1, 2). Unless told otherwise (the
//   editor platform) its left button is also a touch, so a desktop player can play the levels
//   that steer by touch with the mouse. Mouse events that SDL makes up from touches
//   (which == SDL_TOUCH_MOUSEID) and fingers it makes up from the mouse
//   (touchId == SDL_MOUSE_TOUCHID) are dropped: each tap counts once.
// - Fingers are touches with phases; the first finger down is also the pointer, as on a phone.
//   Touch ids are the smallest free numbers, from 0. Fingers that join a gesture are touches only.
// - Positions become screen pixels with the origin at the bottom-left: mouse positions are
//   scaled from window coordinates to the drawable's pixels, finger positions (0..1 of the
//   window) multiplied by them.
// - Escape and the phone's back key (SDL_SCANCODE_AC_BACK) are the back key (Key::Escape); the
//   arrows, space and the letters a..z are keys; the horizontal axis comes from the held arrows
//   and A/D (InputState derives it).
// - A press and its release within one frame are both seen: the release waits for the next
//   frame, so quick clicks, taps and key strokes are never lost.
// - The accelerometer, when the device layer opened one, sets the acceleration in g.
// - Game controllers come and go at any time (SDL's controller-added and -removed events); any
//   number may be plugged in and the game sees them as one (RawPad): a button is held while any
//   pad holds it, each stick is the one pushed furthest, each trigger the one pulled furthest.
//   A pad's button pressed and released within one frame is seen too. Unplugging a pad lets go
//   of everything it held.
// - Losing the window's focus lets go of every key, button, touch and pad input.
#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/InputState.hpp"

namespace swim::engine::sdl {

// The game's key for a scancode, or -1 when the game has none.
int keyForScancode(SDL_Scancode code);

// The game's pad button for an SDL controller button, or -1 when the game uses none.
int padButtonFor(int sdlButton);

// An SDL accelerometer reading (m/s², with the reaction to gravity, in the device's natural
// axes: x to the right, y to the top of the screen, z out of it) in the game's units: g = 1 and
// pointing with gravity, so a device held upright reads (0, -1, 0) and one lying face up on a
// table (0, 0, -1).
Vec3 accelerationFromSensor(const float data[3]);

class InputMapper {
public:
    explicit InputMapper(bool mouseIsTouch = true) : mouseIsTouch_(mouseIsTouch) {}

    // The window's size in SDL window coordinates and the screen's in pixels (the drawable).
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // The SDL sensor instance whose readings are the accelerometer; -1 for none.
    void setAccelerometer(SDL_SensorID id) { accelerometer_ = id; }
    // How a controller that was plugged in is opened (device index -> instance id, or -1 when it
    // cannot be) and closed again. Without them the device index stands for the instance id,
    // which is what tests that make the events by hand use.
    using PadOpener = std::function<SDL_JoystickID(int deviceIndex)>;
    using PadCloser = std::function<void(SDL_JoystickID instance)>;
    void setPadHooks(PadOpener open, PadCloser close) {
        openPad_ = std::move(open);
        closePad_ = std::move(close);
    }
    // The instance ids of the pads plugged in now.
    std::vector<SDL_JoystickID> pads() const;

    // Before a frame's events: lets go of what was pressed and released in the last frame.
    void beginFrame(RawInput& raw);
    void handle(const SDL_Event& e, RawInput& raw);

    bool quitRequested() const { return quit_; }
    // True once after the window's size changed.
    bool takeResized() {
        bool r = resized_;
        resized_ = false;
        return r;
    }

private:
    Vec2 mousePixels(int x, int y) const;
    Vec2 fingerPixels(float x, float y) const;
    int freeTouchId() const;
    void press(RawInput& raw, int button, Vec2 at);
    void release(RawInput& raw, int button);
    void keyChange(RawInput& raw, SDL_Scancode code, bool down);
    void touchBegan(RawInput& raw, int id, Vec2 at);
    void touchEnded(RawInput& raw, int id, Vec2 at);
    void letGoOfEverything(RawInput& raw);
    void padEvent(const SDL_Event& e, RawInput& raw);
    // Every pad's state as one, keeping a button pressed in this frame held until the next.
    void mergePads(RawInput& raw);

    struct PadState {
        std::array<bool, static_cast<size_t>(PadButton::Count)> held{};
        float leftX = 0, leftY = 0, rightX = 0, rightY = 0, gas = 0, brake = 0;
    };
    std::map<SDL_JoystickID, PadState> pads_;
    PadOpener openPad_;
    PadCloser closePad_;
    std::array<bool, static_cast<size_t>(PadButton::Count)> padPressedNow_{};
    bool padsMerged_ = false;  // the last merge had pads: raw.pad is ours

    bool mouseIsTouch_;
    float windowW_ = 800, windowH_ = 480, pixelW_ = 800, pixelH_ = 480;
    SDL_SensorID accelerometer_ = -1;
    bool quit_ = false, resized_ = false;

    // Pressed in this frame, and released in it too: let go in the next one.
    std::array<bool, 3> buttonPressedNow_{}, buttonReleaseLater_{};
    static constexpr size_t kKeys = static_cast<size_t>(input::Key::Count);
    std::array<bool, kKeys> keyPressedNow_{}, keyReleaseLater_{};
    std::set<SDL_Scancode> scancodesHeld_;

    int mouseTouch_ = -1;                  // the touch the left mouse button holds
    std::map<SDL_FingerID, int> fingers_;  // finger -> touch id
    SDL_FingerID pointerFinger_ = 0;       // the finger that is the pointer
    bool fingerIsPointer_ = false;
    std::set<int> touchesBegunNow_;
    std::set<int> touchesEndedNow_;         // a new touch in the same frame takes another id
    std::vector<RawTouch> touchEndsLater_;  // their ids stay taken until then
};

}  // namespace swim::engine::sdl
