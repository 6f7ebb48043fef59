/*
 * Builds the lists of things to draw and keeps the registry that says how each component type
 * fills them. Registrations go into one shared set of tables; lookups search those by type and
 * remember the answer, and a new UI or world kind discards the remembered answers of its table.
 * Overlays are kept sorted as they are added, so painting is a plain walk.
 */
#include "engine/core/DrawList.hpp"

#include <algorithm>
#include <utility>

#include "platform/Describe.hpp"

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

// Cameras and canvases are held as bare pointers, so this forgets them without destroying them.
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
    // Which kind each component type met so far draws as (an index, or -1 for none).
    std::unordered_map<std::type_index, int> uiByType, worldByType;
};

// Never destroyed: registrations come from static initialisers in any order.
Tables& tables() {
    static Tables* t = new Tables;
    return *t;
}

template <class Kind, class... Parts>
void add(std::vector<Kind>& kinds, std::unordered_map<std::type_index, int>& byType, std::type_index type,
         Parts&&... parts) {
    byType.clear();  // a new kind may change the answer for types seen before
    for (Kind& k : kinds)
        if (k.type == type) {
            // Overwriting in place keeps the kind's position, and with it its priority in the
            // base-class search of find().
            k = Kind{type, std::forward<Parts>(parts)...};
            return;
        }
    kinds.push_back(Kind{type, std::forward<Parts>(parts)...});
}

// The result points into the vector, so a later registration can move or overwrite what it refers
// to; don't keep it across one. A miss is remembered as -1, which spares undrawable types a
// repeated search.
template <class Kind>
const Kind* find(const std::vector<Kind>& kinds, std::unordered_map<std::type_index, int>& byType, const Component& c) {
    std::type_index type = typeid(c);
    auto it = byType.find(type);
    if (it == byType.end()) {
        int found = -1;
        // Exact matches are tried over the whole list before isA. If a base is registered at 0 and
        // its derived class at 1, a derived component gets 1, although the base's isA would accept
        // it too.
        for (size_t i = 0; i < kinds.size() && found < 0; ++i)
            if (kinds[i].type == type) found = static_cast<int>(i);
        for (size_t i = 0; i < kinds.size() && found < 0; ++i)
            if (kinds[i].isA(c)) found = static_cast<int>(i);
        it = byType.emplace(type, found).first;
    }
    return it->second < 0 ? nullptr : &kinds[static_cast<size_t>(it->second)];
}

}  // namespace

// The constant true lets a static variable's initialiser make the registration.
bool registerUiKind(std::type_index type, KindTest isA, UiDrawer draw, bool drawsWhenDisabled) {
    add(tables().ui, tables().uiByType, type, std::move(isA), std::move(draw), drawsWhenDisabled);
    return true;
}

bool registerWorldKind(std::type_index type, KindTest isA, WorldGatherer gather) {
    add(tables().world, tables().worldByType, type, std::move(isA), std::move(gather));
    return true;
}

bool registerOverlay(int order, OverlayPainter paint) {
    auto& overlays = tables().overlays;
    // upper_bound finds the place after equal orders: adding 10 to 0, 10, 20 inserts at index 2,
    // behind the earlier 10.
    auto at = std::upper_bound(overlays.begin(), overlays.end(), order,
                               [](int o, const std::pair<int, OverlayPainter>& e) { return o < e.first; });
    overlays.insert(at, {order, std::move(paint)});
    return true;
}

const UiKind* uiKindOf(const Component& c) {
    return find(tables().ui, tables().uiByType, c);
}
const WorldKind* worldKindOf(const Component& c) {
    return find(tables().world, tables().worldByType, c);
}

void paintOverlays(ScreenList& out, float screenWidth, float screenHeight) {
    // A painter must not register overlays, because the insertion would invalidate this loop's
    // iterators.
    for (auto& [order, paint] : tables().overlays) paint(out, screenWidth, screenHeight);
}

}  // namespace swim::engine::draw
