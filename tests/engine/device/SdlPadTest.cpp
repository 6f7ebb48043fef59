// Game controllers through the input mapping: SDL's controller events, made by hand, into the
// frame's snapshot. Pads come and go at any time, several at once, and stand in for keys.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/SdlInput.hpp"

namespace swim::engine::sdl {
namespace {

using input::Key;

SDL_Event padDevice(Uint32 type, Sint32 which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}
SDL_Event plugged(Sint32 index) { return padDevice(SDL_CONTROLLERDEVICEADDED, index); }
SDL_Event unplugged(Sint32 instance) { return padDevice(SDL_CONTROLLERDEVICEREMOVED, instance); }

SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// An axis at -1..1 (triggers 0..1) in SDL's units.
SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis a, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

struct Input {
    InputMapper mapper;
    InputState state;
    void frame(std::initializer_list<SDL_Event> events) {
        mapper.beginFrame(state.raw);
        for (const auto& e : events) mapper.handle(e, state.raw);
        state.snapshot();
    }
};

TEST(SdlPad, SeveralPadsPlayAsOneAndEachCanBePulledOutMidPush) {
    Input in;
    in.frame({plugged(0), plugged(1)});
    EXPECT_EQ(in.state.pad().connected, 2);
    // One pad's stick forward, the other's trigger.
    in.frame({padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -1), padAxis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.8f),
              padButton(1, SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_TRUE(in.state.keyDown(Key::Up));
    EXPECT_TRUE(in.state.keyDown(Key::Down));
    EXPECT_TRUE(in.state.padHeld(PadButton::A));
    EXPECT_NEAR(in.state.brake(), 0.8f, 1e-3);
    // Pad 1 is pulled out holding its trigger and A: they are let go, pad 0 still pushes.
    in.frame({unplugged(1)});
    EXPECT_EQ(in.state.pad().connected, 1);
    EXPECT_TRUE(in.state.keyUp(Key::Down));
    EXPECT_FALSE(in.state.padHeld(PadButton::A));
    EXPECT_TRUE(in.state.keyHeld(Key::Up));
    EXPECT_EQ(in.state.brake(), 0.0f);
    // The last one goes too: nothing is held, and the keyboard still works.
    in.frame({unplugged(0)});
    EXPECT_EQ(in.state.pad().connected, 0);
    EXPECT_TRUE(in.state.keyUp(Key::Up));
    EXPECT_EQ(in.state.vertical(), 0.0f);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_UP;
    in.frame({k});
    EXPECT_TRUE(in.state.keyDown(Key::Up));
    // Plugged in again later, it plays again.
    in.frame({plugged(0), padButton(0, SDL_CONTROLLER_BUTTON_B, true)});
    EXPECT_TRUE(in.state.keyDown(Key::Escape));
}

TEST(SdlPad, AButtonPressedAndLetGoWithinOneFrameIsSeen) {
    Input in;
    in.frame({plugged(3)});
    in.frame({padButton(3, SDL_CONTROLLER_BUTTON_START, true), padButton(3, SDL_CONTROLLER_BUTTON_START, false)});
    EXPECT_TRUE(in.state.padHeld(PadButton::Start));
    in.frame({});
    EXPECT_FALSE(in.state.padHeld(PadButton::Start));
}

TEST(SdlPad, TheStickIsAnAmountAndPastHalfWayTheArrowKey) {
    struct Case {
        float x, y;  // SDL's stick: y down
        bool left, right, up, down;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {0.1f, -0.1f, false, false, false, false, 0, 0},  // resting, in the dead zone
        {0.3f, 0, false, false, false, false, 0.3f, 0},   // a little: steers gently, no key
        {-0.7f, 0, true, false, false, false, -0.7f, 0},
        {0.7f, -0.7f, false, true, true, false, 0.7f, 0.7f},  // forward and right
        {0, 1, false, false, false, true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Input in;
        in.frame({plugged(0), padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, c.x), padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, c.y)});
        EXPECT_EQ(in.state.keyHeld(Key::Left), c.left);
        EXPECT_EQ(in.state.keyHeld(Key::Right), c.right);
        EXPECT_EQ(in.state.keyHeld(Key::Up), c.up);
        EXPECT_EQ(in.state.keyHeld(Key::Down), c.down);
        EXPECT_NEAR(in.state.horizontal(), c.horizontal, 1e-3);
        EXPECT_NEAR(in.state.vertical(), c.vertical, 1e-3);
    }
}

TEST(SdlPad, TriggersAreGasAndBrakeByTheAmountAndPastAThresholdTheKeys) {
    Input in;
    in.frame({plugged(0), padAxis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2f)});
    EXPECT_NEAR(in.state.gas(), 0.2f, 1e-3);
    EXPECT_FALSE(in.state.keyHeld(Key::Up));
    in.frame({padAxis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f)});
    EXPECT_NEAR(in.state.gas(), 0.6f, 1e-3);
    EXPECT_TRUE(in.state.keyDown(Key::Up));
    // The d-pad is pushed all the way; the right stick holds W, A, S, D (the helicopter's climb).
    in.frame({padButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), padAxis(0, SDL_CONTROLLER_AXIS_RIGHTY, -0.9f),
              padButton(0, SDL_CONTROLLER_BUTTON_X, true)});
    EXPECT_EQ(in.state.horizontal(), -1.0f);
    EXPECT_TRUE(in.state.keyHeld(Key::Left));
    EXPECT_TRUE(in.state.keyHeld(Key::W));
    EXPECT_TRUE(in.state.keyDown(Key::Space));
}

