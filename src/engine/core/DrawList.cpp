#include "engine/core/DrawList.hpp"

#include <algorithm>

namespace swim::engine::draw {

void ScreenList::rect(const ScreenRect& r, const Color& c, std::string_view picture) {
    ScreenItem& i = items_.emplace_back();
    i.kind = ScreenItem::Kind::Rect;
    i.rect = r;
    i.color = c;
    i.picture = picture;
}

void ScreenList::rounded(const ScreenRect& r, float radius, const Color& c) {
    ScreenItem& i = items_.emplace_back();
    i.kind = ScreenItem::Kind::Rounded;
    i.rect = r;
    i.color = c;
    i.radius = radius;
}

void ScreenList::text(std::string_view text, const ScreenRect& box, float size, int align, const Color& c, bool wrap,
                      float fitWidth) {
    ScreenItem& i = items_.emplace_back();
    i.kind = ScreenItem::Kind::Text;
    i.rect = box;
    i.color = c;
    i.text = text;
    i.size = size;
    i.align = align;
    i.wrap = wrap;
    i.fitWidth = fitWidth;
}

void SceneRecords::clear() {
    cameras.clear();
    canvases.clear();
    shapes.clear();
    sprites.clear();
    texts.clear();
}

namespace {

struct Tables {
    std::vector<UiKind> ui;
    std::vector<WorldKind> world;
    std::vector<std::pair<int, OverlayPainter>> overlays;  // by order, then registration
};

// Never destroyed: registrations come from static initialisers in any order.
Tables& tables() {
    static Tables* t = new Tables;
    return *t;
}

template <class Kind>
const Kind* find(const std::vector<Kind>& kinds, const std::type_info& type) {
    for (const Kind& k : kinds)
        if (k.type == type) return &k;
    return nullptr;
}

}  // namespace

bool registerUiKind(std::type_index type, UiDrawer draw, bool drawsWhenDisabled) {
    auto& ui = tables().ui;
    for (UiKind& k : ui)
        if (k.type == type) {
            k.draw = std::move(draw);
            k.drawsWhenDisabled = drawsWhenDisabled;
            return true;
        }
    ui.push_back({type, std::move(draw), drawsWhenDisabled});
    return true;
}

bool registerWorldKind(std::type_index type, WorldGatherer gather) {
    auto& world = tables().world;
    for (WorldKind& k : world)
        if (k.type == type) {
            k.gather = std::move(gather);
            return true;
        }
    world.push_back({type, std::move(gather)});
    return true;
}

bool registerOverlay(int order, OverlayPainter paint) {
    auto& overlays = tables().overlays;
    auto at = std::upper_bound(overlays.begin(), overlays.end(), order,
                               [](int o, const std::pair<int, OverlayPainter>& e) { return o < e.first; });
    overlays.insert(at, {order, std::move(paint)});
    return true;
}

const UiKind* uiKindOf(const std::type_info& type) { return find(tables().ui, type); }
const WorldKind* worldKindOf(const std::type_info& type) { return find(tables().world, type); }

void paintOverlays(ScreenList& out, float screenWidth, float screenHeight) {
    for (auto& [order, paint] : tables().overlays) paint(out, screenWidth, screenHeight);
}

}  // namespace swim::engine::draw
