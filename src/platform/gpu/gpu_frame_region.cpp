/*
 * Keeps a set of pixels as a short, fixed-size list of rectangles that do not overlap, for
 * tracking damage. Adding cuts the newcomer by what is held, and subtracting cuts what is held by
 * the hole; both go through the same four-band split into a scratch list. When the result has too
 * many rectangles, the region becomes one bounding box, so it may cover more pixels than asked but
 * does not lose any it must hold.
 */
#include "platform/gpu/gpu_frame_region.h"

#include <algorithm>

namespace {

// Pieces of a rectangle being cut; more than this and the region collapses.
constexpr uint32_t kMaxPieces = GxGpuRegion::kMaxRects * 4;

// Push drops empty rectangles, so callers may hand over degenerate bands. Once overflow is set the
// list is incomplete and cannot be used alone as the result.
struct Pieces {
    GxGpuRect rects[kMaxPieces + 4];
    uint32_t count = 0;
    bool overflow = false;
    void Push(const GxGpuRect& r) {
        if (GxGpuRectIsEmpty(r)) return;
        if (count >= kMaxPieces) {
            overflow = true;
            return;
        }
        rects[count++] = r;
    }
};

// Appends what is left of `from` outside `cut`: at most four bands.
void PushDifference(const GxGpuRect& from, const GxGpuRect& cut, Pieces* out) {
    const GxGpuRect i = GxGpuRectIntersect(from, cut);
    if (GxGpuRectIsEmpty(i)) {
        out->Push(from);
        return;
    }
    // The top and bottom bands take the full width, the side bands only the rows of the overlap,
    // so the four are disjoint. Cutting {4,4,6,6} out of {0,0,10,10} gives {0,0,10,4},
    // {0,6,10,10}, {0,4,4,6} and {6,4,10,6}.
    out->Push({from.left, from.top, from.right, i.top});
    out->Push({from.left, i.bottom, from.right, from.bottom});
    out->Push({from.left, i.top, i.left, i.bottom});
    out->Push({i.right, i.top, from.right, i.bottom});
}

GxGpuRect Union(const GxGpuRect& a, const GxGpuRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

bool GxGpuRectIsEmpty(const GxGpuRect& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// Rectangles that miss each other would give inverted edges (0..4 and 6..9 give left 6, right 4),
// so a value-initialised rectangle is returned instead.
GxGpuRect GxGpuRectIntersect(const GxGpuRect& a, const GxGpuRect& b) {
    const GxGpuRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return GxGpuRectIsEmpty(r) ? GxGpuRect{} : r;
}

// Empty bounds are replaced, not merged: a union of {0,0,0,0} with {5,5,9,9} would stretch to
// {0,0,9,9}.
void GxGpuRectAddTo(GxGpuRect* bounds, const GxGpuRect& rect) {
    if (GxGpuRectIsEmpty(rect)) return;
    *bounds = GxGpuRectIsEmpty(*bounds) ? rect : Union(*bounds, rect);
}

void GxGpuRegion::Add(const GxGpuRect& rect) {
    if (GxGpuRectIsEmpty(rect)) return;
    // The common case (a command's bounds into an empty region) needs no cutting.
    if (m_Count == 0) {
        m_Rects[0] = rect;
        m_Count = 1;
        return;
    }
    // Already held (damage that covers the target takes every later draw's
    // bounds): nothing to cut, nothing added.
    for (uint32_t i = 0; i < m_Count; ++i) {
        const GxGpuRect& held = m_Rects[i];
        if (held.left <= rect.left && held.top <= rect.top && held.right >= rect.right &&
            held.bottom >= rect.bottom)
            return;
    }
    // Cut the new rectangle by every one held, so that none overlap.
    Pieces pieces;
    pieces.Push(rect);
    // No pieces left means that the held rectangles cover the new one together, and nothing is
    // added.
    for (uint32_t i = 0; i < m_Count && pieces.count > 0 && !pieces.overflow; ++i) {
        Pieces next;
        for (uint32_t p = 0; p < pieces.count; ++p) PushDifference(pieces.rects[p], m_Rects[i], &next);
        pieces = next;
    }
    if (pieces.overflow || m_Count + pieces.count > kMaxRects) {
        // The box is built from the held rectangles and the whole new one, not from the pieces,
        // which may be incomplete here.
        m_Rects[0] = m_Count ? Union(Bounds(), rect) : rect;
        m_Count = 1;
        return;
    }
    for (uint32_t p = 0; p < pieces.count; ++p) m_Rects[m_Count++] = pieces.rects[p];
}

void GxGpuRegion::Add(const GxGpuRegion& other) {
    for (const GxGpuRect& r : other) Add(r);
}

void GxGpuRegion::Subtract(const GxGpuRect& rect) {
    if (GxGpuRectIsEmpty(rect) || m_Count == 0) return;
    Pieces left;
    for (uint32_t i = 0; i < m_Count; ++i) PushDifference(m_Rects[i], rect, &left);
    if (left.overflow || left.count > kMaxRects) {
        // Keeping every piece is impossible: their bounding box holds them all.
        GxGpuRect bounds = left.rects[0];
        for (uint32_t i = 1; i < left.count; ++i) bounds = Union(bounds, left.rects[i]);
        if (left.overflow) {
            for (uint32_t i = 0; i < m_Count; ++i) bounds = Union(bounds, m_Rects[i]);
        }
        m_Rects[0] = bounds;
        m_Count = 1;
        return;
    }
    m_Count = left.count;
    std::copy(left.rects, left.rects + left.count, m_Rects);
}

void GxGpuRegion::Clip(const GxGpuRect& rect) {
    uint32_t kept = 0;
    // Shrinking rectangles cannot make them overlap, and kept never passes i, so compacting in
    // place is sound.
    for (uint32_t i = 0; i < m_Count; ++i) {
        const GxGpuRect r = GxGpuRectIntersect(m_Rects[i], rect);
        if (!GxGpuRectIsEmpty(r)) m_Rects[kept++] = r;
    }
    m_Count = kept;
}

bool GxGpuRegion::Intersects(const GxGpuRect& rect) const {
    for (uint32_t i = 0; i < m_Count; ++i) {
        if (!GxGpuRectIsEmpty(GxGpuRectIntersect(m_Rects[i], rect))) return true;
    }
    return false;
}

bool GxGpuRegion::Contains(int32_t x, int32_t y) const {
    for (uint32_t i = 0; i < m_Count; ++i) {
        const GxGpuRect& r = m_Rects[i];
        // Right and bottom edges are exclusive, so touching rectangles share no pixel.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

GxGpuRect GxGpuRegion::Bounds() const {
    if (m_Count == 0) return {};
    GxGpuRect bounds = m_Rects[0];
    for (uint32_t i = 1; i < m_Count; ++i) bounds = Union(bounds, m_Rects[i]);
    return bounds;
}

uint64_t GxGpuRegion::Area() const {
    uint64_t area = 0;
    for (uint32_t i = 0; i < m_Count; ++i) {
        const GxGpuRect& r = m_Rects[i];
        // A plain sum is exact because no two rectangles overlap; each side is widened before
        // multiplying so that the product does not overflow 32 bits.
        area += static_cast<uint64_t>(r.right - r.left) * static_cast<uint64_t>(r.bottom - r.top);
    }
    return area;
}
