// Frame comparison, part 3: kept drawing. A still 3D scene drawn first on a
// freshly cleared target, under 2D that moves, repeats the same draws frame
// after frame; on a software rasterizer they are most of the frame. The
// recorder keeps a copy of the stretch's commands; when the next frame's are
// the same (compared as frame comparison compares commands, byte for byte)
// and began on the same clear, it takes the picture they left (colour and
// depth), and from then on copies the picture in place of running them.
#include <algorithm>

#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_frame_recorder.h"
#include "platform/gpu/gpu_internal.h"

namespace {

bool Covers(const GxGpuRect& rect, uint32_t width, uint32_t height) {
    return rect.left <= 0 && rect.top <= 0 && rect.right >= static_cast<int32_t>(width) &&
           rect.bottom >= static_cast<int32_t>(height);
}

bool SameClear(const GxGpuFrameCommand& a, const GxGpuFrameCommand& b) {
    return a.flags == b.flags && a.color == b.color && a.z == b.z && a.stencil == b.stencil;
}

}  // namespace

void GxGpuFrameRecorder::BeginKept(uint64_t id) {
    m_KeptBegin = m_Frame.commands.size();
    m_KeptBeginFrame = m_FrameNumber;
    m_KeptBeginId = id;
}

int64_t GxGpuFrameRecorder::ClearBefore(size_t end, int32_t target, int32_t depth) const {
    const GxGpuFrameResource& t = m_Frame.resources[static_cast<size_t>(target)];
    const uint32_t depthFlags =
        kGxGpuClearZBuffer |
        (m_Frame.resources[static_cast<size_t>(depth)].hasStencil ? kGxGpuClearStencil : 0);
    for (size_t i = end; i-- > 0;) {
        const GxGpuFrameCommand& c = m_Frame.commands[i];
        const bool writesTarget =
            std::find(std::begin(c.targets), std::end(c.targets), target) != std::end(c.targets) &&
            c.writesColor;
        const bool writesDepth =
            (c.depth == depth && (c.writesDepth || c.writesStencil)) ||
            std::find(std::begin(c.targets), std::end(c.targets), depth) != std::end(c.targets);
        // A put-back picture leaves the clear out too: what reads the cleared
        // target or depth before the kept span would read the last frame's.
        if (!writesTarget && !writesDepth) {
            const bool reads = ReadsAny(c, [&](int32_t r) { return r == target || r == depth; }) ||
                               (c.depth == depth && (c.readsDepth || c.readsStencil));
            if (reads) return -1;
            continue;
        }
        if (c.kind != GxGpuFrameCommandKind::Clear || c.targets[0] != target || c.depth != depth ||
            !(c.flags & kGxGpuClearTarget) || (c.flags & depthFlags) != depthFlags) {
            return -1;
        }
        for (uint32_t r = 0; r < c.rectCount; ++r) {
            if (Covers(m_Frame.rects[c.rectOffset + r], t.width, t.height)) return static_cast<int64_t>(i);
        }
        return -1;
    }
    return -1;
}

bool GxGpuFrameRecorder::IsKeepableSpan(size_t begin, size_t end, int32_t target, int32_t depth) const {
    if (begin >= end) return false;
    for (size_t i = begin; i < end; ++i) {
        const GxGpuFrameCommand& c = m_Frame.commands[i];
        if (c.kind != GxGpuFrameCommandKind::Draw || c.unique || c.ran || c.targets[0] != target ||
            (c.depth != depth && c.depth >= 0) || (c.program && !c.captured)) {
            return false;
        }
        for (int k = 1; k < 4; ++k) {
            if (c.targets[k] >= 0) return false;
        }
        // A render target sampled is compared by identity alone: its pixels may differ.
        for (uint32_t u = 0; u < c.unitCount; ++u) {
            const int32_t r = m_Frame.units[c.unitOffset + u].resource;
            if (r >= 0 && m_Frame.resources[static_cast<size_t>(r)].tracked) return false;
        }
    }
    return true;
}

bool GxGpuFrameRecorder::MakePicture(KeptDrawing& kept, const GxGpuSurfaceDesc& target,
                                     const GxGpuSurfaceDesc& depth) {
    auto fits = [](const GxGpuRef<GxGpuSurface>& surface, uint32_t width, uint32_t height,
                   GxGpuFormat format) {
        if (!surface) return false;
        const GxGpuSurfaceDesc& d = GxGpuBackend::DataOf(*surface).desc;
        return d.width == width && d.height == height && d.format == format;
    };
    if (!fits(kept.color, target.width, target.height, target.format)) {
        kept.color.Reset();
        if (GxGpuFailed(m_Device.CreateRenderTarget(target.width, target.height, target.format, 0, 0, false,
                                                    kept.color.Out())))
            return false;
    }
    if (!fits(kept.depth, target.width, target.height, depth.format)) {
        kept.depth.Reset();
        if (GxGpuFailed(m_Device.CreateDepthStencilSurface(target.width, target.height, depth.format, 0, 0,
                                                           false, kept.depth.Out())))
            return false;
    }
    return true;
}

