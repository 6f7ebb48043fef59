// A game controller through SDL itself: SDL's virtual controller is plugged in, pressed and
// pulled out, and the device layer opens and closes it while the input mapping turns its events
// into the frame's keys, the way the window runner wires them.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>

#include <memory>

#include "engine/device/SdlDevice.hpp"
#include "engine/device/SdlInput.hpp"

namespace swim::engine::sdl {
namespace {

using input::Key;

struct SdlPadRig {
    std::unique_ptr<DeviceExtras> extras;
    InputMapper mapper;
    InputState state;
    bool eventsStarted = false;

    SdlPadRig() {
        eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        extras = std::make_unique<DeviceExtras>();
        DeviceExtras* e = extras.get();
        mapper.setPadHooks([e](int index) { return e->openPad(index); }, [e](SDL_JoystickID id) { e->closePad(id); });
    }
    ~SdlPadRig() {
        extras.reset();
        if (eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // One frame: SDL's events, then the snapshot.
    void frame() {
        mapper.beginFrame(state.raw);
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) mapper.handle(e, state.raw);
        state.snapshot();
    }
};

TEST(SdlVirtualPad, PluggedInPressedAndPulledOutThroughSdl) {
    SdlPadRig rig;
    ASSERT_TRUE(rig.eventsStarted) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "SDL has no virtual controllers here: " << SDL_GetError();
    rig.frame();
    ASSERT_EQ(rig.state.pad().connected, 1) << "the device layer opened the pad SDL told of";
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(rig.mapper.pads().at(0));
    ASSERT_NE(joy, nullptr);

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forward
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);  // pulled all the way
    rig.frame();
    EXPECT_TRUE(rig.state.keyDown(Key::Escape));
    EXPECT_TRUE(rig.state.keyHeld(Key::Up));
    EXPECT_NEAR(rig.state.vertical(), 1.0f, 1e-3);
    EXPECT_NEAR(rig.state.gas(), 1.0f, 1e-3);
    EXPECT_EQ(rig.state.brake(), 0.0f);

    // Pulled out while held: everything is let go and the device layer closes it.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    rig.frame();
    EXPECT_EQ(rig.state.pad().connected, 0);
    EXPECT_TRUE(rig.mapper.pads().empty());
    EXPECT_TRUE(rig.state.keyUp(Key::Escape));
    EXPECT_TRUE(rig.state.keyUp(Key::Up));
    EXPECT_EQ(rig.state.gas(), 0.0f);
}

}  // namespace
}  // namespace swim::engine::sdl
#endif
