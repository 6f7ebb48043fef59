// How a Figure draws: one model of the shape library on its object, tinted by its colour (or by
// the colour of the plain shape it stands in for), its moving parts posed from the objects the
// game moves.
#include <cmath>

#include "engine/core/DrawList.hpp"
#include "engine/render/Models.hpp"
#include "platform/Animation.hpp"
#include "platform/Figure.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

namespace swim::engine::render {

static_assert(std::tuple_size_v<decltype(Figure::partPoses)> == kMaxPartPoses);

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Where `part` is in `figure`'s space: its local moves up to (not including) the figure's object,
// without the part's own scale (a limb drawn as a stretched box keeps the model's proportions);
// false when it is not below it.
bool placeBelow(const SceneObject& figure, const SceneObject& part, Mat4& out) {
    Mat4 m;
    for (const SceneObject* o = &part; o; o = o->parent()) {
        if (o == &figure) {
            out = m;
            return true;
        }
        const Transform& t = o->transform();
        m = Mat4::trs(t.localPosition(), t.localRotation(), o == &part ? Vec3{1, 1, 1} : t.localScale()) * m;
    }
    return false;
}

// The swing the figure's clip gives its free parts now: the nearest clip player on the figure's
// object or above it, when it plays one of the model's moving clips.
struct Swing {
    float scale = 0, turns = 0;
};
Swing clipSwing(const SceneObject& figure, const ModelParts& parts) {
    for (const SceneObject* o = &figure; o; o = o->parent())
        if (const auto* clips = o->get<ClipPlayer>()) {
            for (int i = 0; i < parts.clipCount; ++i) {
                const ModelClip& c = parts.clips[i];
                if (clips->playing != c.name) continue;
                float length = clips->clipLength(clips->playing);
                return {c.scale, length > 0 ? c.cycles * clips->clipTime / length : 0.0f};
            }
            return {};
        }
    return {};
}

// The turn part of a place (its translation dropped).
Mat4 turnOf(Mat4 m) {
    m.at(0, 3) = m.at(1, 3) = m.at(2, 3) = 0;
    return m;
}

// Degrees an object placed by `m` is turned about the up axis from facing the model's +x.
float degreesAboutUp(const Mat4& m) {
    return std::atan2(-m.at(2, 0), m.at(0, 0)) * (360.0f / kTwoPi);
}

}  // namespace

void poseFigure(Figure& figure, ShapeKind kind) {
    ModelParts parts = modelParts(kind);
    figure.partPoseCount = 0;
    if (parts.count == 0) return;
    const SceneObject& self = figure.object();
    Swing swing;
    bool swingKnown = false;
    // The poses are worked out in the object's space moved to the model's origin, where the model
    // is drawn at its size: a part's rest place is in the model's own space, so it moves with the
    // size.
    Vec3 s = figure.size;
    const Mat4 toModel = Mat4::trs(-figure.offset, {}, {1, 1, 1});
    figure.partPoses[0] = Mat4{};
    for (int i = 0; i < parts.count && i + 1 < kMaxPartPoses; ++i) {
        const ModelPart& p = parts.parts[i];
        Mat4& pose = figure.partPoses[static_cast<size_t>(i + 1)];
        const Vec3 rest{p.rest.x * s.x, p.rest.y * s.y, p.rest.z * s.z};
        const SceneObject* driver = self.transform().find(p.follows);
        Mat4 place;
        if (driver && placeBelow(self, *driver, place)) {
            if (p.how == Follow::Place)
                pose = toModel * place;
            else if (p.how == Follow::Turn)
                pose = Mat4::trs(rest, {}, {1, 1, 1}) * turnOf(place);
            else
                pose = Mat4::trs(rest, Quat::axisAngle({1, 0, 0}, p.gear * degreesAboutUp(place)), {1, 1, 1});
            continue;
        }
        float degrees = 0;
        if (p.swing != 0) {
            if (!swingKnown) swing = clipSwing(self, parts), swingKnown = true;
            degrees = swing.scale * p.swing * std::cos(kTwoPi * (swing.turns + p.phase));
        }
        pose = Mat4::trs(rest, Quat::axisAngle({1, 0, 0}, degrees), {1, 1, 1});
    }
    figure.partPoseCount = std::min(parts.count + 1, kMaxPartPoses);
    // The model is drawn scaled by its size: the poses act on the scaled model.
    bool flat = s.x == 0 || s.y == 0 || s.z == 0;  // nothing to see, nothing to divide by
    if (!flat && (s.x != 1 || s.y != 1 || s.z != 1)) {
        Mat4 scale = Mat4::trs({}, {}, s), unscale = Mat4::trs({}, {}, {1 / s.x, 1 / s.y, 1 / s.z});
        for (int i = 1; i < figure.partPoseCount; ++i) figure.partPoses[i] = unscale * figure.partPoses[i] * scale;
    }
}

namespace {

[[maybe_unused]] const bool kFigure =
    draw::registerWorld<Figure>([](Figure& f, const Mat4& world, draw::SceneRecords& out) {
        bool known = true;
        ShapeKind kind = shapeKind(f.model, &known);
        // The colour of the plain shape it stands in for: the one named, or the object's own.
        Color color = f.color;
        const SceneObject* from = f.colorFrom.empty() ? &f.object() : f.object().transform().find(f.colorFrom);
        if (from)
            if (const auto* shape = from->get<MeshShape>()) color = shape->color;
        if (known) poseFigure(f, kind);
        out.shapes.push_back({f.model, world * Mat4::trs(f.offset, {}, f.size), color, &f,
                              f.partPoseCount ? f.partPoses.data() : nullptr, f.partPoseCount});
    });

}  // namespace
}  // namespace swim::engine::render