bool GxGpuFrameRecorder::EndKept(uint64_t id) {
    GxGpuDevice& d = m_Device;
    const size_t begin = m_KeptBegin;
    const size_t end = m_Frame.commands.size();
    const bool begun = m_KeptBeginFrame == m_FrameNumber && m_KeptBeginId == id && begin <= end;
    m_KeptBeginFrame = 0;
    if (!begun || m_Unknown || !d.m_RenderTargets[0] || !d.m_DepthStencil) return false;
    GxGpuSurface* targetSurface = d.m_RenderTargets[0].Get();
    GxGpuSurface* depthSurface = d.m_DepthStencil.Get();
    const GxGpuSurfaceDesc& targetDesc = GxGpuBackend::DataOf(*targetSurface).desc;
    const GxGpuSurfaceDesc& depthDesc = GxGpuBackend::DataOf(*depthSurface).desc;
    if (GxGpuSampleCount(targetDesc) != 0 || GxGpuSampleCount(depthDesc) != 0 ||
        depthDesc.width < targetDesc.width || depthDesc.height < targetDesc.height) {
        return false;
    }
    const int32_t target = m_Frame.index.Find(GxGpuBackend::SerialOf(*targetSurface));
    const int32_t depth = m_Frame.index.Find(GxGpuBackend::SerialOf(*depthSurface));
    if (target < 0 || depth < 0 || !IsKeepableSpan(begin, end, target, depth)) return false;
    const int64_t clearAt = ClearBefore(begin, target, depth);
    if (clearAt < 0) return false;
    GxGpuFrameCommand& clear = m_Frame.commands[static_cast<size_t>(clearAt)];

    KeptDrawing& kept = m_Kept[id];
    bool same = kept.targetSerial == GxGpuBackend::SerialOf(*targetSurface) &&
                kept.depthSerial == GxGpuBackend::SerialOf(*depthSurface) && SameClear(kept.clear, clear) &&
                kept.span.commands.size() == end - begin;
    for (size_t i = 0; same && i < end - begin; ++i) {
        same = GxGpuFrameRecord::SameCommand(kept.span, kept.span.commands[i], m_Frame,
                                             m_Frame.commands[begin + i]);
    }
    if (!same) {
        kept.span.Clear();
        kept.span.AppendCopyOf(m_Frame, begin, end);
        kept.targetSerial = GxGpuBackend::SerialOf(*targetSurface);
        kept.depthSerial = GxGpuBackend::SerialOf(*depthSurface);
        kept.clear = clear;
        kept.held = false;
        return false;
    }
    const GxGpuRect whole{0, 0, static_cast<int32_t>(targetDesc.width),
                          static_cast<int32_t>(targetDesc.height)};
    if (!kept.held) {
        // The second time alike: the picture is taken after the stretch.
        if (!MakePicture(kept, targetDesc, depthDesc)) return false;
        RecordCopy(targetSurface, whole, kept.color.Get(), whole, GxGpuTextureFilter::Point);
        RecordCopy(depthSurface, whole, kept.depth.Get(), whole, GxGpuTextureFilter::Point);
        kept.held = true;
        return false;
    }
    // The stretch is not run: its picture goes in its place. The picture
    // covers the clear too (every pixel of both targets it cleared, when the
    // depth-stencil surface is no larger), which then need not run either: a
    // software rasterizer would fill the target only to copy over it.
    for (size_t i = begin; i < end; ++i) MarkRan(m_Frame.commands[i], false);
    const bool clearsOnlyThem = clear.targets[1] < 0 && clear.targets[2] < 0 && clear.targets[3] < 0 &&
                                depthDesc.width == targetDesc.width && depthDesc.height == targetDesc.height;
    if (!clear.ran && clearsOnlyThem) MarkRan(clear, false);
    auto putBack = [&](GxGpuSurface* from, GxGpuSurface* into) {
        RecordCopy(from, whole, into, whole, GxGpuTextureFilter::Point);
        m_Frame.commands[m_Frame.commands.size() - 1].keptPicture = true;
    };
    putBack(kept.color.Get(), targetSurface);
    putBack(kept.depth.Get(), depthSurface);
    return true;
}

void GxGpuFrameRecorder::ForgetKept(uint64_t id) {
    m_Kept.erase(id);
}

void GxGpuFrameRecorder::ForgetAllKept() {
    m_Kept.clear();
}

// ---------------------------------------------------------------------------
// The device's side

void GxGpuDevice::BeginKeptDrawing(uint64_t id) {
    if (CheckRenderThread("BeginKeptDrawing")) m_Recorder->BeginKept(id);
}

bool GxGpuDevice::EndKeptDrawing(uint64_t id) {
    if (!CheckRenderThread("EndKeptDrawing") || !m_Recorder->EndKept(id)) return false;
    ++m_FrameStats.keptPutBack;
    return true;
}

void GxGpuDevice::ForgetKeptDrawing(uint64_t id) {
    if (CheckRenderThread("ForgetKeptDrawing")) m_Recorder->ForgetKept(id);
}
