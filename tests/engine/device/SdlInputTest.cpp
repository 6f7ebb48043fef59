// SDL events, made by hand, through the input mapping into the raw input and the frame's
// snapshot, as the scripts see it.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>

#include "engine/device/SdlInput.hpp"

namespace swim::engine::sdl {
namespace {

using input::Key;
using input::TouchPhase;

// Positions are fractions of the window with y downwards, as SDL reports fingers. The default
// device is an ordinary touch screen, not SDL's id for touches made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Positions are in window points with y downwards. Passing SDL_TOUCH_MOUSEID as which marks the
// event as SDL's mouse copy of a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Sets the scancode only, which is the physical key, so the tests do not depend on a keyboard
// layout.
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The mapping feeding a frame snapshot, the way the window runner drives them.
struct Input {
    InputMapper mapper;
    InputState state;
    // Window and drawable have the same size here, so one point is one pixel unless a test calls
    // setSizes again.
    explicit Input(bool mouseIsTouch = true) : mapper(mouseIsTouch) { mapper.setSizes(800, 480, 800, 480); }
    // One frame: its events, then the snapshot the scripts see.
    void frame(std::initializer_list<SDL_Event> events) {
        // The order matters: beginFrame comes before the frame's events, and snapshot after them,
        // since the state is read from the snapshot.
        mapper.beginFrame(state.raw);
        for (const auto& e : events) mapper.handle(e, state.raw);
        state.snapshot();
    }
    // Gives null when no touch has this id. The pointer goes into the current snapshot, so use it
    // before the next frame.
    const input::Touch* touch(int id) const {
        for (const auto& t : state.touches())
            if (t.id == id) return &t;
        return nullptr;
    }
};

TEST(SdlInput, FingersAreTouchesWithPhasesInPixelsFromTheBottomLeft) {
    Input in(false);
    // A quarter of 800 is x = 200. SDL measures y from the top, so 0.25 becomes 0.75 * 480 = 360
    // from the bottom. SDL's finger id 77 becomes touch id 0.
    in.frame({finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f)});
    ASSERT_EQ(in.state.touches().size(), 1u);
    EXPECT_EQ(in.state.touches()[0].id, 0);
    EXPECT_EQ(in.state.touches()[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(in.state.touches()[0].position.x, 200);
    EXPECT_FLOAT_EQ(in.state.touches()[0].position.y, 360);
    // The first finger is the pointer too, as on a phone.
    EXPECT_TRUE(in.state.buttonDown(0));
    EXPECT_FLOAT_EQ(in.state.pointer().y, 360);

    in.frame({finger(SDL_FINGERDOWN, 78, 1.0f, 1.0f)});  // a second finger, bottom-right
    ASSERT_NE(in.touch(1), nullptr);
    EXPECT_EQ(in.touch(1)->phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(in.touch(1)->position.x, 800);
    EXPECT_FLOAT_EQ(in.touch(1)->position.y, 0);
    // A finger with no event in this frame stays in the list as Stationary.
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Stationary);

    in.frame({finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f)});
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.touch(0)->position.x, 400);
    EXPECT_FLOAT_EQ(in.state.pointer().x, 400);
    EXPECT_EQ(in.touch(1)->phase, TouchPhase::Stationary);

    in.frame({finger(SDL_FINGERUP, 77, 0.5f, 0.5f)});
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
    EXPECT_TRUE(in.state.buttonUp(0));
    // A new SDL finger gets the lowest free id, 0, while finger 78 keeps id 1.
    in.frame({finger(SDL_FINGERDOWN, 79, 0.1f, 0.1f)});  // the freed id is taken again
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(1)->phase, TouchPhase::Stationary);
    EXPECT_FALSE(in.state.buttonDown(0)) << "only the first finger of a gesture is the pointer";
}

TEST(SdlInput, ATapWithinOneFrameIsSeenDownThenUp) {
    Input in(false);
    // Both events arrive in one frame. If they were applied together the scripts would never see
    // the press, so the release is kept for the next frame.
    in.frame({finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), finger(SDL_FINGERUP, 5, 0.5f, 0.5f)});
    ASSERT_NE(in.touch(0), nullptr);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
    EXPECT_TRUE(in.state.buttonDown(0));
    // No new events are needed: the frame itself brings out the release that was kept back.
    in.frame({});
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
    EXPECT_TRUE(in.state.buttonUp(0));
    in.frame({});
    EXPECT_TRUE(in.state.touches().empty());

    // The same for a mouse click and a key stroke.
    Input desk;
    // 49 from the top of a window 480 high is 431 from the bottom.
    desk.frame({mouseButton(SDL_MOUSEBUTTONDOWN, 741, 49), mouseButton(SDL_MOUSEBUTTONUP, 741, 49)});
    EXPECT_TRUE(desk.state.buttonDown(0));
    EXPECT_FLOAT_EQ(desk.state.pointer().x, 741);
    EXPECT_FLOAT_EQ(desk.state.pointer().y, 431);
    // The mouse release from the frame before comes out here, together with the new key press; the
    // key's own release waits one more frame.
    desk.frame({key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), key(SDL_KEYUP, SDL_SCANCODE_SPACE)});
    EXPECT_TRUE(desk.state.buttonUp(0));
    EXPECT_TRUE(desk.state.keyDown(Key::Space));
    desk.frame({});
    EXPECT_TRUE(desk.state.keyUp(Key::Space));
}

