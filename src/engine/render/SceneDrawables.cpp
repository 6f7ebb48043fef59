// How the built-in world components draw: cameras and canvases join the frame's passes; shapes,
// sprites and 3D texts become world records with their object's placement (a HUD's light texts
// with a dark rim).
#include <algorithm>

#include "engine/core/DrawList.hpp"
#include "engine/render/Font.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

namespace swim::engine::render {
namespace {

using draw::SceneRecords;

[[maybe_unused]] const bool kCamera =
    draw::registerWorld<Camera>([](Camera& c, const Mat4&, SceneRecords& out) { out.cameras.push_back(&c); });

[[maybe_unused]] const bool kCanvas =
    draw::registerWorld<Canvas>([](Canvas& c, const Mat4&, SceneRecords& out) { out.canvases.push_back(&c); });

[[maybe_unused]] const bool kMeshShape =
    draw::registerWorld<MeshShape>([](MeshShape& m, const Mat4& world, SceneRecords& out) {
        if (m.hidden) return;  // a Figure draws it
        draw::WorldShape& s = out.shapes.emplace_back();
        s.shape = m.shape;
        s.model = world;
        s.color = m.color;
        s.source = &m;
        s.surface = m.surface;
    });

[[maybe_unused]] const bool kSprite =
    draw::registerWorld<SpriteRenderer>([](SpriteRenderer& s, const Mat4& world, SceneRecords& out) {
        out.sprites.push_back({s.sprite, world, s.size, s.color, s.order});
    });

// The camera that carries the object (it hangs under the camera's object: a HUD rig's text), or null.
const Camera* carryingCamera(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const Camera* cam = p->get<Camera>()) return cam;
    return nullptr;
}

// A HUD's light text gets the UI's dark rim under it (engine/render/Font.hpp), so that it reads
// over the sky and the bright ground it floats over: the same text in the rim's colour at each
// offset in the label's plane. Each copy is set back from the camera a little further than the
// text, so that it draws first also where the label is tilted (a pressed pad). The world's own
// texts (signs, numbers) are scenery and keep their plain look.
[[maybe_unused]] const bool kTextLabel =
    draw::registerWorld<TextLabel>([](TextLabel& t, const Mat4& world, SceneRecords& out) {
        if (t.text.empty()) return;
        if (const Camera* cam = carryingCamera(t.object())) {
            // (A little wider than the UI's for the same size: the HUD's small type stands far off.)
            TextRim rim = textRim(t.color.r, t.color.g, t.color.b, t.color.a, t.characterSize * 1.25f, 0);
            const Vec3 forward = cam->object().transform().forward();
            const Vec3 normal = world.transformVector({0, 0, 1}).normalized();
            const float facing = dot(normal, forward);
            for (int i = 0; i < rim.count && facing > 0.2f; ++i) {
                Vec3 offset = world.transformVector({rim.offsets[i][0], rim.offsets[i][1], 0});
                float back = (std::max(0.0f, -dot(offset, forward)) + t.characterSize * 0.01f) / facing;
                Mat4 at = Mat4::trs(normal * back, Quat{}, {1, 1, 1}) * world *
                          Mat4::trs({rim.offsets[i][0], rim.offsets[i][1], 0}, Quat{}, {1, 1, 1});
                out.texts.push_back({t.text, at, t.characterSize, {rim.r, rim.g, rim.b, rim.alpha}, t.align});
            }
        }
        out.texts.push_back({t.text, world, t.characterSize, t.color, t.align});
    });

}  // namespace
}  // namespace swim::engine::render
