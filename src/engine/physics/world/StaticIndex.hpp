#pragma once
// A bounding-volume tree over the scenery, built once and then only read: the colliders that do
// not move (static bodies) are sorted into boxes within boxes, so a ray visits the few leaves
// along its path instead of every collider. Built far faster than it is worth for the rays of a
// few frames; the world rebuilds it when enough scenery was added, moved or removed.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

namespace swim::engine {

class StaticIndex {
public:
    struct Item {
        btVector3 lo, hi;   // bounds
        uint32_t index = 0; // the caller's number for it
    };

    // Takes the items (their order is changed) and builds the tree over them.
    void build(std::vector<Item>& items);
    void clear();
    bool empty() const { return nodes_.empty(); }

    // Calls visit(index, best) for every item whose bounds the ray meets before `best`, nearest
    // boxes first; visit returns the (possibly shortened) best distance. `invDir` is 1/direction
    // per axis (a large number with the direction's sign where a component is 0).
    template <class Visit>
    void cast(const btVector3& origin, const btVector3& invDir, float best, Visit&& visit) const;

private:
    struct Node {
        float lo[3], hi[3];
        uint32_t first = 0;  // leaf: first item; inner: index of the second child (the first follows)
        uint32_t count = 0;  // leaf: number of items; inner: 0
    };
    static constexpr uint32_t kLeafSize = 2;
    uint32_t buildRange(std::vector<Item>& items, uint32_t begin, uint32_t end);
    static float enter(const Node& n, const btVector3& o, const btVector3& inv, float best);

    std::vector<Node> nodes_;
    std::vector<uint32_t> order_;  // item indices in leaf order
};

// Where the ray enters the node's box (0 when it starts inside), or infinity when it misses the
// box before `best`.
inline float StaticIndex::enter(const Node& n, const btVector3& o, const btVector3& inv, float best) {
    float t0 = 0, t1 = best;
    for (int i = 0; i < 3; ++i) {
        float a = (n.lo[i] - o[i]) * inv[i];
        float b = (n.hi[i] - o[i]) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = a > t0 ? a : t0;
        t1 = b < t1 ? b : t1;
    }
    return t0 <= t1 ? t0 : BT_LARGE_FLOAT;
}

template <class Visit>
void StaticIndex::cast(const btVector3& origin, const btVector3& invDir, float best, Visit&& visit) const {
    if (nodes_.empty()) return;
    uint32_t stack[64];
    int top = 0;
    if (enter(nodes_[0], origin, invDir, best) == BT_LARGE_FLOAT) return;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (n.count > 0) {
            for (uint32_t i = 0; i < n.count; ++i) best = visit(order_[n.first + i], best);
            continue;
        }
        uint32_t a = uint32_t(&n - nodes_.data()) + 1, b = n.first;
        float ta = enter(nodes_[a], origin, invDir, best);
        float tb = enter(nodes_[b], origin, invDir, best);
        // Push the farther child first so the nearer one is taken next.
        if (ta > tb) {
            std::swap(a, b);
            std::swap(ta, tb);
        }
        if (tb != BT_LARGE_FLOAT && top < 64) stack[top++] = b;
        if (ta != BT_LARGE_FLOAT && top < 64) stack[top++] = a;
    }
}

}  // namespace swim::engine
