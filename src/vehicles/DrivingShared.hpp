#pragma once
// What the car scripts share: screen lengths laid out for an 800 x 480 screen, and the level
// timer's pause and time-over flags, read by name (the level folder sits beside this one).
#include <string_view>

#include "platform/Describe.hpp"

namespace driving {

// A width of the 800-pixel reference screen in pixels of this screen; the same arithmetic, in
// the same order, as the shell's screen units, so the pads and the wheel sit where the menus'
// buttons would.
float unitsX(float valX);
// A height of the 480-pixel reference screen in pixels of this screen.
float unitsY(float valY);

// A class-wide boolean of another folder's script, by its "Class.field" name; looked up once.
// False while no class of that name is registered (a build without the level flow).
class ClassFlag {
public:
    explicit ClassFlag(std::string_view fullName) : name_(fullName) {}
    bool get();
    void set(bool on);

private:
    std::string_view name_;
    const swim::StaticInfo* info_ = nullptr;
    bool looked_ = false;
};

// The level's time is over or the game is paused: the player's car takes no input and the
// steering wheel is not drawn.
bool levelHeld();

}  // namespace driving
