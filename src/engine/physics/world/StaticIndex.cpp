/*
 * Builds a binary tree of bounding boxes in one flat array by halving the items recursively, then
 * records their final order so that a leaf can name its items as a range of order_.
 */
#include "engine/physics/world/StaticIndex.hpp"

#include <algorithm>

namespace swim::engine {

void StaticIndex::clear() {
    nodes_.clear();
    order_.clear();
}

void StaticIndex::build(std::vector<Item>& items) {
    clear();
    if (items.empty()) return;
    // Enough for the whole tree: n items give at most n leaves and n - 1 inner nodes.
    nodes_.reserve(items.size() * 2);
    buildRange(items, 0, uint32_t(items.size()));
    order_.reserve(items.size());
    for (const Item& item : items) order_.push_back(item.index);
}

// Splits at the median of the items' centres along the widest spread of centres.
uint32_t StaticIndex::buildRange(std::vector<Item>& items, uint32_t begin, uint32_t end) {
    uint32_t at = uint32_t(nodes_.size());
    nodes_.push_back({});
    btVector3 lo = items[begin].lo, hi = items[begin].hi;
    btVector3 cLo = (lo + hi) * 0.5f, cHi = cLo;
    for (uint32_t i = begin; i < end; ++i) {
        lo.setMin(items[i].lo);
        hi.setMax(items[i].hi);
        btVector3 c = (items[i].lo + items[i].hi) * 0.5f;
        cLo.setMin(c);
        cHi.setMax(c);
    }
    for (int k = 0; k < 3; ++k) {
        nodes_[at].lo[k] = lo[k];
        nodes_[at].hi[k] = hi[k];
    }
    if (end - begin <= kLeafSize) {
        nodes_[at].first = begin;
        nodes_[at].count = end - begin;
        return at;
    }
    int axis = (cHi - cLo).maxAxis();
    // Splitting by count keeps both halves non-empty even when all centres coincide.
    uint32_t mid = begin + (end - begin) / 2;
    std::nth_element(items.begin() + begin, items.begin() + mid, items.begin() + end,
                     [axis](const Item& a, const Item& b) { return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis]; });
    buildRange(items, begin, mid);
    uint32_t second = buildRange(items, mid, end);
    // The first child needs no index, as it is always at + 1. Five items split into 2 and 3: the
    // left leaf is node 1, so the root stores 2.
    nodes_[at].first = second;
    nodes_[at].count = 0;
    return at;
}

}  // namespace swim::engine
