#pragma once
// The input state of the current frame. Screen positions are in pixels with the origin at the
// bottom-left corner of the screen, y up.
#include <string_view>

#include "platform/Math.hpp"

namespace swim::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 position{};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, Left, Right, Up, Down, Space, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Count };

Vec2 pointerPosition();
bool pointerWentDown(int button = 0);  // in this frame
bool pointerHeld(int button = 0);
bool pointerWentUp(int button = 0);    // in this frame

int touchCount();
Touch touch(int index);

bool keyWentDown(Key k);
bool keyHeld(Key k);
bool keyWentUp(Key k);
// The back key of a phone, Escape on a keyboard.
inline bool backKeyWentUp() { return keyWentUp(Key::Escape); }

// "horizontal": -1..1 from the arrow keys, A/D, the input script or a game controller's left
// stick or d-pad. "vertical": -1..1 from Up/W and Down/S or the stick. "gas" and "brake": 0..1,
// 1 for a held Up/W or Down/S key, else the amount a controller's right or left trigger is
// pulled. A controller's stick, d-pad and triggers hold the arrow keys too (past half way), and
// its B button the back key, so levels that read keys play with a controller as they are.
float axis(std::string_view name);
// A game controller's left stick, or its d-pad pushed all the way (or its right stick): -1..1
// each, y forward; zero in the stick's dead zone and without a controller. On-screen joysticks
// follow it by the amount.
enum class PadStick { Left, Right };
Vec2 padStick(PadStick stick = PadStick::Left);
Vec3 acceleration();

}  // namespace swim::input
