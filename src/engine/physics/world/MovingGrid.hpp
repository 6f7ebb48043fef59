#pragma once
// A uniform grid over the bounds of moving bodies, for rays among many of them: a body is listed
// in every cell its box covers, and a short ray looks only in the cells along its path, so it
// costs the same however many bodies the world holds. Cells are found through a hash of their
// coordinates; a body whose box covers too many cells is kept on a list of its own that every
// ray looks at. The grid only narrows the search: what it hands out is every body whose box
// could meet the ray (and maybe a few more), never fewer.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <LinearMath/btVector3.h>

namespace swim::engine {

namespace detail {
struct Body;
}

class MovingGrid {
public:
    // Where one body is listed, kept by the body's owner.
    struct Place {
        int lo[3] = {0, 0, 0}, hi[3] = {-1, -1, -1};  // its cells; empty while it is not listed
        int wideSlot = -1;                            // its place on the list of wide bodies
        bool listed = false;
    };

    // Empties the grid and gives it cells of this size.
    void reset(float cellSize);
    float cellSize() const { return cell_; }
    size_t cellCount() const { return cells_.size(); }
    size_t bodyCount() const { return bodies_; }

    // Lists the body in the cells of the box [lo, hi] (or on the wide list when the box covers
    // too many cells or is no box at all); a body whose cells did not change is left alone.
    void place(detail::Body* body, Place& at, const btVector3& lo, const btVector3& hi, bool bounded);
    void remove(detail::Body* body, Place& at);

    // Calls visit(body) for every body listed in a cell near the segment from `o` along the unit
    // direction `d` to `length`, and every wide body; a body listed in several of those cells is
    // handed out once per cell (the caller keeps them apart). False, having called nothing, when
    // the segment crosses more than `maxLayers` layers of cells within the grid's bounds.
    template <class Visit>
    bool near(const btVector3& o, const btVector3& d, float length, int maxLayers, Visit&& visit) const;

private:
    // Bodies whose box covers more cells than this are kept on the wide list.
    static constexpr int kMaxCellsPerBody = 64;
    // A ray whose box covers at most this many cells looks in all of them.
    static constexpr int kBoxCells = 16;
    // Cell coordinates are held to this, so a key holds all three; far-off cells that share a key
    // only share a list, which hands out a few more bodies.
    static constexpr int kCoordLimit = 1 << 20;

    static uint64_t keyOf(int x, int y, int z) {
        return uint64_t(uint32_t(x + kCoordLimit)) | (uint64_t(uint32_t(y + kCoordLimit)) << 21) |
               (uint64_t(uint32_t(z + kCoordLimit)) << 42);
    }
    // The cell coordinate of v: rounded down, held to the limit (NaN lands low). Truncation and
    // one step down where it rounded up, as a call of floor costs more than the rest of a lookup.
    int coord(float v) const {
        float c = v * inv_;
        if (!(c > -kCoordLimit)) return -kCoordLimit;
        if (c >= kCoordLimit - 1) return kCoordLimit - 1;
        int i = int(c);
        return float(i) > c ? i - 1 : i;
    }
    // The cell's list, or null when no body was ever listed there.
    const std::vector<detail::Body*>* find(uint64_t key) const;
    std::vector<detail::Body*>& cellAt(uint64_t key);
    void grow();
    size_t slotOf(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }

