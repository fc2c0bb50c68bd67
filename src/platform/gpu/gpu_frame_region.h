// A set of pixels held as a few disjoint rectangles, for frame comparison
// (gpu_frame_recorder.h): where a render target changed, and where a frame is
// drawn again under a scissor. The rectangles never overlap, so drawing a
// frame once per rectangle touches every pixel once. Past kMaxRects the set
// is widened to its bounding box: it may grow, never shrink, by that. Internal
// to the gpu layer.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu_types.h"

bool GxGpuRectIsEmpty(const GxGpuRect& rect);
// The common part of two rectangles; empty (all zero) when they do not meet.
GxGpuRect GxGpuRectIntersect(const GxGpuRect& a, const GxGpuRect& b);
// Widens *bounds to hold `rect` too (an empty *bounds holds nothing).
void GxGpuRectAddTo(GxGpuRect* bounds, const GxGpuRect& rect);

class GxGpuRegion {
public:
    static constexpr uint32_t kMaxRects = 16;

    GxGpuRegion() = default;
    explicit GxGpuRegion(const GxGpuRect& rect) { Add(rect); }

    bool IsEmpty() const { return m_Count == 0; }
    uint32_t Count() const { return m_Count; }
    const GxGpuRect* begin() const { return m_Rects; }
    const GxGpuRect* end() const { return m_Rects + m_Count; }
    const GxGpuRect& operator[](uint32_t i) const { return m_Rects[i]; }

    void Clear() { m_Count = 0; }
    void Add(const GxGpuRect& rect);
    void Add(const GxGpuRegion& other);
    void Subtract(const GxGpuRect& rect);
    // Keeps only the part inside the rectangle.
    void Clip(const GxGpuRect& rect);
    bool Intersects(const GxGpuRect& rect) const;
    bool Contains(int32_t x, int32_t y) const;
    GxGpuRect Bounds() const;
    uint64_t Area() const;

private:
    GxGpuRect m_Rects[kMaxRects];
    uint32_t m_Count = 0;
};