// The constructor's flag decides whether the left button also makes a touch. It is on by default
// and off for the editor, where only the pointer button is reported.
TEST(SdlInput, TheMouseIsThePointerAndTouchZeroExceptInTheEditor) {
    Input desk;  // desktop, phones
    desk.frame({mouseMotion(100, 80)});
    EXPECT_FLOAT_EQ(desk.state.pointer().x, 100);
    EXPECT_FLOAT_EQ(desk.state.pointer().y, 400);
    EXPECT_TRUE(desk.state.touches().empty()) << "moving without a button is no touch";
    desk.frame({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 80)});
    ASSERT_EQ(desk.state.touches().size(), 1u);
    EXPECT_EQ(desk.state.touches()[0].id, 0);
    EXPECT_EQ(desk.state.touches()[0].phase, TouchPhase::Began);
    desk.frame({mouseMotion(120, 80)});
    EXPECT_EQ(desk.touch(0)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(desk.touch(0)->position.x, 120);
    // The release still shows the touch for one frame, as Ended, so scripts can react to it.
    desk.frame({mouseButton(SDL_MOUSEBUTTONUP, 120, 80)});
    EXPECT_EQ(desk.touch(0)->phase, TouchPhase::Ended);
    EXPECT_TRUE(desk.state.buttonUp(0));
    // Right and middle buttons are pointer buttons 1 and 2 only.
    desk.frame({mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_MIDDLE)});
    EXPECT_TRUE(desk.state.buttonDown(1));
    EXPECT_TRUE(desk.state.buttonDown(2));
    EXPECT_TRUE(desk.state.touches().empty());

    Input editor(false);
    editor.frame({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 80)});
    EXPECT_TRUE(editor.state.buttonDown(0));
    EXPECT_TRUE(editor.state.touches().empty());
}

// SDL can send a second event for the same tap, marked by a special device id. Without filtering
// on that id, one tap would count as two touches.
TEST(SdlInput, ATapCountsOnceThoughSdlAlsoReportsItAsTheMouse) {
    Input in;
    // SDL's own copies: mouse events from a finger, and a finger from the mouse.
    in.frame({finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f),
              mouseButton(SDL_MOUSEBUTTONDOWN, 400, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
              mouseMotion(10, 10, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(in.state.touches().size(), 1u);
    EXPECT_TRUE(in.state.buttonDown(0));
    EXPECT_FLOAT_EQ(in.state.pointer().x, 400) << "the made-up mouse motion is dropped";
    in.frame({finger(SDL_FINGERUP, 9, 0.5f, 0.5f),
              mouseButton(SDL_MOUSEBUTTONUP, 400, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    in.frame({});
    EXPECT_TRUE(in.state.touches().empty());

    // The opposite direction: a real mouse press makes the touch, and the finger event marked
    // SDL_MOUSE_TOUCHID is ignored.
    in.frame({mouseButton(SDL_MOUSEBUTTONDOWN, 400, 240), finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    ASSERT_EQ(in.state.touches().size(), 1u) << "the mouse's touch, not SDL's copy of it";
}

TEST(SdlInput, MousePositionsAreScaledToTheDrawablesPixels) {
    Input in;
    // x = 100 becomes 200, and y = 60 from the top becomes (240 - 60) * 2 = 360 from the bottom.
    in.mapper.setSizes(400, 240, 800, 480);  // a high-density screen: two pixels a point
    in.frame({mouseMotion(100, 60)});
    EXPECT_FLOAT_EQ(in.state.pointer().x, 200);
    EXPECT_FLOAT_EQ(in.state.pointer().y, 360);
}

TEST(SdlInput, EscapeAndTheBackKeyAreTheBackKey) {
    Input in;
    in.frame({key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)});
    EXPECT_TRUE(in.state.keyDown(Key::Escape));
    in.frame({key(SDL_KEYUP, SDL_SCANCODE_AC_BACK)});
    EXPECT_TRUE(in.state.keyUp(Key::Escape));
    // Both held: it goes up when neither is.
    in.frame({key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)});
    // Two physical keys now hold the same logical key, so releasing one of them must not count as
    // a release.
    in.frame({key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)});
    in.frame({key(SDL_KEYUP, SDL_SCANCODE_ESCAPE)});
    EXPECT_TRUE(in.state.keyHeld(Key::Escape));
    in.frame({key(SDL_KEYUP, SDL_SCANCODE_AC_BACK)});
    EXPECT_TRUE(in.state.keyUp(Key::Escape));
}

TEST(SdlInput, ArrowsAndADSteerLettersAndSpaceAreKeys) {
    Input in;
    in.frame({key(SDL_KEYDOWN, SDL_SCANCODE_LEFT)});
    EXPECT_FLOAT_EQ(in.state.horizontal(), -1);
    // Left is still held and D steers the other way, so -1 and 1 add up to 0.
    in.frame({key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, true), key(SDL_KEYDOWN, SDL_SCANCODE_D)});
    EXPECT_FLOAT_EQ(in.state.horizontal(), 0);
    EXPECT_FALSE(in.state.keyDown(Key::Left)) << "key repeats are no new presses";
    in.frame({key(SDL_KEYUP, SDL_SCANCODE_LEFT)});
    EXPECT_FLOAT_EQ(in.state.horizontal(), 1);
    // The release and the press in the same frame belong to different keys, so both take effect at
    // once and the sign changes without a frame at 0.
    in.frame({key(SDL_KEYUP, SDL_SCANCODE_D), key(SDL_KEYDOWN, SDL_SCANCODE_A)});
    EXPECT_FLOAT_EQ(in.state.horizontal(), -1);
    in.frame({key(SDL_KEYUP, SDL_SCANCODE_A), key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT)});
    EXPECT_FLOAT_EQ(in.state.horizontal(), 1);

    // Keys that the game does not use map to -1, which the callers must not take for a Key.
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_Q), int(Key::Q));
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_Z), int(Key::Z));
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_UP), int(Key::Up));
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_DOWN), int(Key::Down));
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_SPACE), int(Key::Space));
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_F1), -1);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_1), -1);
}

