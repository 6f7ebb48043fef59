// The world: the scene gathered into records by the registered kinds, then drawn from every
// enabled camera by depth, each camera starting with fresh depth so that a later one (the HUD)
// lies over everything drawn before it.
#include "engine/render/RendererImpl.hpp"
#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace swim::engine {

using namespace render;

namespace {

// Where the matrix puts its local origin. Blended things are sorted by this one point, whatever
// their size.
Vec3 originOf(const Mat4& m) {
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

// The six sides of what a camera sees, from its view-projection: a point p is inside all of them
// when dot(normal, p) + offset >= 0 for each.
struct ViewVolume {
    Vec3 normal[6];
    float offset[6];

    explicit ViewVolume(const Mat4& vp) {
        for (int i = 0; i < 6; ++i) {
            int row = i / 2;
            float sign = i % 2 ? -1.0f : 1.0f;
            Vec3 n{vp.at(3, 0) + sign * vp.at(row, 0), vp.at(3, 1) + sign * vp.at(row, 1),
                   vp.at(3, 2) + sign * vp.at(row, 2)};
            float d = vp.at(3, 3) + sign * vp.at(row, 3);
            float length = std::max(n.length(), 1e-20f);
            normal[i] = n / length;
            offset[i] = d / length;
        }
    }

    bool sees(const Vec3& centre, float radius) const {
        for (int i = 0; i < 6; ++i)
            if (dot(normal[i], centre) + offset[i] < -radius) return false;
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Gathering

void Renderer::Impl::gather(Scene& scene) {
    records.clear();
    Mat4 identity;
    for (const auto& root : scene.roots()) gatherObject(*root, identity);
    // Shape names to the drawn shapes, once a frame; an unknown name is reported once.
    shapeKinds.clear();
    shapeSurfaces.clear();
    for (const draw::WorldShape& s : records.shapes) {
        bool known = true;
        shapeKinds.push_back(shapeKind(s.shape, &known));
        std::string where = !known && s.source ? " on \"" + s.source->object().path() + "\"" : "";
        if (!known && warnedShapes.emplace(s.shape).second)
            logTagged("render", "unknown shape \"" + std::string(s.shape) + "\"" + where + "; drawn as a box");
        shapeSurfaces.push_back(&surfaceNamed(s.surface, &known));
        if (!known && warnedSurfaces.emplace(s.surface).second) {
            where = s.source ? " on \"" + s.source->object().path() + "\"" : "";
            logTagged("render", "unknown surface \"" + std::string(s.surface) + "\"" + where + "; drawn plain");
        }
    }
}

// Walks depth first, an object before its children, which gives the scene order that later sorts
// fall back on. A destroyed or inactive object cuts off its whole subtree.
void Renderer::Impl::gatherObject(SceneObject& o, const Mat4& parentWorld) {
    if (o.destroyed() || !o.activeSelf()) return;
    const Transform& t = o.transform();
    // The parent's matrix stands on the left: under a parent at x = 10 with scale 2, a child at
    // local x = 3 lands at 10 + 2 * 3 = 16.
    Mat4 world = parentWorld * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        // This drops just the one component; its siblings and the object's children are still
        // gathered.
        if (c->destroyed() || !c->enabled()) continue;
        if (const draw::WorldKind* kind = draw::worldKindOf(*c)) kind->gather(*c, world, records);
    }
    for (SceneObject* child : o.children()) gatherObject(*child, world);
}

// ---------------------------------------------------------------------------------------------
// Programs

void Renderer::Impl::useLit() {
    // Meshes draw at once while quads wait in the batch, so the waiting quads must go out before
    // the switch or the meshes would overtake them.
    if (current == Program::Lit) return;
    batch.flush();
    glUseProgram(programs.lit);
    meshes.bind();
    current = Program::Lit;
}

// The matrix is recognised by its address, not its contents: the caller must keep it alive and
// unchanged while it is in use. Quads already waiting belong to the old matrix, hence the flush
// first. Uniforms belong to a program, so both quad programs get the matrix.
void Renderer::Impl::useQuads(const Mat4& matrix) {
    if (current == Program::Quad && quadMatrix == &matrix) return;
    batch.flush();
    glUseProgram(programs.plain);
    glUniformMatrix4fv(programs.plainMvp, 1, GL_FALSE, matrix.m);
    glUseProgram(programs.quad);
    glUniformMatrix4fv(programs.quadMvp, 1, GL_FALSE, matrix.m);
    current = Program::Quad;
    quadMatrix = &matrix;
}

// ---------------------------------------------------------------------------------------------
// The cameras

void Renderer::Impl::drawCameras() {
    // Sorts keep scene order among equals; gathered lists are short, and these sorts allocate
    // nothing (std::stable_sort may).
    auto& cameras = records.cameras;
    insertionSort(cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A camera that clears its background covers every one before it: those are not drawn.
    size_t first = 0;
    for (size_t i = 0; i < cameras.size(); ++i)
        if (!cameras[i]->clearDepthOnly) first = i;
    Color bg{0, 0, 0, 1};
    if (!cameras.empty() && !cameras[first]->clearDepthOnly) bg = cameras[first]->background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    batch.setLayered(false);
    if (cameras.empty()) return;
    setFrameLight();
    for (size_t i = first; i < cameras.size(); ++i) drawCamera(*cameras[i], i == first);
}

void Renderer::Impl::setPartPoses(int location, const draw::WorldShape& item, int& inUse) {
    // Part poses stay set until a draw without them puts them back. A shape with fewer poses
    // than the last one sets the rest back to rest too, in the same upload.
    int poses = item.partPoses ? std::min(item.partPoseCount, kMaxPartPoses) : 0;
    int count = std::max(poses, inUse);
    if (count > 0) {
        Mat4 all[kMaxPartPoses];  // at rest unless set
        for (int k = 0; k < poses; ++k) all[k] = item.partPoses[k];
        glUniformMatrix4fv(location, count, GL_FALSE, all[0].m);
    }
    inUse = poses;
}

// The radius round a shape's origin that holds all of it as drawn.
float Renderer::Impl::reachOf(size_t index) const {
    const draw::WorldShape& m = records.shapes[index];
    float scale = 0;
    for (int c = 0; c < 3; ++c)
        scale = std::max(scale, Vec3{m.model.at(0, c), m.model.at(1, c), m.model.at(2, c)}.length());
    // Moved parts (a swinging arm, a turning bucket) may reach a little past the shape at rest.
    return meshes.radius(shapeKinds[index]) * scale * (m.partPoseCount > 0 ? 1.5f : 1.0f);
}

void Renderer::Impl::drawMesh(size_t index, render::MeshPart part) {
    const draw::WorldShape& item = records.shapes[index];
    // A shape wholly nearer than where the fog starts skips the fog's sums at its pixels.
    float reach = shapeReach[index];
    float distance = (originOf(item.model) - fogEye).length();
    bool fogged = fogStart < 1e29f && distance + reach > fogStart;
    if (fogged != fogInUse) {
        glUniform2f(programs.litFog, fogged ? fogStart : 1e30f, fogged ? fogScale : 0.0f);
        fogInUse = fogged;
    }
    Mat4 inv = item.model.inverse();
    float normal[9];
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) normal[col * 3 + row] = inv.at(col, row);  // inverse transpose
    const Color& c = item.color;
    glUniformMatrix4fv(programs.litModel, 1, GL_FALSE, item.model.m);
    glUniformMatrix3fv(programs.litNormal, 1, GL_FALSE, normal);
    float opacity = std::clamp(c.a, 0.0f, 1.0f) * (part == render::MeshPart::Glass ? kGlassOpacity : 1.0f);
    glUniform4f(programs.litColor, c.r, c.g, c.b, opacity);
    const Surface* surface = shapeSurfaces[index];
    if (surface->top.mapping != SurfaceMapping::None || surface->side.mapping != SurfaceMapping::None) {
        // Made surfaces are laid out in metres of the shape's own box.
        // Each axis's length by its own name: a float pointer stepped past `x` is not `y` to
        // the optimiser (the browser build came out with the sides' sizes at 0 and no surfaces).
        auto axis = [&](int col) {
            return Vec3{item.model.at(0, col), item.model.at(1, col), item.model.at(2, col)}.length();
        };
        glUniform3f(programs.litScale, axis(0), axis(1), axis(2));
    }
    if (surface != surfaceInUse) {
        auto set = [](int location, const SurfaceFace& f) {
            glUniform4f(location, static_cast<float>(f.layer), static_cast<float>(f.mapping), f.tile, f.turned ? 1.0f : 0.0f);
        };
        set(programs.litSurfTop, surface->top);
        set(programs.litSurfSide, surface->side);
        surfaceInUse = surface;
    }
    setPartPoses(programs.litPartPoses, item, posesInUse);
    bool mirrored = isMirrored(item.model);
    if (mirrored) glFrontFace(GL_CW);
    // A round shape far off is a few pixels across: its coarse cut looks the same there.
    render::ShapeKind kind = shapeKinds[index];
    meshes.draw(distance > kCoarseFrom * reach ? render::coarseKind(kind) : kind, part);
    if (mirrored) glFrontFace(GL_CCW);
    ++meshDrawCalls;
}

void Renderer::Impl::addSprite(const draw::WorldSprite& s) {
    GLuint tex = 0;  // plain colour
    UvRect uv = white;
    if (!s.picture.empty()) {
        const Texture& t = textures.get(s.picture);
        tex = t.id;
        uv = uvOf(t);
    }
    // The sprite is centred on its object's origin: a size of 2 by 1 spans -1 to 1 and -0.5 to 0.5
    // before the model matrix.
    float hw = s.size.x * 0.5f, hh = s.size.y * 0.5f;
    Rgba8 c = premultiplied(s.color);
    Vec3 p[4] = {s.model.transformPoint({-hw, -hh, 0}), s.model.transformPoint({hw, -hh, 0}),
                 s.model.transformPoint({hw, hh, 0}), s.model.transformPoint({-hw, hh, 0})};
    // Corners run from the bottom-left counter-clockwise; the lower two take v1 because v0 is the
    // picture's top.
    QuadVertex q[4] = {{p[0].x, p[0].y, p[0].z, uv.u0, uv.v1, c.r, c.g, c.b, c.a},
                       {p[1].x, p[1].y, p[1].z, uv.u1, uv.v1, c.r, c.g, c.b, c.a},
                       {p[2].x, p[2].y, p[2].z, uv.u1, uv.v0, c.r, c.g, c.b, c.a},
                       {p[3].x, p[3].y, p[3].z, uv.u0, uv.v0, c.r, c.g, c.b, c.a}};
    batch.add(tex, q);
}

void Renderer::Impl::addLabel(const draw::WorldText& label) {
    // A line is characterSize tall in the object's units.
    float scale = label.characterSize / font.lineHeight();
    Rgba8 c = premultiplied(label.color);
    const Mat4& m = label.model;
    // With left and right both 0, the alignment picks what sits on the object's origin: the line's
    // start (0), middle (1) or end (2). No wrapping, and no snapping either, since rounding to
    // whole world units would displace the text.
    layoutText(label.text, scale, label.align, 0, 0, 0, 0, false,
               [&](float x0, float y0, float x1, float y1, const Glyph& g) {
                   Vec3 p[4] = {m.transformPoint({x0, y0, 0}), m.transformPoint({x1, y0, 0}),
                                m.transformPoint({x1, y1, 0}), m.transformPoint({x0, y1, 0})};
                   QuadVertex q[4] = {{p[0].x, p[0].y, p[0].z, g.u0, g.v1, c.r, c.g, c.b, c.a},
                                      {p[1].x, p[1].y, p[1].z, g.u1, g.v1, c.r, c.g, c.b, c.a},
                                      {p[2].x, p[2].y, p[2].z, g.u1, g.v0, c.r, c.g, c.b, c.a},
                                      {p[3].x, p[3].y, p[3].z, g.u0, g.v0, c.r, c.g, c.b, c.a}};
                   batch.add(atlas.id, q);
               });
}

void Renderer::Impl::drawCamera(Camera& cam, bool first) {
    if (!first) {
        glDepthMask(GL_TRUE);
        if (cam.clearDepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            // A camera that clears its background covers the ones under it (a car's driver's
            // view over the follow camera), sky included.
            glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
    Mat4 viewProjection = cam.projectionMatrix() * cam.viewMatrix();
    Vec3 eye = cam.transform().position();
    Vec3 forward = cam.transform().forward();

    // A camera that clears its background draws the world: the sun's shadows, the sky, the fog.
    // One that only clears depth draws over it (the HUD's shapes): lit, without those.
    bool world = !cam.clearDepthOnly;
    Mat4 shadowMatrix;
    bool shadows = world && shadowsEnabled && look.shadows && !records.shapes.empty();
    if (shadows) drawShadowMap(cam, shadowMatrix);
    bool sky = false;
    if (world) {
        setWorldLight();
        sky = useSkyColours(cam);
    } else {
        setOverlayLight(cam);
    }
    useLit();
    glUniformMatrix4fv(programs.litViewProjection, 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(programs.litShadowMatrix, 1, GL_FALSE, shadowMatrix.m);
    glUniform1f(programs.litShadowOn, shadows ? 1.0f : 0.0f);
    glUniform3f(programs.litEye, eye.x, eye.y, eye.z);
    fogEye = eye;
    fogStart = world ? look.fogStart : 1e30f;
    fogScale = world ? 1.0f / std::max(look.fogEnd - look.fogStart, 0.01f) : 0.0f;
    glUniform2f(programs.litFog, 1e30f, 0.0f);
    fogInUse = false;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    // Opaque shapes first, writing depth. Shapes wholly outside the view are left out: their
    // corners would only be worked out to be thrown away.
    ViewVolume view(viewProjection);
    blended.clear();
    opaque.clear();
    shapeReach.resize(records.shapes.size());
    for (size_t i = 0; i < records.shapes.size(); ++i) {
        const draw::WorldShape& m = records.shapes[i];
        float reach = shapeReach[i] = reachOf(i);
        if (!view.sees(originOf(m.model), reach)) continue;
        if (m.color.a < 0.999f) {
            blended.push_back({Kind::Mesh, i, 0, dot(originOf(m.model) - eye, forward)});
            continue;
        }
        opaque.push_back({Kind::Mesh, i, 0, dot(originOf(m.model) - eye, forward) + reach});
    }
    std::sort(opaque.begin(), opaque.end(), [](const Blended& a, const Blended& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
    for (const Blended& o : opaque) {
        useLit();
        // A shape's glass waits for the see-through things, so that what is behind it shows.
        bool glass = meshes.hasGlass(shapeKinds[o.index]);
        drawMesh(o.index, glass ? render::MeshPart::Solid : render::MeshPart::All);
        if (glass) blended.push_back({Kind::Glass, o.index, 0, o.distance - shapeReach[o.index]});
    }
    if (sky) drawSky(viewProjection);
    for (size_t i = 0; i < records.sprites.size(); ++i) {
        const draw::WorldSprite& s = records.sprites[i];
        blended.push_back({Kind::Sprite, i, s.order, dot(originOf(s.model) - eye, forward)});
    }
    for (size_t i = 0; i < records.texts.size(); ++i)
        blended.push_back({Kind::Label, i, 0, dot(originOf(records.texts[i].model) - eye, forward)});
    if (blended.empty()) return;

    // Then see-through things: by order, then from far to near, testing depth without writing it.
    for (size_t i = 0; i < blended.size(); ++i) blended[i].sequence = i;
    std::sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.sequence < b.sequence;
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Blended& b : blended) {
        if (b.kind == Kind::Mesh || b.kind == Kind::Glass) {
            useLit();
            glEnable(GL_CULL_FACE);
            drawMesh(b.index, b.kind == Kind::Glass ? render::MeshPart::Glass : render::MeshPart::All);
            continue;
        }
        useQuads(viewProjection);
        glDisable(GL_CULL_FACE);
        if (b.kind == Kind::Sprite)
            addSprite(records.sprites[b.index]);
        else
            addLabel(records.texts[b.index]);
    }
    batch.flush();
    current = Program::None;  // the view-projection matrix lives on this stack frame
    quadMatrix = nullptr;
    glDepthMask(GL_TRUE);
}

}  // namespace swim::engine
