// The world's light: the scene's sun, sky and fog handed to the lit program once a frame; the
// sun's shadow map, drawn for each camera that draws the world, around what it looks at; the sky
// behind everything.
#include <chrono>

#include "engine/render/RendererImpl.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

namespace swim::engine {

using namespace render;

namespace {

// The scene's colours are picked on the screen: the light works with them in linear light
// (gamma 2, as the lit program).
Vec3 linear(const Color& c) {
    return {c.r * c.r, c.g * c.g, c.b * c.b};
}

// The sky's colours: the scene's; one it leaves out is made from the camera's background. A
// scene without either keeps the plain background (false).
bool skyColours(const SceneLook& look, const Camera& cam, Vec3& top, Vec3& horizon) {
    const Color& bg = cam.background;
    Color madeHorizon{bg.r + (1 - bg.r) * 0.35f, bg.g + (1 - bg.g) * 0.35f, bg.b + (1 - bg.b) * 0.35f, 1};
    top = linear(look.skyTop.value_or(bg));
    horizon = linear(look.skyHorizon.value_or(look.skyTop ? madeHorizon : bg));
    return look.skyTop || look.skyHorizon;
}

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool Renderer::Impl::initLight(std::string& error) {
    surfaces = uploadSurfaces();
    if (quality == DrawQuality::Light) {
        // One mipmap level a pixel and its nearest texel when the surface is seen from afar
        // (near ones are still blended): a quarter of the texel reads, where reading is the CPU's.
        glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    }
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared as it is read, with the four nearest texels blended: soft from the start.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map's framebuffer is incomplete (" + std::to_string(status) + ")";
        return false;
    }
    glGenVertexArrays(1, &emptyVertexArray);
    // The lit program's textures stay on their own units; no sampler object overrides them.
    glActiveTexture(GL_TEXTURE0 + kSurfaceUnit);
    glBindSampler(kSurfaceUnit, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindSampler(kShadowUnit, 0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void Renderer::Impl::setFrameLight() {
    useLit();
    glUniform1f(programs.litTime, static_cast<float>(std::fmod(game_time::now(), 3600.0)));
    glUniform1f(programs.litShadowTexel, 1.0f / shadowSize);
    glUniform1f(programs.litShadowOffset, 2.0f * kShadowRadius / shadowSize * 1.5f);
}

void Renderer::Impl::setWorldLight() {
    useLit();
    Vec3 sun = linear(look.sunColor) * look.sunStrength;
    Vec3 sky = linear(look.skyLight), ground = linear(look.groundLight);
    glUniform3f(programs.litToSun, look.toSun.x, look.toSun.y, look.toSun.z);
    glUniform3f(programs.litSunLight, sun.x, sun.y, sun.z);
    glUniform3f(programs.litSkyLight, sky.x, sky.y, sky.z);
    glUniform3f(programs.litGroundLight, ground.x, ground.y, ground.z);
}

void Renderer::Impl::setOverlayLight(const Camera& cam) {
    // A HUD's shapes are controls: the faces turned to the camera show their own colour, as a
    // button on the screen would, whatever the scene's sun; the other faces are shaded for depth.
    useLit();
    Vec3 toCamera = -cam.transform().forward();
    glUniform3f(programs.litToSun, toCamera.x, toCamera.y, toCamera.z);
    glUniform3f(programs.litSunLight, 0.7f, 0.7f, 0.7f);
    glUniform3f(programs.litSkyLight, 0.3f, 0.3f, 0.3f);
    glUniform3f(programs.litGroundLight, 0.3f, 0.3f, 0.3f);
}

void Renderer::Impl::drawShadowMap(const Camera& cam, Mat4& shadowMatrix) {
    double start = timingShadows ? (glFinish(), nowSeconds()) : nowSeconds();
    // The sun's view: an upright box kShadowRadius wide around a point ahead of the camera, moved
    // in whole texels so that shadow edges do not crawl as the camera moves.
    Vec3 f = -look.toSun;
    Vec3 up = std::fabs(f.y) > 0.99f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 x = cross(up, f).normalized(), y = cross(f, x);
    Vec3 centre = cam.transform().position() + cam.transform().forward() * (kShadowRadius * 0.75f);
    float texel = 2.0f * kShadowRadius / shadowSize;
    float cx = std::round(dot(x, centre) / texel) * texel, cy = std::round(dot(y, centre) / texel) * texel;
    float cz = dot(f, centre);
    Mat4 light;
    const Vec3 rows[3] = {x / kShadowRadius, y / kShadowRadius, f / kShadowDepth};
    const float offsets[3] = {-cx / kShadowRadius, -cy / kShadowRadius, -cz / kShadowDepth};
    for (int r = 0; r < 3; ++r) {
        light.at(r, 0) = rows[r].x;
        light.at(r, 1) = rows[r].y;
        light.at(r, 2) = rows[r].z;
        light.at(r, 3) = offsets[r];
    }
    Mat4 toMap;  // -1..1 to 0..1
    for (int r = 0; r < 3; ++r) {
        toMap.at(r, r) = 0.5f;
        toMap.at(r, 3) = 0.5f;
    }
    shadowMatrix = toMap * light;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only the faces turned to the sun: every shape is a closed solid, so the first face the sun
    // meets along any line is one of those, and the map is the same at half the triangles. The
    // sun's view keeps the world's handedness where a camera's view mirrors it, so its front
    // faces wind the other way round.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    batch.flush();
    glUseProgram(programs.shadow);
    meshes.bind();
    current = Program::None;
    for (size_t i = 0; i < records.shapes.size(); ++i) {
        const draw::WorldShape& item = records.shapes[i];
        if (item.color.a < 0.999f || !shapeSurfaces[i]->castsShadow) continue;
        // Shapes wholly outside the sun's box cast nothing in it.
        Vec3 o{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
        float reach = 0;
        for (int c = 0; c < 3; ++c)
            reach += Vec3{item.model.at(0, c), item.model.at(1, c), item.model.at(2, c)}.length();
        reach *= 0.5f;
        if (std::fabs(dot(x, o) - cx) > kShadowRadius + reach || std::fabs(dot(y, o) - cy) > kShadowRadius + reach)
            continue;
        Mat4 m = light * item.model;
        glUniformMatrix4fv(programs.shadowLightModel, 1, GL_FALSE, m.m);
        setPartPoses(programs.shadowPartPoses, item, shadowPosesInUse);
        glFrontFace(isMirrored(item.model) ? GL_CW : GL_CCW);
        // At a few centimetres a texel the coarse cut of a round shape casts the same shadow.
        meshes.draw(render::coarseKind(shapeKinds[i]));
        ++shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CCW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (timingShadows) glFinish();
    shadowSeconds += nowSeconds() - start;
}

// The lit program takes the sky's colours for its fog and its reflections; says whether the
// scene has a sky to draw (without its colours the cleared background is the sky).
bool Renderer::Impl::useSkyColours(const Camera& cam) {
    Vec3 top, horizon;
    bool sky = skyColours(look, cam, top, horizon);
    useLit();
    glUniform3f(programs.litSkyTop, top.x, top.y, top.z);
    glUniform3f(programs.litSkyHorizon, horizon.x, horizon.y, horizon.z);
    skyTop = top;
    skyHorizon = horizon;
    return sky;
}

// The sky goes on after the opaque shapes, at the far end of the depth range, so that only the
// pixels no shape covers are worked out (a screen drawn in software pays for every pixel).
void Renderer::Impl::drawSky(const Mat4& viewProjection) {
    batch.flush();
    Mat4 inverse = viewProjection.inverse();
    glUseProgram(programs.sky);
    glUniformMatrix4fv(programs.skyInverse, 1, GL_FALSE, inverse.m);
    glUniform3f(programs.skyTop, skyTop.x, skyTop.y, skyTop.z);
    glUniform3f(programs.skyHorizon, skyHorizon.x, skyHorizon.y, skyHorizon.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++meshDrawCalls;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    current = Program::None;
}

}  // namespace swim::engine
