#pragma once
// The least a car controller needs to load (a scene refuses a car with holes in what it drives):
// a body, four wheels, the three pads and the HUD camera they are pressed through. For tests of
// other scripts that only switch a car on and off or send it messages.
#include <string>

namespace swim::test_support {

// The components of a car at the root object `name`, as JSON array elements (after the caller's
// own components), and its children; `extraCarFields` goes into the CarController.
struct StandInCar {
    std::string components;
    std::string children;
};

inline StandInCar standInCar(const std::string& name, const std::string& extraCarFields = "") {
    const std::string p = name + "/";
    StandInCar c;
    c.components = R"({"type": "CarController", "wheels": [")" + p + "W0\", \"" + p + "W1\", \"" + p + "W2\", \"" + p +
                   R"(W3"], "GasPad": ")" + p + R"(Hud/Gas", "BreakPad": ")" + p + R"(Hud/Brake", "GearPad": ")" + p +
                   R"(Hud/Gear", "hcamera": ")" + p + "Hud\"" + extraCarFields + "}";
    c.children = R"({"name": "W0", "position": [-1, 0, 1], "components": [{"type": "CarWheel"}]},
      {"name": "W1", "position": [1, 0, 1], "components": [{"type": "CarWheel"}]},
      {"name": "W2", "position": [-1, 0, -1], "components": [{"type": "CarWheel"}]},
      {"name": "W3", "position": [1, 0, -1], "components": [{"type": "CarWheel"}]},
      {"name": "Hud", "components": [{"type": "Camera", "enabled": false}],
       "children": [{"name": "Gas"}, {"name": "Brake"}, {"name": "Gear"}]})";
    return c;
}

}  // namespace swim::test_support
