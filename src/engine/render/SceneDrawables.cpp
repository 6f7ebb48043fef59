// How the built-in world components draw: cameras and canvases join the frame's passes; shapes,
// sprites and 3D texts become world records with their object's placement.
#include "engine/core/DrawList.hpp"
#include "platform/Camera.hpp"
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

[[maybe_unused]] const bool kTextLabel =
    draw::registerWorld<TextLabel>([](TextLabel& t, const Mat4& world, SceneRecords& out) {
        if (!t.text.empty()) out.texts.push_back({t.text, world, t.characterSize, t.color, t.align});
    });

}  // namespace
}  // namespace swim::engine::render