    struct Slot {
        uint64_t key = kEmpty;
        uint32_t cell = 0;
    };
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    float cell_ = 1, inv_ = 1;
    std::vector<Slot> table_;  // open addressing, a power of two in size, at most half full
    int shift_ = 64;
    std::vector<std::vector<detail::Body*>> cells_;
    std::vector<detail::Body*> wide_;
    std::vector<Place*> wideAt_;  // where each wide body keeps its place
    size_t bodies_ = 0;
    // The cells any body was ever listed in since the last reset: rays are clipped to them.
    int usedLo_[3] = {0, 0, 0}, usedHi_[3] = {-1, -1, -1};
};

inline const std::vector<detail::Body*>* MovingGrid::find(uint64_t key) const {
    if (table_.empty()) return nullptr;
    size_t mask = table_.size() - 1;
    for (size_t i = slotOf(key);; i = (i + 1) & mask) {
        const Slot& s = table_[i];
        if (s.key == key) return &cells_[s.cell];
        if (s.key == kEmpty) return nullptr;
    }
}

template <class Visit>
bool MovingGrid::near(const btVector3& o, const btVector3& d, float length, int maxLayers, Visit&& visit) const {
    auto visitCell = [&](int x, int y, int z) {
        if (const std::vector<detail::Body*>* list = find(keyOf(x, y, z)))
            for (detail::Body* b : *list) visit(b);
    };
    // Every cell is widened by a little more than rounding, so that a cell the segment only
    // grazes is looked at too.
    float reach = std::fmax(std::fmax(std::fabs(o[0]), std::fabs(o[1])), std::fabs(o[2])) + length;
    float pad = 1e-3f * cell_ + 4e-6f * reach;
    // A short ray: every cell of the box around it, within the box of cells ever used.
    int lo[3], hi[3];
    double count = 1;
    for (int i = 0; i < 3; ++i) {
        float a = o[i], b = o[i] + d[i] * length;
        lo[i] = std::max(coord(std::fmin(a, b) - pad), usedLo_[i]);
        hi[i] = std::min(coord(std::fmax(a, b) + pad), usedHi_[i]);
        count *= double(hi[i] - lo[i] + 1);
    }
    if (lo[0] > hi[0] || lo[1] > hi[1] || lo[2] > hi[2]) {
        count = 0;
    } else if (count <= kBoxCells) {
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z) visitCell(x, y, z);
        count = 0;
    }
    // A longer one: the segment clipped to the box of cells ever used (and a cell more around
    // it), then layer by layer.
    float t0 = 0, t1 = count > 0 ? length : -1;
    for (int i = 0; i < 3 && t0 <= t1; ++i) {
        float near = float(usedLo_[i] - 1) * cell_, far = float(usedHi_[i] + 2) * cell_;
        if (d[i] == 0) {
            if (o[i] < near || o[i] > far) t1 = -1;
            continue;
        }
        float a = (near - o[i]) / d[i], b = (far - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = a > t0 ? a : t0;
        t1 = b < t1 ? b : t1;
    }
    if (t0 <= t1) {
        // Layer by layer across the axis the ray runs along most; within a layer, every cell of
        // the box of the piece of ray inside it.
        int m = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(d[i]) > std::fabs(d[m])) m = i;
        float a = o[m] + d[m] * t0, b = o[m] + d[m] * t1;
        int first = coord(std::fmin(a, b) - pad), last = coord(std::fmax(a, b) + pad);
        if (last - first >= maxLayers) return false;
        int u = (m + 1) % 3, v = (m + 2) % 3;
        for (int k = first; k <= last; ++k) {
            float s0 = (float(k) * cell_ - pad - o[m]) / d[m], s1 = (float(k + 1) * cell_ + pad - o[m]) / d[m];
            if (s0 > s1) std::swap(s0, s1);
            s0 = s0 > t0 ? s0 : t0;
            s1 = s1 < t1 ? s1 : t1;
            if (s0 > s1) continue;
            float ua = o[u] + d[u] * s0, ub = o[u] + d[u] * s1;
            float va = o[v] + d[v] * s0, vb = o[v] + d[v] * s1;
            int u0 = coord(std::fmin(ua, ub) - pad), u1 = coord(std::fmax(ua, ub) + pad);
            int v0 = coord(std::fmin(va, vb) - pad), v1 = coord(std::fmax(va, vb) + pad);
            for (int cu = u0; cu <= u1; ++cu)
                for (int cv = v0; cv <= v1; ++cv) {
                    int at[3];
                    at[m] = k;
                    at[u] = cu;
                    at[v] = cv;
                    visitCell(at[0], at[1], at[2]);
                }
        }
    }
    for (detail::Body* b : wide_) visit(b);
    return true;
}

}  // namespace swim::engine
