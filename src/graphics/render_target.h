// Render-target stacks, depth-stencil binding and the viewport. One stack per
// simultaneous render-target index: a caller pushes a target with its
// depth-stencil surface and viewport, draws, and pops. An empty stack means
// the default: the current swap chain's back buffer for index 0, no target for
// the others, and the swap chain's depth-stencil surface. Entries hold no
// references: the caller keeps what it pushed alive until it pops.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "graphics/surface_base.h"

class GxSwapChain;

struct GxRenderTargetEntry {
    GxSurfaceBase* target = nullptr;        // a texture or a surface; may be null
    GxSurfaceBase* depthStencil = nullptr;  // null: the current swap chain's
    GxRect viewport;                        // all 0: the whole target

    GxSurfaceBase* GetTarget() const { return target; }
    GxGpuSurface* GetDepthStencilSurface() const {
        return depthStencil ? depthStencil->GetD3DSurface() : nullptr;
    }
};

namespace GxGraphics {

// Sizes the stacks to the device's simultaneous render targets and empties them.
void InitRenderTargetStacks(uint32_t count);
uint32_t GetRenderTargetStackCount();
size_t GetRenderTargetStackDepth(uint32_t index);

bool PushRenderTarget(uint32_t index, GxSurfaceBase* target, GxSurfaceBase* depthStencil,
                      const GxRect* viewport);
bool PopRenderTarget(uint32_t index);
// Binds one target without touching the stacks; null entry: the default.
bool SetRenderTarget(uint32_t index, const GxRenderTargetEntry* entry);
bool SetDepthStencilTarget(const GxRenderTargetEntry* entry);
// Makes the chain (null: the default chain) current, empties every stack and
// binds the chain's back buffer and depth-stencil surface.
bool SetSwapChain(GxSwapChain* chain, const GxRect* viewport);
GxSwapChain* GetSwapChain();
// After a device reset: binds the stack tops (or the defaults) again.
void RestoreRenderTargets();
// Null: the logical screen (0, 0, 1280, 720). Needs a device.
GxGpuResult SetViewport(const GxRect* rect);
void GetViewportRect(GxRect* out);

}  // namespace GxGraphics
