#pragma once
// How a scene is lit and what lies around it: the sun, the light from the sky and the ground, the
// sky's colours and the distance fog. Scene files may set it in a top-level "look" block (see
// docs/architecture.md); whatever a scene leaves out keeps these defaults. Drawing only: the game
// never reads it and state dumps leave it out.
#include <optional>

#include "platform/Describe.hpp"

namespace swim::engine {

struct SceneLook {
    // Towards the sun, in the world (made unit length when read): high, a little from the left
    // and from the side the cameras mostly look from.
    Vec3 toSun = Vec3{-0.35f, 0.8f, -0.5f}.normalized();
    Color sunColor{1, 1, 1, 1};
    float sunStrength = 0.83f;
    // The light that reaches surfaces in shade: from the sky above, from the ground below. With
    // the sun, these keep the faces a camera mostly sees as bright as the flat look had them.
    Color skyLight{0.34f, 0.355f, 0.37f, 1};
    Color groundLight{0.36f, 0.35f, 0.34f, 1};
    // The sky's colour overhead and at the horizon (the fog takes the horizon's). Without either
    // the camera's plain background is the sky; with one, the other is made from the background.
    std::optional<Color> skyTop, skyHorizon;
    // Distance fog: clear up to `fogStart` from the camera, all fog from `fogEnd` on.
    float fogStart = 90.0f, fogEnd = 320.0f;
    bool shadows = true;
};

}  // namespace swim::engine