TEST(SdlPad, PadsAreOpenedAndClosedThroughTheHooksAndToldOfOnce) {
    Input in;
    std::vector<int> opened;
    std::vector<SDL_JoystickID> closed;
    in.mapper.setPadHooks(
        [&](int index) {
            opened.push_back(index);
            return index == 5 ? -1 : 100 + index % 2;  // index 5 cannot be opened
        },
        [&](SDL_JoystickID id) { closed.push_back(id); });
    in.frame({plugged(0), plugged(2), plugged(5)});  // 0 and 2 are the same pad, told of twice
    EXPECT_EQ(opened, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(in.mapper.pads(), std::vector<SDL_JoystickID>{100});
    EXPECT_TRUE(closed.empty());
    // Events of pads the game never opened change nothing.
    in.frame({padButton(0, SDL_CONTROLLER_BUTTON_B, true), unplugged(7)});
    EXPECT_FALSE(in.state.keyHeld(Key::Escape));
    EXPECT_TRUE(closed.empty());
    in.frame({padButton(100, SDL_CONTROLLER_BUTTON_B, true)});
    EXPECT_TRUE(in.state.keyHeld(Key::Escape));
    in.frame({unplugged(100)});
    EXPECT_EQ(closed, std::vector<SDL_JoystickID>{100});
    EXPECT_TRUE(in.mapper.pads().empty());
    EXPECT_TRUE(in.state.keyUp(Key::Escape));
}

TEST(SdlPad, LosingTheWindowsFocusLetsGoOfWhatThePadsHold) {
    Input in;
    in.frame({plugged(0), padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 1), padButton(0, SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_TRUE(in.state.keyHeld(Key::Right));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.frame({focus});
    EXPECT_TRUE(in.state.keyUp(Key::Right));
    EXPECT_FALSE(in.state.padHeld(PadButton::A));
    EXPECT_EQ(in.state.pad().connected, 1) << "still plugged in";
}

// With no pad plugged in the mapping leaves the pad's state alone: an input script plays one in
// the window.
TEST(SdlPad, WithoutAPadTheScriptsPadIsLeftAlone) {
    Input in;
    in.state.raw.pad.connected = 1;
    in.state.raw.pad.gas = 0.5f;
    in.frame({});
    in.frame({});
    EXPECT_NEAR(in.state.gas(), 0.5f, 1e-6);
}

}  // namespace
}  // namespace swim::engine::sdl
#endif
