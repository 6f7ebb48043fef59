#pragma once
// Scripted input for the headless runner: a text file of timed taps, touches, keys, tilts and
// joystick moves, so a play-through can be replayed frame for frame without a person.
//
// One command per line, `#` starts a comment, blank lines are fine. Each line starts with
// `at SECONDS` (unscaled time since start) or `frame N`, then the command, e.g.
//     at 1.5 tap 400 240
//     frame 90 tap-button MainMenu.Play
// Pixel positions have their origin at the top left of the screen. A game controller is played
// with pad-connect, then pad-button a / pad-axis leftx 0.8 and the like, by SDL's names: buttons
// a, b, x, start, dpup, dpdown, dpleft, dpright; axes leftx, lefty, rightx, righty (-1..1; y -1
// is the stick pushed forward, as SDL reports it) and lefttrigger, righttrigger (0..1).
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace swim::app {

// The pad buttons a script can press, in the order of the game's PadButton.
inline constexpr std::array<std::string_view, 8> kPadButtonNames{
    "a", "b", "start", "dpup", "dpdown", "dpleft", "dpright", "x"};

enum class InputKind {
    Tap,              // tap X Y: pointer and touch 0 down this frame, up the next
    Down,             // down X Y: pointer and touch 0 pressed and held
    Move,             // move X Y: the held pointer moves
    Up,               // up: the held pointer is released
    Touch,            // touch ID PHASE X Y: one touch in one phase
    TapRef,           // tap-ref TYPE.FIELD [via TYPE.FIELD]: tap the object a script field names
    TapObject,        // tap-object PATH [via PATH]: tap the object at a scene path
    TapButton,        // tap-button TYPE.OPERATION: tap the button wired to that operation
    Key,              // key NAME: pressed this frame, released the next
    KeyDown,          // key-down NAME
    KeyUp,            // key-up NAME
    Axis,             // axis horizontal VALUE
    Tilt,             // tilt X Y Z: the accelerometer reading
    Joystick,         // joystick NAME X Y: an on-screen stick held at (X, Y)
    JoystickRelease,  // joystick-release NAME
    PadConnect,       // pad-connect: a game controller is plugged in
    PadDisconnect,    // pad-disconnect: it is pulled out (everything it held is let go)
    PadButton,        // pad-button NAME: pressed this frame, released the next
    PadButtonDown,    // pad-button-down NAME
    PadButtonUp,      // pad-button-up NAME
    PadAxis,          // pad-axis NAME VALUE: a stick or trigger held at VALUE
    Dump,             // dump FILE: write a dump of the scene now
    Quit,             // quit: stop the runner
};

enum class TouchPhaseName { Began, Moved, Stationary, Ended, Cancelled };

struct InputCommand {
    int line = 0;          // 1-based line in the script, for messages while replaying
    bool byFrame = false;  // true: fires at frame `atFrame`; false: at time `atSeconds`
    double atSeconds = 0;
    long atFrame = 0;
    InputKind kind{};
    float x = 0, y = 0, z = 0;  // position, axis value (x) or tilt (x, y, z)
    int touchId = 0;
    TouchPhaseName phase{};
    std::string target;  // TYPE.FIELD, object path, TYPE.OPERATION or the dump file
    std::string via;     // the `via` part of tap-ref / tap-object, empty when absent
    std::string name;    // key name, axis name ("horizontal"), joystick name, pad button or pad axis
};

struct InputScriptResult {
    std::vector<InputCommand> commands;  // in file order
    std::string error;                   // "FILE:LINE: message", empty on success
    bool ok() const { return error.empty(); }
};

// Stops at the first bad line; `commands` then holds the lines before it.
InputScriptResult parseInputScript(std::string_view text, std::string_view fileName);

// Reads and parses the file at `path`; a missing or unreadable file is an error naming it.
InputScriptResult loadInputScript(const std::string& path);

// The command word as written in scripts, e.g. "tap-ref".
const char* inputKindName(InputKind kind);
const char* touchPhaseName(TouchPhaseName phase);

}  // namespace swim::app
