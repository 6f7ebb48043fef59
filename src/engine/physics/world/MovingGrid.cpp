/*
 * Keeps moving bodies listed by the grid cells their boxes cover. When a body's cells change,
 * place drops the old entries through remove and lists it anew, while cellAt finds or creates each
 * cell's list through a hash table. The caller's Place records where a body is listed, and remove
 * relies on it to find the entries again.
 */
#include "engine/physics/world/MovingGrid.hpp"

#include <algorithm>

namespace swim::engine {

// Places held by callers are not touched, so they must be cleared as well: one still marked as
// wide would make remove index an emptied list.
void MovingGrid::reset(float cellSize) {
    cell_ = cellSize;
    inv_ = 1.0f / cellSize;
    table_.clear();
    shift_ = 64;
    cells_.clear();
    wide_.clear();
    wideAt_.clear();
    bodies_ = 0;
    for (int i = 0; i < 3; ++i) {
        usedLo_[i] = 0;
        usedHi_[i] = -1;
    }
}

std::vector<detail::Body*>& MovingGrid::cellAt(uint64_t key) {
    // Growing first keeps free slots in the table, without which the probe below might never end.
    // 64 slots serve up to 32 cells.
    if (2 * (cells_.size() + 1) > table_.size()) grow();
    size_t mask = table_.size() - 1;
    for (size_t i = slotOf(key);; i = (i + 1) & mask) {
        Slot& s = table_[i];
        if (s.key == key) return cells_[s.cell];
        if (s.key == kEmpty) {
            s.key = key;
            s.cell = uint32_t(cells_.size());
            cells_.emplace_back();
            return cells_.back();
        }
    }
}

void MovingGrid::grow() {
    size_t size = std::max<size_t>(64, table_.size() * 2);
    std::vector<Slot> old = std::move(table_);
    table_.assign(size, Slot{});
    shift_ = 64;
    // slotOf keeps the top bits of its product: 64 slots give a shift of 58, leaving 6 bits.
    for (size_t n = size; n > 1; n >>= 1) --shift_;
    size_t mask = size - 1;
    for (const Slot& s : old) {
        if (s.key == kEmpty) continue;
        size_t i = slotOf(s.key);
        while (table_[i].key != kEmpty) i = (i + 1) & mask;
        table_[i] = s;
    }
}

void MovingGrid::place(detail::Body* body, Place& at, const btVector3& lo, const btVector3& hi, bool bounded) {
    int nlo[3] = {coord(lo[0]), coord(lo[1]), coord(lo[2])};
    int nhi[3] = {coord(hi[0]), coord(hi[1]), coord(hi[2])};
    // Most moves stay within the body's cells.
    if (at.listed && bounded && at.wideSlot < 0 && nlo[0] == at.lo[0] && nlo[1] == at.lo[1] && nlo[2] == at.lo[2] &&
        nhi[0] == at.hi[0] && nhi[1] == at.hi[1] && nhi[2] == at.hi[2])
        return;
    // Counted in double because the product can exceed an int. A 4x4x4 box gives 64 and is still
    // listed by cell; 5x4x4 gives 80 and goes wide.
    double cells = 1;
    for (int i = 0; i < 3; ++i) cells *= double(nhi[i]) - nlo[i] + 1;
    bool wide = !bounded || cells > kMaxCellsPerBody;
    if (at.listed) {
        if (wide && at.wideSlot >= 0) return;
        remove(body, at);
    }
    at.listed = true;
    ++bodies_;
    if (wide) {
        at.wideSlot = int(wide_.size());
        wide_.push_back(body);
        // The address is stored, so a Place must not move while its body is wide.
        wideAt_.push_back(&at);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        at.lo[i] = nlo[i];
        at.hi[i] = nhi[i];
        usedLo_[i] = usedLo_[i] > usedHi_[i] ? nlo[i] : std::min(usedLo_[i], nlo[i]);
        usedHi_[i] = std::max(usedHi_[i], nhi[i]);
    }
    for (int x = nlo[0]; x <= nhi[0]; ++x)
        for (int y = nlo[1]; y <= nhi[1]; ++y)
            for (int z = nlo[2]; z <= nhi[2]; ++z) cellAt(keyOf(x, y, z)).push_back(body);
}

void MovingGrid::remove(detail::Body* body, Place& at) {
    if (!at.listed) return;
    at.listed = false;
    --bodies_;
    if (at.wideSlot >= 0) {
        // The wide list is short; its order does not matter to the callers.
        wide_[size_t(at.wideSlot)] = wide_.back();
        wideAt_[size_t(at.wideSlot)] = wideAt_.back();
        // The last entry fills the gap, so its Place must learn the new slot. If the body is
        // itself last, the -1 written below still wins.
        wideAt_[size_t(at.wideSlot)]->wideSlot = at.wideSlot;
        wide_.pop_back();
        wideAt_.pop_back();
        at.wideSlot = -1;
        return;
    }
    for (int x = at.lo[0]; x <= at.hi[0]; ++x)
        for (int y = at.lo[1]; y <= at.hi[1]; ++y)
            for (int z = at.lo[2]; z <= at.hi[2]; ++z) {
                std::vector<detail::Body*>& list = cellAt(keyOf(x, y, z));
                auto it = std::find(list.begin(), list.end(), body);
                if (it == list.end()) continue;
                *it = list.back();
                list.pop_back();
            }
}

}  // namespace swim::engine
