#pragma once
// Cameras: perspective or orthographic, looking along their object's +z axis.
#include "platform/Describe.hpp"
#include "platform/Math.hpp"

namespace swim {

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthoHalfHeight = 5.0f;  // half the view height in world units
    float depth = 0;                // drawing order: higher draws later, on top
    Color background{0.2f, 0.35f, 0.55f, 1};
    bool clearDepthOnly = false;
    // The narrowest screen shape (width over height) whose whole width the view keeps: on a
    // narrower screen the view grows taller instead of losing its sides. 0: the height is kept.
    float minAspect = 0;

    static void describe(ClassBuilder<Camera>& c);

    // Screen positions in pixels, origin bottom-left; z of a screen point is the distance in front.
    Ray rayThroughScreenPoint(Vec2 screen) const;
    Vec3 screenPointOf(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    // The enabled camera on the first live object tagged "MainCamera", or null.
    static Camera* main();
};

}  // namespace swim
