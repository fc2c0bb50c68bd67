// Device memory objects with Direct3D 9's meaning:
//   GxGpuResource  - pool, usage and type shared by the kinds below
//   GxGpuSurface   - one two-dimensional image: a texture level, a render
//                    target, a depth-stencil buffer, a plain surface or a
//                    swap chain's back buffer
//   GxGpuTexture   - a texture with its mip levels
//   GxGpuSwapChain - a back buffer that is shown on a window
//
// Threads. Creating, locking, unlocking, marking dirty, reading descriptions
// and reference counting are safe on any thread: every pool that has a CPU
// copy (managed, system memory, scratch, and dynamic textures in the default
// pool) keeps it in the object, and the GPU copy is made or refreshed on the
// render thread when the device first uses the object. Only the render thread
// touches OpenGL; a GPU object freed elsewhere is deleted there later.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/gpu_ref.h"
#include "platform/gpu/gpu_types.h"

struct GxGpuCore;
struct GxGpuSurfaceData;
struct GxGpuTextureData;
class GxGpuDevice;
class GxGpuTexture;
class GxGpuSwapChain;
class GxGpuBackend;

class GxGpuResource : public GxGpuRefCounted {
public:
    GxGpuResourceType GetType() const { return m_Type; }
    GxGpuPool GetPool() const { return m_Pool; }
    uint32_t GetUsage() const { return m_Usage; }
    // Makes the GPU copy current now instead of at first use. Only the render
    // thread can do that; elsewhere it does nothing.
    virtual void PreLoad() = 0;

protected:
    GxGpuResource(std::shared_ptr<GxGpuCore> core, GxGpuResourceType type, GxGpuPool pool, uint32_t usage,
                  bool countsForReset);
    ~GxGpuResource() override;

    std::shared_ptr<GxGpuCore> m_Core;

private:
    GxGpuResourceType m_Type;
    GxGpuPool m_Pool;
    uint32_t m_Usage;
    bool m_CountsForReset;
};

class GxGpuSurface final : public GxGpuResource {
public:
    // A texture level shares its texture's count: it lives as long as the texture.
    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() const override;

    GxGpuResult GetDesc(GxGpuSurfaceDesc* desc) const;
    // One lock at a time. rect null locks the whole surface; a rectangle must lie
    // inside it and not be empty. Flags: kGxGpuLockReadOnly, kGxGpuLockDiscard
    // (dynamic textures only), kGxGpuLockNoDirtyUpdate.
    GxGpuResult LockRect(GxGpuLockedRect* locked, const GxGpuRect* rect, uint32_t flags);
    GxGpuResult UnlockRect();
    bool IsLocked() const;
    // The texture this is a level of (no reference added), or null.
    GxGpuTexture* GetContainer() const { return m_Container; }
    uint32_t GetLevel() const { return m_Level; }
    void PreLoad() override;

    ~GxGpuSurface() override;

private:
    friend class GxGpuDevice;
    friend class GxGpuTexture;
    friend class GxGpuSwapChain;
    friend class GxGpuBackend;

    GxGpuSurface(std::shared_ptr<GxGpuCore> core, const GxGpuSurfaceDesc& desc, bool lockable,
                 GxGpuTexture* container, uint32_t level, bool countsForReset);

    GxGpuTexture* m_Container;
    uint32_t m_Level;
    std::unique_ptr<GxGpuSurfaceData> m_Data;
};

class GxGpuTexture final : public GxGpuResource {
public:
    uint32_t GetLevelCount() const;
    GxGpuResult GetLevelDesc(uint32_t level, GxGpuSurfaceDesc* desc) const;
    // The level's surface with a reference added (to this texture).
    GxGpuResult GetSurfaceLevel(uint32_t level, GxGpuSurface** surface);
    GxGpuResult LockRect(uint32_t level, GxGpuLockedRect* locked, const GxGpuRect* rect, uint32_t flags);
    GxGpuResult UnlockRect(uint32_t level);
    // Writes the whole of a level of 32 bits a pixel from `pixels` (its
    // width x height pixels, row after row) by taking their memory over as the
    // level's CPU copy, not copying them: as a lock that wrote every pixel.
    // False, with `pixels` left as they were, for a level that keeps no CPU
    // copy, is locked or released its copy, or whose size or format differ.
    bool AdoptLevelPixels(uint32_t level, std::vector<uint32_t>&& pixels);
    // Marks a region of level 0 (and the matching regions of the smaller levels)
    // as changed for the next UpdateTexture from this texture; null marks all.
    GxGpuResult AddDirtyRect(const GxGpuRect* rect);
    // For a managed texture that is filled once and then only drawn: the CPU
    // copy of each level is freed once the GPU holds it, so its pixels are not
    // kept twice. A later lock (render thread only) reads the level back and
    // the texture keeps its copies from then on. False, and nothing changes,
    // for other pools and for formats the GPU copy cannot be read back from.
    bool ReleaseCpuCopyOnceUploaded();
    void PreLoad() override;

    ~GxGpuTexture() override;

private:
    friend class GxGpuDevice;
    friend class GxGpuSurface;
    friend class GxGpuBackend;

    GxGpuTexture(std::shared_ptr<GxGpuCore> core, uint32_t width, uint32_t height, uint32_t levels,
                 uint32_t usage, GxGpuFormat format, GxGpuPool pool);

    std::unique_ptr<GxGpuTextureData> m_Data;
};

class GxGpuSwapChain final : public GxGpuRefCounted {
public:
    // Shows the back buffer on the device window; rectangles null mean whole.
    // Only the device window can be the destination.
    GxGpuResult Present(const GxGpuRect* source, const GxGpuRect* dest, GxWindowHandle destWindow,
                        uint32_t flags);
    // The back buffer with a reference added; only index 0 exists.
    GxGpuResult GetBackBuffer(uint32_t index, GxGpuBackBufferType type, GxGpuSurface** surface);
    GxGpuResult GetPresentParameters(GxGpuPresentParams* params) const;

    ~GxGpuSwapChain() override;

private:
    friend class GxGpuDevice;

    explicit GxGpuSwapChain(GxGpuDevice* device);

    GxGpuDevice* m_Device;  // the chain is the device's implicit one and dies with it
    GxGpuRef<GxGpuSurface> m_BackBuffer;
};
