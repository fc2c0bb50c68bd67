/*
 * Binds render targets, depth-stencil surfaces and viewports on the device, driven by one stack of
 * entries per target index. Push and Pop change a stack and then bind its new top, falling back to
 * the current swap chain when it is empty; a reset replays the tops, and a change of swap chain
 * empties every stack. The stacks and the last viewport live in one shared static state, which the
 * viewport query reads without asking the device. InitRenderTargetStacks has to run first, since
 * until then there is no stack and every push is refused.
 */
#include "graphics/render_target.h"

#include <deque>
#include <vector>

#include "foundation/log.h"
#include "graphics/graphics_state.h"
#include "graphics/swap_chain.h"

namespace GxGraphics {

namespace {

struct TargetState {
    std::vector<std::deque<GxRenderTargetEntry>> stacks;
    // The last viewport asked for, kept even if the device refused it or was absent.
    GxGpuViewport viewport;
};

TargetState& Targets() {
    static TargetState state;
    return state;
}

// All zeros marks "no viewport given", so a caller cannot ask for an empty rectangle at the
// origin.
bool IsZero(const GxRect& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Falls back to the default chain without storing it, so callers never get null.
GxSwapChain* CurrentChain() {
    return State().swapChain ? State().swapChain : &GxGetDefaultSwapChain();
}

// Binds the entry (or the defaults) on one index, with its depth-stencil
// surface and viewport, as Push and Pop do.
bool ApplyEntry(uint32_t index, const GxRenderTargetEntry* entry) {
    // The depth-stencil surface is tried even when the target failed, so one failure does not
    // leave both bindings stale.
    const bool target = SetRenderTarget(index, entry);
    const bool depth = SetDepthStencilTarget(entry);
    // Needed where SetRenderTarget does not apply the entry's rectangle: for an index above 0, or
    // for an entry without a target. With an all-zero rectangle, the viewport is left as
    // SetRenderTarget left it.
    if (entry && !IsZero(entry->viewport)) SetViewport(&entry->viewport);
    return target && depth;
}

bool BindBackBuffer(GxSwapChain* chain) {
    GxGpuDevice* device = Device();
    GxGpuSwapChain* gpuChain = chain ? chain->GetD3DSwapChain() : nullptr;
    if (!device || !gpuChain) return false;
    // Holds the back buffer only for the length of this call; the reference is dropped on return.
    GxGpuRef<GxGpuSurface> backBuffer;
    if (GxGpuFailed(gpuChain->GetBackBuffer(0, GxGpuBackBufferType::Mono, backBuffer.Out()))) return false;
    return GxGpuSucceeded(device->SetRenderTarget(0, backBuffer.Get()));
}

}  // namespace

void InitRenderTargetStacks(uint32_t count) {
    // Keeps at least one stack, so index 0 is usable even when the reported count is 0.
    Targets().stacks.assign(count == 0 ? 1 : count, {});
    Targets().viewport = GxGpuViewport{};
}

uint32_t GetRenderTargetStackCount() {
    return static_cast<uint32_t>(Targets().stacks.size());
}

size_t GetRenderTargetStackDepth(uint32_t index) {
    return index < Targets().stacks.size() ? Targets().stacks[index].size() : 0;
}

bool PushRenderTarget(uint32_t index, GxSurfaceBase* target, GxSurfaceBase* depthStencil,
                      const GxRect* viewport) {
    // An index past the device's targets has no stack: refused, nothing written.
    if (index >= Targets().stacks.size()) return false;
    GxRenderTargetEntry entry{target, depthStencil, viewport ? *viewport : GxRect{}};
    Targets().stacks[index].push_back(entry);
    // The entry stays on the stack even when binding fails, so a pop is still due.
    return ApplyEntry(index, &Targets().stacks[index].back());
}

bool PopRenderTarget(uint32_t index) {
    if (index >= Targets().stacks.size()) return false;
    auto& stack = Targets().stacks[index];
    // Popping an empty stack is no error; it binds the defaults once more.
    if (!stack.empty()) stack.pop_back();
    if (!stack.empty()) return ApplyEntry(index, &stack.back());
    const bool target = SetRenderTarget(index, nullptr);
    const bool depth = SetDepthStencilTarget(nullptr);
    // With the stack empty, the whole back buffer replaces the rectangle that SetRenderTarget took
    // from the chain's margins.
    const GxRect whole{0, 0, static_cast<int32_t>(State().backBufferWidth),
                       static_cast<int32_t>(State().backBufferHeight)};
    SetViewport(&whole);
    return target && depth;
}

bool SetRenderTarget(uint32_t index, const GxRenderTargetEntry* entry) {
    GxGpuDevice* device = Device();
    if (entry && entry->target) {
        if (!entry->target->SetAsRenderTarget(index)) {
            GxPrintError(u"SetRenderTarget/Can't set RenderTarget %d\n", index);
            return false;
        }
        // Only index 0 decides the viewport; targets on other indices share it.
        if (index == 0) {
            const GxRect whole{0, 0, static_cast<int32_t>(entry->target->GetWidth()),
                               static_cast<int32_t>(entry->target->GetHeight())};
            SetViewport(IsZero(entry->viewport) ? &whole : &entry->viewport);
        }
        return true;
    }
    if (index > 0) {
        if (!device || GxGpuFailed(device->SetRenderTarget(index, nullptr))) {
            GxPrintError(u"SetRenderTarget/Can't set NULL Buffer %d\n", index);
            return false;
        }
        return true;
    }
    GxSwapChain* chain = CurrentChain();
    if (!BindBackBuffer(chain)) {
        GxPrintError(u"GxGraphics::SetRenderTarget/Can't set Default BackBuffer\n");
        return false;
    }
    // Margins are distances from the edges. For a 1280 wide chain with 10 left and 10 right, the
    // rectangle runs from 10 to 1270, a viewport 1260 wide.
    const GxRect& m = chain->GetMargins();
    const GxRect rect{m.left, m.top, static_cast<int32_t>(chain->GetWidth()) - m.right,
                      static_cast<int32_t>(chain->GetHeight()) - m.bottom};
    SetViewport(&rect);
    return true;
}

bool SetDepthStencilTarget(const GxRenderTargetEntry* entry) {
    GxGpuDevice* device = Device();
    // An entry without a depth-stencil, or one whose object has no surface, takes the chain's
    // surface below.
    if (entry && entry->GetDepthStencilSurface()) {
        if (!device || GxGpuFailed(device->SetDepthStencilSurface(entry->GetDepthStencilSurface()))) {
            GxPrintError(u"SetRenderTarget/Can't set RenderTarget\n");
            return false;
        }
        return true;
    }
    if (!device || GxGpuFailed(device->SetDepthStencilSurface(CurrentChain()->GetDepthStencilSurface()))) {
        GxPrintError(u"SetDepthStencil/Can't set Default DepthStencil\n");
        return false;
    }
    return true;
}

bool SetSwapChain(GxSwapChain* chain, const GxRect* viewport) {
    // Stored before any binding, so the new chain stays current even if a step below fails.
    State().swapChain = chain ? chain : &GxGetDefaultSwapChain();
    for (auto& stack : Targets().stacks) std::deque<GxRenderTargetEntry>().swap(stack);
    GxSwapChain* current = State().swapChain;
    const bool backBuffer = BindBackBuffer(current);
    if (backBuffer) SetViewport(viewport ? viewport : &current->GetViewport());
    GxGpuDevice* device = Device();
    bool ok = true;
    // Bound even if the back buffer failed; either failure makes the result false.
    if (!device || GxGpuFailed(device->SetDepthStencilSurface(current->GetDepthStencilSurface()))) {
        GxPrintError(u"SetSwapChain/Can't set DepthStencil\n");
        ok = false;
    }
    if (!backBuffer) {
        GxPrintError(u"SetSwapChain/Can't set BackBuffer\n");
        return false;
    }
    return ok;
}

GxSwapChain* GetSwapChain() {
    // The stored pointer without CurrentChain's fallback, so it can be null.
    return State().swapChain;
}

void RestoreRenderTargets() {
    auto& stacks = Targets().stacks;
    for (uint32_t index = 0; index < stacks.size(); ++index) {
        const GxRenderTargetEntry* top = stacks[index].empty() ? nullptr : &stacks[index].back();
        // The depth-stencil surface and viewport follow index 0 alone; the other indices bind just
        // their targets.
        if (index == 0) {
            ApplyEntry(0, top);
        } else {
            SetRenderTarget(index, top);
        }
    }
}

GxGpuResult SetViewport(const GxRect* rect) {
    const GxRect r = rect ? *rect : GxRect{0, 0, Settings().logicalWidth, Settings().logicalHeight};
    // Recorded first, then sent. Edges become sizes: 10, 20, 110, 220 is stored as x 10, y 20,
    // width 100, height 200. The fields are unsigned, so right and bottom must not lie before left
    // and top.
    GxGpuViewport& v = Targets().viewport;
    v.x = static_cast<uint32_t>(r.left);
    v.y = static_cast<uint32_t>(r.top);
    v.width = static_cast<uint32_t>(r.right - r.left);
    v.height = static_cast<uint32_t>(r.bottom - r.top);
    v.minZ = 0.0f;
    v.maxZ = 1.0f;
    GxGpuDevice* device = Device();
    return device ? device->SetViewport(v) : kGxGpuErrInvalidCall;
}

void GetViewportRect(GxRect* out) {
    const GxGpuViewport& v = Targets().viewport;
    out->left = static_cast<int32_t>(v.x);
    out->top = static_cast<int32_t>(v.y);
    out->right = static_cast<int32_t>(v.x + v.width);
    out->bottom = static_cast<int32_t>(v.y + v.height);
}

}  // namespace GxGraphics
