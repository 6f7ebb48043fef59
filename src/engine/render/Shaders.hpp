#pragma once
// The renderer's GL programs: lit shapes, textured quads, plain-colour quads, the sun's shadow
// map and the sky, with the places of their uniforms. Needs a current GL context from build to destruction.
#include <string>

namespace swim::engine::render {

// Texture units of the lit program: the made surfaces and the sun's shadow map (the UI's
// pictures use unit 0).
constexpr int kSurfaceUnit = 1, kShadowUnit = 2;

struct Programs {
    unsigned lit = 0, quad = 0, plain = 0, shadow = 0, sky = 0;
    int litViewProjection = -1, litModel = -1, litNormal = -1, litColor = -1, litPartPoses = -1;
    int litShadowMatrix = -1, litShadowOffset = -1, litScale = -1, litSurfTop = -1, litSurfSide = -1;
    int litShadowOn = -1, litShadowTexel = -1, litToSun = -1, litSunLight = -1, litSkyLight = -1;
    int litGroundLight = -1, litSkyTop = -1, litSkyHorizon = -1, litEye = -1, litFog = -1, litTime = -1;
    int shadowLightModel = -1, shadowPartPoses = -1;
    int skyInverse = -1, skyTop = -1, skyHorizon = -1;
    int quadMvp = -1, quadTexture = -1, plainMvp = -1;

    Programs() = default;
    ~Programs();
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;

    // Compiles and links the lit, quad, plain, shadow and sky programs; `error` says why when it
    // fails. `lightLook`: the lit program that works its light out at the shapes' corners.
    bool build(std::string& error, bool lightLook);
};

}  // namespace swim::engine::render
