#pragma once
// A model of the shape library drawn on its object: a person, a swimmer, a car body, a wheel, a
// helicopter. Its moving parts (a walker's arms and legs, a rotor, an excavator's arm) follow the
// child objects the game already moves, or a motion of their own from the object's clip; the
// drawing works out their poses each frame and keeps them here. Only for drawing: state dumps
// leave the whole component out, and nothing the game does reads it.
#include <array>
#include <string>

#include "platform/Describe.hpp"
#include "platform/Math.hpp"

namespace swim {

class Figure : public Component {
public:
    std::string model;                  // the shape library's name: "person", "car", "wheel", ...
    Vec3 size{1, 1, 1};                 // scales the model in the object's space (negative x mirrors it)
    // Where the model's origin sits in the object's space: a model built about its cabin or deck
    // stands on an object whose origin is on the ground (the parked helicopter, a showcase).
    Vec3 offset{0, 0, 0};
    // What tints the model's painted parts: the colour of the plain shape on the object at
    // colorFrom (a child's path), or on the figure's own object when that is empty; `color`
    // where there is no such shape.
    Color color{1, 1, 1, 1};
    std::string colorFrom;
    static void describe(ClassBuilder<Figure>& c);

    // Filled by the drawing each frame: the parts' moves in the model's own space.
    std::array<Mat4, 8> partPoses{};
    int partPoseCount = 0;
};

}  // namespace swim
