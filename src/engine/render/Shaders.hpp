#pragma once
// The renderer's three GL programs: lit shapes, textured quads and plain-colour quads, with the
// places of their uniforms. Needs a current GL context from build to destruction.
#include <string>

namespace swim::engine::render {

struct Programs {
    unsigned lit = 0, quad = 0, plain = 0;
    int litMvp = -1, litNormal = -1, litColor = -1, litToLight = -1, litAmbient = -1, litPartPoses = -1;
    int quadMvp = -1, quadTexture = -1, plainMvp = -1;

    Programs() = default;
    ~Programs();
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;

    // Compiles and links all three and sets the light; `error` says why when it fails.
    bool build(std::string& error);
    // Sets the first `count` part poses of the lit program (in use) back to no move.
    void resetPartPoses(int count);
};

}  // namespace swim::engine::render