TEST(SdlInput, LosingFocusLetsGoOfEverything) {
    Input in;
    // The held mouse button and the finger make one touch each, so there are two to let go of
    // besides the key.
    in.frame({key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5),
              finger(SDL_FINGERDOWN, 4, 0.2f, 0.2f)});
    in.frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(in.state.keyHeld(Key::Right));
    EXPECT_FLOAT_EQ(in.state.horizontal(), 0);
    EXPECT_FALSE(in.state.buttonHeld(0));
    // Cancelled rather than Ended, so that losing the focus is not taken for a finished tap. The
    // touches stay listed for this one frame.
    for (const auto& t : in.state.touches()) EXPECT_EQ(t.phase, TouchPhase::Cancelled) << t.id;
    EXPECT_EQ(in.state.touches().size(), 2u);
}

TEST(SdlInput, TheAccelerometerReadsInGWithGravityDown) {
    // A device at rest reports the push that holds it up, +9.80665 m/s² along the axis pointing
    // up. Dividing by that value and changing the sign gives gravity in g: -1.
    const float upright[3] = {0, 9.80665f, 0};
    Vec3 a = accelerationFromSensor(upright);
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_FLOAT_EQ(a.y, -1);
    const float flat[3] = {0, 0, 9.80665f};
    EXPECT_FLOAT_EQ(accelerationFromSensor(flat).z, -1);

    Input in;
    EXPECT_FLOAT_EQ(in.state.acceleration().y, -1) << "the default, with no sensor";
    in.mapper.setAccelerometer(7);
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    // Only the sensor chosen with setAccelerometer may change the reading, so x stays 0.
    e.sensor.which = 8;  // another sensor
    e.sensor.data[0] = 9.80665f;
    in.frame({e});
    EXPECT_FLOAT_EQ(in.state.acceleration().x, 0);
    // The same reading from the chosen sensor now counts: 9.80665 along x becomes -1.
    e.sensor.which = 7;
    in.frame({e});
    EXPECT_FLOAT_EQ(in.state.acceleration().x, -1);
}

TEST(SdlInput, ClosingTheWindowQuits) {
    Input in;
    // takeResized reports a change of size once and then clears it, so a second call in a row
    // gives false. A resize alone is no request to quit.
    in.frame({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)});
    EXPECT_TRUE(in.mapper.takeResized());
    EXPECT_FALSE(in.mapper.takeResized());
    EXPECT_FALSE(in.mapper.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    in.frame({quit});
    EXPECT_TRUE(in.mapper.quitRequested());
}

}  // namespace
}  // namespace swim::engine::sdl
#endif
